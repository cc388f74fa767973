/*
 * Runs a real backend inside the test process and talks to it over HTTP with libcurl. SetUp picks
 * a folder and starts the server, http() sends one blocking request, and log_lines() and state()
 * read back what the server recorded, from its log file and over its control path. TearDown stops
 * the server before it removes the folder.
 */
#include "tests/backend/backend_fixture.hpp"

#include <fstream>
#include <random>

namespace velmora::backend::testing {
namespace {

// libcurl may hand over a body in several pieces, so each is appended. Returning anything but the
// full byte count would make it abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

}  // namespace

HttpResult http(const std::string& method, const std::string& url, const std::string& body,
                const std::vector<std::string>& headers) {
  HttpResult result;
  CURL* curl = curl_easy_init();
  curl_slist* list = nullptr;
  for (const auto& h : headers) list = curl_slist_append(list, h.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (method != "GET") {
    // libcurl keeps this pointer without copying, so body must outlive curl_easy_perform. The
    // explicit size lets a body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  result.code = curl_easy_perform(curl);
  // Without a response the status stays 0; code then tells why.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  curl_slist_free_all(list);
  curl_easy_cleanup(curl);
  return result;
}

void BackendFixture::SetUp() {
  std::random_device random;
  dir_ = std::filesystem::temp_directory_path() / ("velmora-backend-test-" + std::to_string(random()));
  start();
}

void BackendFixture::TearDown() {
  stop();
  // With the error code a failed removal does not throw out of the teardown.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void BackendFixture::start(Settings settings, bool reset) {
  ServerOptions options;
  options.data_dir = dir_;
  options.settings = std::move(settings);
  options.reset = reset;
  server_ = std::make_unique<BackendServer>(std::move(options));
  std::string error;
  // A failed assertion leaves only this function, so the server is not started, but the calling
  // test goes on.
  ASSERT_TRUE(server_->bind(&error)) << error;
  server_->start();
}

void BackendFixture::stop() { server_.reset(); }

std::string BackendFixture::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(server_->port()) + path;
}

std::vector<nlohmann::json> BackendFixture::log_lines() const {
  std::vector<nlohmann::json> lines;
  std::ifstream in(dir_ / "requests.jsonl");
  // A line that is no JSON stays in the list as a discarded value, so the size still equals the
  // number of lines logged.
  for (std::string line; std::getline(in, line);)
    lines.push_back(nlohmann::json::parse(line, nullptr, false));
  return lines;
}

nlohmann::json BackendFixture::state() {
  const auto reply = http("GET", url("/__control/state"));
  return nlohmann::json::parse(reply.body, nullptr, false);
}

}  // namespace velmora::backend::testing
