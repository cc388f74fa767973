// velmora-backend-load: keeps many clients connected to the stand-in backend at once, each sending
// requests over its kept-alive connection with a pause between them (as the app does while a
// member reads a screen), and prints how long the requests took. Starts a backend of its own on a
// fresh data folder unless --port names one that is running.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backend/server.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::vector<int> clients = {64, 256};
  double seconds = 5;
  double warmup = 1;
  int think_ms = 100;
  int port = 0;
  int threads = 0;  // workers our own backend keeps ready; 0: its default
  std::string path = "/Tesmarol/consulta.php";
  std::string body = "&Dato0=1&Dato1=10234";
};

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: velmora-backend-load [--clients N[,N...]] [--seconds S] [--warmup S] [--think-ms MS] "
               "[--port P]\n"
               "  --clients N,...  kept-alive clients of each run (default 64,256)\n"
               "  --seconds S      length of each run, timed (default 5)\n"
               "  --warmup S       time before it, while all clients connect at once, not timed (default 1)\n"
               "  --think-ms MS    longest pause between a client's requests, drawn evenly (default 100)\n"
               "  --port P         load the backend listening on 127.0.0.1:P instead of one of our own\n"
               "  --threads N      workers our own backend keeps ready (default: the backend's own)\n");
}

// One client's connection: reconnects when the server closes it (its request limit per
// connection, or its idle timeout).
class Connection {
 public:
  explicit Connection(int port) : port_(port) {}
  ~Connection() { close_socket(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Sends one request and reads the whole reply; false when it could not be done even on a
  // fresh connection. `connected` tells whether a connection had to be opened for it.
  bool exchange(const std::string& request, bool* connected) {
    *connected = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
      const bool reused = fd_ >= 0;
      if (fd_ < 0) {
        if (!open_socket()) return false;
        *connected = true;
      }
      if (send_all(request) && read_reply()) return true;
      close_socket();
      if (!reused) return false;
    }
    return false;
  }

 private:
  bool open_socket() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    int yes = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close_socket();
      return false;
    }
    buffer_.clear();
    return true;
  }

  void close_socket() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  bool send_all(const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
      const ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool fill() {
    char chunk[16384];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  bool read_reply() {
    std::size_t end = 0;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!fill()) return false;
    }
    std::string head = buffer_.substr(0, end + 2);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t length = 0;
    if (const auto at = head.find("\r\ncontent-length:"); at != std::string::npos) {
      length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
    }
    const bool closing = head.find("\r\nconnection: close") != std::string::npos;
    while (buffer_.size() < end + 4 + length) {
      if (!fill()) return false;
    }
    buffer_.erase(0, end + 4 + length);
    if (closing) close_socket();
    return head.rfind("http/1.1 200", 0) == 0;
  }

  int port_;
  int fd_ = -1;
  std::string buffer_;
};

struct RunResult {
  std::vector<double> ms;
  std::vector<double> fresh_ms;  // the requests that opened their connection
  int failed = 0;
};

RunResult run(const Options& options, int clients) {
  const std::string request = "POST " + options.path +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                              std::to_string(options.body.size()) + "\r\n\r\n" + options.body;
  RunResult result;
  std::mutex mutex;
  const auto timed_from = Clock::now() + std::chrono::duration<double>(options.warmup);
  const auto deadline = timed_from + std::chrono::duration<double>(options.seconds);
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(clients));
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      Connection connection(options.port);
      std::mt19937 random(static_cast<unsigned>(c) * 7919u + 1u);
      std::uniform_int_distribution<int> pause(0, std::max(0, options.think_ms));
      std::vector<double> mine;
      std::vector<double> fresh;
      int failed = 0;
      while (Clock::now() < deadline) {
        const auto start = Clock::now();
        bool connected = false;
        if (connection.exchange(request, &connected)) {
          const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
          if (start >= timed_from) {
            mine.push_back(ms);
            if (connected) fresh.push_back(ms);
          }
        } else if (start >= timed_from) {
          ++failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
      }
      std::lock_guard lock(mutex);
      result.ms.insert(result.ms.end(), mine.begin(), mine.end());
      result.fresh_ms.insert(result.fresh_ms.end(), fresh.begin(), fresh.end());
      result.failed += failed;
    });
  }
  for (auto& t : threads) t.join();
  std::sort(result.ms.begin(), result.ms.end());
  std::sort(result.fresh_ms.begin(), result.fresh_ms.end());
  return result;
}

double percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const auto at = static_cast<std::size_t>(std::lround(p * static_cast<double>(sorted.size() - 1)));
  return sorted[std::min(at, sorted.size() - 1)];
}

bool parse_clients(const std::string& text, std::vector<int>* out) {
  out->clear();
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string part = text.substr(at, comma - at);
    char* end = nullptr;
    const long n = std::strtol(part.c_str(), &end, 10);
    if (part.empty() || *end != '\0' || n < 1 || n > 4096) return false;
    out->push_back(static_cast<int>(n));
    at = comma + 1;
  }
  return !out->empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "velmora-backend-load: %s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--clients") {
      if (!parse_clients(value(), &options.clients)) {
        std::fprintf(stderr,
                     "velmora-backend-load: --clients takes counts from 1 to 4096, comma-separated\n");
        return 2;
      }
    } else if (arg == "--seconds") {
      options.seconds = std::atof(value().c_str());
    } else if (arg == "--warmup") {
      options.warmup = std::atof(value().c_str());
    } else if (arg == "--think-ms") {
      options.think_ms = std::atoi(value().c_str());
    } else if (arg == "--threads") {
      options.threads = std::atoi(value().c_str());
    } else if (arg == "--port") {
      options.port = std::atoi(value().c_str());
    } else if (arg == "--help" || arg == "-h") {
      usage(stdout);
      return 0;
    } else {
      usage(stderr);
      return 2;
    }
  }
  if (options.seconds <= 0 || options.warmup < 0) {
    std::fprintf(stderr, "velmora-backend-load: --seconds must be above 0 and --warmup not below 0\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<velmora::backend::BackendServer> server;
  std::filesystem::path data_dir;
  if (options.port == 0) {
    std::random_device random;
    data_dir = std::filesystem::temp_directory_path() / ("velmora-backend-load-" + std::to_string(random()));
    velmora::backend::ServerOptions server_options;
    server_options.data_dir = data_dir;
    if (options.threads > 0) server_options.threads = options.threads;
    server = std::make_unique<velmora::backend::BackendServer>(server_options);
    std::string error;
    if (!server->bind(&error)) {
      std::fprintf(stderr, "velmora-backend-load: %s\n", error.c_str());
      return 1;
    }
    server->start();
    options.port = server->port();
  }

  // p99_new: the 99th percentile of the requests that had to open a connection first.
  std::printf("%8s %9s %7s %8s %8s %8s %8s %8s %7s\n", "clients", "requests", "failed", "p50_ms", "p99_ms",
              "p99_new", "max_ms", "over_1s", "req/s");
  for (const int clients : options.clients) {
    const RunResult r = run(options, clients);
    const auto slow = std::count_if(r.ms.begin(), r.ms.end(), [](double ms) { return ms > 1000; });
    std::printf("%8d %9zu %7d %8.2f %8.2f %8.2f %8.2f %8td %7.0f\n", clients, r.ms.size(), r.failed,
                percentile(r.ms, 0.50), percentile(r.ms, 0.99), percentile(r.fresh_ms, 0.99),
                r.ms.empty() ? 0.0 : r.ms.back(), slow, static_cast<double>(r.ms.size()) / options.seconds);
    std::fflush(stdout);
  }

  if (server) {
    server->stop();
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_dir, ec);
  }
  return 0;
}
