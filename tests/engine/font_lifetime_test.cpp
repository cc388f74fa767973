// Font sizes no one asks for over a few screens are closed, and one asked for again is opened
// again and measures as before; a size someone holds, or one prepared ahead, stays open.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

class FontLifetime : public enginetest::EngineFixture {
 protected:
  engine::Assets a{VELMORA_RESOURCE_DIR, "", ""};
  void rounds(std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) a.closeUnusedFonts();
  }
  static constexpr const char* kText = "Código Asociado 1.250.000";
};

TEST_F(FontLifetime, AnUnusedSizeClosesAndReopensMeasuringTheSame) {
  const float before = a.measure("Ubuntu-R", 31, kText);
  const float height = a.lineHeight("Ubuntu-R", 31);
  ASSERT_GT(before, 0);
  ASSERT_EQ(a.openFontCount(), 1U);
  // Still open through the rounds it may go unused in.
  rounds(engine::Assets::kFontRounds);
  EXPECT_EQ(a.openFontCount(), 1U);
  rounds(1);
  EXPECT_EQ(a.openFontCount(), 0U);
  EXPECT_EQ(a.measure("Ubuntu-R", 31, kText), before);
  EXPECT_EQ(a.lineHeight("Ubuntu-R", 31), height);
  EXPECT_EQ(a.openFontCount(), 1U);
}

TEST_F(FontLifetime, ASizeAskedForEveryRoundStaysOpen) {
  TTF_Font* first = a.font("Ubuntu-B", 24);
  ASSERT_NE(first, nullptr);
  for (std::uint64_t i = 0; i < 3 * engine::Assets::kFontRounds; ++i) {
    rounds(1);
    EXPECT_EQ(a.font("Ubuntu-B", 24), first);
  }
  // Another name of the same file counts as a use of it.
  a.setFonts("Ubuntu-B", {});
  for (std::uint64_t i = 0; i < 3 * engine::Assets::kFontRounds; ++i) {
    rounds(1);
    EXPECT_EQ(a.font("", 24), first);
  }
  EXPECT_EQ(a.openFontCount(), 1U);
}

// A holder (a laid-out page) keeps drawing with its font however many screens go by.
TEST_F(FontLifetime, AHeldSizeStaysOpenUntilLetGo) {
  std::shared_ptr<TTF_Font> held = a.sharedFont("Ubuntu-L", 27);
  ASSERT_TRUE(held);
  rounds(4 * engine::Assets::kFontRounds);
  EXPECT_EQ(a.openFontCount(), 1U);
  EXPECT_EQ(a.font("Ubuntu-L", 27), held.get());
  int w = 0, h = 0;
  EXPECT_EQ(TTF_SizeUTF8(held.get(), kText, &w, &h), 0);
  EXPECT_GT(w, 0);
  held.reset();
  rounds(engine::Assets::kFontRounds + 1);
  EXPECT_EQ(a.openFontCount(), 0U);
}

TEST_F(FontLifetime, PreparedSizesStayOpen) {
  a.prepareFont("Ubuntu-R", 20, 2.0f, engine::Assets::commonGlyphs());
  a.font("Ubuntu-R", 33);
  rounds(4 * engine::Assets::kFontRounds);
  // The measured and the drawn sizes; the size only asked for once is gone.
  EXPECT_EQ(a.openFontCount(), 2U);
}

// A font file that does not open is remembered rather than tried again every round.
TEST_F(FontLifetime, AMissingFontFallsBackAfterItsSizeCloses) {
  const float w = a.measure("NoSuchFont", 20, kText);
  rounds(engine::Assets::kFontRounds + 1);
  EXPECT_EQ(a.measure("NoSuchFont", 20, kText), w);
  EXPECT_GT(w, 0);
}

}  // namespace
