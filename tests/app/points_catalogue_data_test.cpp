/*
 * Checks the helpers that turn the text of a query reply into rows, picker options and picture
 * file names, called directly without a running app. The reader either gives a list of JSON
 * objects or gives nothing and logs one line, and the lookup and the option list then work on such
 * rows. IDs may arrive as numbers or as text, so they are compared as text. The log is captured in
 * the reader's tests so that they can also check that the reply itself is not written there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pantallas/catalogo_datos.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"

namespace {

namespace points = velmora::points;
using nlohmann::json;

// Collects the log lines of one test. The sink holds a pointer to the fixture, so TearDown must
// take it out before the fixture goes, or a later log line would write into a dead vector.
class QuietLog : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  void TearDown() override { engine::setLogSink(nullptr); }
  std::vector<std::string> lines;
};

// One reply and the IDs expected from it. An empty list is a readable reply without rows, which is
// not the same as no list.
struct RowsCase {
  const char* name;
  std::string reply;
  std::optional<std::vector<std::string>> ids;  // IDs as text, in order; none: not readable
};

class PointsQueryRows : public QuietLog, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(PointsQueryRows, ListsOfObjectsWhateverTheTypes) {
  const auto& c = GetParam();
  const auto rows = points::filas(c.reply, "ciudades");
  // Stopping here when the two disagree also makes the `*c.ids` at the end valid: once the rows
  // are there, the expected IDs are too.
  ASSERT_EQ(rows.has_value(), c.ids.has_value());
  if (!rows) {
    ASSERT_EQ(lines.size(), 1u);
    // The first eight characters, such as "<html>Wa", stand for the reply. The empty reply is left
    // out because an empty text is found in any line and would fail the check.
    if (!c.reply.empty()) {
      EXPECT_EQ(lines[0].find(c.reply.substr(0, 8)), std::string::npos) << "never the reply: " << lines[0];
    }
    return;
  }
  std::vector<std::string> ids;
  // jsonField gives text for both kinds of ID: the number 2.0 reads as "2", and a missing ID as an
  // empty text.
  for (const auto& r : *rows) ids.push_back(engine::jsonField(r, "ID"));
  EXPECT_EQ(ids, *c.ids);
}

// Elements that are not objects are dropped without failing the list. In OtherElementsSkipped the
// 3, the text, the null and the inner array go, and the 9 inside that array is not searched for,
// which leaves "2".
INSTANTIATE_TEST_SUITE_P(
    Replies, PointsQueryRows,
    ::testing::Values(
        RowsCase{"NumbersAndTexts", R"([{"ID":1,"NOMBRE":"Medellín"},{"ID":"MED-01","NOMBRE":"Centro"}])",
                 std::vector<std::string>{"1", "MED-01"}},
        RowsCase{"Empty", "[]", std::vector<std::string>{}},
        RowsCase{"SingleObjectIsAListOfOne", R"({"ID":7,"NOMBRE":"Navidad"})", std::vector<std::string>{"7"}},
        RowsCase{"OtherElementsSkipped", R"([3,"x",null,{"ID":2.0},[{"ID":9}]])",
                 std::vector<std::string>{"2"}},
        RowsCase{"MissingId", R"([{"NOMBRE":"Sin id"}])", std::vector<std::string>{""}},
        RowsCase{"NotJson", "<html>Warning</html>", std::nullopt}, RowsCase{"EmptyText", "", std::nullopt},
        RowsCase{"NumberNotList", "42", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The number 7 is found by "7" but not by "07", so the comparison is on the text and not on the
// value. The options start with the prompt, whose id is false, and keep the type of each ID: 7
// stays a number and "12" stays text.
TEST(PointsQueryRowsMatch, IdsCompareAsText) {
  const std::vector<json> rows{{{"ID", 7}, {"NOMBRE", "Navidad"}}, {{"ID", "12"}, {"NOMBRE", "Hogar"}}};
  ASSERT_NE(points::buscar(rows, "7"), nullptr);
  EXPECT_EQ(engine::jsonField(*points::buscar(rows, "7"), "NOMBRE"), "Navidad");
  EXPECT_EQ(engine::jsonField(*points::buscar(rows, "12"), "NOMBRE"), "Hogar");
  EXPECT_EQ(points::buscar(rows, "07"), nullptr);
  EXPECT_EQ(points::opciones(rows, "Selecciona la ciudad", "NOMBRE"),
            json::parse(R"([{"nombre":"Selecciona la ciudad","id":false},{"nombre":"Navidad","id":7},)"
                        R"({"nombre":"Hogar","id":"12"}])"));
}

struct PictureCase {
  const char* name;
  json row;
  std::optional<std::string> file;
};

class PointsPictureFiles : public ::testing::TestWithParam<PictureCase> {};

// The file name is made of the prefix, the ID and ".png"; the path in IMAGEN decides only whether
// there is a file at all. ID "12" with Imagenes/Catalogo/seccion_12.png gives
// seccionCatalogo12.png.
TEST_P(PointsPictureFiles, OnlyPlainIdsAndPathsUnderTheBase) {
  EXPECT_EQ(points::archivoImagen("seccionCatalogo", GetParam().row), GetParam().file);
}

// The ID becomes part of a file name, so a slash or a point rules it out: 12.5 fails on its point.
// A colon is refused in the first part of the path, where it would read as a scheme, and accepted
// after a folder.
INSTANTIATE_TEST_SUITE_P(
    Rows, PointsPictureFiles,
    ::testing::Values(
        PictureCase{"TextId",
                    {{"ID", "12"}, {"IMAGEN", "Imagenes/Catalogo/seccion_12.png"}},
                    "seccionCatalogo12.png"},
        PictureCase{"NumberId", {{"ID", 305}, {"IMAGEN", "Imagenes/a.png"}}, "seccionCatalogo305.png"},
        PictureCase{"IdWithDashAndUnderscore",
                    {{"ID", "MED-01_b"}, {"IMAGEN", "a.png"}},
                    "seccionCatalogoMED-01_b.png"},
        PictureCase{"IdWithSlash", {{"ID", "../db"}, {"IMAGEN", "a.png"}}, std::nullopt},
        PictureCase{"IdWithPoint", {{"ID", 12.5}, {"IMAGEN", "a.png"}}, std::nullopt},
        PictureCase{"EmptyId", {{"ID", ""}, {"IMAGEN", "a.png"}}, std::nullopt},
        PictureCase{"NoId", {{"IMAGEN", "a.png"}}, std::nullopt},
        PictureCase{"Scheme", {{"ID", "1"}, {"IMAGEN", "http://otro.example/a.png"}}, std::nullopt},
        PictureCase{"SchemeWithoutSlashes", {{"ID", "1"}, {"IMAGEN", "file:a.png"}}, std::nullopt},
        PictureCase{"NetworkPath", {{"ID", "1"}, {"IMAGEN", "//otro.example/a.png"}}, std::nullopt},
        PictureCase{"RootPath", {{"ID", "1"}, {"IMAGEN", "/etc/passwd"}}, std::nullopt},
        PictureCase{"ParentFolder", {{"ID", "1"}, {"IMAGEN", "Imagenes/../../secret.png"}}, std::nullopt},
        PictureCase{"Backslash", {{"ID", "1"}, {"IMAGEN", "Imagenes\\a.png"}}, std::nullopt},
        PictureCase{
            "ColonAfterAFolder", {{"ID", "1"}, {"IMAGEN", "Imagenes/a:b.png"}}, "seccionCatalogo1.png"},
        PictureCase{"NoPath", {{"ID", "1"}}, std::nullopt},
        PictureCase{"PathNotText", {{"ID", "1"}, {"IMAGEN", json::array()}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
