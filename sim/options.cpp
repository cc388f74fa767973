/*
 * Turns the command-line words into an Options value in one pass from left to right, stopping at
 * the first bad one with a message in error and no result. Only the device and platform values are
 * checked here; file and folder names are stored as given. When an option with a value is
 * repeated, the last one wins.
 */
#include "sim/options.hpp"

#include <algorithm>

#include "engine/stage.hpp"

namespace velmora::sim {

std::string usage() {
  return "usage: velmora [--headless] [--device phone|tablet|iphone] [--platform android|ios]\n"
         "               [--settings FILE] [--documents DIR] [--script FILE] [--shots DIR]\n"
         "               [--launch-notification BODY] [--exit-after-first-frame]\n"
         "               [--frame-log FILE]\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own step then passes it: with "--shots out" at 0, i
    // becomes 1 and the next turn reads 2.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return false;
      }
      *out = args[++i];
      return true;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--exit-after-first-frame") {
      o.exitAfterFirstFrame = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad option after this one still fails the call.
      o.help = true;
    } else if (a == "--device") {
      if (!value(&o.device)) return std::nullopt;
      // Accepted names come from the engine, but the usage text spells them out and must be kept
      // in step.
      auto names = engine::DeviceProfile::names();
      if (std::find(names.begin(), names.end(), o.device) == names.end()) {
        *error = "unknown device profile '" + o.device + "'";
        return std::nullopt;
      }
    } else if (a == "--platform") {
      if (!value(&o.platform)) return std::nullopt;
      if (o.platform != "android" && o.platform != "ios") {
        *error = "--platform must be android or ios";
        return std::nullopt;
      }
    } else if (a == "--settings") {
      if (!value(&o.settingsFile)) return std::nullopt;
    } else if (a == "--documents") {
      if (!value(&o.documentsDir)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(&o.scriptFile)) return std::nullopt;
    } else if (a == "--shots") {
      if (!value(&o.shotsDir)) return std::nullopt;
    } else if (a == "--frame-log") {
      if (!value(&o.frameLog)) return std::nullopt;
    } else if (a == "--launch-notification") {
      if (!value(&o.launchNotification)) return std::nullopt;
      // Kept apart from the text so that an empty body still counts as a notification.
      o.hasLaunchNotification = true;
    } else {
      *error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace velmora::sim
