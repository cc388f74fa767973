// How the message box cuts a free text (push bodies, inbox messages) into at most six lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/util.hpp"
#include "marco/Notificaciones.hpp"

namespace {

using velmora::Notificaciones;

// A text of `n` bytes of 'a' with blanks at the given 1-based positions.
std::string withBlanks(std::size_t n, std::initializer_list<std::size_t> blanks) {
  std::string s(n, 'a');
  for (auto p : blanks) s[p - 1] = ' ';
  return s;
}

struct LinesCase {
  const char* name;
  std::string text;
  std::vector<std::string> expected;
};

class MessageLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(MessageLines, CutsAsExpected) {
  const auto& c = GetParam();
  EXPECT_EQ(Notificaciones::Lineas_Mensaje(c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Breaking, MessageLines,
    ::testing::Values(
        LinesCase{"short_one_line", std::string(39, 'x'), {std::string(39, 'x')}},
        LinesCase{
            "forty_bytes_blank_at_30", withBlanks(40, {30}), {std::string(29, 'a'), std::string(10, 'a')}},
        // Several blanks in the window: the one nearest its end wins; a blank before byte 26 is ignored.
        LinesCase{"last_blank_of_window",
                  withBlanks(45, {10, 27, 33, 38}),
                  {"aaaaaaaaa" + std::string(" ") + std::string(16, 'a') + " " + std::string(5, 'a') + " " +
                       std::string(4, 'a'),
                   std::string(7, 'a')}},
        // 79 bytes: the second line keeps everything after the first break.
        LinesCase{"seventy_nine_bytes", withBlanks(79, {26}), {std::string(25, 'a'), std::string(53, 'a')}},
        // No blank in the window: a hard cut at 40 bytes, nothing lost.
        LinesCase{"no_blank_hard_cut", std::string(50, 'b'), {std::string(40, 'b'), std::string(10, 'b')}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageLinesLong, SixLinesForTwoHundredThirtyNineBytes) {
  // Blanks every 35 bytes: five cuts in their windows, six lines, nothing dropped.
  std::string text;
  while (text.size() < 239) text += (text.size() % 35 == 34) ? ' ' : 'w';
  text.resize(239);
  auto lines = Notificaciones::Lineas_Mensaje(text);
  ASSERT_EQ(lines.size(), 6u);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? " " : "") + lines[i];
  EXPECT_EQ(joined, text);
}

TEST(MessageLinesLong, LongTextStillShownInSixLinesEndingInDots) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "palabra ";  // 480 bytes
  auto lines = Notificaciones::Lineas_Mensaje(text);
  ASSERT_EQ(lines.size(), 6u);
  for (const auto& l : lines) EXPECT_FALSE(l.empty());
  EXPECT_EQ(lines.back().substr(lines.back().size() - 3), "...");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_LE(lines[i].size(), 40u) << i;
}

TEST(MessageLinesLong, LinkWithoutBlanksIsCutHard) {
  const std::string link = "https://example.invalid/" + std::string(300, 'q');
  auto lines = Notificaciones::Lineas_Mensaje(link);
  ASSERT_EQ(lines.size(), 6u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(lines[i].size(), 40u) << i;
  EXPECT_EQ(lines[5], link.substr(200, 40) + "...");
}

TEST(MessageLinesUtf8, HardCutNeverSplitsACharacter) {
  // Two-byte letters throughout: a cut at byte 40 would fall inside "ñ" when offset by one.
  const std::string text = "x" + [] {
    std::string s;
    for (int i = 0; i < 150; ++i) s += "ñ";
    return s;
  }();
  auto lines = Notificaciones::Lineas_Mensaje(text);
  ASSERT_GE(lines.size(), 2u);
  for (const auto& l : lines) EXPECT_TRUE(engine::isValidUtf8(l)) << l;
  EXPECT_EQ(lines[0].size(), 39u);  // "x" and 19 letters: the 20th would straddle byte 40
}

TEST(MessageLinesUtf8, InvalidBytesDoNotBreakTheBox) {
  std::string text = "Hola \xff\xfe mundo, esto es un mensaje con bytes rotos y largos";
  auto lines = Notificaciones::Lineas_Mensaje(text);
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines) EXPECT_TRUE(engine::isValidUtf8(l));
}

}  // namespace
