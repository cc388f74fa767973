#pragma once

// An app on the virtual clock with the scripted network, and the helpers the top-bar and web-view
// tests share: finding what a bar drew and tapping it through the real dispatcher.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/App.hpp"
#include "base/properties.hpp"
#include "engine/engine.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"
#include "shell/Chat.hpp"
#include "tests/support/engine_fixture.hpp"

namespace velmora::barstest {

class BarsFixture : public enginetest::EngineFixture {
 protected:
  BarsFixture() : app(std::make_unique<App>(e())) {}
  ~BarsFixture() override { app.reset(); }

  navegacion_var& bars() { return *app->navegacion_var; }

  // A bar inserted on the stage, as a screen would.
  engine::GroupPtr show(engine::GroupPtr bar) {
    root().insert(bar);
    return bar;
  }

  void tap(const std::shared_ptr<engine::DisplayObject>& object) {
    ASSERT_TRUE(object);
    const engine::Bounds b = object->contentBounds();
    tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }

  // The first image in `group` (not below it) drawn from `file`.
  static std::shared_ptr<engine::Image> imageOf(const engine::Group& group, const std::string& file) {
    for (const auto& child : group.children()) {
      if (child->kind() != engine::ObjectKind::Image) continue;
      auto image = std::static_pointer_cast<engine::Image>(child);
      if (image->file == file) return image;
    }
    return nullptr;
  }
  // Anything named `name` anywhere under `group`.
  static std::shared_ptr<engine::DisplayObject> named(const engine::Group& group, const std::string& name) {
    for (const auto& child : group.children()) {
      if (child->name == name) return child;
      if (child->kind() == engine::ObjectKind::Group) {
        if (auto found = named(static_cast<const engine::Group&>(*child), name)) return found;
      }
    }
    return nullptr;
  }
  static bool hasWhiteLine(const engine::Group& bar) {
    for (const auto& child : bar.children()) {
      if (child->kind() != engine::ObjectKind::Rect) continue;
      const auto& rect = static_cast<const engine::Rect&>(*child);
      if (rect.height() == 2 && rect.y == 98 && rect.paint.fill == engine::colors::white) return true;
    }
    return false;
  }
  // The No button of the log-out confirmation on display; null when none shows.
  std::shared_ptr<engine::DisplayObject> dialogButton(const std::string& label) {
    const auto& group = app->Notificaciones->group();
    return group ? named(*group, label) : nullptr;
  }

  float left() const { return static_cast<float>(app->properties->left()); }
  float right() const { return static_cast<float>(app->properties->right()); }

  std::unique_ptr<App> app;
};

}  // namespace velmora::barstest
