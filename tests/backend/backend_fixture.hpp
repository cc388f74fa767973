/*
 * Gives backend tests a running server for each test and short calls to post raw bodies or encoded
 * form fields to it. Tests derive from the fixture, send requests and then check the replies, the
 * request log or the state.
 */
#pragma once

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend/form.hpp"
#include "backend/server.hpp"

namespace velmora::backend::testing {

// A status of 0 means no HTTP answer came.
struct HttpResult {
  long status = 0;
  std::string body;
  CURLcode code = CURLE_OK;
};

HttpResult http(const std::string& method, const std::string& url, const std::string& body = {},
                const std::vector<std::string>& headers = {});

// A backend on a free loopback port with a fresh data folder, stopped and removed afterwards.
class BackendFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // SetUp has already called this with the defaults; a test that needs other settings calls stop()
  // first and then this, and dir_ stays the same.
  void start(Settings settings = {}, bool reset = false);
  void stop();

  std::string url(const std::string& path) const;
  HttpResult post(const std::string& path, const std::string& body) { return http("POST", url(path), body); }
  HttpResult form(const std::string& path, const std::vector<FormField>& fields) {
    return post(path, make_form_body(fields));
  }
  std::vector<nlohmann::json> log_lines() const;
  nlohmann::json state();

  std::filesystem::path dir_;
  std::unique_ptr<BackendServer> server_;
};

}  // namespace velmora::backend::testing
