/*
 * Sends form requests to a running backend and checks three things about the quota scripts: the
 * JSON they answer, the request log and the stored state. The two form builders, search() and
 * use(), supply the fields, and the parameterised suites run one test body over a table of cases.
 * A "deviation" entry in the log marks a request whose form differs from the expected shape, even
 * when it was answered with 200. The use tests then run a search again, so the balance is read
 * back through the same query the first suite checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/backend/backend_fixture.hpp"

namespace velmora::backend {
namespace {

using testing::BackendFixture;

// One script answers several quota queries and the QUERY field selects among them, so the cases
// vary the form and not the path.
const char* kIndex = "/Tesmarol/index.php";

// Field order matters: QUERY, id, linea passes without a deviation, while the same keys with linea
// before id are answered but logged as one.
std::vector<FormField> search(const char* id, const char* linea) {
  return {{"QUERY", "app/quota/searchQuota"}, {"id", id}, {"linea", linea}};
}

// The name becomes the last part of the gtest name, so it must be unique within the table and hold
// only letters, digits and underscores.
struct SearchCase {
  const char* name;
  std::vector<FormField> form;
  std::string json;
};

class QuotaSearches : public BackendFixture, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(QuotaSearches, JsonObjectsOfTheQuotaService) {
  const auto r = form(kIndex, GetParam().form);
  EXPECT_EQ(r.status, 200);
  // Compared as text, not as parsed JSON, so key order, spacing and the difference between "1" and
  // 1 all count.
  EXPECT_EQ(r.body, GetParam().json);
  for (const auto& line : log_lines()) EXPECT_FALSE(line.contains("deviation")) << line.dump();
}

// The shape of infoProducto follows the number of lines found: one gives a plain object with
// NumProductos as the string "1", three give an array with the number 3, and none leaves the key
// out with the number 0. The string and number mix is part of the expected text, as with cuenta in
// the destination lists. An unknown document or line kind changes only MensajeError. Where there
// is no bank data, cuentaBancaria is missing altogether, not empty.
INSTANTIATE_TEST_SUITE_P(
    Demo, QuotaSearches,
    ::testing::Values(
        SearchCase{
            "OneLineIsAnObject", search("43512876", "Servicios"),
            R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":"1"},"infoProducto":)"
            R"({"NombreLinea":"Cupo Bienes y Servicios","MontoAprobado":1200000,"Saldo":"950000","Linea":"31"}}})"},
        SearchCase{
            "SeveralLinesAreAList", search("43512876", "Consumo"),
            R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":3},"infoProducto":[)"
            R"({"NombreLinea":"Consumo Libre Inversión","MontoAprobado":1500000,"Saldo":"500000","Linea":"21"},)"
            R"({"NombreLinea":"Consumo Tecnología","MontoAprobado":800000,"Saldo":"800000","Linea":"22"},)"
            R"({"NombreLinea":"Consumo Vacaciones","MontoAprobado":1000000,"Saldo":"0","Linea":"23"}]}})"},
        SearchCase{
            "EducationLine", search("43512876", "Rotatorio"),
            R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":"1"},"infoProducto":)"
            R"({"NombreLinea":"Educativo Rotatorio","MontoAprobado":3000000,"Saldo":"3000000","Linea":"12"}}})"},
        SearchCase{"MemberWithoutQuota", search("900123456", "Consumo"),
                   R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":0}}})"},
        SearchCase{
            "UnknownDocument", search("1", "Consumo"),
            R"({"resultQuota":{"saldoLinea":{"MensajeError":"No existe el asociado","NumProductos":0}}})"},
        SearchCase{"UnknownLineKind", search("43512876", "Vivienda"),
                   R"({"resultQuota":{"saldoLinea":{"MensajeError":"Linea no valida","NumProductos":0}}})"},
        SearchCase{
            "DestinationsWithTheBankAccount",
            {{"QUERY", "app/quota/searchBankerAccount"}, {"codigo", "10234"}},
            R"({"list":[{"nombre":"Libre inversión","id":"6","cuenta":1},{"nombre":"Crédito Turismo","id":"9",)"
            R"("cuenta":"1"},{"nombre":"Equipo Celular","id":"5","cuenta":"0"},{"nombre":"Bicicleta","id":"3",)"
            R"("cuenta":0},{"nombre":"Zefiral Express","id":"7","cuenta":"0"}],"cuentaBancaria":{"desembolsoDTO":)"
            R"([{"Descripcion":"Caja","C_Num_Cuen":""},{"Descripcion":"Bancolombia","C_Num_Cuen":"1234567890"}]}})"},
        SearchCase{
            "DestinationsWithoutBankData",
            {{"QUERY", "app/quota/searchBankerAccount"}, {"codigo", "10587"}},
            R"({"list":[{"nombre":"Libre inversión","id":"6","cuenta":1},{"nombre":"Crédito Turismo","id":"9",)"
            R"("cuenta":"1"},{"nombre":"Equipo Celular","id":"5","cuenta":"0"},{"nombre":"Bicicleta","id":"3",)"
            R"("cuenta":0},{"nombre":"Zefiral Express","id":"7","cuenta":"0"}]})"},
        SearchCase{
            "Merchants",
            {{"QUERY", "app/quota/searchServices"}},
            R"({"list":[{"nombre":"Almacén El Hogar","id":"101"},{"nombre":"Óptica Visión Clara","id":"102"},)"
            R"({"nombre":"Tecnología del Valle","id":"103"},{"nombre":"Droguería La Salud","id":"104"}]})"}),
    [](const auto& info) { return std::string(info.param.name); });

// Separates two levels of strictness. The right keys in another order still get an answer, whereas
// an unknown QUERY value or no QUERY at all gets 400. All three must show up in the log as
// deviations.
TEST_F(BackendFixture, QuotaQueryKeysAreCheckedPerQuery) {
  EXPECT_EQ(
      form(kIndex, {{"QUERY", "app/quota/searchQuota"}, {"linea", "Consumo"}, {"id", "43512876"}}).status,
      200);
  EXPECT_EQ(form(kIndex, {{"QUERY", "app/quota/other"}}).status, 400);
  EXPECT_EQ(form(kIndex, {{"codigo", "10234"}}).status, 400);
  const auto lines = log_lines();
  // One log line per request; an assertion, because with an empty log the loop below would pass
  // without checking anything.
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& line : lines) EXPECT_TRUE(line.contains("deviation")) << line.dump();
}

TEST_F(BackendFixture, UniversitiesAndPeriodsTakeTheQuotaSearchKeys) {
  const auto r = form("/Tesmarol/listarPeriodosYUniv.php", search("43512876", "Rotativo"));
  // With exceptions turned off, a bad body parses to a discarded value that is not an object, so
  // the next line can fail with the body in its message.
  const auto body = nlohmann::json::parse(r.body, nullptr, false);
  ASSERT_TRUE(body.is_object()) << r.body;
  const auto& unis = body["universidades"]["Universidades"]["infoUniversidad"];
  ASSERT_EQ(unis.size(), 4u);
  // A braced list of string pairs becomes a JSON object, and objects compare without regard to key
  // order.
  EXPECT_EQ(unis[0], (nlohmann::json{{"Id", "1"}, {"NombreUniversidad", "Universidad de Antioquia"}}));
  const auto& periods = body["periodos_acad"]["listaPeriodosResult"];
  // The count is a string here and must agree with the seven entries of the list below.
  EXPECT_EQ(periods["cntPeriodos"], "7");
  EXPECT_EQ(periods["periodo"]["string"].size(), 7u);
  EXPECT_FALSE(log_lines()[0].contains("deviation"));
}

// ---- quota use requests ----

std::vector<FormField> use(const char* linea, const char* valor) {
  // The keys observcion and observcion2 are the spelling sent in the request; the second is stored
  // as observacion2. Correcting them here would send a different form.
  return {{"documento", "43512876"},
          {"linea", linea},
          {"valor", valor},
          {"directo", "6"},
          {"observcion", "Movimiento de Consumo del cupo Consumo Libre Inversión, con destino 6"},
          {"observcion2", " "},
          {"periodo", ""},
          {"universidad", ""},
          {"programa", ""},
          {"semestre", ""}};
}

struct UseCase {
  const char* name;
  const char* linea;
  const char* valor;
  std::string result;  // MensajeError
  std::string left;    // the line's available amount afterwards
};

class QuotaUses : public BackendFixture, public ::testing::WithParamInterface<UseCase> {};

// One use request per case, followed by three checks: the message returned, the balance a new
// search reports, and the stored record. The expected balances all start from 500000, so a case
// must not see the uses of another.
TEST_P(QuotaUses, TheServiceRefusesWhatTheLineCannotCover) {
  const auto& c = GetParam();
  const auto r = form("/Tesmarol/ConsultaOperacion.php", use(c.linea, c.valor));
  EXPECT_EQ(r.body, R"({"registroSolicitud":{"MensajeError":")" + c.result + R"("}})");
  const auto lines =
      nlohmann::json::parse(form(kIndex, search("43512876", "Consumo")).body)["resultQuota"]["infoProducto"];
  EXPECT_EQ(lines[0]["Saldo"], c.left);
  const auto uses = state()["quota_uses"];
  // A refused use is stored too, with its refusal text as resultado, so there is one record
  // whether or not the balance changed.
  ASSERT_EQ(uses.size(), 1u);
  // The amount is kept as the text that was sent, even when it is not a valid number, such as 5e5.
  EXPECT_EQ(uses[0]["valor"], c.valor);
  EXPECT_EQ(uses[0]["observacion2"], " ");
  EXPECT_EQ(uses[0]["resultado"], c.result);
}

// The boundary is inclusive: 500000 of 500000 succeeds and leaves 0, 500001 is refused and leaves
// 500000, and 120000 leaves 380000. Amounts must be plain digits, so 5e5 is refused although it
// could be read as 500000, and so is a sign. The thirty-digit amount does not fit in 64 bits and
// must be reported as invalid, not wrapped into a small number.
INSTANTIATE_TEST_SUITE_P(Amounts, QuotaUses,
                         ::testing::Values(UseCase{"AllThatIsLeft", "21", "500000", "SUCCESS", "0"},
                                           UseCase{"Part", "21", "120000", "SUCCESS", "380000"},
                                           UseCase{"OneAboveTheAvailable", "21", "500001",
                                                   "El valor supera el cupo disponible", "500000"},
                                           UseCase{"NotANumber", "21", "5e5", "Valor no valido", "500000"},
                                           UseCase{"Signed", "21", "-100", "Valor no valido", "500000"},
                                           UseCase{"ThirtyDigits", "21", "123456789012345678901234567890",
                                                   "Valor no valido", "500000"},
                                           UseCase{"LineOfAnotherMember", "99", "1000", "Linea no encontrada",
                                                   "500000"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The time 9:7:3 has no leading zeros on purpose for this check: a backend that parsed and
// reformatted it would store different text and fail.
TEST_F(BackendFixture, PendingRequestRecordIsKeptAsSent) {
  const auto r =
      form("/Consultas/Tesmarol/insert_delete.php",
           {{"Dato0", "3"},
            {"Dato1", "2027-01-05 9:7:3"},
            {"Dato2", "88120"},
            {"Dato3", "2027-1"},
            {"Dato4", "Movimiento Educativo del cupo Rotativo, para la universidad 1 de la linea 11"},
            {"Dato5", "10234"},
            {"Dato6", "En espera"}});
  EXPECT_EQ(r.body, "ok");
  const auto requests = state()["quota_requests"];
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["fecha_hora"], "2027-01-05 9:7:3");
  EXPECT_EQ(requests[0]["dato3"], "2027-1");
  EXPECT_EQ(requests[0]["estado"], "En espera");
  EXPECT_FALSE(log_lines()[0].contains("deviation"));
}

}  // namespace
}  // namespace velmora::backend
