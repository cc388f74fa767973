/*
 * Derives the stored form of passwords with libsodium and keeps the server secret in a file. The
 * constructor condenses the secret into a key, and stored_form hashes each password under it.
 * Another secret gives other stored forms, so the secret must stay the same as long as stored
 * forms are compared.
 */
#include "backend/password_hash.hpp"

#include <sodium.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velmora::backend {
namespace {

void ensure_sodium() {
  // The static local runs sodium_init once, even when threads arrive together. It returns 1 if the
  // library was already initialised, so only a negative result is a failure.
  static const int ready = sodium_init();
  if (ready < 0) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

PasswordHasher::PasswordHasher(std::string_view secret) {
  ensure_sodium();
  // Any secret length is allowed in the settings; hashing it gives a key of the proper size.
  key_.resize(crypto_generichash_KEYBYTES);
  crypto_generichash(key_.data(), key_.size(), reinterpret_cast<const unsigned char*>(secret.data()),
                     secret.size(), nullptr, 0);
}

std::string PasswordHasher::stored_form(std::string_view password) const {
  unsigned char out[32];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(password.data()),
                     password.size(), key_.data(), key_.size());
  char hex[sizeof out * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, out, sizeof out);
  return hex;
}

std::string PasswordHasher::load_or_create_secret(const std::filesystem::path& file) {
  ensure_sodium();
  {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      std::string secret = text.str();
      while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
      // A file that is empty or holds only line ends falls through and is overwritten with a new
      // secret.
      if (!secret.empty()) return secret;
    }
  }
  unsigned char raw[32];
  randombytes_buf(raw, sizeof raw);
  char hex[sizeof raw * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    out << hex << '\n';
  }
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace);
  // Returned without the newline, exactly as a later call reads it back.
  return hex;
}

}  // namespace velmora::backend
