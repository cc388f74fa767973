// The list scroll bar on a bare engine: the two inverse maps, a thumb that follows its list within
// the frame the list moved in, and a thumb drag that scrolls the list.
#include <gtest/gtest.h>

#include <memory>

#include "base/Scroll_Bar.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using velmora::Scroll_Bar;

struct Use {
  const char* name;
  float h, K, R;
};

class ScrollBarMaps : public ::testing::TestWithParam<Use> {};

TEST_P(ScrollBarMaps, AreExactInversesFromTopToBottom) {
  engine::EngineConfig cfg;
  engine::Engine eng(std::move(cfg));
  const auto& u = GetParam();
  auto bar = Scroll_Bar::crear(eng.scene(), 600, 180, u.h, u.K, u.R);
  EXPECT_FLOAT_EQ(bar->barraPara(0), -u.K);
  EXPECT_NEAR(bar->barraPara(-u.R), 0, 1e-3);
  EXPECT_FLOAT_EQ(bar->listaPara(-u.K), 0);
  EXPECT_NEAR(bar->listaPara(0), -u.R, 1e-3);
  for (float l : {-0.25f * u.R, -0.5f * u.R, -0.9f * u.R})
    EXPECT_NEAR(bar->listaPara(bar->barraPara(l)), l, 1e-2);
  // The bar starts with the thumb filling the track: its top edge at the track's top.
  EXPECT_FLOAT_EQ(bar->vista()->contentY(), -u.K);
  const auto& thumb = *bar->pulgar();
  const float thumbTop = thumb.y - u.h / 2 + bar->vista()->contentY();
  // K is the whole part of the thumb's offset, or a figure a little under it for some uses.
  EXPECT_GE(thumbTop, -1.0);
  EXPECT_LE(thumbTop, 2.5);
  EXPECT_FLOAT_EQ(thumb.width(), 19);
  EXPECT_FLOAT_EQ(thumb.height(), u.h);
}

INSTANTIATE_TEST_SUITE_P(Uses, ScrollBarMaps,
                         ::testing::Values(Use{"Menu", 700, 643, 300}, Use{"Inbox", 350, 321, 50},
                                           Use{"TermsRead", 580, 533, 1409},
                                           Use{"SurveyAnswers", 470, 430, 230}),
                         [](const auto& info) { return std::string(info.param.name); });

class ScrollBarCoupling : public enginetest::EngineFixture {
 protected:
  // A 400-high list of 1200 (R = 800) with the bar 20 right of it, as a screen would build them.
  void SetUp() override {
    engine::ScrollViewOptions o;
    o.x = 384;
    o.y = 500;
    o.width = 400;
    o.height = 400;
    o.scrollHeight = 1200;
    list = engine::newScrollView(&root(), o);
    bar = Scroll_Bar::crear(e().scene(), 384 + 200 + 20, 300, 350, 321, [this] { return range; });
    bar->acoplar(list);
    std::weak_ptr<Scroll_Bar> weak = bar;
    list->setListener([weak](const engine::ScrollEvent& ev) {
      if (auto b = weak.lock()) b->listListener(ev);
    });
    root().insert(bar->vista());
    root().insert(bar->tapaSuperior());
    root().insert(bar->tapaInferior());
  }

  float range = 800;
  std::shared_ptr<engine::ScrollView> list;
  std::shared_ptr<Scroll_Bar> bar;
};

TEST_F(ScrollBarCoupling, PlacesTrackCapsAndViewAroundThePoint) {
  const float capH = bar->tapaSuperior()->height();
  EXPECT_FLOAT_EQ(bar->tapaSuperior()->y, 300);
  EXPECT_FLOAT_EQ(bar->tapaInferior()->y, 300 + 350 + capH);
  const engine::Bounds b = bar->vista()->contentBounds();
  EXPECT_FLOAT_EQ(b.yMin, 300 + capH / 2);
  EXPECT_FLOAT_EQ(b.height(), 350);
  EXPECT_FLOAT_EQ(b.width(), 20);
  EXPECT_FLOAT_EQ(b.xMin, 604 - bar->tapaSuperior()->width() / 2);
}

TEST_F(ScrollBarCoupling, TheThumbFollowsADraggedListInTheSameFrame) {
  stage().touchBegan(384, 600);
  for (int step = 1; step <= 10; ++step) {
    const std::int64_t frameBefore = static_cast<engine::VirtualClock&>(rt().clock()).frame();
    stage().touchMoved(384, 600 - 30.f * static_cast<float>(step));
    const float l = list->contentY();
    ASSERT_FLOAT_EQ(l, -30.f * static_cast<float>(step));
    EXPECT_NEAR(bar->vista()->contentY(), -321 - (321.f / 800) * l, 1e-3) << "step " << step;
    EXPECT_EQ(static_cast<engine::VirtualClock&>(rt().clock()).frame(), frameBefore);
    frames(1);
  }
  stage().touchEnded(384, 300);
  frames(2);
  // The views settle: nothing keeps scrolling once the finger is gone.
  const float l = list->contentY(), b = bar->vista()->contentY();
  frames(10);
  EXPECT_FLOAT_EQ(list->contentY(), l);
  EXPECT_FLOAT_EQ(bar->vista()->contentY(), b);
}

TEST_F(ScrollBarCoupling, ATimedListScrollKeepsTheThumbAtMostOneFrameBehind) {
  list->scrollToPosition(-800, 300);
  for (int f = 0; f < 24; ++f) {
    frames(1);
    EXPECT_NEAR(bar->vista()->contentY(), bar->barraPara(list->contentY()), 1e-3) << "frame " << f;
  }
  EXPECT_FLOAT_EQ(list->contentY(), -800);
  EXPECT_NEAR(bar->vista()->contentY(), 0, 1e-3);
}

TEST_F(ScrollBarCoupling, DraggingTheThumbDownScrollsTheListToItsBottom) {
  const engine::Bounds b = bar->vista()->contentBounds();
  const float x = (b.xMin + b.xMax) / 2;
  dragFrom(x, b.yMin + 5, x, b.yMin + 5 + 321, 8);
  EXPECT_NEAR(bar->vista()->contentY(), 0, 1e-3);
  EXPECT_NEAR(list->contentY(), -800, 1e-2);
  dragFrom(x, b.yMin + 5 + 321, x, b.yMin + 5 + 160.5f, 4);
  EXPECT_NEAR(list->contentY(), -400, 1e-2);
}

TEST_F(ScrollBarCoupling, AListWithNothingToScrollMovesNoBarAndALockedBarDoesNotDrag) {
  range = 0;
  list->scrollToPosition(-100, 0);
  EXPECT_FLOAT_EQ(bar->vista()->contentY(), -321);
  range = 800;
  bar->bloquear(true);
  const engine::Bounds b = bar->vista()->contentBounds();
  const float x = (b.xMin + b.xMax) / 2;
  dragFrom(x, b.yMin + 5, x, b.yMin + 200, 4);
  EXPECT_FLOAT_EQ(list->contentY(), -100);
}

}  // namespace
