// The app's fonts reach the engine as settings: handed at start-up, else from the resource folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.hpp"

namespace {

struct DefaultFontCase {
  std::string name;
  std::string handed;    // AppSettings::defaultFont given to the engine ("" none)
  std::string expected;  // the font a text naming none is measured with
};

// Each case builds its own engine, since the default font is handed over in the configuration
// before the engine exists.
class DefaultFont : public ::testing::TestWithParam<DefaultFontCase> {};

TEST_P(DefaultFont, ATextNamingNoFontUsesTheAppsDefault) {
  engine::EngineConfig cfg;
  cfg.app.defaultFont = GetParam().handed;
  engine::Engine eng(std::move(cfg));
  const std::string words = "Consulta tus aportes y créditos";
  // Widths stand in for font identity: this text names no font, so its width can match the named
  // one only if the engine chose the expected default.
  auto plain = engine::newText(&eng.stage().root(), {.text = words, .fontSize = 30});
  auto named =
      engine::newText(&eng.stage().root(), {.text = words, .font = GetParam().expected, .fontSize = 30});
  auto other = engine::newText(
      &eng.stage().root(),
      {.text = words, .font = GetParam().expected == "Ubuntu-B" ? "Ubuntu-R" : "Ubuntu-B", .fontSize = 30});
  ASSERT_NE(named->width(), other->width()) << "the two fonts must measure apart for the case to tell";
  EXPECT_FLOAT_EQ(plain->width(), named->width());
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Settings, DefaultFont,
                         ::testing::Values(DefaultFontCase{"fromTheResourceFolder", "", "Ubuntu-R"},
                                           DefaultFontCase{"handedAtStart", "Ubuntu-B", "Ubuntu-B"}),
                         [](const auto& info) { return info.param.name; });

// The title is set before completeFrom() and must survive it, while the fields left empty take the
// folder's values.
TEST(AppSettingsFile, FillsOnlyWhatWasNotHanded) {
  engine::AppSettings s;
  s.windowTitle = "Prueba";
  s.completeFrom(VELMORA_RESOURCE_DIR);
  EXPECT_EQ(s.windowTitle, "Prueba");
  EXPECT_EQ(s.loadingText, "Cargando...");
  // operator[] adds an empty string for an absent alias, so a missing entry fails the comparison.
  EXPECT_EQ(s.fontAliases["Ubuntu"], "Ubuntu-R");
}

TEST(AppSettingsFile, AFolderWithoutOneLeavesThemEmpty) {
  engine::AppSettings s;
  s.completeFrom("/nonexistent-folder");
  EXPECT_TRUE(s.defaultFont.empty());
  EXPECT_TRUE(s.loadingText.empty());
}

}  // namespace
