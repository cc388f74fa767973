// What the backend keeps is bounded: a value as long as its column holds is stored, one character
// more is refused with 400 before anything of the request is written; impossible amounts and days
// get the refusal the app reads; the request log's line stays small whatever the body.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/backend/backend_fixture.hpp"

namespace velmora::backend {
namespace {

using testing::BackendFixture;

// `n` characters of two bytes each, so that a bound counted in bytes shows.
std::string text_of(std::size_t n) {
  // `text_of(1000)` is 1000 characters but 2000 bytes in UTF-8. A bound of 1000 counted in bytes
  // would refuse it, and the half of the test that expects it to be stored would fail.
  std::string s;
  // Appended as a string because the letter does not fit in one `char`, which rules out the
  // `std::string(n, c)` constructor.
  for (std::size_t i = 0; i < n; ++i) s += "ñ";
  return s;
}

// One bounded column: where to send the value, how to build a body around it and where the stored
// record shows up. Everything `fields` puts beside the value must be acceptable, since the same
// body is expected to succeed once the value fits.
struct Bound {
  const char* name;
  std::string path;
  // Also looked for in the logged error, as "at most 1000" for a size of 1000.
  std::size_t size;  // characters the column holds
  // The body with the bounded value `value` in its place.
  std::function<std::vector<FormField>(const std::string& value)> fields;
  // A key of the JSON object that `state()` returns; its list must grow by one for each record
  // kept.
  const char* state;  // the control state's list that gets the record
};
// Keeps GoogleTest from printing the raw bytes of the struct, which it does for types it cannot
// print.
void PrintTo(const Bound& c, std::ostream* os) { *os << c.name; }

// Position decides the key: `{"10", date, v, "10234"}` becomes `Dato0=10`, `Dato1=date`,
// `Dato2=v`, `Dato3=10234`. A value inserted in the middle therefore renames all those after it,
// and the first must be the record number.
std::vector<FormField> numbered(std::vector<std::string> values) {
  std::vector<FormField> f;
  for (std::size_t i = 0; i < values.size(); ++i) f.push_back({"Dato" + std::to_string(i), values[i]});
  return f;
}

// A complete quota-use request whose signature matches `Bound::fields`, so it is passed there
// directly. `valor` must stay third, because `use_of` overwrites it by index. The key spelling
// `observcion` is part of the request and has to be kept.
std::vector<FormField> quota_use(const std::string& observation) {
  return {{"documento", "43512876"},
          {"linea", "21"},
          {"valor", "1000"},
          {"directo", "6"},
          {"observcion", observation},
          {"observcion2", " "},
          {"periodo", ""},
          {"universidad", ""},
          {"programa", ""},
          {"semestre", ""}};
}

// Runs one test for each `Bound`; the parameter also tells `stored()` which list to count.
class StoredFieldBounds : public BackendFixture, public ::testing::WithParamInterface<Bound> {
 protected:
  // Fetches the state anew on each call. The test compares counts with an earlier one, not with
  // fixed numbers, so a list that already has records works too.
  std::size_t stored() { return state()[GetParam().state].size(); }
};

// Both halves are needed. The second sends the same body one character shorter and succeeds, which
// shows that the first was refused for its length and not for another field.
TEST_P(StoredFieldBounds, OneCharacterOverTheColumnIsRefusedBeforeAnythingIsWritten) {
  const Bound& c = GetParam();
  const std::size_t before = stored();
  // For a column of 45 this sends 46 characters, the smallest value that has to be refused.
  const auto refused = form(c.path, c.fields(text_of(c.size + 1)));
  EXPECT_EQ(refused.status, 400) << refused.body;
  const auto lines = log_lines();
  ASSERT_FALSE(lines.empty());
  // `value("error", "")` yields an empty text when the line has no error, so the check fails with
  // the dump instead of throwing.
  EXPECT_NE(std::string(lines.back().value("error", "")).find("at most " + std::to_string(c.size)),
            std::string::npos)
      << lines.back().dump().substr(0, 400);
  // Must come before the accepted request, which adds a record and would hide one left behind by
  // the refusal.
  EXPECT_EQ(stored(), before);

  const auto kept = form(c.path, c.fields(text_of(c.size)));
  EXPECT_EQ(kept.status, 200) << kept.body;
  EXPECT_EQ(stored(), before + 1);
}

// Each case puts the long value in one column and ordinary values in the rest. Most go to the same
// script and differ by `Dato0`, so the record number at the front of each list picks the column
// under test.
INSTANTIATE_TEST_SUITE_P(
    Columns, StoredFieldBounds,
    ::testing::Values(
        Bound{"QuotaUseObservation", "/Tesmarol/ConsultaOperacion.php", 1000, quota_use, "quota_uses"},
        Bound{"PendingRequestDescription", "/Tesmarol/insert_delete.php", 1000,
              [](const std::string& v) {
                // `v` is the fifth value and so travels as `Dato4`, between the period and the
                // member's code.
                return numbered({"3", "2027-01-05 9:7:3", "88120", "2027-1", v, "10234", "En espera"});
              },
              "quota_requests"},
        Bound{"InboxNoticeText", "/Tesmarol/insert_delete.php", 4000,
              [](const std::string& v) {
                return numbered({"4", "Aviso", v, "2027-01-05", "10234"});
              },
              "notices"},
        Bound{"AppUserNames", "/Tesmarol/insert_delete.php", 100,
              [](const std::string& v) {
                // The 64 letters stand in `Dato6` and must not be confused with the bounded value,
                // which is the name in `Dato4`.
                return numbered({"1", "20001", "5550001", "1", v, "Ruiz", std::string(64, 'a'), "0", "1",
                                 "20001", "2027-1-5"});
              },
              "app_users"},
        Bound{"DeviceToken", "/Tesmarol/insert_delete.php", 512,
              [](const std::string& v) {
                return numbered({"2", v, "SIM-1", "Phone", "10234"});
              },
              "devices"},
        Bound{"PersonalDataAddress", "/Tesmarol/insert_delete.php", 200,
              [](const std::string& v) {
                // This record uses named keys after `Dato0`. The address under test goes in the
                // key called `date`, and the actual date in `fecha`.
                return std::vector<FormField>{
                    {"Dato0", "8"}, {"email", "a@b.co"}, {"phone", "3001234567"}, {"city", "Medellín"},
                    {"date", v},    {"codigo", "10234"}, {"fecha", "2027-01-05"}};
              },
              "data_updates"},
        Bound{"EventKind", "/Tesmarol/insert_delete.php", 45,
              [](const std::string& v) {
                return numbered({"9", "2027-01-05 9:7:3", "-75.5", "6.2", v, "10234"});
              },
              "events"},
        Bound{"VisitSection", "/Tesmarol/insert_delete.php", 100,
              [](const std::string& v) {
                return numbered({"10", "2027-01-05 9:7:3", v, "10234"});
              },
              "visits"},
        Bound{"PushModel", "/Tesmarol/send_notification.php", 100,
              [](const std::string& v) {
                // Identified by its path alone: the keys start at `Dato1`, so `numbered` cannot
                // build this body.
                return std::vector<FormField>{{"Dato1", "token-1"}, {"Dato2", "1"}, {"Dato3", v}};
              },
              "pushes"},
        Bound{"MailText", "/Lumatra_Tesmarol/EnviarEmail.php", 4000,
              [](const std::string& v) {
                // The bound is 4000, the same as for the text of an inbox notice above.
                return std::vector<FormField>{{"email", "certificados@velmora.coop"}, {"mensaje", v}};
              },
              "mailbox"}),
    [](const auto& info) { return std::string(info.param.name); });

// Kept apart from the table because this request is JSON, not a form, and so cannot be expressed
// as a list of `FormField`.
TEST_F(BackendFixture, AnOpeningReportWithAnOverlongDeviceIdIsRefused) {
  const auto send = [&](std::size_t n) {
    // The raw string is split around the id: for n = 2 the body is
    // `{"request":{"application":"A","hwid":"hh"}}`.
    return testing::http("POST", url("/json/1.3/applicationOpen"),
                         R"({"request":{"application":"A","hwid":")" + std::string(n, 'h') + R"("}})",
                         {"Content-Type: application/json", "Accept-Language: en-US"});
  };
  // 201 is one over the limit and goes first, so the count of 0 that follows shows the refused
  // report left nothing; 200 is then stored as the only one.
  EXPECT_EQ(send(201).status, 400);
  EXPECT_EQ(state()["app_opens"].size(), 0u);
  EXPECT_EQ(send(200).status, 200);
  EXPECT_EQ(state()["app_opens"].size(), 1u);
}

// ---- impossible amounts and days ----

struct Impossible {
  // A well-formed request whose amount or day cannot exist. It has no status field because every
  // case expects 200, with the refusal in the reply's text.
  const char* name;
  std::string path;
  std::vector<FormField> fields;
  std::string reply_has;  // the refusal as the app reads it
};
void PrintTo(const Impossible& c, std::ostream* os) { *os << c.name; }

// Shares nothing between cases but the checks; receipts, dates and quota uses all go through the
// same test.
class ImpossibleValues : public BackendFixture, public ::testing::WithParamInterface<Impossible> {};

// The status cannot tell refusal from success here, so the test relies on the reply's text, then
// on the stored uses, then on the balance read back through the quota search.
TEST_P(ImpossibleValues, AreRefusedAsTheAppReadsARefusal) {
  const Impossible& c = GetParam();
  const auto reply = form(c.path, c.fields);
  EXPECT_EQ(reply.status, 200);
  EXPECT_NE(reply.body.find(c.reply_has), std::string::npos) << reply.body;
  // `codbarras` appears in the reply of a receipt that was issued, so finding it would mean one
  // was made out despite the refusal.
  EXPECT_EQ(reply.body.find("codbarras"), std::string::npos) << reply.body;
  const auto s = state();
  // A refused use may still be recorded; what must not appear is one marked `SUCCESS`.
  for (const auto& use : s["quota_uses"]) EXPECT_NE(use["resultado"], "SUCCESS");
  // The line keeps all it had.
  const auto lines = nlohmann::json::parse(
      form("/Tesmarol/index.php",
           {{"QUERY", "app/quota/searchQuota"}, {"id", "43512876"}, {"linea", "Consumo"}})
          .body)["resultQuota"]["infoProducto"];
  // The balance comes as text, so it is compared with a string. A use that had been charged would
  // have lowered it.
  EXPECT_EQ(lines[0]["Saldo"], "500000");
}

// The leading fields common to the credit scripts, in the order those scripts expect.
const std::vector<FormField> kCredit = {{"id", "43512876"}, {"radicado", "2023010456"}, {"destino", "1"}};

// Works on a copy, so `kCredit` stays as it is for the next case. The extra fields go after
// `destino`, as in `id, radicado, destino, pago, cuotas`; another order would be a deviation.
std::vector<FormField> credit_with(std::vector<FormField> extra) {
  auto f = kCredit;
  for (auto& e : extra) f.push_back(std::move(e));
  return f;
}

std::vector<FormField> use_of(const char* valor) {
  auto f = quota_use("Movimiento de Consumo del cupo Consumo Libre Inversión, con destino 6");
  // Index 2 is `valor` in the list that `quota_use` builds.
  f[2].value = valor;
  return f;
}

// The expected text depends on the script: an empty, self-closed `generaRecibo` element (its `>`
// escaped) for receipts, `-1,00` for due dates and `Valor no valido` for quota uses. `$000` counts
// as zero and not as malformed text. The due dates have the right shape, day-month-year, and fail
// only on the calendar: 2027 is not a leap year and 13 is no month. A date of the wrong shape gets
// a 400 instead.
INSTANTIATE_TEST_SUITE_P(
    Values, ImpossibleValues,
    ::testing::Values(
        Impossible{"CreditReceiptOfNothing", "/Tesmarol/ReciboPagoRecibos.php",
                   credit_with({{"pago", "0"}, {"cuotas", "nil"}}), "generaRecibo/&gt;"},
        Impossible{"CreditReceiptOfNothingShown", "/Tesmarol/ReciboPagoRecibos.php",
                   credit_with({{"pago", "$000"}, {"cuotas", "nil"}}), "generaRecibo/&gt;"},
        Impossible{"CreditReceiptOnNoDay", "/Tesmarol/ReciboPagoRecibos.php",
                   credit_with({{"pago", "996600"}, {"cuotas", "nil"}, {"fecha", "2027-2-30"}}),
                   "generaRecibo/&gt;"},
        Impossible{"ContributionReceiptOfNothing",
                   "/Tesmarol/ReciboPagoAportesRecibo.php",
                   {{"id", "43512876"}, {"radicado", "310871"}, {"pago", "0"}, {"fecha", "0"}},
                   "generaRecibo/&gt;"},
        Impossible{"QuotaUseOfNothing", "/Tesmarol/ConsultaOperacion.php", use_of("0"), "Valor no valido"},
        Impossible{"QuotaUseOfZeros", "/Tesmarol/ConsultaOperacion.php", use_of("000"), "Valor no valido"},
        Impossible{"DueOnTheThirtyFirstOfFebruary", "/Tesmarol/ReciboPagoFecha.php",
                   credit_with({{"fecha", "31-02-2027"}}), "-1,00"},
        Impossible{"DueOnTheTwentyNinthOfFebruaryOfACommonYear", "/Tesmarol/ReciboPagoFecha.php",
                   credit_with({{"fecha", "29-02-2027"}}), "-1,00"},
        Impossible{"DueOnNinetyNines", "/Tesmarol/ReciboPagoFecha.php",
                   credit_with({{"fecha", "99-99-9999"}}), "-1,00"},
        Impossible{"DueOnZeros", "/Tesmarol/ReciboPagoFecha.php", credit_with({{"fecha", "00-00-0000"}}),
                   "-1,00"},
        Impossible{"DueInMonthThirteen", "/Tesmarol/ReciboPagoFecha.php",
                   credit_with({{"fecha", "15-13-2027"}}), "-1,00"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the 2027 case: 2028 is divisible by 4 and is no century year, so a check that
// refused every 29 February would fail here.
TEST_F(BackendFixture, TheTwentyNinthOfFebruaryOfALeapYearIsADay) {
  const auto reply = form("/Tesmarol/ReciboPagoFecha.php", credit_with({{"fecha", "29-02-2028"}}));
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body.find("-1,00"), std::string::npos) << reply.body;
}

// ---- the request log ----

struct HugeBody {
  // A body meant to swell the log line, by the number of its pairs, the length of its values or
  // the length of its keys.
  const char* name;
  std::string body;
};
void PrintTo(const HugeBody& c, std::ostream* os) { *os << c.name; }

class LogLineBound : public BackendFixture, public ::testing::WithParamInterface<HugeBody> {};

// The reply's status is left unchecked, because the bound has to hold for answered and refused
// requests alike.
TEST_P(LogLineBound, OneRequestWritesOneSmallLine) {
  post("/Tesmarol/consulta.php", GetParam().body);
  const auto bytes = std::filesystem::file_size(dir_ / "requests.jsonl");
  // 65,536 bytes for the line and one for its newline. The size is that of the whole file, which
  // equals the line's because exactly one line is required below.
  EXPECT_LE(bytes, 64u * 1024 + 1);
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 1u);
  // A line simply cut at the limit would no longer parse and would arrive here as discarded, so
  // the shortening has to leave valid JSON.
  ASSERT_FALSE(lines[0].is_discarded());
  EXPECT_EQ(lines[0]["path"], "/Tesmarol/consulta.php");
  EXPECT_TRUE(lines[0].contains("status"));
}

// Starts with a valid query, then adds `n` pairs: `&k0=v&k1=v...` when distinct, `&k=v&k=v...`
// otherwise. The body thus holds n + 2 pairs.
std::string many_pairs(std::size_t n, bool distinct) {
  std::string body = "&Dato0=1&Dato1=10234";
  for (std::size_t i = 0; i < n; ++i) body += "&k" + (distinct ? std::to_string(i) : std::string()) + "=v";
  return body;
}

// In the last case `substr(8)` drops the eight characters of `&Dato0=1`, so that `&Dato0=77` takes
// their place and the huge body meets an unknown query.
INSTANTIATE_TEST_SUITE_P(
    Bodies, LogLineBound,
    ::testing::Values(HugeBody{"TwoHundredThousandDistinctPairs", many_pairs(200000, true)},
                      HugeBody{"TwoHundredThousandRepeatedPairs", many_pairs(200000, false)},
                      HugeBody{"ThousandLongValues",
                               [] {
                                 std::string body = "&Dato0=1&Dato1=10234";
                                 // 1000 values of 4000 characters make about 4 MB from few pairs,
                                 // so limiting the number of pairs alone would not be enough.
                                 for (int i = 0; i < 1000; ++i)
                                   body += "&k" + std::to_string(i) + "=" + std::string(4000, 'x');
                                 return body;
                               }()},
                      HugeBody{"ThousandLongKeys",
                               [] {
                                 std::string body = "&Dato0=1&Dato1=10234";
                                 // The number follows the 4000 letters, so the keys differ only at
                                 // their very end and look alike once shortened.
                                 for (int i = 0; i < 1000; ++i)
                                   body += "&" + std::string(4000, 'k') + std::to_string(i) + "=v";
                                 return body;
                               }()},
                      HugeBody{"UnknownQueryWithManyPairs",
                               "&Dato0=77" + many_pairs(200000, true).substr(8)}),
    [](const auto& info) { return std::string(info.param.name); });

// The logged form may be shortened, so the total is logged separately: 1000 added pairs and the
// two of the query make 1002.
TEST_F(BackendFixture, ALoggedFormSaysHowManyPairsCame) {
  post("/Tesmarol/consulta.php", many_pairs(1000, true));
  const auto line = log_lines().at(0);
  EXPECT_EQ(line["form_pairs"], 1002);
  // The form is logged as an array of key and value pairs in the order they came, which an object
  // would not keep, nor would it keep repeated keys. Two strings in braces make a JSON array here,
  // not an object.
  EXPECT_EQ(line["form"][0], (nlohmann::json{"Dato0", "1"}));
  EXPECT_EQ(line["form"][1], (nlohmann::json{"Dato1", "10234"}));
}

}  // namespace
}  // namespace velmora::backend
