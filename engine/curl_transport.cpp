#include <curl/curl.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/network.hpp"
#include "engine/util.hpp"

namespace engine {

namespace {

constexpr long kDefaultConnectTimeoutMs = 30000;
constexpr long kDefaultStallSeconds = 60;

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// One request in flight: the easy handle and everything it points into, released together.
struct Transfer {
  std::uint64_t id = 0;
  std::string url;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;  // the reply text of a request that is not a download
  FilePtr out;       // download: the temporary file being written
  std::string tempPath, finalPath;
  bool picture = false;
  FilePtr in;  // upload: the file being sent
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // The blank line that ends the headers of the last response arrived. curl reports a reply that
  // closes inside its headers as a success with an empty body; this tells the two apart.
  bool headersEnded = false;

  ~Transfer() {
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (headers != nullptr) curl_slist_free_all(headers);
    if (out) {
      out.reset();
      std::remove(tempPath.c_str());
    }
  }
};

std::size_t writeToString(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<Transfer*>(user)->body.append(data, size * count);
  return size * count;
}

std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* user) {
  return std::fwrite(data, 1, size * count, static_cast<Transfer*>(user)->out.get());
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    t->headersEnded = false;  // a new response begins (after an interim 100 Continue, say)
  } else if (line == "\r\n" || line == "\n") {
    t->headersEnded = true;
  }
  return size * count;
}

std::size_t readFromFile(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = std::fread(data, 1, size * count, t->in.get());
  if (n == 0 && std::ferror(t->in.get())) return CURL_READFUNC_ABORT;
  return n;
}

class CurlTransport : public HttpTransport {
 public:
  CurlTransport() {
    globalInit();
    multi_ = curl_multi_init();
  }

  ~CurlTransport() override {
    for (auto& [easy, t] : transfers_) curl_multi_remove_handle(multi_, easy);
    transfers_.clear();
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
  }

  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  void start(const HttpRequest& req) override {
    std::string problem;
    auto t = prepare(req, problem);
    if (!t) {
      failNow(req, problem);
      return;
    }
    CURL* easy = t->easy;
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      failNow(req, "cannot start the request");
      return;
    }
    transfers_.emplace(easy, std::move(t));
  }

  void poll(const std::function<void(std::uint64_t, NetworkEvent)>& done) override {
    // Collect first, report afterwards: a listener may start new requests.
    std::vector<std::pair<std::uint64_t, NetworkEvent>> finished = std::move(ready_);
    ready_.clear();
    if (!transfers_.empty()) {
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = transfers_.find(msg->easy_handle);
        if (it == transfers_.end()) continue;
        CURLcode result = msg->data.result;
        curl_multi_remove_handle(multi_, msg->easy_handle);
        finished.emplace_back(it->second->id, complete(*it->second, result));
        transfers_.erase(it);
      }
    }
    for (auto& [id, ev] : finished) done(id, std::move(ev));
  }

  std::size_t inFlight() const override { return transfers_.size() + ready_.size(); }

  void wait(int ms) override {
    if (!ready_.empty() || ms <= 0) return;
    curl_multi_poll(multi_, nullptr, 0, ms, nullptr);
  }

 private:
  std::unique_ptr<Transfer> prepare(const HttpRequest& req, std::string& problem) {
    auto t = std::make_unique<Transfer>();
    t->id = req.id;
    t->url = req.url;
    t->easy = curl_easy_init();
    if (t->easy == nullptr) {
      problem = "cannot create a request";
      return nullptr;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (req.timeout > 0) {
      curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeout));
    } else {
      // Without a time-out of its own a request still ends: when the server cannot be reached, or
      // when it stops sending altogether, but never because a long reply takes its time.
      curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, kDefaultConnectTimeoutMs);
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kDefaultStallSeconds);
    }

    bool hasExpect = false;
    for (const auto& [name, value] : req.headers) {
      std::string line = name;
      line += ": ";
      line += value;
      if (value.empty()) line = name + ";";  // curl's way of sending a header with no value
      hasExpect = hasExpect || curl_strequal(name.c_str(), "Expect");
      t->headers = curl_slist_append(t->headers, line.c_str());
    }

    if (!req.downloadPath.empty()) {
      t->finalPath = req.downloadPath;
      t->picture = req.picture;
      t->tempPath = req.downloadPath + ".part" + std::to_string(req.id);
      t->out.reset(openPrivateFile(t->tempPath));
      if (!t->out) {
        problem = "cannot write " + req.downloadPath;
        return nullptr;
      }
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
      curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeToFile);
    } else {
      curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeToString);
    }
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());

    if (!req.uploadPath.empty()) {
      t->in.reset(std::fopen(req.uploadPath.c_str(), "rb"));
      struct stat st {};
      if (!t->in || ::fstat(fileno(t->in.get()), &st) != 0) {
        problem = "cannot read " + req.uploadPath;
        return nullptr;
      }
      curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
      curl_easy_setopt(e, CURLOPT_READFUNCTION, readFromFile);
      curl_easy_setopt(e, CURLOPT_READDATA, t.get());
      curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
      if (req.method != "PUT") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, req.method.c_str());
    } else if (req.method == "POST") {
      // curl announces a POSTFIELDS body as application/x-www-form-urlencoded unless told otherwise.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
      curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, req.body.c_str());
    } else if (req.method != "GET") {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, req.method.c_str());
      if (!req.body.empty()) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, req.body.c_str());
      }
    }
    // A body goes out at once rather than after curl's wait for a "100 Continue" that many
    // servers never send.
    if (!hasExpect && (!req.uploadPath.empty() || !req.body.empty())) {
      t->headers = curl_slist_append(t->headers, "Expect:");
    }
    if (t->headers != nullptr) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    return t;
  }

  NetworkEvent complete(Transfer& t, CURLcode result) {
    NetworkEvent ev;
    ev.requestId = t.id;
    ev.url = t.url;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    ev.status = static_cast<int>(status);
    bool ok = result == CURLE_OK;
    std::string problem;
    if (ok && !t.headersEnded) {
      ok = false;
      problem = "the reply was cut short";
    }
    if (t.out) {
      bool flushed = std::fflush(t.out.get()) == 0;
      t.out.reset();
      if (ok && status >= 400) {
        // An error page is not the file asked for: it replaces nothing.
        ok = false;
        problem = "HTTP " + std::to_string(status);
      }
      if (ok && flushed && std::rename(t.tempPath.c_str(), t.finalPath.c_str()) == 0) {
        ev.response = t.finalPath;
        if (t.picture) fileWritten(t.finalPath);
      } else {
        std::remove(t.tempPath.c_str());
        if (ok) problem = "cannot write " + t.finalPath;
        ok = false;
      }
    } else if (ok) {
      ev.response = std::move(t.body);
    }
    if (!ok) {
      ev.isError = true;
      if (!problem.empty()) {
        ev.errorMessage = problem;
      } else {
        ev.errorMessage = t.errorBuffer[0] != '\0' ? std::string(t.errorBuffer) : curl_easy_strerror(result);
      }
    }
    return ev;
  }

  void failNow(const HttpRequest& req, const std::string& message) {
    NetworkEvent ev;
    ev.isError = true;
    ev.errorMessage = message;
    ev.url = req.url;
    ev.requestId = req.id;
    ready_.emplace_back(req.id, std::move(ev));
  }

  CURLM* multi_ = nullptr;
  std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
  std::vector<std::pair<std::uint64_t, NetworkEvent>> ready_;
};

}  // namespace

std::unique_ptr<HttpTransport> makeCurlTransport() { return std::make_unique<CurlTransport>(); }

}  // namespace engine
