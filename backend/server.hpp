#pragma once

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "backend/context.hpp"
#include "backend/router.hpp"

namespace velmora::backend {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  std::filesystem::path data_dir;
  bool reset = false;
  std::filesystem::path seed_dir = VELMORA_BACKEND_SEED_DIR;
  Settings settings;
  // Workers kept ready; more are started while every one of them holds a connection.
  int threads = 32;
};

// The whole stand-in: data folder, database, request log, fault table and the HTTP server with
// every route. Construction prepares the data (throws when it cannot); `bind` takes the port.
class BackendServer {
 public:
  explicit BackendServer(ServerOptions options);
  ~BackendServer();
  BackendServer(const BackendServer&) = delete;
  BackendServer& operator=(const BackendServer&) = delete;

  bool bind(std::string* error);
  int port() const { return port_; }
  const std::string& host() const { return options_.host; }

  // Serves until `stop`; `start` does the same on a thread of its own.
  void run();
  void start();
  void stop();

  Context& context() { return *ctx_; }
  const std::filesystem::path& data_dir() const { return options_.data_dir; }

 private:
  void install_routes();
  nlohmann::ordered_json state();

  ServerOptions options_;
  std::unique_ptr<PasswordHasher> hasher_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<RequestLog> log_;
  FaultTable faults_;
  std::unique_ptr<Context> ctx_;
  Router router_;
  httplib::Server http_;
  std::thread thread_;
  std::mutex run_mutex_;
  bool stopping_ = false;
  std::atomic<bool> serving_ = false;
  int port_ = 0;
  socket_t listen_socket_ = INVALID_SOCKET;
};

}  // namespace velmora::backend
