#pragma once

#include <map>
#include <string>

namespace engine {

// What the app hands the engine at start-up about itself: the font that texts, fields and button
// labels get when they name none, the fonts and texts of what the engine draws on its own (alert
// boxes, a web view's page while it loads, the simulator's status bar and window). A field left
// empty is taken from the app's resource folder (`platform.json` there, the same keys), and
// without one the engine's own plain choice holds (the fallback font, no title).
struct AppSettings {
  std::string defaultFont;  // objects that name no font
  std::string boldFont;     // alert titles
  std::string mediumFont;   // alert buttons, the status bar clock
  std::string loadingText;  // a web view's page while it loads
  std::string windowTitle;  // the simulator's window, before the device profile
  // Other names for fonts ("Family" -> "Family-Regular").
  std::map<std::string, std::string> fontAliases;

  // Fills what is empty here from `<resourceDir>/platform.json`, when there is one.
  void completeFrom(const std::string& resourceDir);
};

}  // namespace engine
