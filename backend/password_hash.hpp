#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::backend {

// The stored form of a password: a keyed BLAKE2b hash (libsodium's generic hash) under the
// server secret, written as 64 lower-case hex digits. Deterministic, because the app compares the
// stored form it gets back with the one in the member's record.
class PasswordHasher {
 public:
  explicit PasswordHasher(std::string_view secret);
  std::string stored_form(std::string_view password) const;

  // The secret kept in `file` (created with a fresh random value, readable by the owner only,
  // when missing).
  static std::string load_or_create_secret(const std::filesystem::path& file);

 private:
  std::vector<unsigned char> key_;
};

}  // namespace velmora::backend
