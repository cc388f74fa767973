// velmora-backend: the stand-in for the cooperative's backend, the push vendor, the second service
// host and the probe host, on one loopback port.
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "backend/server.hpp"

namespace {

void usage(std::FILE* out) {
  std::fprintf(
      out,
      "usage: velmora-backend --port N --data DIR [--reset] [--host 127.0.0.1] [--settings FILE]\n"
      "  --port N         port to listen on (0 picks a free one)\n"
      "  --data DIR       data folder: backend.db, requests.jsonl, fotos/, mailbox/ (created and seeded)\n"
      "  --reset          seed the database again from the demo data\n"
      "  --host H         address to bind (default 127.0.0.1)\n"
      "  --settings FILE  backend settings (JSON)\n");
}

}  // namespace

int main(int argc, char** argv) {
  using velmora::backend::BackendServer;
  using velmora::backend::ServerOptions;
  using velmora::backend::Settings;

  ServerOptions options;
  bool have_port = false;
  std::string settings_file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "velmora-backend: %s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--port") {
      const std::string text = value();
      char* end = nullptr;
      const long port = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || port < 0 || port > 65535) {
        std::fprintf(stderr, "velmora-backend: bad port %s\n", text.c_str());
        return 2;
      }
      options.port = static_cast<int>(port);
      have_port = true;
    } else if (arg == "--data") {
      options.data_dir = value();
    } else if (arg == "--reset") {
      options.reset = true;
    } else if (arg == "--host") {
      options.host = value();
    } else if (arg == "--settings") {
      settings_file = value();
    } else if (arg == "--help" || arg == "-h") {
      usage(stdout);
      return 0;
    } else {
      std::fprintf(stderr, "velmora-backend: unknown option %s\n", arg.c_str());
      usage(stderr);
      return 2;
    }
  }
  if (!have_port || options.data_dir.empty()) {
    usage(stderr);
    return 2;
  }
  if (!settings_file.empty()) {
    std::string error;
    auto settings = Settings::load(settings_file, &error);
    if (!settings) {
      std::fprintf(stderr, "velmora-backend: %s\n", error.c_str());
      return 2;
    }
    options.settings = std::move(*settings);
  }

  // SIGTERM and SIGINT are taken by a thread of their own (sigwait), so the server is stopped
  // from ordinary code rather than from a signal handler. They are blocked before any thread
  // exists so that every thread inherits the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  try {
    BackendServer server(options);
    std::string error;
    if (!server.bind(&error)) {
      std::fprintf(stderr, "velmora-backend: %s\n", error.c_str());
      return 1;
    }
    std::thread waiter([&server, signals] {
      int received = 0;
      sigwait(&signals, &received);
      server.stop();
    });
    std::printf("listening on %s:%d\n", server.host().c_str(), server.port());
    std::fflush(stdout);
    server.run();
    // The server can also end on its own; wake the waiter so it can be joined. The signal is
    // blocked everywhere and taken by the waiter's sigwait: it stops no thread.
    // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread)
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora-backend: %s\n", e.what());
    return 1;
  }
  return 0;
}
