// The statement readers build only the records and pass over the rest of the JSON part. Whatever
// the part holds, they must give what reading the whole part as one document and picking the
// records from it gives: the movements reader by its own small reader (the first of a repeated
// name counts), the credit reader by the general one (the last counts, numbers keep their kind).
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "datos/json_ligero.hpp"
#include "datos/replies.hpp"

namespace {

using nlohmann::json;
namespace ligero = velmora::json_ligero;

struct WalkCase {
  // Becomes part of the test's name, so googletest needs it to be unique and free of blanks and
  // punctuation.
  const char* name;
  std::string part;  // the JSON part of the reply
  // Also the upper limit on the records taken: with 0, none are taken even if the JSON part holds
  // some.
  int tags;          // record tags in the XML before it
};

// googletest finds this by the argument's type and prints the case's name on a failure instead of
// the raw bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

// Builds a reply the way the readers receive it, XML first and JSON straight after: two tags give
// <R><d>x</d><d>x</d></R> followed by the part.
std::string reply(const WalkCase& c) {
  std::string xml = "<R>";
  for (int i = 0; i < c.tags; ++i) xml += "<d>x</d>";
  return xml + "</R>" + c.part;
}

// ---- the whole-document readings ----

std::vector<json> generalRecords(const WalkCase& c) {
  std::vector<json> out;
  if (c.tags == 0) return out;
  // The last argument turns exceptions off, so a malformed part comes back as a discarded value
  // and counts as having no records.
  json doc = json::parse(c.part, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return out;
  // The library keeps the last of repeated names. RepeatedResult therefore gives the record with
  // a=2 here, while smallRecords() gives the one with a=1.
  auto result = doc.find("R");
  if (result == doc.end() || !result->is_object()) return out;
  auto records = result->find("d");
  if (records == result->end()) return out;
  if (records->is_object()) {
    out.push_back(*records);
  } else if (records->is_array()) {
    for (const json& entry : *records) {
      // The limit counts records taken, not entries looked at. With two tags,
      // EntriesThatAreNoObjects passes over the number, the text, the null and the list and still
      // reaches the object with a=2.
      if (out.size() == static_cast<std::size_t>(c.tags)) break;
      if (entry.is_object()) out.push_back(entry);
    }
  }
  return out;
}

// A record as the movements reader keeps it: its members' kinds and texts in order, objects and
// lists inside it by their kind alone.
std::string recordShape(const ligero::Valor& v) {
  std::string out = "{";
  for (const auto& m : v.miembros) {
    out += m.clave + "=" + std::to_string(static_cast<int>(m.valor.tipo)) + ":" + m.valor.texto + ",";
  }
  return out + "}";
}

// Has to write exactly the same text as the overload above, since the two results are compared as
// strings; a change to the format belongs in both.
std::string recordShape(const ligero::Registro& r) {
  std::string out = "{";
  for (const auto& c : r.campos()) {
    out += std::string(c.clave) + "=" + std::to_string(static_cast<int>(c.tipo)) + ":" +
           std::string(c.texto) + ",";
  }
  return out + "}";
}

// Reads the whole part into a tree and picks the records from it, as the expected value for the
// movements reader. "unread" stands for a part that cannot be read or has no R, "read" for one
// that was read, with or without records.
std::string smallRecords(const WalkCase& c) {
  const auto doc = ligero::leer(c.part);
  if (!doc || !doc->objeto()) return "unread";
  const ligero::Valor* result = doc->buscar("R");
  if (!result) return "unread";
  std::string out = "read";
  // An R that is no object still counts as read, only without records, so ResultIsAList gives
  // plain "read".
  if (c.tags == 0 || !result->objeto()) return out;
  const ligero::Valor* records = result->buscar("d");
  if (!records) return out;
  if (records->objeto()) return out + "|" + recordShape(*records);
  if (records->lista()) {
    int n = 0;
    for (const auto& entry : records->elementos) {
      if (n == c.tags) break;
      if (entry.objeto()) {
        out += "|" + recordShape(entry);
        ++n;
      }
    }
  }
  return out;
}

// A record as the credit reader's fields read it: each name once, by the text of its value, or "-"
// when it holds no value (null, an object or a list).
std::string fieldTexts(const json& record) {
  std::string out = "{";
  // The library's objects iterate in name order by default, which is why the overload below
  // gathers its fields in a std::map: both texts then list the names alike.
  for (const auto& [key, value] : record.items()) {
    const bool held = value.is_string() || value.is_number() || value.is_boolean();
    out += key + "=" + (held ? velmora::replies::text(value) : std::string("-")) + ",";
  }
  return out + "}";
}

std::string fieldTexts(const ligero::Registro& record) {
  std::map<std::string, std::string> named;
  for (const auto& c : record.campos()) {
    const std::string key(c.clave);
    // The value is looked up by name instead of taken from this field, so each copy of a repeated
    // name gives the same result. RepeatedField ends as a=2, matching the general reader.
    const auto value = record.valor(key);
    // campo() turns a field without a value into an empty text, while valor() keeps the two apart;
    // the "-" below depends on that difference.
    EXPECT_EQ(record.campo(key), value.value_or("")) << key;
    named[key] = value ? *value : "-";
  }
  std::string out = "{";
  for (const auto& [key, text] : named) out += key + "=" + text + ",";
  return out + "}";
}

class StatementWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(StatementWalk, CreditReaderGivesTheWholeDocumentRecords) {
  const WalkCase& c = GetParam();
  std::string seen, wanted;
  for (const auto& r : ligero::leerEstadoGeneral(reply(c), "<d>", "R", "d").registros)
    seen += fieldTexts(r) + "|";
  for (const json& r : generalRecords(c)) wanted += fieldTexts(r) + "|";
  EXPECT_EQ(seen, wanted);
}

TEST_P(StatementWalk, MovementsReaderGivesTheWholeDocumentRecords) {
  const WalkCase& c = GetParam();
  const auto estado = ligero::leerEstado(reply(c), "<d>", "R", "d");
  // The outcome goes in front of the records, so a part that could not be read differs from one
  // that was read and held none.
  std::string seen = estado.leido ? "read" : "unread";
  for (const auto& r : estado.registros) seen += "|" + recordShape(r);
  EXPECT_EQ(seen, smallRecords(c));
}

// Wraps the inner text in that many lists: nested(2, "1") gives [[1]].
std::string nested(int depth, const std::string& inner) {
  return std::string(static_cast<std::size_t>(depth), '[') + inner +
         std::string(static_cast<std::size_t>(depth), ']');
}

// Several cases put the trouble outside the records, under X, where a reader that skips could miss
// it. -1E+400 there does not fit a double, so the general parser rejects the whole document and
// the credit reader must give no record either, though the record itself is sound. The two depth
// cases lie on either side of a boundary: 61 lists inside the three enclosing objects make 64
// levels, and 62 make 65.
INSTANTIATE_TEST_SUITE_P(
    Parts, StatementWalk,
    ::testing::Values(
        WalkCase{"OneObject", R"({"R":{"d":{"a":"1","b":{},"c":[]}}})", 1},
        WalkCase{"FirstEntriesOfAList", R"({"R":{"d":[{"a":"1"},{"a":"2"},{"a":"3"}]}})", 2},
        WalkCase{"EntriesThatAreNoObjects", R"({"R":{"d":[1,"x",{"a":"1"},null,[{"a":"9"}],{"a":"2"}]}})", 2},
        WalkCase{"NoTags", R"({"R":{"d":{"a":"1"}}})", 0},
        WalkCase{"RepeatedResult", R"({"R":{"d":{"a":"1"}},"R":{"d":{"a":"2"}}})", 1},
        WalkCase{"RepeatedResultLastNoObject", R"({"R":{"d":{"a":"1"}},"R":"x"})", 1},
        WalkCase{"RepeatedRecordKey", R"({"R":{"d":{"a":"1"},"d":[{"a":"2"},{"a":"3"}]}})", 2},
        WalkCase{"RepeatedField", R"({"R":{"d":{"a":"1","a":"2"}}})", 1},
        WalkCase{"Numbers",
                 R"({"R":{"d":{"a":-0,"b":1.50,"c":12345678901234567890123,"e":1e-400,)"
                 R"("f":18446744073709551615,"g":-9223372036854775808,"h":2.0,"i":-12,"j":0}}})",
                 1},
        WalkCase{"OverflowingNumberInARecord", R"({"R":{"d":{"a":1e999}}})", 1},
        WalkCase{"OverflowingNumberPassedOver", R"({"X":[-1E+400],"R":{"d":{"a":"1"}}})", 1},
        WalkCase{"LongWholeNumberPassedOver",
                 "{\"X\":1" + std::string(400, '0') + ",\"R\":{\"d\":{\"a\":\"1\"}}}", 1},
        WalkCase{
            "TextsAndLiterals",
            R"({"R":{"d":{"a":"q\"\\\/\b\f\n\r\t","b":"\u00e9\ud83d\ude00\u0000","c":true,"e":false,"f":null,)"
            "\"g\":\"Créditos\"}}}",
            1},
        WalkCase{"NestedValuesInARecord", R"({"R":{"d":{"a":{"b":[1,{"c":"x"}],"e":{}},"f":[[],{}]}}})", 1},
        WalkCase{"DeepNestingPassedOver", "{\"X\":" + nested(100, "1") + ",\"R\":{\"d\":{\"a\":\"1\"}}}", 1},
        WalkCase{"DeepNestingInARecord", "{\"R\":{\"d\":{\"a\":" + nested(100, "\"x\"") + "}}}", 1},
        WalkCase{"NestingAtTheReadersDepth", "{\"R\":{\"d\":{\"a\":" + nested(61, "1") + "}}}", 1},
        WalkCase{"NestingPastTheReadersDepth", "{\"R\":{\"d\":{\"a\":" + nested(62, "1") + "}}}", 1},
        WalkCase{"BlanksEverywhere", "{ \"R\" :\n{ \"d\" : [ { \"a\" : \"1\" } , { } ]\t} } \r\n", 2},
        WalkCase{"TrailingBytes", R"({"R":{"d":{"a":"1"}}} x)", 1},
        WalkCase{"CutShort", R"({"R":{"d":[{"a":"1"},)", 1},
        WalkCase{"LoneSurrogatePassedOver", R"({"X":"\udc00","R":{"d":{"a":"1"}}})", 1},
        WalkCase{"BadEscapePassedOver", R"({"X":"\q","R":{"d":{"a":"1"}}})", 1},
        WalkCase{"ControlCharacterPassedOver", "{\"X\":\"a\tb\",\"R\":{\"d\":{\"a\":\"1\"}}}", 1},
        WalkCase{"InvalidUtf8InAName", "{\"\xe0\x80\xaf\":1,\"R\":{\"d\":{\"a\":\"1\"}}}", 1},
        WalkCase{"BadNumberPassedOver", R"({"X":01,"R":{"d":{"a":"1"}}})", 1},
        WalkCase{"BadLiteralPassedOver", R"({"X":nul,"R":{"d":{"a":"1"}}})", 1},
        WalkCase{"ResultIsAList", R"({"R":[{"d":{"a":"1"}}]})", 1},
        WalkCase{"RecordsAreAText", R"({"R":{"d":"x"}})", 1},
        WalkCase{"NoRecordKey", R"({"R":{"e":{"a":"1"}}})", 1},
        WalkCase{"NoResult", R"({"Q":{"d":{"a":"1"}}})", 1}, WalkCase{"EmptyObject", "{}", 1}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

}  // namespace
