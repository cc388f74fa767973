// The directories' data rules: which department an office counts for (ids as numbers), what a
// search finds (ids as texts, only A to Z folded), what a department opens to, and the text rules
// the screens show names with.
#include <gtest/gtest.h>

#include <set>

#include "services/modelo_directorio.hpp"
#include "services/sedes.hpp"
#include "services/texto_servicios.hpp"
#include "tests/app/services_fixture.hpp"

namespace {

using servicestest::fila;
using velmora::services::ModeloDirectorio;
using velmora::services::TipoDirectorio;

// Feeds the directory model small hand-made replies and checks its counts, openings and searches,
// then the text helpers that shorten, recase and split what is shown. Offices, cities and
// departments are read by separate calls, and contar has to follow them: before it, searches and
// openings give nothing. An office reaches its department through its city, by the office's city
// id and then the city's department id. Counting compares these ids as numbers and searching
// compares them as texts, so an office may count for a department that a search by the office's
// name does not find.
std::string sede(const std::string& id, const std::string& nombre, const std::string& ciudad) {
  return fila({id, nombre, "Dir", "Tel", "3001234567", "Horario", "c@x.co", ciudad, "0", "0"});
}

// Antioquia (two cities, three offices), Bogotá (one), Cundinamarca (none), and an office in a
// city nobody lists.
ModeloDirectorio demo() {
  ModeloDirectorio m(TipoDirectorio::Sedes);
  // Office 1 writes its city as 05001 where the city list has 5001: the same number but another
  // text. The counting and search tests both rely on that difference.
  m.leerOficinas(sede("1", "Sede Principal", "05001") + sede("2", "Oficina Bello", "5088") +
                 sede("3", "Oficina Laureles", "5001") + sede("4", "Sede Chapinero", "11001") +
                 sede("5", "Oficina Rionegro", "5615"));
  // SOACHA gives Cundinamarca a city without an office, so a search can reach the department
  // though its count is 0.
  m.leerCiudades(fila({"5001", "MEDELLÍN", "5"}) + fila({"5088", "BELLO", "5"}) +
                 fila({"11001", "BOGOTÁ", "11"}) + fila({"25754", "SOACHA", "25"}));
  m.leerDepartamentos(fila({"5", "ANTIOQUIA"}) + fila({"11", "BOGOTÁ D.C."}) + fila({"25", "CUNDINAMARCA"}));
  m.contar();
  return m;
}

// The model answers with positions in departamentos(); turning them into names keeps their order
// and makes a failed comparison readable.
std::vector<std::string> nombres(const ModeloDirectorio& m, const std::vector<std::size_t>& idx) {
  std::vector<std::string> out;
  for (std::size_t i : idx) out.push_back(m.departamentos()[i].nombre);
  return out;
}

TEST(DirectoryModel, CountsOfficesByTheirCitysDepartmentComparedAsNumbers) {
  auto m = demo();
  // Offices 1 and 3 in Medellín and office 2 in Bello make 3. Rionegro's 5615 matches no listed
  // city and adds to no department.
  EXPECT_EQ(m.departamentos()[0].oficinas, 3u);  // "05001" is city 5001
  EXPECT_EQ(m.departamentos()[1].oficinas, 1u);
  EXPECT_EQ(m.departamentos()[2].oficinas, 0u);
  EXPECT_EQ(nombres(m, m.conOficinas()), (std::vector<std::string>{"ANTIOQUIA", "BOGOTÁ D.C."}));
}

TEST(DirectoryModel, ADepartmentOpensToItsOfficesCityByCityEachOnce) {
  ModeloDirectorio m(TipoDirectorio::Sedes);
  m.leerOficinas(sede("1", "A", "5001") + sede("2", "B", "5088") + sede("3", "C", "5001"));
  // A city listed twice: its offices still show once and match the count.
  m.leerCiudades(fila({"5088", "BELLO", "5"}) + fila({"5001", "MEDELLÍN", "5"}) +
                 fila({"5001", "MEDELLÍN", "5"}));
  m.leerDepartamentos(fila({"5", "ANTIOQUIA"}));
  m.contar();
  auto offices = m.oficinasDe(0);
  ASSERT_EQ(offices.size(), 3u);
  // The city list sets the order, not the office list: Bello comes first and gives B, then
  // Medellín gives A and C in the order they were read.
  EXPECT_EQ(offices[0]->nombre, "B");
  EXPECT_EQ(offices[1]->nombre, "A");
  EXPECT_EQ(offices[2]->nombre, "C");
  // Counting the repeated Medellín row again would add A and C twice and give 5.
  EXPECT_EQ(m.departamentos()[0].oficinas, 3u);
}

TEST(DirectoryModel, IdsThatAreNoNumbersMatchNothing) {
  ModeloDirectorio m(TipoDirectorio::Sedes);
  // The ids are equal as texts on both sides, abc with abc and empty with empty, yet none may
  // match: an id that is no number must not be read as 0 and so meet another one.
  m.leerOficinas(sede("1", "A", "abc") + sede("2", "B", ""));
  m.leerCiudades(fila({"abc", "X", "d"}) + fila({"", "Y", ""}));
  m.leerDepartamentos(fila({"d", "D"}) + fila({"", "E"}));
  m.contar();
  EXPECT_TRUE(m.conOficinas().empty());
  EXPECT_TRUE(m.oficinasDe(0).empty());
}

struct SearchCase {
  std::string text;
  std::vector<std::string> found;
};
class DirectorySearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(DirectorySearchTest, FindsByDepartmentCityOrOfficeName) {
  auto m = demo();
  // The second argument is the search field's placeholder; a text equal to it, whatever the case
  // of its letters, counts as no text.
  EXPECT_EQ(nombres(m, m.buscar(GetParam().text, "Busca tu sede")), GetParam().found);
}
// The results are departments in list order, each once: bello matches both the city BELLO and the
// office Oficina Bello, and still gives a single ANTIOQUIA.
INSTANTIATE_TEST_SUITE_P(
    Texts, DirectorySearchTest,
    ::testing::Values(
        // Empty text and the placeholder in any case list every department, those without offices too.
        SearchCase{"", {"ANTIOQUIA", "BOGOTÁ D.C.", "CUNDINAMARCA"}},
        SearchCase{"BUSCA TU Sede", {"ANTIOQUIA", "BOGOTÁ D.C.", "CUNDINAMARCA"}},
        SearchCase{"cund", {"CUNDINAMARCA"}},
        // Only A to Z fold: the accented capital is another byte sequence.
        SearchCase{"bogota", {}}, SearchCase{"BOGOTÁ", {"BOGOTÁ D.C."}},
        // A city's name finds its department; an office's name finds its city's department.
        SearchCase{"bello", {"ANTIOQUIA"}}, SearchCase{"soacha", {"CUNDINAMARCA"}},
        SearchCase{"chapinero", {"BOGOTÁ D.C."}},
        // "05001" is no city id as text ("5001" is): the search finds no department through it.
        SearchCase{"sede principal", {}},
        // The office whose city is missing leads nowhere.
        SearchCase{"rionegro", {}}, SearchCase{"zzz", {}}));

TEST(DirectoryModel, ASearchBeforeTheListsAreCountedFindsNothing) {
  ModeloDirectorio m(TipoDirectorio::Convenios);
  m.leerDepartamentos(fila({"5", "ANTIOQUIA"}));
  // After contar an empty text would list ANTIOQUIA; without it even that gives nothing.
  EXPECT_TRUE(m.buscar("", "Busca tu convenio").empty());
  EXPECT_TRUE(m.oficinasDe(0).empty());
}

TEST(DirectoryModel, AgreementAddressesLoseTheirEscapes) {
  ModeloDirectorio m(TipoDirectorio::Convenios);
  // Once C++ has read the literal, the reply holds a backslash before each slash. An agreement row
  // has its address in the seventh field and its city in the ninth, while a branch row has its
  // city in the eighth.
  m.leerOficinas(fila({"1", "Óptica", "D", "T", "C", "H", "http:\\/\\/x.co\\/p", "1", "5001"}));
  ASSERT_EQ(m.oficinas().size(), 1u);
  EXPECT_EQ(m.oficinas()[0].url, "http://x.co/p");
  EXPECT_EQ(m.oficinas()[0].ciudadId, "5001");
}

struct BrokenCase {
  std::string name, reply;
};
class DirectoryBrokenReplyTest : public ::testing::TestWithParam<BrokenCase> {};

// Broken replies read to what they hold, never past their end, and nothing shows twice.
TEST_P(DirectoryBrokenReplyTest, ReadsWithoutFailing) {
  ModeloDirectorio m(TipoDirectorio::Sedes);
  // The same reply goes to all three readers, so each kind of damage meets each row layout.
  m.leerOficinas(GetParam().reply);
  m.leerCiudades(GetParam().reply);
  m.leerDepartamentos(GetParam().reply);
  m.contar();
  for (std::size_t d = 0; d < m.departamentos().size(); ++d) {
    auto offices = m.oficinasDe(d);
    EXPECT_LE(offices.size(), m.oficinas().size());
    // Compares addresses, not names: two offices may share a name, but the same office must not be
    // listed twice.
    std::set<const velmora::services::Oficina*> unique(offices.begin(), offices.end());
    EXPECT_EQ(unique.size(), offices.size());
  }
  auto found = m.buscar("a", "Busca tu sede");
  std::set<std::size_t> unique(found.begin(), found.end());
  EXPECT_EQ(unique.size(), found.size());
}
// Long is 5 MiB of opening brackets without one complete row. InvalidUtf8 holds bytes that can
// never occur, a lead byte cut off by the end of the value, a lone continuation byte and a lead
// byte followed by a plain character.
INSTANTIATE_TEST_SUITE_P(
    Replies, DirectoryBrokenReplyTest,
    ::testing::Values(BrokenCase{"CutInsideARow", fila({"5", "ANTIOQUIA"}) + "[\"11\",\"BOG"},
                      BrokenCase{"MissingQuote", "[\"5\",\"ANTIOQUIA]"},
                      BrokenCase{"SeparatorInsideAValue", fila({"5", "ANTI\",\"OQUIA"}) + fila({"5", "X"})},
                      BrokenCase{"InvalidUtf8", fila({"5", "\xff\xfe\xc3"}) + fila({"\x80", "\xc3\x28"})},
                      BrokenCase{"Long", std::string(5 * 1024 * 1024, '[')},
                      BrokenCase{"LongRows",
                                 [] {
                                   std::string s;
                                   for (int i = 0; i < 20000; ++i) s += fila({"5", "ANTIOQUIA", "5"});
                                   return s;
                                 }()},
                      BrokenCase{"NotARowList", "<html><body>Error 500</body></html>"}),
    [](const auto& info) { return info.param.name; });

struct TitleCase {
  std::string name, shown;
};
class DepartmentTitleTest : public ::testing::TestWithParam<TitleCase> {};
TEST_P(DepartmentTitleTest, LowersAToZAndRaisesAFirstLetter) {
  EXPECT_EQ(velmora::services::formaTitulo(GetParam().name), GetParam().shown);
}
// Accented capitals are left as they are, so BOGOTÁ keeps its Á in the middle of the word. Only
// the very first character can be raised: in 3 RÍOS that is a digit, and the R after it is
// lowered.
INSTANTIATE_TEST_SUITE_P(Names, DepartmentTitleTest,
                         ::testing::Values(TitleCase{"ZONA FRANCA", "Zona franca"},
                                           TitleCase{"BOGOTÁ D.C.", "BogotÁ d.c."},
                                           TitleCase{"3 RÍOS", "3 rÍos"}, TitleCase{"ÁREA", "Área"}));

struct CutCase {
  std::string text;
  // Both limits are in bytes and are equal in the cases below: a text within the limit stays
  // unchanged, a longer one is cut and gets three dots, which come on top of the limit.
  std::size_t whole, cut;
  std::string shown;
};
class ByteCutTest : public ::testing::TestWithParam<CutCase> {};
TEST_P(ByteCutTest, CutsAtTheLastWholeCharacter) {
  EXPECT_EQ(velmora::services::abreviar(GetParam().text, GetParam().whole, GetParam().cut), GetParam().shown);
}
// In the last two cases byte 23 falls inside a character. 22 n and the two bytes of ñ reach 24, so
// the cut steps back to 22; 21 n and the three bytes of € also reach 24, so it steps back to 21.
INSTANTIATE_TEST_SUITE_P(
    Texts, ByteCutTest,
    ::testing::Values(CutCase{std::string(23, 'n'), 23, 23, std::string(23, 'n')},
                      CutCase{std::string(24, 'n'), 23, 23, std::string(23, 'n') + "..."},
                      CutCase{std::string(35, 'e'), 35, 35, std::string(35, 'e')},
                      CutCase{std::string(36, 'e'), 35, 35, std::string(35, 'e') + "..."},
                      CutCase{std::string(22, 'n') + "ñ" + "x", 23, 23, std::string(22, 'n') + "..."},
                      CutCase{std::string(21, 'n') + "€x", 23, 23, std::string(21, 'n') + "..."}));

struct MobileCase {
  std::string celular, first, second;
};
class MobileLinesTest : public ::testing::TestWithParam<MobileCase> {};
TEST_P(MobileLinesTest, TwoNumbersShowOneOverTheOther) {
  const auto [a, b] = velmora::sedes::lineasCelular(GetParam().celular);
  EXPECT_EQ(a, GetParam().first);
  EXPECT_EQ(b, GetParam().second);
}
// The first line takes up to ten characters, the eleventh is dropped as the separator, and the
// rest forms the second line. With eleven digits the final 8 falls in the separator's place and
// leaves an empty second line; N/A appears only when the text has ten characters or fewer.
INSTANTIATE_TEST_SUITE_P(Numbers, MobileLinesTest,
                         ::testing::Values(MobileCase{"3001234567", "3001234567", "N/A"},
                                           MobileCase{"3001234567-3157778899", "3001234567", "3157778899"},
                                           MobileCase{"", "", "N/A"},
                                           MobileCase{"30012345678", "3001234567", ""}));

}  // namespace
