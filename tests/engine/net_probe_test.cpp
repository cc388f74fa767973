// The reachability probe against loopback ports (the probe's own test; app tests use FakeProbe).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/network.hpp"

namespace {

// A loopback socket bound to a free port; listening or not.
class LoopbackPort {
 public:
  explicit LoopbackPort(bool listening) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    if (listening) {
      EXPECT_EQ(::listen(fd_, 4), 0);
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~LoopbackPort() { ::close(fd_); }
  int port() const { return port_; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(TcpProbe, ListeningPortIsReachableAndNothingIsSent) {
  LoopbackPort port(true);
  auto probe = engine::makeTcpProbe();
  EXPECT_TRUE(probe->reachable("127.0.0.1", port.port(), 2000));
  EXPECT_TRUE(probe->reachable("localhost", port.port(), 2000));
  // The connection was made and closed without a byte written.
  pollfd p{port.fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 1000), 1);
  int c = ::accept(port.fd(), nullptr, nullptr);
  ASSERT_GE(c, 0);
  char b;
  EXPECT_EQ(::recv(c, &b, 1, 0), 0) << "the probe only connects";
  ::close(c);
}

TEST(TcpProbe, PortWithNoListenerIsUnreachable) {
  LoopbackPort port(false);  // bound, so nobody else takes it, but not accepting
  auto probe = engine::makeTcpProbe();
  EXPECT_FALSE(probe->reachable("127.0.0.1", port.port(), 500));
}

TEST(TcpProbe, BadTargetsAreUnreachable) {
  auto probe = engine::makeTcpProbe();
  EXPECT_FALSE(probe->reachable("", 80, 500));
  EXPECT_FALSE(probe->reachable("127.0.0.1", 0, 500));
  EXPECT_FALSE(probe->reachable("127.0.0.1", 70000, 500));
  LoopbackPort port(true);
  EXPECT_FALSE(probe->reachable("127.0.0.1", port.port(), 0)) << "no time at all: no attempt";
}

}  // namespace
