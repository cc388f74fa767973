#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/types.hpp"

namespace engine {

class Runtime;

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::uint64_t id = 0;
  std::string method = "POST";  // "POST", "GET", "PUT"
  std::string url;
  Headers headers;
  std::string body;          // POST body
  std::string uploadPath;    // PUT: the file sent as the body
  std::string downloadPath;  // GET download: where the response body is written
  bool picture = false;      // a download of a picture the app shows as soon as it is there
  Millis timeout = 0;        // 0: the transport's default
};

// What a completion carries. `response` is the body text, or for a download the path of the file
// written. `status` is the HTTP status whenever a reply came, for every kind of request.
// `isError` is set for transport failures (no connection, time-out, a reply cut short); an HTTP
// error status of a plain request is not a transport failure (its body is still handed over), but
// a download with an error status fails: it writes no file and its `response` is empty.
struct NetworkEvent {
  bool isError = false;
  std::string response;
  std::string phase = "ended";
  int status = 0;
  std::string url;
  std::string errorMessage;
  std::uint64_t requestId = 0;
};
using NetworkListener = std::function<void(const NetworkEvent&)>;

// The transport: starts requests and, when polled, reports completions.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual void start(const HttpRequest& request) = 0;
  // Reports finished requests; called by the loop once per step.
  virtual void poll(const std::function<void(std::uint64_t id, NetworkEvent ev)>& done) = 0;
  virtual std::size_t inFlight() const = 0;
  // Blocks up to `ms` waiting for network activity (only real transports wait).
  virtual void wait(int ms) {}
  // Told the path of each download of a picture once its file is whole, before the completion is
  // reported.
  void onFileWritten(std::function<void(const std::string&)> fn) { fileWritten_ = std::move(fn); }

 protected:
  void fileWritten(const std::string& path) {
    if (fileWritten_) fileWritten_(path);
  }

 private:
  std::function<void(const std::string&)> fileWritten_;
};

// libcurl multi, driven by the loop: it never blocks it. Certificates are verified.
std::unique_ptr<HttpTransport> makeCurlTransport();

// For tests: records every request and is answered, or failed, by the test.
class ScriptedTransport : public HttpTransport {
 public:
  void start(const HttpRequest& request) override;
  void poll(const std::function<void(std::uint64_t, NetworkEvent)>& done) override;
  std::size_t inFlight() const override { return pending_.size(); }

  // Every request ever started, in order.
  const std::vector<HttpRequest>& requests() const { return log_; }
  // Requests not answered yet, oldest first.
  const std::deque<HttpRequest>& pending() const { return pending_; }
  // The oldest pending request whose URL contains `urlPart` (and whose body contains `bodyPart`).
  const HttpRequest* findPending(const std::string& urlPart, const std::string& bodyPart = {}) const;
  // Answer the oldest pending request matching; false when none matched.
  bool respond(const std::string& urlPart, std::string body, int status = 200,
               const std::string& bodyPart = {});
  bool fail(const std::string& urlPart, std::string message = "connection refused",
            const std::string& bodyPart = {});
  bool respondTo(std::uint64_t id, std::string body, int status = 200);
  bool failId(std::uint64_t id, std::string message = "connection refused");
  // A rule that answers matching requests as they start (before any explicit answer).
  void autoRespond(std::string urlPart, std::function<std::optional<NetworkEvent>(const HttpRequest&)> fn);
  void clearAutoResponses() { rules_.clear(); }

 private:
  void finish(const HttpRequest& request, NetworkEvent ev);
  bool takeAndFinish(const std::function<bool(const HttpRequest&)>& pick, NetworkEvent ev);

  std::vector<HttpRequest> log_;
  std::deque<HttpRequest> pending_;
  std::vector<std::pair<std::uint64_t, NetworkEvent>> ready_;
  std::vector<std::pair<std::string, std::function<std::optional<NetworkEvent>(const HttpRequest&)>>> rules_;
};

struct RequestParams {
  Headers headers;
  std::string body;
  Millis timeout = 0;
  // PUT of a file:
  std::string uploadFile;
  BaseDir uploadDir = BaseDir::Documents;
  // A download of a picture to be shown as soon as it is there: decoded on a worker thread while
  // the completion waits (see Engine).
  bool picture = false;
};

// The app's HTTP client: every completion is delivered through the runtime's event queue.
class Network {
 public:
  Network(Runtime& runtime, std::unique_ptr<HttpTransport> transport);
  std::uint64_t request(const std::string& url, const std::string& method, NetworkListener listener,
                        const RequestParams& params = {});
  // GET into a file; the completion's `response` is the file's path.
  std::uint64_t download(const std::string& url, NetworkListener listener, const std::string& fileName,
                         BaseDir dir = BaseDir::Temporary, const RequestParams& params = {});
  std::uint64_t upload(const std::string& url, NetworkListener listener, const RequestParams& params);
  // Collects completions and queues their listeners on the runtime.
  void pump();
  HttpTransport& transport() { return *transport_; }
  // Requests not answered yet, and answers not handed over yet.
  std::size_t inFlight() const { return transport_->inFlight() + arrived_.size(); }
  // While `fn` says true of a picture download's path (its file still being prepared), its completion, and
  // every one that came after it, waits for a later pump.
  void setDownloadHold(std::function<bool(const std::string& path)> fn) { hold_ = std::move(fn); }
  // Told of each completion as it is delivered, before its listener runs (the simulator's frame
  // log names the reply a frame's work followed).
  void onDelivered(std::function<void(const NetworkEvent&)> fn) { delivered_ = std::move(fn); }
  // How a file name and base directory become a path (the engine sets its device's way). Without
  // one, the name is used as it stands.
  void setPathResolver(std::function<std::string(const std::string& file, BaseDir dir)> fn) {
    resolver_ = std::move(fn);
  }

 private:
  std::string resolve(const std::string& file, BaseDir dir) const;
  std::uint64_t start(HttpRequest req, NetworkListener listener);

  Runtime& runtime_;
  std::function<std::string(const std::string&, BaseDir)> resolver_;
  std::unique_ptr<HttpTransport> transport_;
  std::uint64_t next_ = 1;
  // The requests not answered yet; `picture`: a download of a picture (RequestParams::picture).
  struct Waiting {
    std::uint64_t id;
    NetworkListener listener;
    bool picture = false;
  };
  std::vector<Waiting> listeners_;
  struct Arrived {
    NetworkListener listener;
    NetworkEvent ev;
    bool picture = false;
  };
  std::deque<Arrived> arrived_;
  std::function<bool(const std::string&)> hold_;
  std::function<void(const NetworkEvent&)> delivered_;
};

// Percent-encoding as a form submission: letters, digits and "*-._" stay, a blank becomes "+",
// every other byte becomes %XX.
std::string formEncode(std::string_view value);
// Percent-encoding for an address component (a blank becomes %20).
std::string urlEncode(std::string_view value);
std::string formDecode(std::string_view value);

// The request body of the backend: "&k1=v1&k2=v2 ...", keys as given, values form-encoded.
std::string formBody(const std::vector<std::pair<std::string, std::string>>& pairs);

// Reachability: a TCP connect to host:port with a bounded connect time-out; nothing is sent.
// It blocks the caller for as long as the attempt lasts.
class Probe {
 public:
  virtual ~Probe() = default;
  virtual bool reachable(const std::string& host, int port, int timeoutMs) = 0;
};
std::unique_ptr<Probe> makeTcpProbe();

class FakeProbe : public Probe {
 public:
  bool reachable(const std::string& host, int port, int timeoutMs) override {
    calls.push_back({host, port, timeoutMs});
    return up;
  }
  bool up = true;
  struct Call {
    std::string host;
    int port;
    int timeoutMs;
  };
  std::vector<Call> calls;
};

}  // namespace engine
