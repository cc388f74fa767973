#include "account/random_password.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

namespace velmora {

namespace {

// Fills `out` from `readSome` (a call that returns the bytes it gave, or -1 with errno set),
// asking again after an interrupted call; the count filled.
template <typename ReadSome>
std::size_t fill(std::uint8_t* out, std::size_t n, ReadSome readSome) {
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = readSome(out + got, n - got);
    if (r > 0) {
      got += static_cast<std::size_t>(r);
    } else if (r < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  return got;
}

}  // namespace

bool systemRandomBytes(std::uint8_t* out, std::size_t n) {
  if (fill(out, n, [](std::uint8_t* p, std::size_t k) { return getrandom(p, k, 0); }) == n) return true;
  // Kernels without getrandom: the device file is the same source.
  int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const std::size_t got = fill(out, n, [fd](std::uint8_t* p, std::size_t k) { return ::read(fd, p, k); });
  ::close(fd);
  return got == n;
}

namespace {

// A uniform draw below `bound` by rejection: bytes at or above the largest multiple of `bound`
// would favour the low values and are drawn again.
std::optional<unsigned> uniform(const RandomBytes& source, unsigned bound) {
  const unsigned limit = 256 - 256 % bound;
  for (int tries = 0; tries < 64; ++tries) {
    std::uint8_t b = 0;
    if (!source(&b, 1)) return std::nullopt;
    if (b < limit) return b % bound;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> generatedPassword(const RandomBytes& source) {
  std::string out;
  for (int i = 0; i < 6; ++i) {
    auto kind = uniform(source, 2);
    if (!kind) return std::nullopt;
    if (*kind == 0) {
      auto letter = uniform(source, 26);
      if (!letter) return std::nullopt;
      out += static_cast<char>('a' + *letter);
    } else {
      auto digit = uniform(source, 10);
      if (!digit) return std::nullopt;
      out += static_cast<char>('0' + *digit);
    }
  }
  return out;
}

}  // namespace velmora
