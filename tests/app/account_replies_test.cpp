/*
 * Feeds hand-built backend replies to the readers in velmora::replies and json_ligero and checks
 * which records and fields come out. Two reply shapes are covered: row lists, where bracketed rows
 * of quoted values are matched by position to a Fields list, and statements, where an XML part
 * gives the number of records and the JSON after it gives their values. The helpers row() and
 * statement() build well-formed text, and the tests then cut, extend or corrupt it. One
 * parameterized suite runs the readers over broken texts to pin down their limits, and another
 * holds QuoteEndedIndex to the same results as quoteEndedRows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datos/json_ligero.hpp"
#include "datos/replies.hpp"

namespace velmora::replies {
namespace {

// Builds a row-list reply the way the backend writes one.
std::string row(const std::vector<std::string>& values) {
  // Values are quoted but not escaped, so a quote inside a value would look like the end of that
  // value. With {"a", ""} the result is ["a",""].
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ",";
    out += "\"" + values[i] + "\"";
  }
  return out + "]";
}

// The order matters: readers give the values these names by position, so CODIGO is the first value
// of a row and ULTIMO_INGRESO the tenth.
const Fields kUser = {
    "CODIGO",         "ID",           "TIPO_ID",         "NOMBRES",       "APELLIDOS", "PASSWORD",
    "PRIMER_INGRESO", "TIPO_USUARIO", "CODIGO_ASOCIADO", "ULTIMO_INGRESO"};
const Fields kDevice = {"ID", "TOKEN", "IMEI", "MODELO", "USUARIO_CODIGO"};

// Ten values in the order of kUser. Only the last one varies, because its length decides whether
// singleRow counts it as a field.
std::vector<std::string> userValues(const std::string& last) {
  return {"55", "1020", "1", "Ana", "Ruiz", "s7x", "1", "1", "A-1", last};
}

TEST(RowList, QuoteEndedRowsInReplyOrder) {
  // The rows are joined with nothing between them, so the reply reads ...,"55"]["2",... and the
  // reader has to find the row boundary by itself.
  Rows r = quoteEndedRows(
      row({"1", "tokA", "imei-a", "Pixel", "55"}) + row({"2", "tokB", "imei-b", "iPhone", "55"}), kDevice);
  ASSERT_EQ(r.count, 2u);
  ASSERT_EQ(r.records.size(), 2u);
  EXPECT_EQ(r.records[0].get("TOKEN"), "tokA");
  EXPECT_EQ(r.records[1].get("ID"), "2");
  EXPECT_EQ(r.records[1].get("USUARIO_CODIGO"), "55");
}

TEST(RowList, QuoteEndedEmptyLastValueStillFindsNextRow) {
  // The first row ends in "", which puts two quotes right before the bracket. A reader that took
  // the first of them for the end of the value would lose its place for the second row.
  Rows r = quoteEndedRows(row({"a", ""}) + row({"b", "x"}), {"k", "v"});
  ASSERT_EQ(r.count, 2u);
  EXPECT_EQ(r.records[0].get("v"), "");
  EXPECT_EQ(r.records[1].get("k"), "b");
  EXPECT_EQ(r.records[1].get("v"), "x");
}

TEST(RowList, FixedTailTakesOneCharacterPerRow) {
  // The last value of each row is a single character here, which is the shape this reader expects.
  // The accented question checks that text of several bytes per letter in the middle does not
  // shift the tail.
  Rows r = fixedTailRows(row({"10", "¿Cómo?", "1"}) + row({"11", "Otra", "0"}), {"id", "texto", "tipo"});
  ASSERT_EQ(r.count, 2u);
  EXPECT_EQ(r.records[0].get("tipo"), "1");
  EXPECT_EQ(r.records[1].get("texto"), "Otra");
  EXPECT_EQ(r.records[1].get("tipo"), "0");
}

TEST(RowList, UnfinishedRowIsDropped) {
  // The second row stops inside its second value, so only the complete first row counts. The other
  // text ends right after the quote that opens the last value, where the one tail character should
  // be.
  std::string reply = row({"1", "a", "b", "c", "d"}) + "[\"2\",\"tok";
  EXPECT_EQ(quoteEndedRows(reply, kDevice).count, 1u);
  EXPECT_EQ(fixedTailRows("[\"a\",\"", {"x", "y"}).count, 0u);
}

// The row index finds the rows the whole read gives, reads each alike, and keeps the asked field.
struct IndexCase {
  const char* name;
  std::string reply;
  Fields fields;
  // Name of the field whose value the index holds for each row; keptValues lists those values in
  // row order.
  std::string kept;
  std::vector<std::string> keptValues;
};

class QuoteEndedIndexTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(QuoteEndedIndexTest, ReadsRowsAsTheWholeReadDoes) {
  const auto& c = GetParam();
  // The whole read serves as the reference, so a change to the row rules in quoteEndedRows has to
  // be matched in the index or this comparison fails.
  const Rows whole = quoteEndedRows(c.reply, c.fields);
  const QuoteEndedIndex index(c.reply, c.fields, c.kept);
  ASSERT_EQ(index.size(), whole.records.size());
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < index.size(); ++i) {
    EXPECT_EQ(index.record(i).values(), whole.records[i].values()) << "row " << i;
    kept.emplace_back(index.kept(i));
  }
  EXPECT_EQ(kept, c.keptValues);
  // One past the last row is a permitted question: it gives a record without fields and an empty
  // kept value. In the no_rows case this is index 0.
  EXPECT_EQ(index.record(index.size()).size(), 0u);
  EXPECT_TRUE(index.kept(index.size()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, QuoteEndedIndexTest,
    ::testing::Values(
        IndexCase{"two_rows",
                  row({"1", "tokA", "imei-a", "Pixel", "55"}) + row({"2", "tokB", "", "iPhone", "56"}),
                  kDevice,
                  "USUARIO_CODIGO",
                  {"55", "56"}},
        IndexCase{"kept_first_field", row({"a", ""}) + row({"b", "x"}), {"k", "v"}, "k", {"a", "b"}},
        IndexCase{"empty_last_value_kept", row({"a", ""}) + row({"b", "x"}), {"k", "v"}, "v", {"", "x"}},
        IndexCase{"unfinished_row_dropped",
                  row({"1", "a", "b", "c", "d"}) + "[\"2\",\"tok",
                  kDevice,
                  "IMEI",
                  {"b"}},
        IndexCase{"nothing_kept", row({"1", "a"}) + row({"2", "b"}), {"k", "v"}, "", {"", ""}},
        IndexCase{"no_rows", "", {"k", "v"}, "k", {}}),
    [](const ::testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

// The single-row and leading-fields readers, over the lengths where their counting rules turn.
struct SingleCase {
  const char* name;
  std::string reply;
  bool single;  // singleRow when true, leadingFields otherwise
  // Number of fields the record must hold, which can be lower than the number of values in the
  // reply: the nine-character date gives 9 although ten values were written.
  std::size_t fields;
  std::string tenth;  // expected ULTIMO_INGRESO, empty when absent
  std::string ninth;  // expected CODIGO_ASOCIADO
};

class SingleRowTest : public ::testing::TestWithParam<SingleCase> {};

TEST_P(SingleRowTest, Fields) {
  const SingleCase& c = GetParam();
  Record rec = c.single ? singleRow(c.reply, kUser) : leadingFields(c.reply, kUser);
  EXPECT_EQ(rec.size(), c.fields);
  // Presence is checked apart from the value, since get() gives an empty text for an absent field
  // as well.
  EXPECT_EQ(rec.has("ULTIMO_INGRESO"), !c.tenth.empty());
  EXPECT_EQ(rec.get("ULTIMO_INGRESO"), c.tenth);
  EXPECT_EQ(rec.get("CODIGO_ASOCIADO"), c.ninth);
  EXPECT_EQ(rec.get("CODIGO"), c.reply.size() > 2 ? "55" : "");
}

std::vector<std::string> withExtra(std::vector<std::string> v, const std::string& extra) {
  v.push_back(extra);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, SingleRowTest,
    ::testing::Values(
        // A last value of ten characters is counted as a field of its own...
        SingleCase{"single_ten_char_last", row(userValues("1990-01-01")), true, 10, "1990-01-01", "A-1"},
        // ...one of nine stays, with its separator, at the end of the field before it.
        SingleCase{"single_nine_char_last", row(userValues("1990-1-01")), true, 9, "", "A-1\",\"1990-1-01"},
        SingleCase{"single_extra_values_ignored",
                   row(withExtra(userValues("1990-01-01"), "2027-01-05 10:00")), true, 10, "1990-01-01",
                   "A-1"},
        // Leading fields: eleven values give the first ten, ten values leave the tenth out.
        SingleCase{"leading_eleven_values", row(withExtra(userValues("2026-12-24"), "x")), false, 10,
                   "2026-12-24", "A-1"},
        SingleCase{"leading_ten_values", row(userValues("2026-12-24")), false, 9, "", "A-1"},
        SingleCase{"empty_reply", "", true, 0, "", ""},
        SingleCase{"empty_reply_leading", "", false, 0, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowList, EmptyRuleCountsBytes) {
  // The text is exactly ten bytes, so it sits on the inclusive limit and one more byte goes over.
  // The accented case has nine characters, but each ñ takes two bytes in UTF-8, which makes
  // fourteen.
  const std::string ten = "[\"1\",\"2\"]x";
  ASSERT_EQ(ten.size(), 10u);
  EXPECT_TRUE(atMost(ten, 10));
  EXPECT_FALSE(atMost(ten + "y", 10));
  // Accented text is counted in bytes, not letters.
  EXPECT_FALSE(atMost("[\"ñññññ\"]", 10));
}

TEST(RowList, UrlUnescape) {
  // After C++ unescaping the input holds a backslash before each slash, as JSON text may write it.
  // Only the backslash goes; slashes that had none stay as they are, as the second case shows.
  EXPECT_EQ(urlUnescape("https:\\/\\/coop.example\\/a\\/b.png"), "https://coop.example/a/b.png");
  EXPECT_EQ(urlUnescape("/start\\/x"), "/start/x");
  EXPECT_EQ(urlUnescape("plain"), "plain");
}

// Whatever arrives, the readers answer without failing.
class HostileReply : public ::testing::TestWithParam<std::string> {};

TEST_P(HostileReply, ReadersNeverFail) {
  const std::string& reply = GetParam();
  Rows quoted = quoteEndedRows(reply, kDevice);
  EXPECT_EQ(quoted.count, quoted.records.size());
  // Broken text has no exact expected result, so these checks are upper bounds: no more rows than
  // bytes, and no more fields than names were given.
  EXPECT_LE(fixedTailRows(reply, {"a", "b", "c"}).count, reply.size());
  EXPECT_LE(singleRow(reply, kUser).size(), kUser.size());
  EXPECT_LE(leadingFields(reply, kUser).size(), kUser.size());
  EXPECT_TRUE(
      json_ligero::leerEstadoGeneral(reply, "<desembolsoDTO>", "WS_CONSULTAR_DEUDORResult", "desembolsoDTO")
          .registros.empty());
  EXPECT_LE(urlUnescape(reply).size(), reply.size());
}

// The texts cover lone delimiters, a start mark with nothing behind it, bytes that are not UTF-8
// and megabytes of one delimiter. The explicit length of 4 is needed because the text holds a zero
// byte, at which a plain literal would end.
INSTANTIATE_TEST_SUITE_P(
    Texts, HostileReply,
    ::testing::Values("", "[", "[\"", "\",\"", "\",\"\",\"\",\"", "]]]]", ">{", "<desembolsoDTO>>{",
                      "<desembolsoDTO>>{\"WS_CONSULTAR_DEUDORResult\":[1,2]}",
                      std::string("\xff\xfe\x00\"", 4), std::string(2 * 1024 * 1024, '"'),
                      std::string(1024 * 1024, '[') + "<desembolsoDTO>>{" + std::string(1024 * 1024, '[')));

// ---- statement replies ----

std::string statement(int records, const std::string& jsonPart, const std::string& tag = "desembolsoDTO") {
  // Writes one tagged element per record and then the JSON directly after the closing R tag. That
  // junction forms the ">{" mark at which the reader starts the JSON, so jsonPart must begin with
  // its brace.
  std::string xml = "<?xml version=\"1.0\"?><R>";
  for (int i = 0; i < records; ++i)
    xml += "<" + tag + "><I_Num_Radic>" + std::to_string(i) + "</I_Num_Radic></" + tag + ">";
  return xml + "</R>" + jsonPart;
}

json_ligero::Estado debtor(const std::string& reply) {
  return json_ligero::leerEstadoGeneral(reply, "<desembolsoDTO>", "WS_CONSULTAR_DEUDORResult",
                                        "desembolsoDTO");
}

TEST(Statement, OneRecordIsAnObject) {
  auto recs = debtor(statement(1, R"({"WS_CONSULTAR_DEUDORResult":{"desembolsoDTO":{"I_Num_Radic":"77"}}})"));
  ASSERT_EQ(recs.registros.size(), 1u);
  EXPECT_EQ(recs.registros[0].campo("I_Num_Radic"), "77");
}

TEST(Statement, SeveralRecordsAreTheFirstArrayEntries) {
  // Three tags against four array entries: the tag count limits the read, so the entry with "4" is
  // left out.
  auto recs = debtor(statement(
      3,
      R"({"WS_CONSULTAR_DEUDORResult":{"desembolsoDTO":[{"I_Num_Radic":"1"},{"I_Num_Radic":"2"},{"I_Num_Radic":"3"},{"I_Num_Radic":"4"}]}})"));
  ASSERT_EQ(recs.registros.size(), 3u);
  EXPECT_EQ(recs.registros[0].campo("I_Num_Radic"), "1");
  EXPECT_EQ(recs.registros[2].campo("I_Num_Radic"), "3");
}

TEST(Statement, JsonStartsAtTheLastMark) {
  // A value of the XML holds ">{" itself; the JSON is still the part after the last one.
  std::string reply = "<R><desembolsoDTO><C_Nombre>a>{b</C_Nombre></desembolsoDTO></R>" +
                      std::string(R"({"WS_CONSULTAR_DEUDORResult":{"desembolsoDTO":{"C_Nombre":"a-b"}}})");
  auto recs = debtor(reply);
  ASSERT_EQ(recs.registros.size(), 1u);
  EXPECT_EQ(recs.registros[0].campo("C_Nombre"), "a-b");
}

TEST(Statement, NoTagNoMarkOrBrokenJsonGiveNothing) {
  // In order: no opening tag in the XML, a space that breaks up the ">{" mark, JSON that ends
  // early, a result that is text instead of an object, and a byte that is invalid in UTF-8.
  EXPECT_TRUE(debtor(R"(<R></R>{"WS_CONSULTAR_DEUDORResult":{"desembolsoDTO":{"I_Num_Radic":"1"}}})")
                  .registros.empty());
  EXPECT_TRUE(debtor("<desembolsoDTO></desembolsoDTO> {\"x\":1}").registros.empty());
  EXPECT_TRUE(debtor(statement(1, R"({"WS_CONSULTAR_DEUDORResult":{"desembolsoDTO":)")).registros.empty());
  EXPECT_TRUE(debtor(statement(1, R"({"WS_CONSULTAR_DEUDORResult":"texto"})")).registros.empty());
  EXPECT_TRUE(debtor(statement(1, "{\"WS_CONSULTAR_DEUDORResult\":{\"desembolsoDTO\":{\"C\":\"\xff\"}}}"))
                  .registros.empty());
}

TEST(Statement, MoreTagsThanEntriesReadsWhatThereIs) {
  // The opposite of the case with more entries than tags: five tags but two entries give two
  // records, so the smaller of the two numbers decides.
  auto recs = debtor(statement(
      5, R"({"WS_CONSULTAR_DEUDORResult":{"desembolsoDTO":[{"I_Num_Radic":"1"},{"I_Num_Radic":"2"}]}})"));
  EXPECT_EQ(recs.registros.size(), 2u);
}

TEST(Statement, TextFieldOfEmptyElementsAndWrongTypes) {
  // An empty element arrives as {} or [] and reads as an empty text, as do null and an absent
  // name. Numbers and booleans become their JSON text, so 4455 gives "4455". Asking an array for a
  // field gives an empty text too.
  json person = json::parse(
      R"({"C_E_Mail":{},"C_Telefono":[],"I_Codigo":4455,"D_Monto":1.5,"C_Sexo":"F","F":true,"N":null})");
  EXPECT_EQ(textField(person, "C_E_Mail"), "");
  EXPECT_EQ(textField(person, "C_Telefono"), "");
  EXPECT_EQ(textField(person, "I_Codigo"), "4455");
  EXPECT_EQ(textField(person, "D_Monto"), "1.5");
  EXPECT_EQ(textField(person, "C_Sexo"), "F");
  EXPECT_EQ(textField(person, "F"), "true");
  EXPECT_EQ(textField(person, "N"), "");
  EXPECT_EQ(textField(person, "absent"), "");
  EXPECT_EQ(textField(json::array(), "x"), "");
}

}  // namespace
}  // namespace velmora::replies
