// The member services' queries of the stand-in: the demo data they answer, in the row-list format
// to the byte, the keys they insist on, and what their writes keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/backend/backend_fixture.hpp"
#include "tests/backend/readers.hpp"

namespace velmora::backend {
namespace {

using testing::BackendFixture;
using testing::http;
using testing::read_quote_ended;

// Reads go to the first path and writes to the second. Dato0 picks the operation within a path, so
// one number means two things: 11 lists a survey question's answers on the first and records the
// rating on the second.
constexpr const char* kConsulta = "/Tesmarol/consulta.php";
constexpr const char* kInsert = "/Tesmarol/insert_delete.php";

class BackendServices : public BackendFixture {};

// One query and the shape its reply must have: the form posted, the fields that make up a row when
// the body is split, and the rows that result.
struct QueryCase {
  std::string name;
  std::vector<FormField> form;
  std::size_t fields, rows;
  std::string starts;  // the reply's first bytes
};

class BackendServiceQueries : public BackendFixture, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(BackendServiceQueries, AnswerTheDemoDataAsRowLists) {
  const auto reply = form(kConsulta, GetParam().form);
  ASSERT_EQ(reply.status, 200);
  // rfind from position 0 can match only there, so this is a prefix test. The empty prefix of
  // InboxOfSomeoneWithout matches whatever the body is, which leaves the row count to decide that
  // case.
  EXPECT_EQ(reply.body.rfind(GetParam().starts, 0), 0u) << reply.body.substr(0, 120);
  EXPECT_EQ(read_quote_ended(reply.body, GetParam().fields).size(), GetParam().rows);
  // The first closing bracket must be followed at once by the next row. With no rows both searches
  // give npos and still agree, but a reply of exactly one row would fail, so each case needs none
  // or at least two.
  EXPECT_EQ(reply.body.find("]["), reply.body.find("]"));  // rows back to back, nothing between
  for (const auto& line : log_lines()) EXPECT_FALSE(line.contains("deviation")) << line.dump();
}
INSTANTIATE_TEST_SUITE_P(
    Queries, BackendServiceQueries,
    ::testing::Values(
        QueryCase{"Cities", {{"Dato0", "3"}}, 3, 9, R"(["5001","MEDELLÍN","5"]["5088","BELLO","5"])"},
        QueryCase{"Departments", {{"Dato0", "5"}}, 2, 7, R"(["5","ANTIOQUIA"]["11","BOGOTÁ D.C."])"},
        QueryCase{"Surveys", {{"Dato0", "6"}}, 3, 2, R"(["1","Satisfacción con la atención","1"]["2",)"},
        QueryCase{"Inbox",
                  {{"Dato0", "7"}, {"Dato1", "10234"}},
                  5,
                  12,
                  R"(["3","Notificacion Lumatra","Tu crédito)"},
        QueryCase{"InboxOfSomeoneWithout", {{"Dato0", "7"}, {"Dato1", "10587"}}, 5, 0, ""},
        QueryCase{"Branches",
                  {{"Dato0", "8"}},
                  10,
                  11,
                  R"(["1","Sede Principal Medellín","Calle 50 # 46-36 Piso 3")"},
        QueryCase{"Agreements", {{"Dato0", "9"}}, 9, 6, R"(["1","Óptica Visión Clara")"},
        QueryCase{"Questions",
                  {{"Dato0", "10"}, {"Dato1", "2"}},
                  3,
                  4,
                  R"(["5","¿Con qué frecuencia usa la app?","2"])"},
        QueryCase{
            "Answers", {{"Dato0", "11"}, {"Dato1", "3"}}, 3, 4, R"(["9","Sí, con seguridad","3"]["10",)"}),
    [](const auto& info) { return info.param.name; });

// size() counts bytes, so an accented letter in UTF-8 adds two. An empty inbox leaves longest at 0
// and fails as well.
TEST_F(BackendServices, TheInboxHoldsANoticeLongerThan240Bytes) {
  const auto rows = read_quote_ended(form(kConsulta, {{"Dato0", "7"}, {"Dato1", "10234"}}).body, 5);
  std::size_t longest = 0;
  for (const auto& r : rows) longest = std::max(longest, r[2].size());
  EXPECT_GT(longest, 240u);
}

TEST_F(BackendServices, AgreementAddressesAreThisServersPagesWithEscapedSlashes) {
  const auto body = form(kConsulta, {{"Dato0", "9"}}).body;
  // The C++ literal's double backslash is one in the body, where each slash of the address arrives
  // as \/. The search starts at the path, so the host and port are not compared.
  EXPECT_NE(body.find("\\/pages\\/convenio-optica\",\"1\",\"5001\"]"), std::string::npos)
      << body.substr(0, 300);
  const auto served = http("GET", url("/pages/convenio-optica"));
  EXPECT_EQ(served.status, 200);
  EXPECT_NE(served.body.find("Óptica Visión Clara"), std::string::npos);
}

// Joins offices to cities by hand: field 7 of an office is a city id, and field 2 of that city its
// department. An office in 5001 finds MEDELLÍN and so marks department 5. Department 25 must stay
// unmarked, and at least one office must name a city that is not listed.
TEST_F(BackendServices, ADepartmentWithoutOfficesAndAnOfficeWithoutCity) {
  const auto cities = read_quote_ended(form(kConsulta, {{"Dato0", "3"}}).body, 3);
  const auto offices = read_quote_ended(form(kConsulta, {{"Dato0", "8"}}).body, 10);
  std::set<std::string> cityIds, depsWithOffices;
  for (const auto& c : cities) cityIds.insert(c[0]);
  bool orphan = false;
  for (const auto& o : offices) {
    if (!cityIds.count(o[7])) orphan = true;
    for (const auto& c : cities)
      if (c[0] == o[7]) depsWithOffices.insert(c[2]);
  }
  EXPECT_TRUE(orphan);
  EXPECT_FALSE(depsWithOffices.count("25"));
}

TEST_F(BackendServices, TheRatingIsNullUntilRecordedAndRecordedOnce) {
  EXPECT_EQ(form(kConsulta, {{"Dato0", "14"}, {"Dato1", "10234"}}).body, "null");
  EXPECT_EQ(form(kInsert, {{"Dato0", "11"}, {"Dato1", "10234"}}).body, "ok");
  EXPECT_EQ(form(kInsert, {{"Dato0", "11"}, {"Dato1", "10234"}}).body, "ok");
  const auto rated = form(kConsulta, {{"Dato0", "14"}, {"Dato1", "10234"}}).body;
  EXPECT_NE(rated, "null");
  EXPECT_FALSE(rated.empty());
  auto lines = log_lines();
  EXPECT_EQ(lines[1]["result"]["recorded"], true);
  EXPECT_EQ(lines[2]["result"]["recorded"], false);
}

TEST_F(BackendServices, ADeletedNoticeLeavesTheInbox) {
  const auto before = read_quote_ended(form(kConsulta, {{"Dato0", "7"}, {"Dato1", "10234"}}).body, 5);
  // The id comes from the first row read, not from a fixed number. Once it is deleted the second
  // row must move up to the front, and the demo inbox of 12 leaves 11.
  EXPECT_EQ(form(kInsert, {{"Dato0", "5"}, {"Dato1", before[0][0]}}).body, "ok");
  const auto after = read_quote_ended(form(kConsulta, {{"Dato0", "7"}, {"Dato1", "10234"}}).body, 5);
  ASSERT_EQ(after.size(), before.size() - 1);
  EXPECT_EQ(after[0][0], before[1][0]);
}

TEST_F(BackendServices, AnAnswerIsStoredWithItsMemberAndDate) {
  EXPECT_EQ(
      form(kInsert, {{"Dato0", "13"}, {"Dato1", "3"}, {"Dato2", "10234"}, {"Dato3", "2026-12-26"}}).body,
      "ok");
  auto lines = log_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["result"]["answer"], "3");
  EXPECT_FALSE(lines[0].contains("deviation"));
}

// The body is posted as written instead of being built from fields, so a case controls the order
// of the keys and which are left out.
struct KeyCase {
  std::string name, path, body;
  bool refused;  // 400; otherwise answered but logged as a deviation
};
class BackendServiceKeys : public BackendFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BackendServiceKeys, RequestsAreCheckedForTheirKeys) {
  const auto reply = post(GetParam().path, GetParam().body);
  auto lines = log_lines();
  // A refused request is logged too, so one line is expected on both branches.
  ASSERT_EQ(lines.size(), 1u);
  if (GetParam().refused) {
    EXPECT_EQ(reply.status, 400);
  } else {
    EXPECT_TRUE(lines[0].contains("deviation")) << lines[0].dump();
  }
}
// A missing key is refused, while an extra key or a changed order is tolerated and noted.
// RatingKeysSwapped sends the same two keys as the rating query, only in the other order.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BackendServiceKeys,
    ::testing::Values(KeyCase{"InboxWithoutMember", kConsulta, "&Dato0=7", true},
                      KeyCase{"AnswerWithoutDate", kInsert, "&Dato0=13&Dato1=3&Dato2=10234", true},
                      KeyCase{"SurveysWithAnExtraKey", kConsulta, "&Dato0=6&Dato1=1", false},
                      KeyCase{"RatingKeysSwapped", kConsulta, "&Dato1=10234&Dato0=14", false},
                      KeyCase{"DeleteWithAnExtraKey", kInsert, "&Dato0=5&Dato1=3&Dato2=x", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmora::backend
