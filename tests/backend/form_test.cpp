/*
 * Runs tables of request bodies through parse_form_body and checks the ordered key and value
 * pairs, the note of a leading ampersand, and the refusal of malformed text. A round trip feeds
 * make_form_body's output back to the parser. The last tests hand parsed forms to check_keys,
 * which returns an empty result when keys, order and leading ampersand all match what is expected.
 * No state is shared between the cases.
 */
#include "backend/form.hpp"

#include <gtest/gtest.h>

#include "backend/expected_keys.hpp"

namespace velmora::backend {
namespace {

struct ParseCase {
  std::string body;
  std::vector<std::pair<std::string, std::string>> fields;
  // True when the body starts with "&"; the parser reports this apart from the fields, so it never
  // shows up as an empty first field.
  bool leading;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the body for a failing
// case instead of the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.body << '"'; }

class BackendFormParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(BackendFormParse, KeepsKeysInOrderAndDecodesValues) {
  const auto form = parse_form_body(GetParam().body);
  ASSERT_TRUE(form.has_value());
  EXPECT_EQ(form->leading_ampersand, GetParam().leading);
  // Fatal on purpose: the loop below indexes both lists with the same i, so unequal lengths would
  // read past the end of one of them.
  ASSERT_EQ(form->fields.size(), GetParam().fields.size());
  for (std::size_t i = 0; i < form->fields.size(); ++i) {
    EXPECT_EQ(form->fields[i].key, GetParam().fields[i].first);
    EXPECT_EQ(form->fields[i].value, GetParam().fields[i].second);
  }
}

// Splitting comes before decoding: in "&Dato1=a%26b%3Dc+d" the escaped "&" and "=" stay inside the
// value, which becomes "a&b=c d". An empty value is kept as a field, and an empty body is a valid
// form with no fields.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BackendFormParse,
    ::testing::Values(ParseCase{"&id=43512876&tipo_id=1", {{"id", "43512876"}, {"tipo_id", "1"}}, true},
                      ParseCase{"codUser=10234", {{"codUser", "10234"}}, false},
                      ParseCase{"&Dato1=a%26b%3Dc+d", {{"Dato1", "a&b=c d"}}, true},
                      ParseCase{"&Dato0=16&Dato1=Mw%3D%3D", {{"Dato0", "16"}, {"Dato1", "Mw=="}}, true},
                      ParseCase{"&city=Itag%C3%BC%C3%AD&date=", {{"city", "Itagüí"}, {"date", ""}}, true},
                      ParseCase{"", {}, false}));

class BackendFormMalformed : public ::testing::TestWithParam<std::string> {};

TEST_P(BackendFormMalformed, IsRefused) {
  std::string why;
  EXPECT_FALSE(parse_form_body(GetParam(), &why).has_value());
  // A refusal has to leave a reason in the optional second argument, not just an empty result.
  EXPECT_FALSE(why.empty());
}

// In turn: a key without "=", an empty pair between two ampersands, an empty key, a non-hex
// escape, an escape cut short, bytes that are not UTF-8, and a JSON body.
INSTANTIATE_TEST_SUITE_P(Bodies, BackendFormMalformed,
                         ::testing::Values("&Dato0", "&Dato0=1&&Dato1=2", "&=5", "&Dato1=%zz", "&Dato1=%4",
                                           "&Dato1=%FF%FE", "{\"request\":1}"));

// The "+" in the address must be written as an escape, since a bare one would come back as a
// space; the "&" and "=" in the message would likewise split it into extra fields.
TEST(BackendFormEncode, RoundTrips) {
  const std::vector<FormField> fields = {{"email", "ana+x@correo.co"}, {"mensaje", "clave: a&b=c ñ"}};
  const auto form = parse_form_body(make_form_body(fields));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->fields[0].value, "ana+x@correo.co");
  EXPECT_EQ(form->fields[1].value, "clave: a&b=c ñ");
}

struct KeyCase {
  std::string body;
  bool deviates;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << '"' << c.body << '"'; }

class BackendKeyCheck : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BackendKeyCheck, FlagsWrongKeysAndOrder) {
  // The argument is the highest index, not the count: numbered(2) expects the three keys Dato0,
  // Dato1 and Dato2.
  const ExpectedKeys expected = numbered(2);
  const auto form = parse_form_body(GetParam().body);
  ASSERT_TRUE(form);
  EXPECT_EQ(!check_keys(expected, *form).empty(), GetParam().deviates) << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(Bodies, BackendKeyCheck,
                         ::testing::Values(KeyCase{"&Dato0=2&Dato1=1&Dato2=x", false},
                                           KeyCase{"&Dato0=2&Dato2=x&Dato1=1", true},  // order
                                           KeyCase{"&Dato0=2&Dato1=1", true},          // missing
                                           KeyCase{"&Dato0=2&Dato1=1&Dato2=x&Dato3=y", true},
                                           KeyCase{"&Dato0=2&Dato1=1&Dato1=1&Dato2=x", true},  // repeated
                                           KeyCase{"Dato0=2&Dato1=1&Dato2=x", true}));         // no "&"

TEST(BackendKeyCheck, OnlyTheCertificateCheckGoesWithoutAmpersand) {
  // The final false says that no leading ampersand is expected, so here "&codUser=1" is the
  // deviating form, the reverse of the numbered keys above.
  ExpectedKeys expected{{"codUser"}, {}, false};
  EXPECT_TRUE(check_keys(expected, *parse_form_body("codUser=1")).empty());
  EXPECT_FALSE(check_keys(expected, *parse_form_body("&codUser=1")).empty());
}

}  // namespace
}  // namespace velmora::backend
