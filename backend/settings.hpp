#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backend/faults.hpp"

namespace velmora::backend {

// The backend's own settings, from an optional JSON file (--settings):
//   "min_version_android", "min_version_ios": lowest app version the version check accepts (3);
//   "password_secret": key of the stored password form (default: a random key kept in
//                      DIR/secret.key, so stored forms stay valid between runs);
//   "public_url": the address written into the link table (default: the address the app used);
//   "faults": fault modes active from the start, as for POST /__control/fault;
//   "bases_apart": the common prefix answers for the general base alone (the app runs with its
//                  query and points bases on their own prefixes).
struct Settings {
  int min_version_android = 3;
  int min_version_ios = 3;
  std::optional<std::string> password_secret;
  std::string public_url;
  std::vector<Fault> faults;
  bool bases_apart = false;

  // Reads a settings file; nullopt with the reason when it is missing or not valid.
  static std::optional<Settings> load(const std::filesystem::path& file, std::string* error);
};

}  // namespace velmora::backend
