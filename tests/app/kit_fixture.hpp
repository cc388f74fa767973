#pragma once

// The whole app on the harness with the kit pieces built straight onto the stage, the way the
// newer screens build them: a kit screen is a group of its own on top of everything.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vista/Librerias/boton.hpp"
#include "Vista/Librerias/componente.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/panel.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "Vista/Librerias/texto.hpp"
#include "base/App.hpp"
#include "engine/engine.hpp"
#include "engine/query.hpp"
#include "tests/support/harness.hpp"

namespace kittest {

inline velmoratest::HarnessOptions kitOptions(const std::string& profile = "phone") {
  velmoratest::HarnessOptions o;
  o.profile = engine::DeviceProfile::byName(profile);
  return o;
}

// Counts the phases a hit area's handler saw.
struct Toques {
  int began = 0, moved = 0, ended = 0, cancelled = 0;
  velmora::ManejadorToque handler() {
    return [this](const velmora::Toque& t) {
      switch (t.phase) {
        case engine::TouchPhase::Began:
          ++began;
          break;
        case engine::TouchPhase::Moved:
          ++moved;
          break;
        case engine::TouchPhase::Ended:
          ++ended;
          break;
        case engine::TouchPhase::Cancelled:
          ++cancelled;
          break;
      }
    };
  }
};

class KitTest : public ::testing::Test {
 protected:
  explicit KitTest(const std::string& profile = "phone") : h(kitOptions(profile)), app(&h.app()) {}

  double fs() const { return app->fontsize; }
  velmora::propiedades& geo() { return *app->propiedades; }

  // A kit screen: its own group over everything, the teal background first.
  engine::GroupPtr kitScreen() {
    auto g = engine::newGroup(&h.stage().root());
    app->panel->fondo_azul(g);
    return g;
  }
  void tap(double x, double y) { h.tapAt(static_cast<float>(x), static_cast<float>(y)); }
  void tapOn(const engine::DisplayObject& o) {
    const auto c = engine::centreOf(o);
    h.tapAt(c.x, c.y);
  }
  void drag(double x, double y0, double y1, int steps = 4) {
    auto& s = h.stage();
    s.touchBegan(static_cast<float>(x), static_cast<float>(y0));
    for (int i = 1; i <= steps; ++i)
      s.touchMoved(static_cast<float>(x), static_cast<float>(y0 + (y1 - y0) * i / steps));
    s.touchEnded(static_cast<float>(x), static_cast<float>(y1));
    h.settle();
  }
  int logCount(const std::string& part) const {
    int n = 0;
    for (const auto& l : h.logLines())
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }

  velmoratest::AppHarness h;
  velmora::App* app;
};

}  // namespace kittest
