// The scenario runner sees what a member sees: a text or image hidden under an opaque object drawn
// above it cannot be tapped or expected, whether or not that object takes touches; the busy
// indicator and the native alerts are checked and dumped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/scenario.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::Color;

struct CoverCase {
  std::string name;
  float alpha;      // of the object above the label
  bool listens;     // the object above takes touches
  bool drawnBelow;  // inserted before the label instead of after
  bool hides;       // expected: the label is hidden
};

// Each case gets a new engine and an empty scene, so the covers do not add up from one case to the
// next.
class ScenarioSees : public enginetest::EngineFixture, public ::testing::WithParamInterface<CoverCase> {
 protected:
  ScenarioSees() : driver(e(), {}) {}
  engine::scenario::Driver driver;
};

TEST_P(ScenarioSees, ALabelUnderAnOpaqueObjectIsHidden) {
  const CoverCase& c = GetParam();
  int taps = 0;
  // Kept as a lambda because later siblings are drawn above earlier ones: calling it before or
  // after the label is what puts the panel below or above.
  auto place = [&] {
    auto panel = engine::newRect(&root(), 384, 500, 600, 300);
    panel->paint.fill = Color::rgb(255, 255, 255);
    panel->alpha = c.alpha;
    if (c.listens) panel->addTap("panel", [](const engine::TapEvent&) { return true; });
  };
  if (c.drawnBelow) place();
  auto button = engine::newRect(&root(), 384, 520, 200, 60);
  button->paint.fill = Color::rgb(250, 200, 0);
  button->addTap("accept", [&](const engine::TapEvent&) {
    ++taps;
    return true;
  });
  // The text has no listener of its own. A tap on it falls through to the button beneath, which is
  // how the count can rise.
  engine::newText(&root(), {.text = "Aceptar", .x = 384, .y = 520});
  if (!c.drawnBelow) place();

  // Both results are taken before the step that follows, so they judge the same unchanged scene.
  auto seen = driver.expectText("Aceptar");
  auto tapped = driver.tapText("Aceptar");
  EXPECT_EQ(seen.ok, !c.hides) << seen.message;
  EXPECT_EQ(tapped.ok, !c.hides) << tapped.message;
  if (c.hides) {
    EXPECT_NE(tapped.message.find("hidden under rect"), std::string::npos) << tapped.message;
    EXPECT_NE(seen.message.find("hidden under rect"), std::string::npos) << seen.message;
  }
  // The tap is counted by the handler, so the engine is given a step to deliver it before the
  // count is read.
  eng->step();
  // Covers the translucent and drawnBelow cases. In the first the panel lies above the button but
  // has no listener, so the tap must pass through it and count once.
  if (!c.hides && !c.listens) {
    EXPECT_EQ(taps, 1);
  }
}

// The first two differ only in the listener and are both hidden, so opacity decides and touch does
// not. At alpha 0.5 the label shows through and stays usable.
INSTANTIATE_TEST_SUITE_P(Covers, ScenarioSees,
                         ::testing::Values(CoverCase{"opaqueWithoutListener", 1, false, false, true},
                                           CoverCase{"opaqueWithListener", 1, true, false, true},
                                           CoverCase{"translucent", 0.5f, false, false, false},
                                           CoverCase{"drawnBelow", 1, false, true, false}),
                         [](const auto& info) { return info.param.name; });

class ScenarioOverlays : public enginetest::EngineFixture {
 protected:
  ScenarioOverlays() : driver(e(), options()) {}
  // Static, since it is called in the constructor's initialiser list, before the driver member
  // exists.
  static engine::scenario::Driver::Options options() {
    engine::scenario::Driver::Options o;
    o.shotsDir = dir();
    return o;
  }
  ~ScenarioOverlays() override { std::filesystem::remove_all(dir()); }
  static std::string dir() {
    auto p = std::filesystem::temp_directory_path() / "velmora-scenario-overlays";
    std::filesystem::create_directories(p);
    return p.string();
  }
  std::string dumped() {
    // An EXPECT and not an ASSERT, because ASSERT returns without a value and this helper returns
    // a string.
    EXPECT_TRUE(driver.dump("scene.txt").ok);
    std::ifstream in(dir() + "/scene.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  engine::scenario::Driver driver;
};

TEST_F(ScenarioOverlays, ExpectBusyFollowsTheIndicator) {
  auto parsed = engine::scenario::parse("expect busy on\nexpect busy off\n");
  ASSERT_FALSE(parsed.error) << *parsed.error;
  ASSERT_EQ(parsed.steps.size(), 2u);
  // The two parsed steps are run once with the indicator off and once with it on, so each is seen
  // both to pass and to fail.
  EXPECT_FALSE(driver.run(parsed.steps[0]).ok);
  EXPECT_TRUE(driver.run(parsed.steps[1]).ok);
  e().ui().setActivityIndicator(true);
  EXPECT_TRUE(driver.run(parsed.steps[0]).ok);
  auto off = driver.run(parsed.steps[1]);
  EXPECT_FALSE(off.ok);
  EXPECT_NE(off.message.find("still on"), std::string::npos) << off.message;
  EXPECT_TRUE(engine::scenario::parse("expect busy maybe").error);
}

TEST_F(ScenarioOverlays, TheDumpRecordsTheBusyIndicatorAndEveryAlert) {
  e().ui().setActivityIndicator(true);
  e().ui().showAlert("Aviso", "Primero", {"Aceptar"}, nullptr);
  // Shown while the first is still open, so the two are stacked. The dump must list both, lowest
  // first, with every button in its order.
  e().ui().showAlert("Error", "Segundo", {"Reintentar", "Cancelar"}, nullptr);
  const std::string d = dumped();
  EXPECT_NE(d.find("busy on\n"), std::string::npos) << d;
  const auto first = d.find("alert \"Aviso\" \"Primero\" [Aceptar]");
  const auto second = d.find("alert \"Error\" \"Segundo\" [Reintentar] [Cancelar]");
  ASSERT_NE(first, std::string::npos) << d;
  ASSERT_NE(second, std::string::npos) << d;
  EXPECT_LT(first, second) << "the alert on top comes last";
}

}  // namespace
