// The libcurl transport against a small HTTP server on loopback, run on a thread of the test. The
// server answers each connection with the raw bytes a case chooses, so a reply cut short is as easy
// to write as a good one.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/network.hpp"
#include "engine/runtime.hpp"

namespace {

namespace fs = std::filesystem;

struct SeenRequest {
  std::string method, target;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// Accepts and serves one connection at a time on its own thread, so the handler runs there and not
// on the test's thread. Whatever a handler captures by reference must be declared before the
// server, because the destructor joins the thread before those locals go away.
class LoopbackServer {
 public:
  using Handler = std::function<std::string(const SeenRequest&)>;

  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so test runs side by side do not collide;
    // getsockname below reads back which one it chose.
    addr.sin_port = 0;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0) {
      // No thread is started on this path and port_ stays 0, which is why the destructor asks
      // joinable() first.
      ADD_FAILURE() << "cannot listen on loopback";
      return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, once the socket listens and port_ is set.
    thread_ = std::thread([this] { run(); });
  }

  ~LoopbackServer() {
    // The flag goes up first, the join waits for run() to notice it, and the socket is closed only
    // when no thread can still poll it.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Returns a copy made under the lock, since the server thread may append while the test is
  // reading.
  std::vector<SeenRequest> seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  void run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The 20 ms limit bounds how long the destructor waits for an idle server: with no
      // connection coming in, the loop still looks at stop_ again.
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      serve(c);
      ::close(c);
    }
  }

  // Reads one request (headers, then a body of Content-Length bytes) and writes the reply.
  void serve(int c) {
    std::string data;
    std::size_t headerEnd = std::string::npos;
    // The condition also stores where the blank line was found, so headerEnd is valid once
    // readUntil returns true. On false the connection is closed with no reply and the request is
    // not recorded.
    if (!readUntil(c, data, [&] { return (headerEnd = data.find("\r\n\r\n")) != std::string::npos; })) return;
    SeenRequest req;
    std::istringstream head(data.substr(0, headerEnd));
    std::string line;
    std::getline(head, line);
    std::istringstream first(line);
    first >> req.method >> req.target;
    while (std::getline(head, line)) {
      // getline splits at \n only, so the \r of each CRLF has to be taken off or it would end up
      // in the header value.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      // Header names are case-insensitive in HTTP; folding them lets tests look up "content-type"
      // however the client wrote it. The cast to unsigned char is needed because tolower is
      // undefined for negative values.
      for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      std::size_t v = line.find_first_not_of(' ', colon + 1);
      req.headers[name] = v == std::string::npos ? "" : line.substr(v);
    }
    // Stays 0 when the header is absent, so a GET is complete as soon as its headers are.
    std::size_t length = 0;
    if (auto it = req.headers.find("content-length"); it != req.headers.end())
      length = std::stoul(it->second);
    // The 4 skips the \r\n\r\n itself. Part or all of the body may already be in data, as recv
    // does not stop at the end of the headers; readUntil then reads only what is lacking.
    std::size_t bodyStart = headerEnd + 4;
    if (!readUntil(c, data, [&] { return data.size() >= bodyStart + length; })) return;
    req.body = data.substr(bodyStart, length);
    std::string reply = handler_(req);
    {
      // Recorded before the first reply byte is sent, so a test that has received its reply is
      // sure to find the request in seen(). The lock is not held while sending.
      std::lock_guard<std::mutex> lock(mutex_);
      seen_.push_back(req);
    }
    std::size_t sent = 0;
    while (sent < reply.size()) {
      // send may take only part of the reply, hence the loop. MSG_NOSIGNAL turns a client that has
      // gone away into an error return instead of a SIGPIPE that would end the test process.
      ssize_t n = ::send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
  }

  // Appends to data until done() holds, testing it before each read so that bytes already buffered
  // count. Gives up when the peer closes, on a receive error, when the server is stopping, or
  // after 101 silent waits of 50 ms, about five seconds. The count of silent waits is not reset
  // when data arrives.
  bool readUntil(int c, std::string& data, const std::function<bool()>& done) {
    char buf[4096];
    for (int idle = 0; !done();) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) {
        if (stop_ || ++idle > 100) return false;
        continue;
      }
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return false;
      data.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }

  Handler handler_;
  int fd_ = -1;
  int port_ = 0;
  // Atomic because the test's thread sets it while the server thread reads it.
  std::atomic<bool> stop_{false};
  std::thread thread_;
  // Guards seen_, which both threads touch.
  std::mutex mutex_;
  std::vector<SeenRequest> seen_;
};

// Content-Length is computed from the body, so this reply is always complete; cases that need a
// broken one write the raw bytes themselves. The reason phrase is a plain X whatever the status.
std::string okReply(const std::string& body, int status = 200) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Gives each test a fresh transport and a scratch folder named after the process id. Several tests
// count the entries of that folder, so nothing else should be written there.
class CurlTransportTest : public ::testing::Test {
 protected:
  CurlTransportTest() : transport(engine::makeCurlTransport()) {
    dir = fs::temp_directory_path() / ("velmora_curl_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~CurlTransportTest() override { fs::remove_all(dir); }

  // Leaves method unset, so these requests rely on the default of HttpRequest, which the first
  // test sees arrive as POST.
  engine::HttpRequest post(const std::string& url, std::string body) {
    engine::HttpRequest r;
    r.id = nextId++;
    r.url = url;
    r.body = std::move(body);
    return r;
  }

  // Drives the transport as the loop does, until `count` requests have completed or ten seconds
  // of waiting have gone by.
  std::map<std::uint64_t, engine::NetworkEvent> runUntil(std::size_t count) {
    std::map<std::uint64_t, engine::NetworkEvent> done;
    for (int i = 0; i < 500 && done.size() < count; ++i) {
      transport->poll([&](std::uint64_t id, engine::NetworkEvent ev) {
        order.push_back(id);
        done[id] = std::move(ev);
      });
      // Waits only while something is missing, so the last completion ends the loop without
      // another 20 ms.
      if (done.size() < count) transport->wait(20);
    }
    return done;
  }

  std::unique_ptr<engine::HttpTransport> transport;
  fs::path dir;
  std::uint64_t nextId = 1;
  std::vector<std::uint64_t> order;
};

TEST_F(CurlTransportTest, PostsAFormBodyAndReadsTheReply) {
  LoopbackServer server([](const SeenRequest& r) { return okReply("reply to " + r.body); });
  // formBody puts an & before every pair, the first too, and encodes the values: "a b&c" becomes
  // a+b%26c, so its own & cannot be taken for a separator.
  auto req =
      post(server.url("/Tesmarol/consulta.php"), engine::formBody({{"Dato0", "1"}, {"Dato1", "a b&c"}}));
  req.headers = {{"X-Extra", "uno"}};
  transport->start(req);
  // Counted from start() on, before any poll() has driven the transfer.
  EXPECT_EQ(transport->inFlight(), 1u);
  auto done = runUntil(1);
  // Asserted before indexing, because operator[] on the map would insert an empty event for a
  // missing id and hide the real failure.
  ASSERT_EQ(done.count(req.id), 1u);
  const auto& ev = done[req.id];
  EXPECT_FALSE(ev.isError) << ev.errorMessage;
  EXPECT_EQ(ev.status, 200);
  EXPECT_EQ(ev.response, "reply to &Dato0=1&Dato1=a+b%26c");
  EXPECT_EQ(transport->inFlight(), 0u);

  auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].target, "/Tesmarol/consulta.php");
  EXPECT_EQ(seen[0].headers["content-type"], "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[0].headers["x-extra"], "uno");
}

// For a request without a download path, any complete HTTP reply is a success at this level; the
// caller judges the status. A download with the same 404 is an error, as a later case shows.
TEST_F(CurlTransportTest, HttpErrorStatusIsAReplyNotAFailure) {
  LoopbackServer server([](const SeenRequest&) { return okReply("gone", 404); });
  auto req = post(server.url("/x.php"), "&a=1");
  transport->start(req);
  auto done = runUntil(1);
  ASSERT_EQ(done.count(req.id), 1u);
  EXPECT_FALSE(done[req.id].isError);
  EXPECT_EQ(done[req.id].status, 404);
  EXPECT_EQ(done[req.id].response, "gone");
}

TEST_F(CurlTransportTest, ConnectionRefusedIsAnError) {
  int port;
  {
    // The inner scope destroys the server and closes its socket, leaving a port number on which
    // nothing listens.
    LoopbackServer closed([](const SeenRequest&) { return std::string(); });
    port = closed.port();
  }
  auto req = post("http://127.0.0.1:" + std::to_string(port) + "/x.php", "&a=1");
  transport->start(req);
  auto done = runUntil(1);
  ASSERT_EQ(done.count(req.id), 1u);
  EXPECT_TRUE(done[req.id].isError);
  EXPECT_FALSE(done[req.id].errorMessage.empty());
  EXPECT_TRUE(done[req.id].response.empty());
}

// The name becomes the suffix of the test's name, so it may hold letters and digits only. The
// reply is sent as it stands, then the connection is closed.
struct CutCase {
  std::string name;
  std::string reply;
};

class CurlCutReplyTest : public CurlTransportTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CurlCutReplyTest, ReplyCutShortIsAnError) {
  const std::string reply = GetParam().reply;
  LoopbackServer server([&](const SeenRequest&) { return reply; });
  auto req = post(server.url("/x.php"), "&a=1");
  transport->start(req);
  auto done = runUntil(1);
  ASSERT_EQ(done.count(req.id), 1u);
  EXPECT_TRUE(done[req.id].isError);
  EXPECT_FALSE(done[req.id].errorMessage.empty());
}

// Each case ends the connection at a later stage: with no reply at all, in the middle of a header
// name, after 10 of 100 promised body bytes, and after 3 bytes of a chunk whose size line, 10 in
// hexadecimal, announces 16.
INSTANTIATE_TEST_SUITE_P(
    Closes, CurlCutReplyTest,
    ::testing::Values(CutCase{"beforeAnyByte", ""},
                      CutCase{"insideHeaders", "HTTP/1.1 200 OK\r\nContent-Len"},
                      CutCase{"insideBody", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b"},
                      CutCase{"insideChunks",
                              "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CurlTransportTest, TimeOutEndsARequestTheServerNeverAnswers) {
  // Listening but never accepting: the kernel completes the connection and nothing ever replies.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  auto req = post("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/guardarFotos.php", "&a=1");
  // Far below the ten seconds runUntil allows, so the request must end by its own limit for the
  // test to pass.
  req.timeout = 300;
  transport->start(req);
  auto done = runUntil(1);
  ::close(fd);
  ASSERT_EQ(done.count(req.id), 1u);
  EXPECT_TRUE(done[req.id].isError);
  EXPECT_FALSE(done[req.id].errorMessage.empty());
}

// The server answers one connection after another while the transport holds all six, and each
// reply echoes its target. Matching by id thus proves that no reply lands on another request, in
// whatever order they finish.
TEST_F(CurlTransportTest, ManyRequestsInFlightAllComplete) {
  LoopbackServer server([](const SeenRequest& r) { return okReply(r.target); });
  std::vector<engine::HttpRequest> reqs;
  for (int i = 0; i < 6; ++i) {
    reqs.push_back(post(server.url("/r" + std::to_string(i)), "&i=" + std::to_string(i)));
    transport->start(reqs.back());
  }
  EXPECT_EQ(transport->inFlight(), 6u);
  auto done = runUntil(6);
  ASSERT_EQ(done.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(done[reqs[i].id].response, "/r" + std::to_string(i));
}

TEST_F(CurlTransportTest, DownloadsIntoTheFileAndLeavesNoTemporary) {
  // The explicit length is needed because the data holds a zero byte, at which a plain C string
  // would end. The comparison below then also shows that the file is written as binary.
  const std::string image("\x89PNG\r\n\x1a\n\x00\x01binary", 14);
  LoopbackServer server([&](const SeenRequest&) { return okReply(image); });
  engine::HttpRequest req;
  req.id = nextId++;
  req.method = "GET";
  req.url = server.url("/Publicidad/anuncio.png");
  req.downloadPath = (dir / "prueba.png").string();
  transport->start(req);
  auto done = runUntil(1);
  ASSERT_EQ(done.count(req.id), 1u);
  EXPECT_FALSE(done[req.id].isError) << done[req.id].errorMessage;
  // A download answers with the path of the file, not with its content.
  EXPECT_EQ(done[req.id].response, req.downloadPath);
  EXPECT_EQ(readFile(req.downloadPath), image);
  EXPECT_EQ(server.seen().at(0).method, "GET");
  // One entry means only the finished file is there; a temporary left beside it would make two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(CurlTransportTest, DownloadedFileIsReadableByItsOwnerOnly) {
  LoopbackServer server([&](const SeenRequest&) { return okReply("jpeg"); });
  const fs::path target = dir / "foto.jpg";
  std::ofstream(target) << "older photo";
  // The old file starts open to everyone, so the check below fails if the download merely keeps
  // the mode of the file it replaces. Its old content is also longer than "jpeg", so leftover
  // bytes would show.
  fs::permissions(target, fs::perms::all);
  engine::HttpRequest req;
  req.id = nextId++;
  req.method = "GET";
  req.url = server.url("/Fotos/10234.jpg");
  req.downloadPath = target.string();
  transport->start(req);
  auto done = runUntil(1);
  ASSERT_FALSE(done[req.id].isError) << done[req.id].errorMessage;
  EXPECT_EQ(readFile(target.string()), "jpeg");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// The reply promises 50 bytes and delivers 4. The old photo must survive, so a partial body must
// not reach the target path.
TEST_F(CurlTransportTest, FailedDownloadLeavesTheOldFileAndNoTemporary) {
  LoopbackServer server(
      [](const SeenRequest&) { return std::string("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nhalf"); });
  fs::path target = dir / "foto.jpg";
  std::ofstream(target) << "previous";
  engine::HttpRequest req;
  req.id = nextId++;
  req.method = "GET";
  req.url = server.url("/Fotos/1.jpg");
  req.downloadPath = target.string();
  transport->start(req);
  auto done = runUntil(1);
  ASSERT_EQ(done.count(req.id), 1u);
  EXPECT_TRUE(done[req.id].isError);
  EXPECT_EQ(readFile(target), "previous");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// This reply is whole, unlike the one cut short above, yet its body is an error page and must not
// replace the photo. The event is an error that still tells the status, with an empty response.
TEST_F(CurlTransportTest, DownloadWithAnErrorStatusFailsAndKeepsTheOldFile) {
  LoopbackServer server([](const SeenRequest&) { return okReply("Not Found", 404); });
  fs::path target = dir / "foto.jpg";
  std::ofstream(target) << "previous";
  engine::HttpRequest req;
  req.id = nextId++;
  req.method = "GET";
  req.url = server.url("/Fotos/1.jpg");
  req.downloadPath = target.string();
  transport->start(req);
  auto done = runUntil(1);
  ASSERT_EQ(done.count(req.id), 1u);
  EXPECT_TRUE(done[req.id].isError);
  EXPECT_EQ(done[req.id].status, 404);
  EXPECT_EQ(done[req.id].response, "");
  EXPECT_EQ(readFile(target), "previous");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// The failure comes as an ordinary completion through poll(), not as an exception from start(), so
// callers need a single error path.
TEST_F(CurlTransportTest, DownloadIntoMissingFolderFailsWithoutBlocking) {
  engine::HttpRequest req;
  req.id = nextId++;
  req.method = "GET";
  req.url = "http://127.0.0.1:9/x.png";
  req.downloadPath = (dir / "no" / "such" / "x.png").string();
  transport->start(req);
  auto done = runUntil(1);
  ASSERT_EQ(done.count(req.id), 1u);
  EXPECT_TRUE(done[req.id].isError);
}

TEST_F(CurlTransportTest, PutUploadsTheFileWithHeaders) {
  std::string jpeg("\xFF\xD8\xFF\xE0", 4);
  // The server never sends a 100 interim reply, so the body has to come without one. The size is 4
  // + 5000 = 5004 bytes, the number expected three times over below: in the reply, in
  // content-length and through the body.
  jpeg += std::string(5000, 'x');  // large enough that curl would otherwise wait for 100-continue
  fs::path file = dir / "foto.jpg";
  std::ofstream(file, std::ios::binary) << jpeg;
  LoopbackServer server(
      [](const SeenRequest& r) { return okReply("stored " + std::to_string(r.body.size())); });
  engine::HttpRequest req;
  req.id = nextId++;
  req.method = "PUT";
  req.url = server.url("/Tesmarol/guardarFotos.php");
  req.uploadPath = file.string();
  req.headers = {{"filename", "4711.jpg"}};
  req.timeout = 60000;
  transport->start(req);
  auto done = runUntil(1);
  ASSERT_EQ(done.count(req.id), 1u);
  EXPECT_FALSE(done[req.id].isError) << done[req.id].errorMessage;
  EXPECT_EQ(done[req.id].response, "stored 5004");
  auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "PUT");
  EXPECT_EQ(seen[0].headers["filename"], "4711.jpg");
  EXPECT_EQ(seen[0].headers["content-length"], "5004");
  EXPECT_EQ(seen[0].body, jpeg);
}

// As with a missing download folder, the error arrives through poll() under the request's own id.
TEST_F(CurlTransportTest, UploadOfMissingFileFails) {
  engine::HttpRequest req;
  req.id = nextId++;
  req.method = "PUT";
  req.url = "http://127.0.0.1:9/x";
  req.uploadPath = (dir / "absent.jpg").string();
  transport->start(req);
  auto done = runUntil(1);
  ASSERT_EQ(done.count(req.id), 1u);
  EXPECT_TRUE(done[req.id].isError);
}

TEST_F(CurlTransportTest, DrivenThroughNetworkTheListenerRunsOnTheLoop) {
  LoopbackServer server([](const SeenRequest& r) { return okReply("ok"); });
  engine::Runtime runtime(std::make_unique<engine::VirtualClock>());
  engine::Network network(runtime, engine::makeCurlTransport());
  std::vector<std::string> got;
  engine::RequestParams params;
  params.body = "&a=1";
  network.request(
      server.url("/a.php"), "POST", [&](const engine::NetworkEvent& ev) { got.push_back(ev.response); },
      params);
  // pump() collects finished transfers and step() runs their listeners, in that order, so a reply
  // can be handled in the same turn. The clock is virtual; the real waiting is done by the
  // transport's wait(20).
  for (int i = 0; i < 500 && got.empty(); ++i) {
    network.pump();
    runtime.step();
    if (got.empty()) network.transport().wait(20);
  }
  EXPECT_EQ(got, std::vector<std::string>{"ok"});
}

TEST_F(CurlTransportTest, DestroyingWithRequestsInFlightCleansUp) {
  LoopbackServer server([](const SeenRequest&) { return okReply("late"); });
  fs::path target = dir / "big.bin";
  engine::HttpRequest req;
  req.id = nextId++;
  req.method = "GET";
  req.url = server.url("/big");
  req.downloadPath = target.string();
  transport->start(req);
  transport->start(post(server.url("/p"), "&a=1"));
  // Destroyed without a single poll() after start(), so neither request has been reported.
  // Cleaning up is left to the destructor, and an empty folder shows that no target file appeared
  // either.
  transport.reset();
  EXPECT_TRUE(fs::is_empty(dir)) << "no temporary download file is left behind";
}

}  // namespace
