#pragma once

#include "base/Module.hpp"

namespace velmora {

// The visible area as the kit sees it, in content units, read from the display at every call so
// that one layout serves every screen shape.
class propiedades : public Module {
 public:
  using Module::Module;

  double left() const;     // centerX - visible width / 2
  double right() const;    // centerX + visible width / 2
  double top() const;      // the screen origin's y
  double bottom() const;   // top + visible height
  double centerX() const;  // centre of the content area
  double centerY() const;
  double width() const;   // visible width
  double height() const;  // visible height
  // The status-bar inset the kit headers start below: 0 on Android, elsewhere the status bar's
  // height in content units (whether or not the app hides it, so headers keep their place).
  double barraSup() const;
};

}  // namespace velmora
