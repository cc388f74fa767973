// The widths of measured runs are remembered by font, size and text, within two generations: a run
// measured again stays, one left alone goes.
#include "engine/measure_cache.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::MeasureCache;

TEST(MeasureCache, KeepsEachRunByFontSizeAndText) {
  MeasureCache c;
  c.store("Ubuntu-R", 18, "Aportes sociales", 120);
  c.store("Ubuntu-R", 17, "Aportes sociales", 113);
  c.store("Ubuntu-B", 18, "Aportes sociales", 131);
  EXPECT_EQ(c.find("Ubuntu-R", 18, "Aportes sociales"), 120);
  EXPECT_EQ(c.find("Ubuntu-R", 17, "Aportes sociales"), 113);
  EXPECT_EQ(c.find("Ubuntu-B", 18, "Aportes sociales"), 131);
  EXPECT_FALSE(c.find("Ubuntu-R", 18, "Aportes"));
  // The parts of the key do not run into each other.
  c.store("A", 1, "2x", 7);
  EXPECT_FALSE(c.find("A", 12, "x"));
}

TEST(MeasureCache, KeepsTheRunsInUseWithinTwoGenerations) {
  MeasureCache c;
  c.store("f", 18, "in use", 50);
  c.store("f", 18, "left alone", 60);
  for (std::size_t i = 0; i < 3 * MeasureCache::kGeneration; ++i) {
    c.store("f", 18, "run " + std::to_string(i), 1);
    if (i % 100 == 0) {
      EXPECT_EQ(c.find("f", 18, "in use"), 50);
    }
  }
  EXPECT_EQ(c.find("f", 18, "in use"), 50);
  EXPECT_FALSE(c.find("f", 18, "left alone"));
  EXPECT_LE(c.size(), 2 * MeasureCache::kGeneration);
}

class MeasuredWidths : public enginetest::EngineFixture {};

// A width found in the cache is the one the font gave, for that size only.
TEST_F(MeasuredWidths, StayTheFontsOwnForEachSize) {
  engine::Assets& a = e().assets();
  const std::string text = "AHORRO PERMANENTE";
  const float at18 = a.measure("Ubuntu-R", 18, text);
  const float at17 = a.measure("Ubuntu-R", 17, text);
  EXPECT_GT(at18, at17);
  EXPECT_EQ(a.measure("Ubuntu-R", 18, text), at18);
  EXPECT_EQ(a.measure("Ubuntu-R", 17, text), at17);
  EXPECT_NE(a.measure("Ubuntu-B", 18, text), at18);
}

}  // namespace
