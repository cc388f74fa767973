// The bottom bar on every device profile: its five images, at their places, never overlap one
// another (a label pill drawn over a neighbour's label would cut it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/App.hpp"
#include "engine/engine.hpp"
#include "engine/query.hpp"
#include "tests/support/harness.hpp"

namespace {

const char* kBarImages[] = {"sedes.png", "solicitud productos.png", "chat.png", "informacion_productos.png",
                            "pqrsf.png"};

class BottomBar : public ::testing::TestWithParam<std::string> {};

TEST_P(BottomBar, ImagesDoNotOverlapOneAnother) {
  velmoratest::HarnessOptions o;
  o.profile = engine::DeviceProfile::byName(GetParam());
  velmoratest::AppHarness h(o);
  ASSERT_TRUE(h.respond("consulta2.php", R"({"flag":true,"url":{}})"));
  h.waitMs(1600);
  ASSERT_EQ(h.screenId(), "login");
  std::vector<engine::Bounds> bounds;
  for (const char* image : kBarImages) {
    auto found = engine::findByImage(h.stage().root(), image);
    ASSERT_EQ(found.size(), 1u) << image;
    bounds.push_back(found.front()->contentBounds());
  }
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    EXPECT_LE(bounds[i].xMax, bounds[i + 1].xMin)
        << kBarImages[i] << " reaches over " << kBarImages[i + 1] << " on the " << GetParam();
  }
  // Still the bar's own size where there is room: the centre button is the largest.
  EXPECT_GT(bounds[2].width(), bounds[1].width());
}

INSTANTIATE_TEST_SUITE_P(Profiles, BottomBar, ::testing::ValuesIn(engine::DeviceProfile::names()));

}  // namespace
