// The layout check finds what a member of a given device would meet: a control they cannot reach
// or see, a text cut, hidden, out of its box or over another, and says nothing of what a later
// layer or a modal layer keeps beneath it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scenario.hpp"
#include "engine/widgets.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::Color;

// A control in these scenes is a shape with a tap listener, 160 x 60 and centred on x, y. The
// listener matters: a bar without one may run past the visible edges and give no find.
std::shared_ptr<engine::Rect> button(engine::Group* parent, float x, float y) {
  auto b = engine::newRect(parent, x, y, 160, 60);
  b->paint.fill = Color::rgb(250, 200, 0);
  b->addTap("pulsar", [](const engine::TapEvent&) { return true; });
  return b;
}

// A list 400 x 200 about (384, 400); its content scrolls as far as its items reach unless
// scrollHeight says otherwise; a teal ground when asked.
std::shared_ptr<engine::ScrollView> list(engine::Group& top, float scrollHeight = 0, bool ground = false) {
  engine::ScrollViewOptions o;
  o.x = 384;
  o.y = 400;
  o.width = 400;
  o.height = 200;
  // Left unset, the scroll range follows the items: a button at 420 in the content can be brought
  // into view. Set to 200, the height of the view itself, there is nothing to scroll and the same
  // button stays out of reach.
  if (scrollHeight > 0) o.scrollHeight = scrollHeight;
  if (ground) {
    o.hideBackground = false;
    o.backgroundColor = Color::rgb(1, 176, 184);
  }
  return engine::newScrollView(&top, o);
}

// A solid shape with no tap listener: it hides what lies beneath but is not itself a control.
std::shared_ptr<engine::Rect> opaque(engine::Group* parent, float x, float y, float w, float h) {
  auto r = engine::newRect(parent, x, y, w, h);
  r->paint.fill = Color::rgb(0, 120, 130);
  return r;
}

// One scene on one device. The fixture is built for the named profile, so the same scene may be
// clean on one and give a find on another.
struct LayoutCase {
  std::string name;
  std::string profile;
  std::function<void(engine::Group& top)> build;
  // A part of the one find expected; empty: the screen is clean.
  std::string find;
};

class LayoutCheck : public enginetest::EngineFixture, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  // gtest sets the parameter before it constructs the fixture, so GetParam() can already choose
  // the device here. The base comes first, so the engine exists when the driver is given it, and
  // the driver goes before the engine does.
  LayoutCheck() : EngineFixture(engine::DeviceProfile::byName(GetParam().profile)), driver(e(), {}) {}
  engine::scenario::Driver driver;
};

TEST_P(LayoutCheck, FindsWhatTheMemberMeets) {
  const LayoutCase& c = GetParam();
  c.build(root());
  const auto finds = driver.layoutFinds();
  std::string all;
  for (const auto& f : finds) all += "\n  " + f;
  if (c.find.empty()) {
    EXPECT_TRUE(finds.empty()) << all;
  } else {
    // Exactly one find, not at least one: a scene that sets off a second rule as well fails, and
    // the joined list shows what else was reported.
    ASSERT_EQ(finds.size(), 1u) << all;
    EXPECT_NE(finds.front().find(c.find), std::string::npos) << all;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, LayoutCheck,
    ::testing::Values(
        LayoutCase{"Clean", "phone",
                   [](engine::Group& top) {
                     button(&top, 384, 500);
                     engine::newText(&top, {.text = "Continuar", .x = 384, .y = 600});
                   },
                   ""},
        // The phone's visible area runs from x 96 to 672: a button at 650 shows at the phone, not
        // at the iPhone (147 to 621).
        LayoutCase{"ButtonBesideANarrowScreen", "iphone", [](engine::Group& top) { button(&top, 690, 500); },
                   "is outside the visible area"},
        LayoutCase{"ButtonBelowTheScreen", "tablet", [](engine::Group& top) { button(&top, 384, 1060); },
                   "is outside the visible area"},
        LayoutCase{"ButtonUnderABarOfItsScreen", "phone",
                   [](engine::Group& top) {
                     // Bar and button share a group, which makes them one screen. The bar covers y
                     // 860 to 980 and the button 870 to 930, so the button is wholly covered by
                     // its own screen, and that is a find.
                     auto screen = engine::newGroup(&top);
                     button(screen.get(), 384, 900);
                     opaque(screen.get(), 384, 920, 768, 120);
                   },
                   "is under rect"},
        LayoutCase{"ButtonUnderALaterLayer", "phone",
                   [](engine::Group& top) {
                     auto screen = engine::newGroup(&top);
                     button(screen.get(), 384, 500);
                     // The cover sits in a group of its own, added later, so it counts as a layer
                     // opened over the screen. The button is covered just as fully as in the bar's
                     // case, yet nothing is reported.
                     auto menu = engine::newGroup(&top);
                     opaque(menu.get(), 384, 500, 500, 600);
                   },
                   ""},
        LayoutCase{"ButtonBeneathAModalLayer", "iphone",
                   [](engine::Group& top) {
                     // The same place that gives a find on this device in
                     // ButtonBesideANarrowScreen. Here the layer above silences it.
                     button(&top, 690, 500);
                     auto dim = engine::newRect(&top, 384, 512, 768, 1024);
                     // See-through, so the button can still be seen. What makes the layer modal is
                     // that it spans the whole 768 x 1024 and takes the taps.
                     dim->paint.fill = Color::rgb(0, 0, 0, 120);
                     dim->addTap("modal", [](const engine::TapEvent&) { return true; });
                   },
                   ""},
        LayoutCase{"ButtonUnderAnotherControl", "phone",
                   [](engine::Group& top) {
                     auto screen = engine::newGroup(&top);
                     button(screen.get(), 384, 500);
                     // Lies on the button's centre, where a tap would land. It is translucent and
                     // smaller than the button, so the find is about who gets the tap, not about
                     // hiding.
                     auto link = engine::newCircle(screen.get(), 384, 500, 30);
                     link->paint.fill = Color::rgb(255, 255, 255, 200);
                     link->addTap("enlace", [](const engine::TapEvent&) { return true; });
                   },
                   "a tap there goes to circle"},
        LayoutCase{"ButtonThatNoScrollReaches", "phone",
                   [](engine::Group& top) { button(&list(top, 200)->content(), 200, 420); },
                   "cannot be scrolled into its list"},
        LayoutCase{"ButtonFurtherDownAList", "phone",
                   [](engine::Group& top) { button(&list(top)->content(), 200, 420); }, ""},
        LayoutCase{"TextCutByItsBox", "phone",
                   [](engine::Group& top) {
                     // At size 20 the words do not fit a width of 120 and need more lines than a
                     // height of 24 can show.
                     engine::newText(&top, {.text = "AHORRO PROGRAMADO",
                                            .x = 384,
                                            .y = 500,
                                            .width = 120,
                                            .height = 24,
                                            .fontSize = 20});
                   },
                   "is cut by its box"},
        LayoutCase{"TextCutByTheVisibleEdge", "iphone",
                   [](engine::Group& top) {
                     // The visible area starts at x 147 here, 53 to the left of the text's centre,
                     // and half of this text at size 30 is wider than that.
                     engine::newText(&top, {.text = "Cupo aprobado", .x = 200, .y = 460, .fontSize = 30});
                   },
                   "is cut by the visible edges"},
        LayoutCase{"TextsOverEachOther", "phone",
                   [](engine::Group& top) {
                     // The centres are 20 apart, while half of the two font sizes adds up to 20 +
                     // 14 = 34, so the lines run into each other.
                     engine::newText(&top, {.text = "Catálogo Navidad", .x = 384, .y = 300, .fontSize = 40});
                     engine::newText(&top, {.text = "Tecnología", .x = 384, .y = 320, .fontSize = 28});
                   },
                   "overlap"},
        LayoutCase{"TextOutOfItsWhiteBox", "iphone",
                   [](engine::Group& top) {
                     // Box and text are siblings; nothing ties them but their place. The check has
                     // to work out from the geometry that the text belongs in the box, and at size
                     // 22 it is wider than 90.
                     auto box = engine::newRect(&top, 384, 500, 90, 28);
                     box->paint.fill = Color::rgb(255, 255, 255);
                     engine::newText(&top, {.text = "1150 Puntos", .x = 384, .y = 500, .fontSize = 22});
                   },
                   "runs out of rect"},
        LayoutCase{"TextInItsWhiteBox", "iphone",
                   [](engine::Group& top) {
                     // The counterpart of the case before: same text and size, but a box of 200 x
                     // 40 holds it, so the rule must stay silent.
                     auto box = engine::newRect(&top, 384, 500, 200, 40);
                     box->paint.fill = Color::rgb(255, 255, 255);
                     engine::newText(&top, {.text = "1150 Puntos", .x = 384, .y = 500, .fontSize = 22});
                   },
                   ""},
        // A scrolling text view cuts its lines at its edges: a line half out of view is not out
        // of the view's own ground, but a line too wide for a box within the list still is.
        LayoutCase{"TextCutByItsScrollingView", "phone",
                   [](engine::Group& top) {
                     // The view shows 200 of its 600 and has a ground of its own. Wrapped at 300
                     // wide, the text takes several lines about y 180, so the last pass the lower
                     // edge at 200.
                     auto view = list(top, 600, true);
                     auto t = engine::newText(
                         &top,
                         {.text = "Los pagos se realizan a través de los medios que la cooperativa dispone",
                          .x = 200,
                          .y = 180,
                          .width = 300,
                          .fontSize = 20});
                     // Moves the text from the top group into the scrolled content, so its x and y
                     // now count from there.
                     view->insert(t);
                   },
                   ""},
        LayoutCase{"TextOutOfAWhiteBoxInAList", "phone",
                   [](engine::Group& top) {
                     auto view = list(top, 600);
                     auto box = engine::newRect(&top, 200, 100, 90, 28);
                     box->paint.fill = Color::rgb(255, 255, 255);
                     // Goes in before the text, so the text is drawn over it. In the other order
                     // the white box would hide the text and the case would test another rule.
                     view->insert(box);
                     view->insert(
                         engine::newText(&top, {.text = "1150 Puntos", .x = 200, .y = 100, .fontSize = 22}));
                   },
                   "runs out of rect"},
        LayoutCase{"TextUnderAButtonOfItsScreen", "tablet",
                   [](engine::Group& top) {
                     auto screen = engine::newGroup(&top);
                     engine::newText(screen.get(), {.text = "Puntos disponibles", .x = 300, .y = 720});
                     // Added after the text, so drawn over it. The button itself can be tapped,
                     // which leaves the covered text as the single find.
                     button(screen.get(), 300, 720);
                   },
                   "is hidden under rect"}),
    [](const auto& info) { return info.param.name; });

// A `layout` step reports and lets the run go on; the run fails at its end, unless every find
// is one the script declared known.
class LayoutSteps : public enginetest::EngineFixture {
 protected:
  LayoutSteps() : EngineFixture(engine::DeviceProfile::byName("iphone")) {}
};

TEST_F(LayoutSteps, ReportEveryScreenAndFailAtTheEnd) {
  engine::scenario::Driver::Options o;
  o.shotsDir = ::testing::TempDir();
  engine::scenario::Driver driver(e(), o);
  button(&root(), 690, 500);
  auto parsed = engine::scenario::parse("layout \"first\"\nlayout \"second\"\n");
  ASSERT_FALSE(parsed.error) << *parsed.error;
  // The button is out of view on this device, so both steps have something to report, and still
  // the run is ok: a find does not stop the steps after it.
  EXPECT_TRUE(driver.runAll(parsed.steps).ok);
  // One entry for each step, though both meet the same button: finds are kept by screen name and
  // not merged.
  ASSERT_EQ(driver.layoutReport().size(), 2u);
  EXPECT_NE(driver.layoutReport()[1].find("second (iphone): "), std::string::npos);
  const auto end = driver.finish();
  EXPECT_FALSE(end.ok);
  EXPECT_NE(end.message.find("is outside the visible area"), std::string::npos) << end.message;

  // A fresh driver on the same scene, so the first one's report does not count against it.
  engine::scenario::Driver known(e(), o);
  // The declaration comes before the layout it excuses. It matches by a part of the find's text,
  // like the cases above.
  auto steps = engine::scenario::parse("layout known \"is outside the visible area\"\nlayout \"first\"\n");
  ASSERT_FALSE(steps.error) << *steps.error;
  EXPECT_TRUE(known.runAll(steps.steps).ok);
  EXPECT_TRUE(known.finish().ok) << known.finish().message;
}

}  // namespace
