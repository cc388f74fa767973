#pragma once

#include <memory>

#include "base/Module.hpp"
#include "engine/display.hpp"

namespace velmora {

// The backgrounds and the white box of the kit screens. Each inserts its object into the group
// it is given and returns it.
class panel : public Module {
 public:
  using Module::Module;

  // Teal over the whole visible area: every kit screen lays it first.
  std::shared_ptr<engine::Rect> fondo_azul(const engine::GroupPtr& group);
  // The translucent picture, its longer side the visible height, proportions kept, centred at
  // (centerX, centerY + barraSup + 2 fontsize). Null when the picture cannot be read.
  std::shared_ptr<engine::Image> fondo_transparente(const engine::GroupPtr& group);
  // A white box of width x height centred at (x, y), square corners (the sixth number is
  // accepted for the callers' sake and changes nothing).
  std::shared_ptr<engine::Rect> fondo_blancoTam(double x, double y, double width, double height,
                                                const engine::GroupPtr& group, double sinEfecto = 0);
};

}  // namespace velmora
