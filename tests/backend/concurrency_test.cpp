/*
 * Puts many transfers on one libcurl multi handle and drives them together from a single thread,
 * so the load on the server is concurrent while the test itself needs no locks. One plain request
 * first gives the reply that each read must match. After the transfers end, the bodies, the log
 * and the server's state are checked against the number of requests sent.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velmora::backend
