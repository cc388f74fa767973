#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "backend/form.hpp"
#include "tests/backend/backend_fixture.hpp"

namespace velmora::backend {
namespace {

// Each transfer appends to its own string, so replies that arrive interleaved do not mix.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

class BackendConcurrency : public testing::BackendFixture {};

// 200 requests open at once (reads and writes mixed): every one is answered in full, every one
// leaves one whole log line, and the server answers afterwards.
TEST_F(BackendConcurrency, TwoHundredRequestsAtOnce) {
  constexpr int kRequests = 200;
  const std::string expected = post("/Tesmarol/consulta.php", "&Dato0=1&Dato1=10234").body;
  ASSERT_FALSE(expected.empty());

  CURLM* multi = curl_multi_init();
  std::vector<CURL*> handles;
  // Both vectors get their full size up front, because libcurl keeps pointers into them; growing
  // them later would move the strings.
  std::vector<std::string> bodies(kRequests);
  std::vector<std::string> payloads(kRequests);
  for (int i = 0; i < kRequests; ++i) {
    // Every fourth request writes, which makes 50 writes and 150 reads.
    const bool write = i % 4 == 0;
    const std::string path = write ? "/Tesmarol/insert_delete.php" : "/Tesmarol/consulta.php";
    payloads[i] = write ? make_form_body({{"Dato0", "10"},
                                          {"Dato1", "2026-12-26 9:5:" + std::to_string(i % 60)},
                                          {"Dato2", "2"},
                                          {"Dato3", "10234"}})
                        : "&Dato0=1&Dato1=10234";
    CURL* h = curl_easy_init();
    // libcurl copies the address, so a local string is enough here, unlike the post body on the
    // next lines.
    const std::string target = url(path);
    curl_easy_setopt(h, CURLOPT_URL, target.c_str());
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, payloads[i].c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &bodies[i]);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 60L);
    // Closes each connection after its transfer, so no request travels on a connection used
    // before.
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_PRIVATE, reinterpret_cast<char*>(static_cast<std::intptr_t>(i)));
    curl_multi_add_handle(multi, h);
    handles.push_back(h);
  }
  // Zero means no limit on open connections.
  curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 0L);
  int running = 0;
  do {
    curl_multi_perform(multi, &running);
    // Waits for activity for at most 100 ms, so the loop does not spin.
    curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  } while (running > 0);

  int ok = 0;
  CURLMsg* msg = nullptr;
  int left = 0;
  // The result of each transfer is only reported here, so the queue is emptied before the handles
  // are removed.
  while ((msg = curl_multi_info_read(multi, &left)) != nullptr) {
    if (msg->msg != CURLMSG_DONE) continue;
    long status = 0;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    if (msg->data.result == CURLE_OK && status == 200) {
      ++ok;
    } else {
      double connect = 0, start = 0, total = 0;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_CONNECT_TIME, &connect);
      curl_easy_getinfo(msg->easy_handle, CURLINFO_STARTTRANSFER_TIME, &start);
      curl_easy_getinfo(msg->easy_handle, CURLINFO_TOTAL_TIME, &total);
      ADD_FAILURE() << "transfer failed: " << curl_easy_strerror(msg->data.result) << ", status " << status
                    << " connect " << connect << " start " << start << " total " << total;
    }
  }
  for (int i = 0; i < kRequests; ++i) {
    EXPECT_EQ(bodies[i], i % 4 == 0 ? "ok" : expected) << i;
  }
  // Each handle leaves the multi handle before it is freed, and the multi handle goes last.
  for (CURL* h : handles) {
    curl_multi_remove_handle(multi, h);
    curl_easy_cleanup(h);
  }
  curl_multi_cleanup(multi);
  EXPECT_EQ(ok, kRequests);

  auto lines = log_lines();
  // The extra line is the first request, which fetched the expected reply: 201 in all.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kRequests + 1));
  for (const auto& line : lines) EXPECT_FALSE(line.is_discarded());
  // Only the writes add visits, so 50 are due.
  EXPECT_EQ(state()["visits"].size(), static_cast<std::size_t>(kRequests / 4));
}

// A client that sends one request on a kept-alive connection and keeps the connection open.
class IdleClient {
 public:
  IdleClient(int port, const std::string& request) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ =
        fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  }
  ~IdleClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  IdleClient(const IdleClient&) = delete;
  IdleClient& operator=(const IdleClient&) = delete;

  bool connected() const { return connected_; }

  // The reply's head, read within `seconds`; empty when none came.
  std::string reply_head(int seconds) {
    timeval limit{seconds, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string got;
    char chunk[4096];
    while (got.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      got.append(chunk, static_cast<std::size_t>(n));
    }
    return got.substr(0, got.find("\r\n"));
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// Eight times as many clients as the server keeps workers hold kept-alive connections without
// sending a second request; a new client is still answered at once rather than after the idle
// ones' keep-alive timeouts (two seconds for each round of workers, sixteen in all), and every
// idle client got its own reply.
TEST_F(BackendConcurrency, IdleKeptAliveClientsLeaveRoomForANewOne) {
  const int idle_clients = 8 * ServerOptions{}.threads;
  const std::string body = "&Dato0=1&Dato1=10234";
  const std::string request =
      "POST /Tesmarol/consulta.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  std::vector<std::unique_ptr<IdleClient>> idle;
  for (int i = 0; i < idle_clients; ++i) {
    idle.push_back(std::make_unique<IdleClient>(server_->port(), request));
    ASSERT_TRUE(idle.back()->connected()) << i;
  }

  std::string reply;
  CURL* curl = curl_easy_init();
  const std::string target = url("/Tesmarol/consulta.php");
  curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  // Far above a reply's time on a loaded machine, far below the wait of a server whose workers
  // the idle clients hold.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 5L);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  EXPECT_EQ(code, CURLE_OK) << curl_easy_strerror(code);
  EXPECT_EQ(status, 200);
  EXPECT_FALSE(reply.empty());

  for (int i = 0; i < idle_clients; ++i) EXPECT_EQ(idle[i]->reply_head(30), "HTTP/1.1 200 OK") << i;
}

}  // namespace
}  // namespace velmora::backend
