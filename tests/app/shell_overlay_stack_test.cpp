// The dim layers screens lay over themselves under dialogs: nested dialogs give the screen back
// one layer at a time, and a layer that went with its group never counts as still up.

#include <gtest/gtest.h>

#include <memory>

#include "base/App.hpp"
#include "core/overlay_stack.hpp"
#include "engine/engine.hpp"
#include "marco/Notificaciones.hpp"
#include "tests/support/harness.hpp"

namespace {

class OverlayStackTest : public ::testing::Test {
 protected:
  OverlayStackTest() {
    h.start();
    group = engine::newGroup(&h.stage().root());
    base = group->numChildren();
  }

  velmora::Notificaciones& dialogs() { return *h.app().Notificaciones; }
  std::size_t layers() const { return group->numChildren() - base; }

  velmoratest::AppHarness h;
  engine::GroupPtr group;
  std::size_t base = 0;
  velmora::OverlayStack stack;
};

TEST_F(OverlayStackTest, LayersGoNewestFirstAndAnExtraPopIsHarmless) {
  stack.push(dialogs(), group, 100);
  auto first = group->child(group->numChildren() - 1);
  stack.push(dialogs(), group);
  auto second = group->child(group->numChildren() - 1);
  ASSERT_EQ(layers(), 2u);
  // The shifted layer leaves a bar's height undimmed at the top; the other covers the screen.
  EXPECT_FLOAT_EQ(first->contentBounds().yMin, 100);
  EXPECT_FLOAT_EQ(second->contentBounds().yMin, 0);

  stack.popLast();
  EXPECT_TRUE(second->removed());
  EXPECT_FALSE(first->removed());
  stack.popLast();
  EXPECT_TRUE(first->removed());
  EXPECT_TRUE(stack.empty());
  stack.popLast();
  EXPECT_EQ(layers(), 0u);
}

TEST_F(OverlayStackTest, LayersGoneWithTheirGroupArePassedOver) {
  auto old = group;
  stack.push(dialogs(), old);
  old->removeSelf();
  group = engine::newGroup(&h.stage().root());
  base = group->numChildren();
  stack.push(dialogs(), group);
  stack.push(dialogs(), group);
  ASSERT_EQ(layers(), 2u);
  stack.popAll();
  EXPECT_EQ(layers(), 0u);
  EXPECT_TRUE(stack.empty());
}

TEST_F(OverlayStackTest, NoGroupLaysNothing) {
  stack.push(dialogs(), nullptr, 100);
  EXPECT_TRUE(stack.empty());
}

TEST_F(OverlayStackTest, AGroupIsUpUntilItGoes) {
  EXPECT_TRUE(velmora::grupoEnPantalla(group));
  EXPECT_FALSE(velmora::grupoEnPantalla(nullptr));
  group->removeSelf();
  EXPECT_FALSE(velmora::grupoEnPantalla(group));
}

}  // namespace
