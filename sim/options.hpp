#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::sim {

// What the command line asked for.
struct Options {
  bool headless = false;
  std::string device = "phone";
  std::string platform;  // empty: the profile's own
  std::string settingsFile;
  std::string documentsDir;
  std::string scriptFile;
  std::string shotsDir = "shots";
  std::string launchNotification;
  bool hasLaunchNotification = false;
  bool exitAfterFirstFrame = false;
  std::string frameLog;  // empty: no frame log
  bool help = false;
};

// Parses argv; on a bad command line returns nullopt and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error);
std::string usage();

}  // namespace velmora::sim
