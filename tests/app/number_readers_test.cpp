// The text-to-number readers side by side, on the inputs where their rules part: the general reader
// of reply and store values, the points figure (no exponent form) and the quota amount (whole
// non-negative digits that a double holds exactly).
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "Pantallas/respuesta_puntos.hpp"
#include "datos/replies.hpp"
#include "quotas/cupos_comun.hpp"

namespace {

struct Lectura {
  const char* name;
  std::string text;
  std::optional<double> general, puntos, cupos;
};

void PrintTo(const Lectura& l, std::ostream* os) { *os << l.name; }

class NumberReaders : public ::testing::TestWithParam<Lectura> {};

TEST_P(NumberReaders, ReadByTheirOwnRules) {
  const Lectura& l = GetParam();
  EXPECT_EQ(velmora::replies::number(l.text), l.general) << "general";
  EXPECT_EQ(velmora::points::comoNumero(l.text), l.puntos) << "points";
  EXPECT_EQ(velmora::quotas::numero(std::string_view(l.text)), l.cupos) << "quotas";
}

const std::optional<double> kNone;

INSTANTIATE_TEST_SUITE_P(
    Inputs, NumberReaders,
    ::testing::Values(
        Lectura{"whole", "05", 5, 5, 5}, Lectura{"fraction", "12.5", 12.5, 12.5, 12.5},
        Lectura{"leading_point", ".5", 0.5, 0.5, 0.5}, Lectura{"spaces_around", " 7 ", 7, 7, 7},
        // Only the quota reader, fed by typed and JSON text, takes no tab or line end as a blank.
        Lectura{"tab_and_line_ends_around", "\t7\r\n", 7, 7, kNone}, Lectura{"minus", "-3", -3, -3, kNone},
        Lectura{"plus", "+7", 7, 7, kNone}, Lectura{"plus_then_minus", "+-3", kNone, kNone, kNone},
        Lectura{"sign_alone", "-", kNone, kNone, kNone}, Lectura{"exponent", "1e3", 1000, kNone, kNone},
        Lectura{"grouped_with_points", "1.234,5", kNone, kNone, kNone},
        Lectura{"grouped_with_commas", "1,234.5", kNone, kNone, kNone},
        Lectura{"two_points", "1.2.3", kNone, kNone, kNone},
        Lectura{"currency_sign", "$ 12", kNone, kNone, kNone}, Lectura{"empty", "", kNone, kNone, kNone},
        Lectura{"blanks_only", "  ", kNone, kNone, kNone}, Lectura{"letters", "abc", kNone, kNone, kNone},
        Lectura{"trailing_letter", "5a", kNone, kNone, kNone},
        Lectura{"infinity", "inf", kNone, kNone, kNone},
        Lectura{"past_exact_doubles", "9007199254740994", 9007199254740994.0, 9007199254740994.0, kNone},
        Lectura{"very_long_out_of_range", std::string(400, '9'), kNone, kNone, kNone},
        Lectura{"very_long_leading_zeros", std::string(400, '0') + "42", 42, 42, 42}),
    [](const ::testing::TestParamInfo<Lectura>& info) { return std::string(info.param.name); });

// Plain digits take a shorter way through the general reader: every length on either side of the
// fifteen digits a double holds exactly, with and without a sign, reads to the very double (the sign
// of zero included) that the decimal reader makes of it.
class PlainDigits : public ::testing::TestWithParam<std::string> {};

TEST_P(PlainDigits, ReadAsTheDecimalReaderReadsThem) {
  const std::string& text = GetParam();
  double expected = 0;
  std::from_chars(text.data(), text.data() + text.size(), expected);
  const auto read = velmora::replies::number(text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(expected)) << *read;
}

INSTANTIATE_TEST_SUITE_P(Lengths, PlainDigits,
                         ::testing::Values("0", "-0", "000", "-000", "7", "-7", "85000", "4250000",
                                           "-4250000", "99999999999999", "999999999999999",
                                           "-999999999999999", "000000000000001", "9999999999999999",
                                           "-9999999999999999", "9007199254740993", "12345678901234567",
                                           "18446744073709551615", "18446744073709551616",
                                           "123456789012345678901234567890"));

}  // namespace
