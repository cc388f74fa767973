/*
 * Checks the reply builders by passing their output to the readers that take replies apart by the
 * app's rules. Row lists, statements and tag-wrapped documents are each built, read back and
 * compared with the values that went in. Several cases use values that contain the very marks the
 * readers search for, since those readers scan raw text and do not parse quotes or nesting. Reply
 * lengths are tested as well, because a short reply counts as no data.
 */
#include "backend/replies.hpp"

#include <gtest/gtest.h>

#include "tests/backend/readers.hpp"

namespace velmora::backend {
namespace {

using testing::read_leading_fields;
using testing::read_quote_ended;
using testing::read_single_row;
using testing::read_statement;

TEST(BackendRowList, RowsBackToBackSplitAtTheThreeCharacterSeparator) {
  const std::string reply =
      replies::row_list({{"1", "tok-a", "IMEI-1"}, {"2", "tok-b", ""}, {"3", "x", "IMEI-3"}});
  EXPECT_EQ(reply, R"(["1","tok-a","IMEI-1"]["2","tok-b",""]["3","x","IMEI-3"])");
  // The reader must be told the column count: the boundary between rows holds no separator, so
  // only after two separators does it know that the third field ends at the next quote.
  const auto rows = read_quote_ended(reply, 3);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "tok-b", ""}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"3", "x", "IMEI-3"}));
}

// No rows gives an empty string and not "[]", so a length check is enough to tell that nothing was
// found.
TEST(BackendRowList, NoRowsIsTheEmptyText) { EXPECT_EQ(replies::row_list({}), ""); }

// Escaping puts a backslash before each inner quote, so the value a","b no longer contains quote,
// comma, quote in a row, and the reader's search passes over it.
TEST(BackendRowList, ValuesThatLookLikeSeparatorsDoNotSplitTheRow) {
  const std::string reply = replies::row_list({{"a\",\"b", "http://x.co/p", "c\\d"}});
  EXPECT_EQ(reply, R"(["a\",\"b","http:\/\/x.co\/p","c\\d"])");
  const auto rows = read_quote_ended(reply, 3);
  ASSERT_EQ(rows.size(), 1u);
  // The reader does not undo escapes, so the slashes come back with their backslashes.
  EXPECT_EQ(rows[0][1], "http:\\/\\/x.co\\/p");
}

// The app-user record: eleven values, so the sign-in (leading fields) gets all ten named fields
// and the forgotten-password reader (single row) still finds CODIGO.
TEST(BackendRowList, AppUserRowServesBothSingleRowReaders) {
  // The eleventh value makes both readers work. The leading reader drops the last value, so ten
  // named fields need one more behind them. The single-row reader counts a separator only if at
  // least 12 characters follow it: the 19-character time plus the closing quote and bracket make
  // 21. If the row ended at 2026-11-3 there would be only 9 + 2 = 11, and the last two fields
  // would run together.
  const std::vector<std::string> row = {
      "10234", "43512876", "1",      "María Fernanda", "Restrepo Gómez",     std::string(64, 'a'),
      "1",     "1",        "000871", "2026-11-3",      "2024-02-14 09:32:10"};
  const std::string reply = replies::row_list({row});
  const auto leading = read_leading_fields(reply);
  ASSERT_GE(leading.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(leading.begin(), leading.begin() + 10),
            std::vector<std::string>(row.begin(), row.begin() + 10));
  const auto single = read_single_row(reply);
  ASSERT_EQ(single.size(), 11u);
  EXPECT_EQ(single[0], "10234");
  EXPECT_EQ(single[9], "2026-11-3");
  EXPECT_GT(reply.size(), 10u);
}

struct StatementCase {
  std::size_t records;
  bool json_array;
};

// gtest finds this by argument lookup and uses it to show the parameter in place of raw bytes.
void PrintTo(const StatementCase& c, std::ostream* os) { *os << c.records << "_records"; }

class BackendStatement : public ::testing::TestWithParam<StatementCase> {};

TEST_P(BackendStatement, JsonStartsAtLastBraceAndCountMatchesTags) {
  std::vector<replies::Record> records;
  for (std::size_t i = 0; i < GetParam().records; ++i) {
    // Values that hold the record tag and ">{" must change neither the count nor the cut.
    records.push_back({{"Linea", "LINEA " + std::to_string(i)},
                       {"Fechapago", "<datoDTO>>{"},
                       {"Valorpago", ""},
                       {"Acumulado", "1000"},
                       {"Numapo", std::to_string(300 + i)}});
  }
  const std::string reply = replies::statement_reply("WC_RESULT", "datoDTO", records);
  // The reader counts the tag and finds the last ">{" in raw text, so Fechapago must not appear
  // literally in the reply, yet must decode to the same text below.
  const auto read = read_statement(reply, "<datoDTO>", "WC_RESULT", "datoDTO");
  EXPECT_EQ(read.count, GetParam().records);
  ASSERT_EQ(read.records.size(), GetParam().records);
  for (std::size_t i = 0; i < read.records.size(); ++i) {
    EXPECT_EQ(read.records[i].value("Linea", ""), "LINEA " + std::to_string(i));
    EXPECT_EQ(read.records[i].value("Fechapago", ""), "<datoDTO>>{");
    ASSERT_TRUE(read.records[i].contains("Valorpago"));
    EXPECT_TRUE(read.records[i]["Valorpago"].is_object()) << "an empty element is an empty object";
  }
  // The JSON part follows the XML at once.
  const std::size_t cut = reply.rfind(">{");
  ASSERT_NE(cut, std::string::npos);
  // With no records the reader returns before it parses, so this is the check that the empty
  // statement still ends in valid JSON.
  EXPECT_FALSE(nlohmann::json::parse(reply.substr(cut + 1), nullptr, false).is_discarded());
  if (GetParam().records > 0) {
    auto doc = nlohmann::json::parse(reply.substr(cut + 1));
    // A single record is a plain object and several are an array, the same split the reader makes
    // by the tag count.
    EXPECT_EQ(doc["WC_RESULT"]["datoDTO"].is_array(), GetParam().json_array);
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, BackendStatement,
                         ::testing::Values(StatementCase{0, false}, StatementCase{1, false},
                                           StatementCase{3, true}));

// Measured here on the builder alone; the server tests check the same limits over HTTP for a
// member without credits.
TEST(BackendStatementEmpty, NoRecordReplyStaysUnderTheSignInThresholds) {
  // The credit import counts a debtor reply under 160 and an account statement under 150
  // characters as no data: an empty statement must stay below both.
  EXPECT_LT(replies::statement_reply("WS_CONSULTAR_DEUDORResult", "desembolsoDTO", {}).size(), 160u);
  EXPECT_LT(replies::statement_reply("WC_CONSULTAR_ESTADOCUENTAISERVICEResult", "datoDTO", {}).size(), 150u);
}

// An empty text becomes {} and not "", so code that reads such a field must check its type before
// taking a string.
TEST(BackendXmlJson, EmptyElementIsAnEmptyObject) {
  const auto value = replies::xml_json({{"C_E_Mail", ""}, {"C_Nombres", "Luz"}});
  EXPECT_TRUE(value["C_E_Mail"].is_object());
  EXPECT_TRUE(value["C_E_Mail"].empty());
  EXPECT_EQ(value["C_Nombres"], "Luz");
}

// The app's unwrapping of a tag-wrapped reply, as its rule says.
std::string unwrap(const std::string& reply) {
  // Takes the text between the first two markers. The first 8 characters of it are skipped and
  // replaced by the "<" that out starts with, so the wrapper must put exactly that many before the
  // first tag name.
  const std::size_t p = reply.find("KAVRO");
  const std::string rest = reply.substr(p + 5);
  const std::string content = rest.substr(0, rest.find("KAVRO"));
  std::string out = "<";
  std::size_t c = 8;  // 0-based position of byte 9
  // The window covers the four characters ending at e, so the first one looked at is 8 to 11. The
  // last e is size - 3, so an entity is found only if two or more characters follow it. Text after
  // the last entity is not copied.
  for (std::size_t e = 11; e + 2 <= content.size() - 1; ++e) {
    const std::string window = content.substr(e - 3, 4);
    if (window == "&gt;" || window == "&lt;") {
      out += content.substr(c, e - 3 - c);
      out += window == "&gt;" ? ">" : "<";
      c = e + 1;
    }
  }
  return "<KAVRO>" + out + "</KAVRO>";
}

// Only &lt; and &gt; are turned back, so the &amp; in the sample must come through the wrapping
// unchanged and not be escaped a second time.
TEST(BackendTagWrapped, UnwrapsToThePlainDocument) {
  const std::string inner =
      "<infoAsociado><NumAportes>1</NumAportes></infoAsociado><infoAporte><Descripcion>A &amp; "
      "B</Descripcion></infoAporte>";
  EXPECT_EQ(unwrap(replies::tag_wrapped(inner)), "<KAVRO>" + inner + "</KAVRO>");
}

}  // namespace
}  // namespace velmora::backend
