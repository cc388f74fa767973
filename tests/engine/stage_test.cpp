/*
 * Checks how content coordinates map onto device pixels, then which listeners receive a touch or
 * tap and in what order. The dispatcher tests build a small scene under the fixture's root, send
 * touches with `tapAt` or the stage's `touchBegan`, `touchMoved` and `touchEnded`, and compare a
 * log of handler calls with the expected one. Objects made later in the same group lie above
 * earlier ones, so creation order is part of each scene. A handler's bool answer steers the
 * dispatch: true takes the touch, false passes it on to what lies below. The nested-group cases at
 * the end build and rearrange groups in different orders and expect the same single listener to be
 * found.
 */
#include "engine/stage.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/native.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

// ---- display metrics ----

struct MetricsCase {
  // Both the key given to `DeviceProfile::byName` and the suffix of the test's name, so it must be
  // unique and made of letters, digits or underscores.
  const char* profile;
  // `scale` is device pixels per content unit; the other lengths are in content units, not pixels.
  float scale, visibleW, visibleH, originX, originY, statusBar;
  const char* platform;
};

class MetricsTest : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(MetricsTest, ContentAreaIsScaledEvenlyAndTheExcessCutOnBothSides) {
  const auto& c = GetParam();
  DisplayMetrics m(DeviceProfile::byName(c.profile));
  // Shown explicitly so that the profile's status bar height can be compared; the end of the test
  // hides it and expects 0.
  m.statusBarHidden = false;
  EXPECT_NEAR(m.scale(), c.scale, 1e-4);
  EXPECT_NEAR(m.visibleWidth(), c.visibleW, 0.05);
  EXPECT_NEAR(m.visibleHeight(), c.visibleH, 0.05);
  EXPECT_NEAR(m.screenOriginX(), c.originX, 0.05);
  EXPECT_NEAR(m.screenOriginY(), c.originY, 0.05);
  EXPECT_NEAR(m.safeAreaWidth(), c.visibleW, 0.05);
  EXPECT_NEAR(m.statusBarHeight(), c.statusBar, 0.05);
  EXPECT_EQ(m.profile().platform, c.platform);
  // The device's corners map onto the visible area's edges.
  const Point tl = m.deviceToContent(0, 0);
  // The far corner must land one visible width and height from the origin: on "phone", x = 96 +
  // 576 = 672 of the 768 content units.
  const Point br = m.deviceToContent(static_cast<float>(m.profile().pixelWidth),
                                     static_cast<float>(m.profile().pixelHeight));
  EXPECT_NEAR(tl.x, c.originX, 0.05);
  EXPECT_NEAR(br.x, c.originX + c.visibleW, 0.05);
  EXPECT_NEAR(br.y, c.originY + c.visibleH, 0.05);
  // The middle of the 768 x 1024 content lands in the middle of the device's width, which holds
  // only if the same amount is cut at the left and the right.
  const Point dev = m.contentToDevice(384, 512);
  EXPECT_NEAR(dev.x, m.profile().pixelWidth / 2.0f, 0.1);
  m.statusBarHidden = true;
  EXPECT_EQ(m.statusBarHeight(), 0);
}

// The content is 768 x 1024 and the height fills the screen in these three profiles. For "iphone",
// 2532 / 1024 gives a scale of about 2.473, so 1170 pixels show about 473.2 units of width, and
// the origin is (768 - 473.2) / 2, about 147.4. The 141 pixel status bar becomes about 57 units.
INSTANTIATE_TEST_SUITE_P(Profiles, MetricsTest,
                         ::testing::Values(MetricsCase{"phone", 1.875f, 576, 1024, 96, 0, 0, "android"},
                                           MetricsCase{"tablet", 2, 768, 1024, 0, 0, 0, "android"},
                                           MetricsCase{"iphone", 2532.0f / 1024, 1170 / (2532.0f / 1024),
                                                       1024, (768 - 1170 / (2532.0f / 1024)) / 2, 0,
                                                       141 / (2532.0f / 1024), "ios"}),
                         [](const auto& info) { return std::string(info.param.profile); });

// ---- the dispatcher ----

class StageTest : public enginetest::EngineFixture {
 protected:
  // Names in the order the handlers ran. GoogleTest makes a new fixture for each test, so it
  // starts empty; a test that compares two taps separately has to clear it in between.
  std::vector<std::string> seen;
  // The handler returned keeps a pointer to this fixture and writes into `seen`, so it must not be
  // called once the fixture is gone. `stop` is the answer it gives to the dispatcher.
  TapHandler tapLog(const std::string& name, bool stop) {
    return [this, name, stop](const TapEvent&) {
      seen.push_back(name);
      return stop;
    };
  }
  TouchHandler touchLog(const std::string& name, bool stop) {
    return [this, name, stop](const TouchEvent& ev) {
      // Indexed by the numeric value of the phase, so the order must match the enumerators; a
      // phase inserted among them would be logged under the wrong name, and one added at the end
      // would read past the array.
      static const char* phases[] = {"began", "moved", "ended", "cancelled"};
      seen.push_back(name + ":" + phases[static_cast<int>(ev.phase)]);
      return stop;
    };
  }
};

TEST_F(StageTest, ATrueAnswerStopsTheTapAndFalseLetsItGoBelow) {
  auto bottom = newRect(&root(), 100, 100, 100, 100);
  auto middle = newRect(&root(), 100, 100, 100, 100);
  auto top = newRect(&root(), 100, 100, 100, 100);
  bottom->addTap("b", tapLog("bottom", true));
  middle->addTap("m", tapLog("middle", true));
  // Top answers false, so the tap goes on to middle, whose true ends it: bottom has a listener at
  // the same place but must not appear in the log.
  top->addTap("t", tapLog("top", false));
  tapAt(100, 100);
  EXPECT_EQ(seen, (std::vector<std::string>{"top", "middle"}));
}

TEST_F(StageTest, AnObjectWithoutAListenerLetsTheTouchThrough) {
  auto below = newRect(&root(), 100, 100, 100, 100);
  below->addTap("b", tapLog("below", true));
  // Centred on the content and as large as it, so it lies over the tapped point.
  auto overlay = newRect(&root(), 384, 512, 768, 1024);  // a dim overlay, no listener
  overlay->alpha = 0.5f;
  tapAt(100, 100);
  EXPECT_EQ(seen, (std::vector<std::string>{"below"}));
}

struct VisibilityCase {
  const char* name;
  bool visible;
  float alpha;
  bool hitTestable;
  bool takesTap;
};

// `StageTest` is already a GoogleTest fixture, so the parameter comes from `WithParamInterface`;
// `TestWithParam` would bring in a second `Test` base.
class VisibilityTest : public StageTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(VisibilityTest, HiddenAndTransparentObjectsTakeNoTouchUnlessHitTestable) {
  const auto& c = GetParam();
  // A catcher of the same size underneath: a tap the object refuses is logged as "below", so a
  // refusal is told apart from a tap that went nowhere.
  auto below = newRect(&root(), 100, 100, 100, 100);
  below->addTap("b", tapLog("below", true));
  auto r = newRect(&root(), 100, 100, 100, 100);
  r->isVisible = c.visible;
  r->alpha = c.alpha;
  r->isHitTestable = c.hitTestable;
  r->addTap("r", tapLog("object", true));
  tapAt(100, 100);
  EXPECT_EQ(seen, (std::vector<std::string>{c.takesTap ? "object" : "below"}));
}

// Alpha 0.01 still takes the tap while 0 does not, so the limit is full transparency and not
// faintness. `isHitTestable` overrides either reason for refusing.
INSTANTIATE_TEST_SUITE_P(Cases, VisibilityTest,
                         ::testing::Values(VisibilityCase{"visible", true, 1, false, true},
                                           VisibilityCase{"faint", true, 0.01f, false, true},
                                           VisibilityCase{"invisible", false, 1, false, false},
                                           VisibilityCase{"transparent", true, 0, false, false},
                                           VisibilityCase{"invisible_hittestable", false, 1, true, true},
                                           VisibilityCase{"transparent_hittestable", true, 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageTest, AHiddenGroupHidesItsChildrenFromTouches) {
  auto g = newGroup(&root());
  auto r = newRect(g.get(), 100, 100, 50, 50);
  r->addTap("r", tapLog("child", true));
  // The child's own `isVisible` is left alone; the hidden parent is enough to keep the tap from
  // it.
  g->isVisible = false;
  tapAt(100, 100);
  EXPECT_TRUE(seen.empty());
}

TEST_F(StageTest, AttachingTwiceKeepsOneListenerAndDetachingAnAbsentOneChangesNothing) {
  auto r = newRect(&root(), 100, 100, 100, 100);
  r->addTap("h", tapLog("first", false));
  // An id already in use keeps its first handler; the second is ignored and does not replace it.
  r->addTap("h", tapLog("second", false));
  r->removeTap("absent");
  // Tap and touch listeners are kept apart, so removing a touch listener under the same id leaves
  // the tap listener attached.
  r->removeTouch("h");
  tapAt(100, 100);
  EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
  r->removeTap("h");
  r->removeTap("h");
  tapAt(100, 100);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(StageTest, ListenersChangedDuringADispatchTakeEffectAfterIt) {
  auto below = newRect(&root(), 100, 100, 100, 100);
  auto top = newRect(&root(), 100, 100, 100, 100);
  below->addTap("b", tapLog("below", false));
  // The dispatch works with the listeners as they stood when the tap arrived. On the second tap
  // "late" runs after "top" on the same object, and nothing is left on `below`.
  top->addTap("t", [&](const TapEvent&) {
    seen.push_back("top");
    below->removeTap("b");                       // still gets this tap
    top->addTap("late", tapLog("late", false));  // only the next one
    return false;
  });
  tapAt(100, 100);
  EXPECT_EQ(seen, (std::vector<std::string>{"top", "below"}));
  seen.clear();
  tapAt(100, 100);
  EXPECT_EQ(seen, (std::vector<std::string>{"top", "late"}));
}

TEST_F(StageTest, AnObjectRemovedByAHandlerAboveItGetsNothing) {
  auto below = newRect(&root(), 100, 100, 100, 100);
  auto top = newRect(&root(), 100, 100, 100, 100);
  below->addTap("b", tapLog("below", false));
  top->addTap("t", [&](const TapEvent&) {
    // Unlike a listener detached during the tap, which still gets it, an object taken off the
    // stage is skipped at once.
    below->removeSelf();
    return false;
  });
  tapAt(100, 100);
  EXPECT_TRUE(seen.empty());
}

TEST_F(StageTest, ATouchTakenByAListenerKeepsItsLaterPhases) {
  auto a = newRect(&root(), 100, 100, 100, 100);
  auto b = newRect(&root(), 300, 100, 100, 100);
  a->addTouch("a", touchLog("a", true));
  b->addTouch("b", touchLog("b", true));
  stage().touchBegan(100, 100);
  // The touch is now over b, yet a took its beginning, so a gets the move and the end and b hears
  // nothing.
  stage().touchMoved(300, 100);
  stage().touchEnded(300, 100);
  EXPECT_EQ(seen, (std::vector<std::string>{"a:began", "a:moved", "a:ended"}));
}

TEST_F(StageTest, TapIsAReleaseNearWhereTheTouchBegan) {
  auto r = newRect(&root(), 100, 100, 200, 200);
  r->addTap("t", tapLog("tap", true));
  stage().touchBegan(100, 100);
  stage().touchMoved(105, 106);
  // Released 6 across and 7 down from the start, about 9 units away, which still counts as a tap.
  stage().touchEnded(106, 107);
  stage().touchBegan(100, 100);
  // 30 units down is still inside the 200 x 200 rectangle, so the distance rules out the tap, not
  // leaving the object.
  stage().touchEnded(100, 130);  // a drag, not a tap
  EXPECT_EQ(seen, (std::vector<std::string>{"tap"}));
}

TEST_F(StageTest, ATouchTakerCoversTheTapListenersBelowIt) {
  auto below = newRect(&root(), 100, 100, 100, 100);
  below->addTap("b", tapLog("below", true));
  auto cover = newRect(&root(), 100, 100, 100, 100);
  cover->addTouch("c", touchLog("cover", true));
  tapAt(100, 100);
  // The cover has no tap listener, but taking the touch is enough to keep the tap from `below`.
  EXPECT_EQ(seen, (std::vector<std::string>{"cover:began", "cover:ended"}));
}

TEST_F(StageTest, TheRuntimeWideTapListenerSeesEveryTapFirst) {
  std::vector<std::string> order;
  stage().setGlobalTapListener(
      [&](float x, float y) { order.push_back("global " + std::to_string(int(x))); });
  auto r = newRect(&root(), 100, 100, 100, 100);
  r->addTap("t", [&](const TapEvent&) {
    order.push_back("object");
    return true;
  });
  tapAt(100, 100);
  // Nothing lies at (600, 600), yet the global listener is told of the tap.
  tapAt(600, 600);
  EXPECT_EQ(order, (std::vector<std::string>{"global 100", "object", "global 600"}));
}

TEST_F(StageTest, NativeControlsTakeTouchesBeforeDisplayObjectsDrawnAboveThem) {
  // Made before `above` and so beneath it in the group's order; the field still gets the tap and
  // the keyboard focus.
  auto field = newTextField(&root(), 200, 200, 300, 40);
  auto above = newRect(&root(), 200, 200, 400, 100);
  above->addTap("a", tapLog("above", true));
  tapAt(200, 200);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(stage().keyboardFocus(), field.get());
  EXPECT_EQ(stage().topmostAt(200, 200, true), field.get());
}

TEST_F(StageTest, HandlerErrorsAreCaughtAtTheBoundary) {
  std::vector<std::string> errors;
  rt().setUnhandledErrorListener([&](const std::string& m) {
    errors.push_back(m);
    return true;
  });
  auto below = newRect(&root(), 100, 100, 100, 100);
  below->addTap("b", tapLog("below", true));
  auto r = newRect(&root(), 100, 100, 100, 100);
  // A handler that throws gives no answer and counts as false: the error's text goes to the
  // unhandled error listener and the tap goes on to `below`.
  r->addTap("t", [](const TapEvent&) -> bool { throw std::runtime_error("tap failed"); });
  tapAt(100, 100);
  EXPECT_EQ(errors, (std::vector<std::string>{"tap failed"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"below"}));
}

// Whole groups with no listener inside are passed over, so what a group holds must stay known
// however the scene was put together and changed.
struct SceneBuild {
  const char* name;
  // Places a rectangle at (100, 100) somewhere in nested groups, with `h` attached as its tap
  // listener at some point, and leaves other groups around it, all on the stage's root `top`.
  void (*build)(Group& top, const TapHandler& h);
};

class SceneBuildTest : public StageTest, public ::testing::WithParamInterface<SceneBuild> {};

TEST_P(SceneBuildTest, AListenerDeepInNestedGroupsIsFound) {
  auto decor = newGroup(&root());
  newRect(decor.get(), 100, 100, 300, 300);
  GetParam().build(root(), tapLog("target", true));
  // The temporary pointer to the group ends with this statement; the group lives on because the
  // root holds it as a child.
  newRect(newGroup(&root()).get(), 100, 100, 300, 300);  // a bare group drawn above
  tapAt(100, 100);
  EXPECT_EQ(seen, (std::vector<std::string>{"target"}));
}

// The builders are lambdas without captures, as the plain function pointer in `SceneBuild`
// requires, so whatever they need must come in through `top` and `h`.
INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneBuildTest,
    ::testing::Values(SceneBuild{"listener_added_after_nesting",
                                 [](Group& top, const TapHandler& h) {
                                   auto outer = newGroup(&top);
                                   auto inner = newGroup(outer.get());
                                   // Both groups are already in place, so news of the listener has
                                   // to climb through two levels to the root.
                                   newRect(inner.get(), 100, 100, 50, 50)->addTap("t", h);
                                 }},
                      SceneBuild{"group_nested_after_listener",
                                 [](Group& top, const TapHandler& h) {
                                   auto inner = std::make_shared<Group>();
                                   auto r = newRect(inner.get(), 100, 100, 50, 50);
                                   r->addTap("t", h);
                                   // The reverse order: the listener exists before its group has a
                                   // parent, so inserting the group must carry that knowledge
                                   // upwards.
                                   newGroup(&top)->insert(inner);
                                 }},
                      SceneBuild{"object_moved_between_groups",
                                 [](Group& top, const TapHandler& h) {
                                   auto from = newGroup(&top);
                                   auto to = newGroup(&top);
                                   auto r = newRect(from.get(), 100, 100, 50, 50);
                                   r->addTap("t", h);
                                   // Inserting into another group moves the rectangle: `to` must
                                   // gain a listener and `from` must lose it.
                                   to->insert(r);
                                   newRect(from.get(), 100, 100, 50,
                                           50);  // what stays behind has no listener
                                 }},
                      SceneBuild{"group_sent_to_front_and_back",
                                 [](Group& top, const TapHandler& h) {
                                   auto outer = newGroup(&top);
                                   auto a = newGroup(outer.get());
                                   // An empty sibling, so that sending `a` to the front and back
                                   // really changes the order.
                                   newGroup(outer.get());
                                   newRect(a.get(), 100, 100, 50, 50)->addTap("t", h);
                                   outer->toFront(a);
                                   outer->toBack(a);
                                 }},
                      SceneBuild{"sibling_with_listener_removed",
                                 [](Group& top, const TapHandler& h) {
                                   auto g = newGroup(&top);
                                   auto gone = newRect(g.get(), 100, 100, 50, 50);
                                   gone->addTap("t", h);
                                   newRect(g.get(), 100, 100, 50, 50)->addTap("t", h);
                                   // One of the group's two listeners goes; the group must still
                                   // count as holding the other.
                                   gone->removeSelf();
                                 }},
                      SceneBuild{"listener_removed_and_added_again",
                                 [](Group& top, const TapHandler& h) {
                                   auto r = newRect(newGroup(&top).get(), 100, 100, 50, 50);
                                   r->addTap("t", h);
                                   // A listener of the other kind raises the object's total to
                                   // two; the removals bring it to none and the last `addTap` back
                                   // to one. A miscount on the way could leave the group passed
                                   // over.
                                   r->addTouch("x", [](const TouchEvent&) { return false; });
                                   r->removeTap("t");
                                   r->removeTouch("x");
                                   r->addTap("t", h);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageTest, ATouchTakerThatDropsItsListenerStillCoversWhatLiesBelow) {
  auto below = newRect(&root(), 100, 100, 100, 100);
  below->addTap("b", tapLog("below", true));
  auto g = newGroup(&root());
  auto cover = newRect(g.get(), 100, 100, 100, 100);
  cover->addTouch("c", [&](const TouchEvent& ev) {
    seen.push_back("cover");
    // Dropped while the touch is still down, so the release logs no second "cover"; the touch
    // stays taken all the same and `below` gets no tap.
    cover->removeTouch("c");
    return true;
  });
  tapAt(100, 100);
  EXPECT_EQ(seen, (std::vector<std::string>{"cover"}));
}

TEST_F(StageTest, WhatTheRuntimeWideTapListenerChangesAppliesToTheTap) {
  auto r = newRect(&root(), 400, 400, 50, 50);
  r->addTap("t", tapLog("moved", true));
  stage().setGlobalTapListener([&](float, float) {
    // The rectangle starts around (400, 400), clear of the tap, and is moved under it here. It
    // gets the tap only if the search for a target runs after the global listener.
    r->x = 100;
    r->y = 100;
  });
  tapAt(100, 100);
  EXPECT_EQ(seen, (std::vector<std::string>{"moved"}));
}

}  // namespace
