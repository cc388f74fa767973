#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/network.hpp"
#include "engine/util.hpp"

namespace engine {

namespace {

// These two apply only to a request without a time-out of its own: 30 seconds to connect, and 60
// seconds in a row below one byte per second before the transfer counts as stalled.
constexpr long kDefaultConnectTimeoutMs = 30000;
constexpr long kDefaultStallSeconds = 60;

// The HTTP library's calls, looked up once it is loaded.
struct CurlApi {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_easy_strerror) easyStrerror = nullptr;
  decltype(&curl_slist_append) slistAppend = nullptr;
  decltype(&curl_slist_free_all) slistFreeAll = nullptr;
  decltype(&curl_strequal) strequal = nullptr;
  decltype(&curl_multi_init) multiInit = nullptr;
  decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
  decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
  decltype(&curl_multi_perform) multiPerform = nullptr;
  decltype(&curl_multi_info_read) multiInfoRead = nullptr;
  decltype(&curl_multi_poll) multiPoll = nullptr;
  decltype(&curl_multi_cleanup) multiCleanup = nullptr;
};

// The library and the TLS, Kerberos, LDAP and SSH libraries under it are some thirty shared objects
// whose loading and set-up cost more than the rest of start-up: loaded on a worker, once a process,
// from the first request on, while the app builds its first frame. Requests made before it is
// ready wait in the transport. While it loads, no thread can be started (a new thread's storage is
// set up under the loader's lock): the threads of start-up are started before the first request.
class CurlLibrary {
 public:
  static CurlLibrary& instance() {
    static CurlLibrary lib;
    return lib;
  }
  // The calls once loaded, else null (still loading, or it could not be loaded: see failed()).
  const CurlApi* ready() {
    if (!settled_ && loaded_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) settle();
    return settled_ && ok_ ? &api_ : nullptr;
  }
  bool failed() {
    ready();
    return settled_ && !ok_;
  }
  const std::string& problem() const { return problem_; }
  // Waits at most `ms` for the loading to end.
  void wait(int ms) {
    if (!settled_) loaded_.wait_for(std::chrono::milliseconds(ms));
  }
  // Waits for the loading to end, however long it takes. The TLS library under it registers its
  // clean-up to run at exit, before this object's own destructor: a process that left while the
  // worker was still setting it up would have it torn down under the worker's feet.
  void finish() {
    if (!settled_) loaded_.wait();
  }

 private:
  CurlLibrary() : loaded_(std::async(std::launch::async, [this] { return load(); })) {}

  void settle() {
    ok_ = loaded_.get();
    settled_ = true;
    if (!ok_) log("network: " + problem_);
  }

  // On the worker: touches only api_ and problem_, read by the transport's thread once the future
  // is ready.
  bool load() {
    void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
      const char* why = dlerror();
      problem_ = std::string("cannot load the HTTP library: ") + (why ? why : "libcurl.so.4");
      return false;
    }
    bool all = true;
    auto find = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
      all = all && fn != nullptr;
    };
    find(api_.globalInit, "curl_global_init");
    find(api_.easyInit, "curl_easy_init");
    find(api_.easySetopt, "curl_easy_setopt");
    find(api_.easyGetinfo, "curl_easy_getinfo");
    find(api_.easyCleanup, "curl_easy_cleanup");
    find(api_.easyStrerror, "curl_easy_strerror");
    find(api_.slistAppend, "curl_slist_append");
    find(api_.slistFreeAll, "curl_slist_free_all");
    find(api_.strequal, "curl_strequal");
    find(api_.multiInit, "curl_multi_init");
    find(api_.multiAddHandle, "curl_multi_add_handle");
    find(api_.multiRemoveHandle, "curl_multi_remove_handle");
    find(api_.multiPerform, "curl_multi_perform");
    find(api_.multiInfoRead, "curl_multi_info_read");
    find(api_.multiPoll, "curl_multi_poll");
    find(api_.multiCleanup, "curl_multi_cleanup");
    if (!all) {
      problem_ = "the HTTP library lacks calls the app uses";
      return false;
    }
    if (api_.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      problem_ = "the HTTP library cannot start";
      return false;
    }
    return true;
  }

  CurlApi api_;
  std::string problem_;
  std::future<bool> loaded_;
  bool settled_ = false;
  bool ok_ = false;
};

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// One request in flight: the easy handle and everything it points into, released together.
struct Transfer {
  const CurlApi* api = nullptr;
  std::uint64_t id = 0;
  std::string url;
  CURL* easy = nullptr;
  // curl keeps a pointer to this list rather than a copy, so it has to live as long as the easy
  // handle uses it.
  curl_slist* headers = nullptr;
  std::string body;  // the reply text of a request that is not a download
  FilePtr out;       // download: the temporary file being written
  std::string tempPath, finalPath;
  bool picture = false;
  FilePtr in;  // upload: the file being sent
  // curl writes its detailed message here while the transfer runs; it stays empty when curl has
  // nothing to add to the result code.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // The blank line that ends the headers of the last response arrived. curl reports a reply that
  // closes inside its headers as a success with an empty body; this tells the two apart.
  bool headersEnded = false;

  ~Transfer() {
    if (easy != nullptr) api->easyCleanup(easy);
    if (headers != nullptr) api->slistFreeAll(headers);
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

// A count smaller than what curl passed in, as on a full disk, makes curl end the transfer with a
// write error.
std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* user) {
  return std::fwrite(data, 1, size * count, static_cast<Transfer*>(user)->out.get());
}

// curl calls this once for each header line, for every response of the transfer, so after a
// redirect or an interim reply the flag describes the last response only.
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

// Returning 0 tells curl that the upload is complete, and fread gives 0 both at the end of the
// file and on an error. ferror separates them, so that a failed read aborts the request instead of
// ending the body early.
std::size_t readFromFile(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = std::fread(data, 1, size * count, t->in.get());
  if (n == 0 && std::ferror(t->in.get())) return CURL_READFUNC_ABORT;
  return n;
}

class CurlTransport : public HttpTransport {
 public:
  CurlTransport() = default;

  ~CurlTransport() override {
    for (auto& [easy, t] : transfers_) api_->multiRemoveHandle(multi_, easy);
    transfers_.clear();
    if (multi_ != nullptr) api_->multiCleanup(multi_);
    // The app leaves soon after its transport goes: the library's loading must not be still running then.
    if (lib_ != nullptr) lib_->finish();
  }

  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  void start(const HttpRequest& req) override {
    if (!api()) {
      // Sent once the library is loaded, in the order made; failed if it cannot be.
      if (lib().failed()) {
        failNow(req, lib().problem());
      } else {
        waiting_.push_back(req);
      }
      return;
    }
    std::string problem;
    auto t = prepare(req, problem);
    if (!t) {
      failNow(req, problem);
      return;
    }
    CURL* easy = t->easy;
    if (api_->multiAddHandle(multi_, easy) != CURLM_OK) {
      failNow(req, "cannot start the request");
      return;
    }
    transfers_.emplace(easy, std::move(t));
  }

  void poll(const std::function<void(std::uint64_t, NetworkEvent)>& done) override {
    // The library is not loaded for a transport that has been asked for nothing yet.
    if (lib_ != nullptr) api();
    // Collect first, report afterwards: a listener may start new requests.
    std::vector<std::pair<std::uint64_t, NetworkEvent>> finished = std::move(ready_);
    ready_.clear();
    if (!transfers_.empty()) {
      int running = 0;
      api_->multiPerform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = api_->multiInfoRead(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = transfers_.find(msg->easy_handle);
        if (it == transfers_.end()) continue;
        CURLcode result = msg->data.result;
        api_->multiRemoveHandle(multi_, msg->easy_handle);
        finished.emplace_back(it->second->id, complete(*it->second, result));
        transfers_.erase(it);
      }
    }
    for (auto& [id, ev] : finished) done(id, std::move(ev));
  }

  std::size_t inFlight() const override { return transfers_.size() + ready_.size() + waiting_.size(); }

  void wait(int ms) override {
    if (!ready_.empty() || ms <= 0) return;
    if (!api_) {
      if (lib_ != nullptr) lib_->wait(ms);
      return;
    }
    api_->multiPoll(multi_, nullptr, 0, ms, nullptr);
  }

 private:
  // The library's calls once it is loaded; the requests made before then are started on the way.
  const CurlApi* api() {
    if (api_) return api_;
    const CurlApi* a = lib().ready();
    if (!a && !lib().failed()) return nullptr;
    api_ = a;
    if (api_) multi_ = api_->multiInit();
    std::vector<HttpRequest> waiting = std::move(waiting_);
    waiting_.clear();
    for (const HttpRequest& req : waiting) start(req);
    return api_;
  }

  std::unique_ptr<Transfer> prepare(const HttpRequest& req, std::string& problem) {
    auto t = std::make_unique<Transfer>();
    t->api = api_;
    t->id = req.id;
    t->url = req.url;
    t->easy = api_->easyInit();
    if (t->easy == nullptr) {
      problem = "cannot create a request";
      return nullptr;
    }
    CURL* e = t->easy;
    api_->easySetopt(e, CURLOPT_URL, req.url.c_str());
    api_->easySetopt(e, CURLOPT_NOSIGNAL, 1L);
    api_->easySetopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    api_->easySetopt(e, CURLOPT_PRIVATE, t.get());
    if (req.timeout > 0) {
      api_->easySetopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeout));
    } else {
      // Without a time-out of its own a request still ends: when the server cannot be reached, or
      // when it stops sending altogether, but never because a long reply takes its time.
      api_->easySetopt(e, CURLOPT_CONNECTTIMEOUT_MS, kDefaultConnectTimeoutMs);
      api_->easySetopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
      api_->easySetopt(e, CURLOPT_LOW_SPEED_TIME, kDefaultStallSeconds);
    }

    bool hasExpect = false;
    for (const auto& [name, value] : req.headers) {
      std::string line = name;
      line += ": ";
      line += value;
      if (value.empty()) line = name + ";";  // curl's way of sending a header with no value
      hasExpect = hasExpect || api_->strequal(name.c_str(), "Expect");
      t->headers = api_->slistAppend(t->headers, line.c_str());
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
      api_->easySetopt(e, CURLOPT_HTTPGET, 1L);
      api_->easySetopt(e, CURLOPT_WRITEFUNCTION, writeToFile);
    } else {
      api_->easySetopt(e, CURLOPT_WRITEFUNCTION, writeToString);
    }
    api_->easySetopt(e, CURLOPT_WRITEDATA, t.get());
    api_->easySetopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    api_->easySetopt(e, CURLOPT_HEADERDATA, t.get());

    if (!req.uploadPath.empty()) {
      t->in.reset(std::fopen(req.uploadPath.c_str(), "rb"));
      struct stat st {};
      if (!t->in || ::fstat(fileno(t->in.get()), &st) != 0) {
        problem = "cannot read " + req.uploadPath;
        return nullptr;
      }
      api_->easySetopt(e, CURLOPT_UPLOAD, 1L);
      api_->easySetopt(e, CURLOPT_READFUNCTION, readFromFile);
      api_->easySetopt(e, CURLOPT_READDATA, t.get());
      api_->easySetopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
      if (req.method != "PUT") api_->easySetopt(e, CURLOPT_CUSTOMREQUEST, req.method.c_str());
    } else if (req.method == "POST") {
      // curl announces a POSTFIELDS body as application/x-www-form-urlencoded unless told otherwise.
      api_->easySetopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
      api_->easySetopt(e, CURLOPT_COPYPOSTFIELDS, req.body.c_str());
    } else if (req.method != "GET") {
      api_->easySetopt(e, CURLOPT_CUSTOMREQUEST, req.method.c_str());
      if (!req.body.empty()) {
        api_->easySetopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
        api_->easySetopt(e, CURLOPT_COPYPOSTFIELDS, req.body.c_str());
      }
    }
    // A body goes out at once rather than after curl's wait for a "100 Continue" that many
    // servers never send.
    if (!hasExpect && (!req.uploadPath.empty() || !req.body.empty())) {
      t->headers = api_->slistAppend(t->headers, "Expect:");
    }
    if (t->headers != nullptr) api_->easySetopt(e, CURLOPT_HTTPHEADER, t->headers);
    return t;
  }

  NetworkEvent complete(Transfer& t, CURLcode result) {
    NetworkEvent ev;
    ev.requestId = t.id;
    ev.url = t.url;
    long status = 0;
    api_->easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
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
        ev.errorMessage = t.errorBuffer[0] != '\0' ? std::string(t.errorBuffer) : api_->easyStrerror(result);
      }
    }
    return ev;
  }

  // Queues the error instead of calling back from within start(), so a caller never gets its
  // answer before start() has returned.
  void failNow(const HttpRequest& req, const std::string& message) {
    NetworkEvent ev;
    ev.isError = true;
    ev.errorMessage = message;
    ev.url = req.url;
    ev.requestId = req.id;
    ready_.emplace_back(req.id, std::move(ev));
  }

  // Loading from the first request on.
  CurlLibrary& lib() {
    if (lib_ == nullptr) lib_ = &CurlLibrary::instance();
    return *lib_;
  }
  CurlLibrary* lib_ = nullptr;
  const CurlApi* api_ = nullptr;
  CURLM* multi_ = nullptr;
  std::vector<HttpRequest> waiting_;
  std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
  std::vector<std::pair<std::uint64_t, NetworkEvent>> ready_;
};

}  // namespace

std::unique_ptr<HttpTransport> makeCurlTransport() { return std::make_unique<CurlTransport>(); }

}  // namespace engine
