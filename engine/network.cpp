/*
 * Carries requests to a transport and brings each reply back to its listener, with a scripted
 * transport, form and URL encoding and a TCP reachability probe beside it. Network gives a request
 * an id, keeps its listener and starts the transport. Replies wait in the transport until pump()
 * polls it, pairs them with listeners by id, queues them in arrival order and posts them to the
 * runtime. Without pump() no listener hears anything. The scripted transport answers from rules at
 * once or keeps requests pending until a respond or fail call picks them. The probe is separate
 * and blocks its caller up to a deadline.
 */
#include "engine/network.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/runtime.hpp"
#include "engine/util.hpp"

namespace engine {

// ---------------------------------------------------------------------------------------------
// ScriptedTransport

namespace {
bool matches(const HttpRequest& r, const std::string& urlPart, const std::string& bodyPart) {
  return r.url.find(urlPart) != std::string::npos &&
         (bodyPart.empty() || r.body.find(bodyPart) != std::string::npos);
}
}  // namespace

void ScriptedTransport::start(const HttpRequest& request) {
  log_.push_back(request);
  // Rules are tried in the order they were added. One that returns nothing lets the next matching
  // rule try, and a request no rule answers stays pending for respond(), fail() and their by-id
  // forms.
  for (auto& [part, fn] : rules_) {
    if (request.url.find(part) == std::string::npos || !fn) continue;
    if (auto ev = fn(request)) {
      finish(request, std::move(*ev));
      return;
    }
  }
  pending_.push_back(request);
}

// A scripted download behaves like a real one: the body lands in the file and the completion
// carries the file's path.
void ScriptedTransport::finish(const HttpRequest& request, NetworkEvent ev) {
  ev.requestId = request.id;
  if (ev.url.empty()) ev.url = request.url;
  // For a download, a status of 400 or more becomes an error before any file is opened, so an
  // existing file at that path is left alone. For a plain request the same status is passed on as
  // an ordinary reply with its body.
  if (!ev.isError && !request.downloadPath.empty() && ev.status >= 400) {
    // An error page is not the file asked for.
    ev.isError = true;
    ev.errorMessage = "HTTP " + std::to_string(ev.status);
    ev.response.clear();
  } else if (!ev.isError && !request.downloadPath.empty()) {
    std::FILE* out = openPrivateFile(request.downloadPath);
    const bool written =
        out != nullptr && std::fwrite(ev.response.data(), 1, ev.response.size(), out) == ev.response.size();
    // The close has its own result, so the file is closed even after a short write. Buffered bytes
    // may reach the disk only here, so a failed close counts as a failed write and the partial
    // file is removed.
    const bool closed = out != nullptr && std::fclose(out) == 0;
    if (!written || !closed) {
      std::remove(request.downloadPath.c_str());
      ev.isError = true;
      ev.errorMessage = "cannot write " + request.downloadPath;
      ev.response.clear();
    } else {
      ev.response = request.downloadPath;
      if (request.picture) fileWritten(request.downloadPath);
    }
  }
  ready_.emplace_back(request.id, std::move(ev));
}

void ScriptedTransport::poll(const std::function<void(std::uint64_t, NetworkEvent)>& done) {
  // The list is taken out before the callbacks run, so a reply finished during one of them goes
  // into a fresh list and waits for the next poll instead of disturbing this loop.
  auto ready = std::move(ready_);
  ready_.clear();
  for (auto& [id, ev] : ready) done(id, std::move(ev));
}

const HttpRequest* ScriptedTransport::findPending(const std::string& urlPart,
                                                  const std::string& bodyPart) const {
  for (const auto& r : pending_) {
    if (matches(r, urlPart, bodyPart)) return &r;
  }
  return nullptr;
}

// Answers the oldest pending request that `pick` accepts and no other, so two requests to the same
// address need two calls. False means nothing matched, and the prepared event is dropped.
bool ScriptedTransport::takeAndFinish(const std::function<bool(const HttpRequest&)>& pick, NetworkEvent ev) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (!pick(*it)) continue;
    HttpRequest r = std::move(*it);
    pending_.erase(it);
    finish(r, std::move(ev));
    return true;
  }
  return false;
}

namespace {
NetworkEvent reply(std::string body, int status) {
  NetworkEvent ev;
  ev.response = std::move(body);
  ev.status = status;
  return ev;
}
NetworkEvent failure(std::string message) {
  NetworkEvent ev;
  ev.isError = true;
  ev.errorMessage = std::move(message);
  return ev;
}
}  // namespace

bool ScriptedTransport::respond(const std::string& urlPart, std::string body, int status,
                                const std::string& bodyPart) {
  return takeAndFinish([&](const HttpRequest& r) { return matches(r, urlPart, bodyPart); },
                       reply(std::move(body), status));
}

bool ScriptedTransport::fail(const std::string& urlPart, std::string message, const std::string& bodyPart) {
  return takeAndFinish([&](const HttpRequest& r) { return matches(r, urlPart, bodyPart); },
                       failure(std::move(message)));
}

bool ScriptedTransport::respondTo(std::uint64_t id, std::string body, int status) {
  return takeAndFinish([&](const HttpRequest& r) { return r.id == id; }, reply(std::move(body), status));
}

bool ScriptedTransport::failId(std::uint64_t id, std::string message) {
  return takeAndFinish([&](const HttpRequest& r) { return r.id == id; }, failure(std::move(message)));
}

void ScriptedTransport::autoRespond(std::string urlPart,
                                    std::function<std::optional<NetworkEvent>(const HttpRequest&)> fn) {
  rules_.emplace_back(std::move(urlPart), std::move(fn));
}

// ---------------------------------------------------------------------------------------------
// Network

Network::Network(Runtime& runtime, std::unique_ptr<HttpTransport> transport)
    : runtime_(runtime), transport_(std::move(transport)) {
  // From here on transport_ is never null, which start() and pump() rely on when they use it
  // unchecked.
  if (!transport_) transport_ = std::make_unique<ScriptedTransport>();
}

std::string Network::resolve(const std::string& file, BaseDir dir) const {
  if (resolver_) return resolver_(file, dir);
  return file;
}

std::uint64_t Network::start(HttpRequest req, NetworkListener listener) {
  // The id is set before the listener entry and the transport receive it, because it is the only
  // thing pump() has to pair a reply with its listener.
  req.id = next_++;
  listeners_.push_back(Waiting{req.id, std::move(listener), req.picture});
  std::uint64_t id = req.id;
  transport_->start(req);
  return id;
}

std::uint64_t Network::request(const std::string& url, const std::string& method, NetworkListener listener,
                               const RequestParams& params) {
  HttpRequest req;
  req.method = method.empty() ? "POST" : method;
  req.url = url;
  req.headers = params.headers;
  req.body = params.body;
  req.timeout = params.timeout;
  if (!params.uploadFile.empty()) req.uploadPath = resolve(params.uploadFile, params.uploadDir);
  return start(std::move(req), std::move(listener));
}

std::uint64_t Network::download(const std::string& url, NetworkListener listener, const std::string& fileName,
                                BaseDir dir, const RequestParams& params) {
  HttpRequest req;
  req.method = "GET";
  req.url = url;
  req.headers = params.headers;
  req.timeout = params.timeout;
  req.downloadPath = resolve(fileName, dir);
  req.picture = params.picture;
  return start(std::move(req), std::move(listener));
}

std::uint64_t Network::upload(const std::string& url, NetworkListener listener, const RequestParams& params) {
  HttpRequest req;
  req.method = "PUT";
  req.url = url;
  req.headers = params.headers;
  req.timeout = params.timeout;
  req.uploadPath = resolve(params.uploadFile, params.uploadDir);
  return start(std::move(req), std::move(listener));
}

void Network::pump() {
  transport_->poll([this](std::uint64_t id, NetworkEvent ev) {
    NetworkListener listener;
    bool picture = false;
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (it->id == id) {
        listener = std::move(it->listener);
        picture = it->picture;
        // The entry goes with its first completion, so a second one for the same id finds no
        // listener and is dropped below. A request is therefore answered at most once.
        listeners_.erase(it);
        break;
      }
    }
    if (ev.requestId == 0) ev.requestId = id;
    if (!listener) return;
    arrived_.push_back(Arrived{std::move(listener), std::move(ev), picture});
  });
  while (!arrived_.empty()) {
    Arrived& a = arrived_.front();
    // A held picture stops the whole queue, not just itself: if a picture is followed by a text
    // reply, both wait for a later pump(), which asks again. This keeps arrival order. Failed
    // pictures are not held, as their response names no file.
    if (a.picture && !a.ev.isError && hold_ && hold_(a.ev.response)) break;
    // Each completion is its own event in the runtime queue, in the order the replies arrived.
    // The event holds the runtime, not the network: it may be delivered after the network is gone.
    Runtime& rt = runtime_;
    // The listener and event are moved out of the front entry, which is popped only afterwards,
    // since `a` refers into the queue. `told` is a copy, because the hook must serve later replies
    // too, and it hears of the event before the listener does.
    rt.post([&rt, listener = std::move(a.listener), ev = std::move(a.ev), told = delivered_]() {
      if (told) told(ev);
      rt.runCaught([&] { listener(ev); });
    });
    arrived_.pop_front();
  }
}

// ---------------------------------------------------------------------------------------------
// Encoding

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

// ASCII only and independent of the locale, unlike std::isalnum, so the bytes of an accented
// letter are always escaped.
bool isAlnum(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Takes an unsigned byte, since a negative char would index outside the digit table. For 0xE9 the
// high half is 14 and the low half 9, giving "%E9".
void appendEscaped(std::string& out, unsigned char c) {
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}
}  // namespace

std::string formEncode(std::string_view value) {
  // The byte set a browser leaves as it is in a form submission.
  std::string out;
  out.reserve(value.size() * 3);
  for (char ch : value) {
    auto c = static_cast<unsigned char>(ch);
    if (isAlnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      appendEscaped(out, c);
    }
  }
  return out;
}

// Differs from formEncode() in three characters: a space becomes "%20" rather than "+", "~" is
// kept and "*" is escaped. "a b~" gives "a%20b~" here and "a+b%7E" there.
std::string urlEncode(std::string_view value) {
  std::string out;
  out.reserve(value.size() * 3);
  for (char ch : value) {
    auto c = static_cast<unsigned char>(ch);
    if (isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      appendEscaped(out, c);
    }
  }
  return out;
}

// Reads the input once and never rescans its output. In "100%+a%2Bb" the first "%" is not followed
// by two hex digits and stays, "+" becomes a space and "%2B" a plus sign, giving "100% a+b".
std::string formDecode(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < value.size() && hexValue(value[i + 1]) >= 0 &&
               hexValue(value[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(value[i + 1]) * 16 + hexValue(value[i + 2]));
      i += 2;
    } else {
      out += c;  // a stray "%" stays as written
    }
  }
  return out;
}

// Each pair begins with "&", the first included, so a = "1 2" and b = "3" give "&a=1+2&b=3". Keys
// go in as written; only values are escaped.
std::string formBody(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    out += '&';
    out += key;
    out += '=';
    out += formEncode(value);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// TCP probe

namespace {
class TcpProbe : public Probe {
 public:
  bool reachable(const std::string& host, int port, int timeoutMs) override {
    if (host.empty() || port <= 0 || port > 65535) return false;
    using clock = std::chrono::steady_clock;
    if (timeoutMs <= 0) return false;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);

    auto found = lookup(host, port, deadline);
    if (!found) return false;
    addrinfo* list = found->list;

    for (addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
      // Lookup and all addresses share one deadline. With 3000 ms, a lookup of 1000 and a first
      // attempt of 1500 leave 500 for the second address. Only a positive rest is passed on, since
      // poll() takes a negative timeout as no limit.
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count());
      if (left <= 0) return false;
      if (tryConnect(ai, left)) return true;
    }
    return false;
  }

 private:
  struct Lookup {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    addrinfo* list = nullptr;
    // The caller and the helper thread share this state, and whichever lets go last frees the
    // addresses. A lookup that ends after the caller gave up is thus still cleaned up, and `found`
    // keeps the list valid while reachable() walks it.
    ~Lookup() {
      if (list != nullptr) freeaddrinfo(list);
    }
  };

  // Name resolution bounded by the same deadline: a resolver that does not answer on a lossy
  // network would otherwise block the caller for many seconds. An address written as digits
  // needs no lookup; a name is looked up on a helper thread that is left to finish on its own
  // when the deadline passes first.
  static std::shared_ptr<Lookup> lookup(const std::string& host, int port,
                                        std::chrono::steady_clock::time_point deadline) {
    auto state = std::make_shared<Lookup>();
    const std::string service = std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &state->list) == 0 && state->list != nullptr) {
      return state;
    }
    state->list = nullptr;
    try {
      // Everything is captured by value, as the caller may have returned before the thread ends.
      // The slow lookup runs without the mutex; holding it would keep the waiting caller from
      // waking at its deadline.
      std::thread([state, host, service] {
        addrinfo h{};
        h.ai_family = AF_UNSPEC;
        h.ai_socktype = SOCK_STREAM;
        h.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
        addrinfo* list = nullptr;
        if (getaddrinfo(host.c_str(), service.c_str(), &h, &list) != 0) list = nullptr;
        std::lock_guard<std::mutex> lock(state->mutex);
        state->list = list;
        state->done = true;
        state->cv.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      return nullptr;
    }
    std::unique_lock<std::mutex> lock(state->mutex);
    // The `done` test covers a helper that finishes before the wait begins, whose notification
    // would otherwise be missed.
    if (!state->cv.wait_until(lock, deadline, [&] { return state->done; })) return nullptr;
    if (state->list == nullptr) return nullptr;
    return state;
  }

  static bool tryConnect(const addrinfo* ai, int timeoutMs) {
    int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) return false;
    struct Closer {
      int fd;
      ~Closer() { ::close(fd); }
    } closer{fd};
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) return true;
    // On a non-blocking socket EINPROGRESS means the connection is still being made; any other
    // error is final for this address.
    if (errno != EINPROGRESS) return false;
    pollfd p{fd, POLLOUT, 0};
    int rc;
    do {
      rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc <= 0) return false;
    // A socket also becomes ready when its connection is refused, so poll() alone does not prove
    // success. SO_ERROR holds the outcome, and 0 means connected.
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return false;
    return err == 0;
  }
};
}  // namespace

std::unique_ptr<Probe> makeTcpProbe() { return std::make_unique<TcpProbe>(); }

}  // namespace engine
