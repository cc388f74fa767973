/*
 * Drives the points service over HTTP against a running backend and compares its replies word for
 * word. Operations go to one script reachable under several URL bases; the base decides whether a
 * request is logged as a deviation or, for some scripts, refused. Small builders put the form keys
 * in the order the service expects, and the tables combine them into sequences, movement lists,
 * base checks and catalogue queries. Cases that change enrolment or balance depend on the seeded
 * members and on the order of their steps. The last tests fetch pictures and read the backend's
 * state to confirm what was stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/backend/backend_fixture.hpp"

namespace velmora::backend {
namespace {

using testing::BackendFixture;

// The same script under two bases. Enrolling, movements and redeeming belong here, while status
// and cancelling belong under kQuery; a swap is still answered but logged as a deviation, as the
// base table below checks.
const char* kPoints = "/MisPuntos/Tesmarol/WSMisPuntos.php";
const char* kQuery = "/Consultas/Tesmarol/WSMisPuntos.php";

// Agrees with the movement rows tested further down: 600 + 450 is 1050, 150 + 150 is 300, and
// their sum of 1350 less the 200 redeemed leaves 1150. A change to the seeded movements must be
// carried through here too.
const std::string kMariaSummary =
    "Saldo Total Puntos: 1150,Desembolso de Crédito Educativo y Consumo: 1050,Habito de Pago Mensual en "
    "Créditos: "
    "300,Próximos Puntos a Vencer: 300,Fecha Vencimiento: 03/31/2027,Total Puntos Utilizados: 200,Total "
    "Puntos "
    "Vencidos: 100";

// The member keys of an operation for a demo member: (code, document, type).
std::vector<FormField> member(const char* op, const char* code, const char* doc, const char* type,
                              std::vector<FormField> extra = {}) {
  // The order of these four keys matters: the KeysOutOfOrder case below swaps two of them and gets
  // a deviation in the log. Operation-specific keys follow after them.
  std::vector<FormField> f{{"operacion", op}, {"codigo", code}, {"identificacion", doc}, {"tipo_iden", type}};
  for (auto& e : extra) f.push_back(std::move(e));
  return f;
}

// The enrolled member with points, whose balance most of the cases build on.
std::vector<FormField> maria(const char* op, std::vector<FormField> extra = {}) {
  return member(op, "10234", "43512876", "1", std::move(extra));
}

// A redemption has its own key set, in capitals apart from operacion, so it can't be built with
// member. FECHA is month first and FECHA_B year first, both for 5 January 2027, and HORA goes
// without leading zeros.
std::vector<FormField> redeem(const char* points, const char* product) {
  return {{"operacion", "realizarTransaccion"},
          {"FECHA", "01/05/2027"},
          {"PUNTOS", points},
          {"PRODUCTO", product},
          {"CODIGOLUMATRA", "10234"},
          {"CODIGO", "10234"},
          {"TIPO_IDEN", "1"},
          {"IDENTIFICACION", "43512876"},
          {"FECHA_B", "2027-01-05"},
          {"HORA", "9:7:3"}};
}

// ---- status texts, step by step on a fresh backend ----

struct Step {
  // Each step names its own path because one road can alternate between the two bases.
  const char* path;
  std::vector<FormField> form;
  std::string reply;
};
// A sequence for one backend: later steps see what earlier ones changed, so their order is part of
// the case.
struct Road {
  const char* name;
  std::vector<Step> steps;
};

// BackendFixture is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PointsServiceRoads : public BackendFixture, public ::testing::WithParamInterface<Road> {};

// A refusal such as "4-..." still comes with HTTP status 200; the outcome is told only by the
// digit and text in the body.
TEST_P(PointsServiceRoads, StatusTextsInUtf8) {
  for (const Step& step : GetParam().steps) {
    const auto r = form(step.path, step.form);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, step.reply) << step.path;
  }
  // Run after all the steps, so a road also fails when any of its requests used the wrong base or
  // key order, even if every reply was right.
  for (const auto& line : log_lines()) EXPECT_FALSE(line.contains("deviation")) << line.dump();
}

// The leading digit has to be read per operation: a member who isn't enrolled gets 2 from the
// status query but 4 from cancelling or redeeming. Spending 1150 on product 305 moves the balance
// from 1150 to 0 and the used points from 200 to 1350, so a further 200 is refused. The refusals
// road ends with a status query to show that failed redemptions leave the balance alone.
INSTANTIATE_TEST_SUITE_P(
    Demo, PointsServiceRoads,
    ::testing::Values(
        Road{"EnrolledMemberStatus", {{kQuery, maria("consultarMisPuntos"), "3-" + kMariaSummary}}},
        Road{"EnrolledWithoutPointsHasEmptyValues",
             {{kQuery, member("consultarMisPuntos", "10587", "587341", "2"),
               "3-Saldo Total Puntos: ,Desembolso de Crédito Educativo y Consumo: ,Habito de Pago Mensual en "
               "Créditos: ,Próximos Puntos a Vencer: ,Fecha Vencimiento: ,Total Puntos Utilizados: ,Total "
               "Puntos "
               "Vencidos: "}}},
        Road{"CodeOfSomeoneElse",
             {{kQuery, member("consultarMisPuntos", "10234", "PA7834512", "4"), "0-Asociado no encontrado"}}},
        Road{"NotEnrolledJoinsThenIsActive",
             {{kQuery, member("consultarMisPuntos", "10045", "PA7834512", "4"),
               "2-No cuentas con una inscripción activa"},
              {kQuery, member("cancelarMisPuntos", "10045", "PA7834512", "4", {{"fecha", "01/05/2027"}}),
               "4-No cuentas con una inscripción activa"},
              {kPoints, member("aceptarMisPuntos", "10045", "PA7834512", "4", {{"fecha", "01/05/2027"}}),
               "1-Inscripción realizada correctamente"},
              {kQuery, member("consultarMisPuntos", "10045", "PA7834512", "4"),
               "3-Saldo Total Puntos: ,Desembolso de Crédito Educativo y Consumo: ,Habito de Pago Mensual en "
               "Créditos: ,Próximos Puntos a Vencer: ,Fecha Vencimiento: ,Total Puntos Utilizados: ,Total "
               "Puntos "
               "Vencidos: "}}},
        Road{"CancelledRejoins",
             {{kPoints, member("aceptarMisPuntos", "11022", "1001234567", "3", {{"fecha", "01/05/2027"}}),
               "2-Inscripción reactivada correctamente"}}},
        Road{"ActiveCancelsThenRejoins",
             {{kPoints, maria("aceptarMisPuntos", {{"fecha", "01/05/2027"}}),
               "3-Ya cuentas con una inscripción activa"},
              {kQuery, maria("cancelarMisPuntos", {{"fecha", "01/05/2027"}}),
               "5-Cancelación realizada correctamente"},
              {kQuery, maria("consultarMisPuntos"), "2-No cuentas con una inscripción activa"},
              {kPoints, maria("movimientosMisPuntos", {{"tipo_consulta", "1"}}),
               "2-No cuentas con una inscripción activa"},
              {kPoints, redeem("200", "301"), "4-No cuentas con una inscripción activa"},
              {kPoints, maria("aceptarMisPuntos", {{"fecha", "01/05/2027"}}),
               "2-Inscripción reactivada correctamente"}}},
        Road{"RedemptionSpendsTheProductsPrice",
             {{kPoints, redeem("1150", "305"), "5-Puntos utilizados correctamente"},
              {kQuery, maria("consultarMisPuntos"),
               "3-Saldo Total Puntos: 0,Desembolso de Crédito Educativo y Consumo: 1050,Habito de Pago "
               "Mensual en "
               "Créditos: 300,Próximos Puntos a Vencer: 300,Fecha Vencimiento: 03/31/2027,Total Puntos "
               "Utilizados: "
               "1350,Total Puntos Vencidos: 100"},
              {kPoints, redeem("200", "301"), "4-No tienes puntos suficientes"}}},
        Road{"RedemptionRefusals",
             {{kPoints, redeem("1800", "306"), "4-No tienes puntos suficientes"},
              {kPoints, redeem("1", "305"), "4-Los puntos no corresponden al producto"},
              {kPoints, redeem("200", "999"), "4-Producto no encontrado"},
              {kQuery, maria("consultarMisPuntos"), "3-" + kMariaSummary}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- movements ----

struct MovementsCase {
  // Becomes part of the test name through the lambda at the end of the table, so it may hold only
  // letters, digits and underscores and must be unique there.
  const char* name;
  std::vector<FormField> form;
  std::string xml;  // the reply's XML with its brackets restored
};

// Separate from the roads because the reply has two parts, a plain summary followed by escaped
// XML, that need their own checks.
class PointsServiceMovements : public BackendFixture, public ::testing::WithParamInterface<MovementsCase> {};

// Undoes just the two bracket escapes, resuming after each inserted bracket. Other entities are
// left as they came and would show up in the comparison.
std::string restore(std::string text) {
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}}) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  return text;
}

TEST_P(PointsServiceMovements, SummaryThenTheEscapedXml) {
  const auto& c = GetParam();
  const std::string body = form(kPoints, c.form).body;
  // The first escaped bracket marks where the summary ends and the XML begins.
  const std::size_t at = body.find("&lt;");
  // Fatal, since the substr below would throw with npos as its start.
  ASSERT_NE(at, std::string::npos) << body;
  EXPECT_EQ(body.find('<'), std::string::npos) << "no bare bracket: " << body;
  // Nothing may follow the XML, so the body has to end in an escaped bracket.
  EXPECT_EQ(body.substr(body.size() - 4), "&gt;");
  EXPECT_EQ(restore(body.substr(at)), c.xml);
  // The digit in front is that of an active enrolment, the same as in the status reply.
  EXPECT_EQ(body.substr(0, 2), "3-");
}

// The fields of successive movements follow one another directly under Movimientos, with no
// element around each row, so a reader has to group them by fours. The three kinds split one
// member's six rows into 1 to 4, 6, and 5. A member with no rows still gets the empty outer
// element, not a missing one.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PointsServiceMovements,
    ::testing::Values(
        MovementsCase{
            "InForce", maria("movimientosMisPuntos", {{"tipo_consulta", "1"}}),
            "<Movimientos><Codigo_Variable>1</Codigo_Variable><Nombre_Variable>Desembolso crédito vehículo"
            "</Nombre_Variable><Saldo>600</Saldo><Fecha>07/05/2025</Fecha><Codigo_Variable>2</"
            "Codigo_Variable><Nombre_Variable>Desembolso crédito educativo</Nombre_Variable><Saldo>450</"
            "Saldo><Fecha>03/10/2026</Fecha><Codigo_Variable>3</Codigo_Variable><Nombre_Variable>Pago "
            "puntual noviembre</Nombre_Variable><Saldo>150</Saldo><Fecha>11/30/2026</Fecha><Codigo_"
            "Variable>4</Codigo_Variable><Nombre_Variable>Pago puntual diciembre</Nombre_Variable><Saldo>"
            "150</Saldo><Fecha>12/30/2026</Fecha></Movimientos>"},
        MovementsCase{
            "Redeemed", maria("movimientosMisPuntos", {{"tipo_consulta", "2"}}),
            "<Movimientos><Codigo_Variable>6</Codigo_Variable><Nombre_Variable>Termo acero inoxidable</"
            "Nombre_Variable><Saldo>200</Saldo><Fecha>10/05/2026</Fecha></Movimientos>"},
        MovementsCase{"Expired", maria("movimientosMisPuntos", {{"tipo_consulta", "3"}}),
                      "<Movimientos><Codigo_Variable>5</Codigo_Variable><Nombre_Variable>Pago puntual enero</"
                      "Nombre_Variable><Saldo>100</Saldo><Fecha>01/31/2026</Fecha></Movimientos>"},
        MovementsCase{"None",
                      member("movimientosMisPuntos", "10587", "587341", "2", {{"tipo_consulta", "2"}}),
                      "<Movimientos></Movimientos>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a business refusal, which is a 200 with a digit and text, an out-of-range kind, a
// non-numeric kind or an unknown operation is a bad request.
TEST_F(BackendFixture, PointsMovementKindOutsideOneToThreeIsRefused) {
  EXPECT_EQ(form(kPoints, maria("movimientosMisPuntos", {{"tipo_consulta", "4"}})).status, 400);
  EXPECT_EQ(form(kPoints, maria("movimientosMisPuntos", {{"tipo_consulta", "x"}})).status, 400);
  EXPECT_EQ(form(kPoints, maria("otraOperacion")).status, 400);
}

// ---- which base answers what ----

struct BaseCase {
  // Used as the test name, so it must be unique and a valid identifier part.
  const char* name;
  bool apart;  // the backend setting "bases_apart"
  const char* path;
  std::vector<FormField> form;
  long status;
  // Independent of the status: a request under the wrong base can still be answered with 200 and
  // be marked in the log.
  bool deviation;
};

class PointsServiceBases : public BackendFixture, public ::testing::WithParamInterface<BaseCase> {};

TEST_P(PointsServiceBases, EachRequestBelongsUnderItsBase) {
  const auto& c = GetParam();
  // The fixture's backend is already running with default settings, so it is stopped first and
  // started again with the bases kept apart.
  if (c.apart) {
    stop();
    Settings settings;
    settings.bases_apart = true;
    start(settings);
  }
  EXPECT_EQ(form(c.path, c.form).status, c.status);
  const auto lines = log_lines();
  // One request must leave exactly one log line; the check is fatal because the next line indexes
  // the first entry.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].contains("deviation"), c.deviation) << lines[0].dump();
}

// Goes to the same script and uses the same keys as kHomeEvent. They differ only in Dato1, here a
// date without a time, and in Dato4, 3 against 2, yet this one belongs under the points base and
// the other does not.
const std::vector<FormField> kEnrolmentEvent{{"Dato0", "9"}, {"Dato1", "2027-01-05"}, {"Dato2", "0"},
                                             {"Dato3", "0"}, {"Dato4", "3"},          {"Dato5", "10234"}};
const std::vector<FormField> kHomeEvent{{"Dato0", "9"}, {"Dato1", "2027-01-05 9:7:3"},
                                        {"Dato2", "0"}, {"Dato3", "0"},
                                        {"Dato4", "2"}, {"Dato5", "10234"}};
// A shorter record for the same script; it is expected under the query base and deviates under the
// points base.
const std::vector<FormField> kVisit{
    {"Dato0", "10"}, {"Dato1", "2027-01-05 9:7:3"}, {"Dato2", "9"}, {"Dato3", "10234"}};

// With the default settings the common prefix takes a points operation without a deviation. With
// the bases apart, that prefix answers only the general scripts, so consulta.php and
// WSMisPuntos.php there turn into 404. A script that doesn't exist under a base gives 404 and a
// deviation together, whereas a misplaced operation of an existing script gives 200 and a
// deviation.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, PointsServiceBases,
    ::testing::Values(
        BaseCase{"StatusUnderQuery", false, kQuery, maria("consultarMisPuntos"), 200, false},
        BaseCase{"StatusUnderPoints", false, kPoints, maria("consultarMisPuntos"), 200, true},
        BaseCase{"CancelUnderPoints", false, kPoints, maria("cancelarMisPuntos", {{"fecha", "01/05/2027"}}),
                 200, true},
        BaseCase{"EnrolUnderQuery", false, kQuery, maria("aceptarMisPuntos", {{"fecha", "01/05/2027"}}), 200,
                 true},
        BaseCase{"RedeemUnderQuery", false, kQuery, redeem("200", "301"), 200, true},
        BaseCase{"AnyOperationUnderTheCommonPrefix", false, "/Tesmarol/WSMisPuntos.php",
                 maria("movimientosMisPuntos", {{"tipo_consulta", "1"}}), 200, false},
        BaseCase{"KeysOutOfOrder",
                 false,
                 kQuery,
                 {{"operacion", "consultarMisPuntos"},
                  {"identificacion", "43512876"},
                  {"codigo", "10234"},
                  {"tipo_iden", "1"}},
                 200,
                 true},
        BaseCase{"EnrolmentRecordUnderPoints", false, "/MisPuntos/Tesmarol/insert_delete.php",
                 kEnrolmentEvent, 200, false},
        BaseCase{"EnrolmentRecordUnderQuery", false, "/Consultas/Tesmarol/insert_delete.php", kEnrolmentEvent,
                 200, true},
        BaseCase{"HomeRecordUnderPoints", false, "/MisPuntos/Tesmarol/insert_delete.php", kHomeEvent, 200,
                 true},
        BaseCase{"VisitUnderPoints", false, "/MisPuntos/Tesmarol/insert_delete.php", kVisit, 200, true},
        BaseCase{"VisitUnderQuery", false, "/Consultas/Tesmarol/insert_delete.php", kVisit, 200, false},
        BaseCase{"QueryScriptUnderPoints",
                 false,
                 "/MisPuntos/Tesmarol/consulta.php",
                 {{"Dato0", "23"}},
                 404,
                 true},
        BaseCase{"GeneralScriptUnderQuery",
                 false,
                 "/Consultas/Tesmarol/Personas.php",
                 {{"id", "43512876"}, {"tipo_id", "1"}},
                 404,
                 true},
        BaseCase{"ApartCommonIsGeneralOnly", true, "/Tesmarol/consulta.php", {{"Dato0", "23"}}, 404, true},
        BaseCase{"ApartPointsServiceNotUnderGeneral", true, "/Tesmarol/WSMisPuntos.php",
                 maria("consultarMisPuntos"), 404, true},
        BaseCase{"ApartGeneralScript",
                 true,
                 "/Tesmarol/Personas.php",
                 {{"id", "43512876"}, {"tipo_id", "1"}},
                 200,
                 false},
        BaseCase{"ApartQueryScriptUnderQuery",
                 true,
                 "/Consultas/Tesmarol/consulta.php",
                 {{"Dato0", "23"}},
                 200,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- points queries of consulta.php ----

struct QueryCase {
  const char* name;
  std::vector<FormField> form;
  std::string json;
};

class PointsQueries : public BackendFixture, public ::testing::WithParamInterface<QueryCase> {};

// The body is compared as text, not as parsed JSON, so key order, spacing and the choice between
// number and string all count.
TEST_P(PointsQueries, JsonArraysOfRows) {
  const auto r = form("/Consultas/Tesmarol/consulta.php", GetParam().form);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, GetParam().json);
}

// Types are part of the contract: cities, catalogues and products have numeric IDs, branches and
// sections have strings, and PUNTOS is a string. An IMAGEN that is a full address is passed on
// unchanged. No match gives "[]", never an error, also when the catalogue exists but belongs to
// another branch.
INSTANTIATE_TEST_SUITE_P(
    Demo, PointsQueries,
    ::testing::Values(
        QueryCase{"Cities",
                  {{"Dato0", "23"}},
                  R"([{"ID":1,"NOMBRE":"Medellín"},{"ID":2,"NOMBRE":"Bello"},{"ID":3,"NOMBRE":"Envigado"}])"},
        QueryCase{
            "Branches",
            {{"Dato0", "22"}, {"Dato1", "1"}},
            R"([{"ID":"MED-01","DESCRIPCION":"Sede Centro"},{"ID":"MED-02","DESCRIPCION":"Sede El Poblado"}])"},
        QueryCase{"Catalogues",
                  {{"Dato0", "18"}, {"Dato1", "MED-01"}},
                  R"([{"ID":7,"NOMBRE":"Catálogo Navidad 2026"},{"ID":8,"NOMBRE":"Catálogo Hogar"}])"},
        QueryCase{"BranchWithoutProducts", {{"Dato0", "18"}, {"Dato1", "BEL-01"}}, "[]"},
        QueryCase{"Sections",
                  {{"Dato0", "19"}, {"Dato1", "8"}, {"Dato2", "MED-01"}},
                  R"([{"ID":"15","NOMBRE":"Cocina","IMAGEN":"Imagenes/Catalogo/seccion_15.png"}])"},
        QueryCase{"SectionsOfACatalogueOfAnotherBranch",
                  {{"Dato0", "19"}, {"Dato1", "8"}, {"Dato2", "MED-02"}},
                  "[]"},
        QueryCase{
            "Products",
            {{"Dato0", "20"}, {"Dato1", "16"}},
            R"([{"ID":310,"NOMBRE":"Morral deportivo","PUNTOS":"350","DESCRIPCION":"Morral de 25 litros con )"
            R"(compartimento para portátil.","IMAGEN":"Imagenes/Catalogo/producto_310.png"},{"ID":311,"NOMBRE":)"
            R"("Botilito deportivo","PUNTOS":"120","DESCRIPCION":"Botilito de 750 ml libre de BPA.","IMAGEN":)"
            R"("http://imagenes.example/botilito.png"}])"},
        QueryCase{"MemberRows",
                  {{"Dato0", "21"}, {"Dato1", "10234"}},
                  R"([{"ESTADO":"Vigente","PUNTOS":"600"},{"ESTADO":"Vigente","PUNTOS":"450"},)"
                  R"({"ESTADO":"Vigente","PUNTOS":"150"},{"ESTADO":"Vigente","PUNTOS":"150"},)"
                  R"({"ESTADO":"Vencido","PUNTOS":"100"},{"ESTADO":"Redimido","PUNTOS":"200"}])"},
        QueryCase{"MemberWithoutRows", {{"Dato0", "21"}, {"Dato1", "10045"}}, "[]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackendFixture, CataloguePicturesUnderTheQueryBase) {
  // Relative IMAGEN values are resolved against whichever base the app uses, so the pictures have
  // to be served under both.
  for (const char* prefix : {"/Consultas/Tesmarol/", "/Tesmarol/"}) {
    const auto r = testing::http("GET", url(std::string(prefix) + "Imagenes/Catalogo/producto_305.png"));
    EXPECT_EQ(r.status, 200) << prefix;
    // A PNG starts with one non-text byte, then the letters "PNG", hence the offset of 1.
    EXPECT_EQ(r.body.substr(1, 3), "PNG") << prefix;
  }
  EXPECT_EQ(testing::http("GET", url("/Consultas/Tesmarol/Imagenes/Catalogo/seccion_temporada.png")).status,
            404);
  // An escaped slash must not reach a file outside the picture folder; any status but 200 will do.
  EXPECT_NE(testing::http("GET", url("/Consultas/Tesmarol/Imagenes/Catalogo/..%2Fdemo.sql")).status, 200);
}

TEST_F(BackendFixture, RedemptionsAndEnrolmentsShowInTheState) {
  // The redemption goes first because a cancelled member's redemption is refused, as the
  // ActiveCancelsThenRejoins road shows. Both replies are fatal checks, since the state below
  // means nothing without them.
  ASSERT_EQ(form(kPoints, redeem("450", "302")).body, "5-Puntos utilizados correctamente");
  ASSERT_EQ(form(kQuery, maria("cancelarMisPuntos", {{"fecha", "01/05/2027"}})).body,
            "5-Cancelación realizada correctamente");
  const auto s = state();
  const auto& movements = s["points_movements"];
  ASSERT_FALSE(movements.empty());
  // The newest movement is the last one in the list.
  EXPECT_EQ(movements.back()["producto"], "302");
  EXPECT_EQ(movements.back()["puntos"], "450");
  // The stored date is the month-first FECHA of the form, not the year-first FECHA_B.
  EXPECT_EQ(movements.back()["fecha"], "01/05/2027");
  bool cancelled = false;
  // Looks through all enrolments, as their order isn't relied on; "C" is the state expected after
  // cancelling.
  for (const auto& e : s["points_enrolments"]) cancelled |= e["codigo"] == "10234" && e["estado"] == "C";
  EXPECT_TRUE(cancelled);
}

}  // namespace
}  // namespace velmora::backend
