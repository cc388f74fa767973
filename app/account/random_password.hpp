#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace velmora {

// A source of random bytes: fills the buffer, false when it cannot.
using RandomBytes = std::function<bool(std::uint8_t* out, std::size_t n)>;

// The operating system's cryptographic source (getrandom, else /dev/urandom).
bool systemRandomBytes(std::uint8_t* out, std::size_t n);

// A temporary password of six characters: each position is, with even odds, a lower-case letter
// (a-z, uniform) or a digit (0-9, uniform). Nothing when the random source fails: a predictable
// password is never handed out instead.
std::optional<std::string> generatedPassword(const RandomBytes& source = systemRandomBytes);

}  // namespace velmora
