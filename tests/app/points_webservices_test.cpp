/*
 * Checks the requests that the webservices builders put on the wire and the date strings that go
 * into some of them. The date cases need only an epoch value, while the builder cases start the
 * app through the harness, store a member and move the clock to a fixed instant, so the expected
 * bodies can be literals. A test calls a builder with the fixture's road, and sent() hands back
 * what went out after set-up. Replies come only when a test scripts them, so the test decides
 * which request ends first and what is still pending when a second call is made.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Controlador/webservices.hpp"
#include "base/App.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/util.hpp"
#include "tests/app/member_setup.hpp"
#include "tests/app/utc_zone.hpp"
#include "tests/support/harness.hpp"

namespace {

using velmora::webservices;

using velmoratest::UtcZone;

struct DateCase {
  const char* name;
  int year, month, day, hour, minute, second;
  // Month before day, zero-padded: 5 March 2027 gives 03/05/2027 here and 2027-03-05 in yearFirst.
  // NovemberTwelfth would read 12/11/2027 if the two fields were swapped.
  const char* monthFirst;
  const char* yearFirst;
  // Hour, minute and second without padding: 9, 7 and 3 give 9:7:3, and midnight gives 0:0:0.
  const char* time;
};

class PointsDateForms : public ::testing::TestWithParam<DateCase> {
 protected:
  // The epoch is built from UTC fields and the expected strings repeat those fields, so a case
  // holds only while the instant is read back as UTC. West of it, midnight on 31 December would
  // come out as the 30th.
  UtcZone utc;
};

TEST_P(PointsDateForms, MonthAndDayTakeTwoDigitsTheTimeNone) {
  const DateCase& c = GetParam();
  const auto f = webservices::fechas(engine::utcEpoch(c.year, c.month, c.day, c.hour, c.minute, c.second));
  EXPECT_EQ(f.mesPrimero, c.monthFirst);
  EXPECT_EQ(f.anioPrimero, c.yearFirst);
  EXPECT_EQ(f.hora, c.time);
}

INSTANTIATE_TEST_SUITE_P(
    Clock, PointsDateForms,
    ::testing::Values(DateCase{"MarchFifthMorning", 2027, 3, 5, 9, 7, 3, "03/05/2027", "2027-03-05", "9:7:3"},
                      DateCase{"NovemberTwelfth", 2027, 11, 12, 23, 59, 59, "11/12/2027", "2027-11-12",
                               "23:59:59"},
                      DateCase{"Midnight", 2028, 12, 31, 0, 0, 0, "12/31/2028", "2028-12-31", "0:0:0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The app with a signed-in member and the three bases set apart, at 2027-01-01 00:00:05 UTC.
class PointsBuilders : public ::testing::Test {
 protected:
  static velmoratest::HarnessOptions options() { return velmoratest::basesApart(); }
  void SetUp() override {
    velmoratest::guardarMaria(app());
    // Waits only for what is left up to 5000 ms on the runtime clock, whatever the steps before
    // took. consumirPuntos sends the time of day, so its expected HORA of 0:0:5 depends on this.
    h.waitMs(5000 - h.rt().now());
    // Cleared so that the indicator read after a call is the builder's own doing and not a
    // leftover of start-up.
    h.engine().ui().setActivityIndicator(false);
    // Taken after the wait, so requests that the app sends during those five seconds are left out
    // too.
    before_ = h.requests().size();
    road_ = std::make_unique<velmora::RequestRoad>(app(), life_);
  }
  velmora::App& app() { return h.app(); }
  // The road of the screen that sends, as a screen's opening would have it.
  velmora::RequestRoad& road() { return *road_; }
  // Requests the builders sent (those of the app's start-up left out).
  std::vector<engine::HttpRequest> sent() const {
    // The result is a copy that starts at before_, so index 0 is the first request a test caused.
    // Later requests do not appear in it; call sent() again to see them.
    const auto& all = h.requests();
    return {all.begin() + static_cast<std::ptrdiff_t>(before_), all.end()};
  }

  // Declared ahead of the harness, so it is constructed before the app starts and destroyed after
  // the app is gone.
  UtcZone utc;
  velmoratest::AppHarness h{options()};
  std::size_t before_ = 0;
  engine::Lifetime life_;
  // Built from the app and life_, and declared after both h and life_ so that it is destroyed
  // before them.
  std::unique_ptr<velmora::RequestRoad> road_;
};

struct BuilderCase {
  const char* name;
  // Gives the builders one signature, since their own differ: consultarSedes takes its code before
  // the callback, while consultaSecciones takes two values after it.
  std::function<void(webservices&, velmora::RequestRoad&, webservices::Callback)> call;
  const char* url;
  // Compared as a whole string, so the leading ampersand, the order of the keys and the percent
  // escapes all count.
  const char* body;
  bool busy;  // the builder switches the busy indicator on
};

// PointsBuilders already derives from the gtest Test class, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class PointsBuilderBodies : public PointsBuilders, public ::testing::WithParamInterface<BuilderCase> {};

TEST_P(PointsBuilderBodies, PostsItsKeysInOrderUnderItsBase) {
  const BuilderCase& c = GetParam();
  c.call(*app().webservices, road(), [](const engine::NetworkEvent&) {});
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].url, c.url);
  EXPECT_EQ(requests[0].body, c.body);
  EXPECT_TRUE(requests[0].headers.empty());
  // Read while the request is still unanswered, so it shows the state the builder left, before any
  // reply could change it.
  EXPECT_EQ(h.engine().ui().activityIndicator(), c.busy);
}

using Cb = webservices::Callback;
// The three bases have different hosts, so a builder that takes the wrong one fails on the url
// even where the script name is the same, as with WSMisPuntos.php under both query.test and
// points.test.
INSTANTIATE_TEST_SUITE_P(
    Table, PointsBuilderBodies,
    ::testing::Values(
        BuilderCase{
            "Rechazar", [](webservices& w, velmora::RequestRoad& r, Cb cb) { w.Rechazar(r, cb); },
            "http://query.test/Q/WSMisPuntos.php",
            "&operacion=cancelarMisPuntos&codigo=T-88&identificacion=1020304050&tipo_iden=1&fecha=01%2F01%"
            "2F2027",
            false},
        BuilderCase{"EstadoCuenta",
                    [](webservices& w, velmora::RequestRoad& r, Cb cb) { w.EstadoCuenta(r, cb); },
                    "http://query.test/Q/WSMisPuntos.php",
                    "&operacion=consultarMisPuntos&codigo=T-88&identificacion=1020304050&tipo_iden=1", false},
        BuilderCase{"MovimientosPuntos",
                    [](webservices& w, velmora::RequestRoad& r, Cb cb) { w.MovimientosPuntos(r, 2, cb); },
                    "http://points.test/P/WSMisPuntos.php",
                    "&operacion=movimientosMisPuntos&codigo=T-88&identificacion=1020304050&tipo_iden=1&tipo_"
                    "consulta=2",
                    false},
        BuilderCase{
            "consumirPuntos",
            [](webservices& w, velmora::RequestRoad& r, Cb cb) { w.consumirPuntos(r, "500", "305", cb); },
            "http://points.test/P/WSMisPuntos.php",
            "&operacion=realizarTransaccion&FECHA=01%2F01%2F2027&PUNTOS=500&PRODUCTO=305&CODIGOLUMATRA=4711&"
            "CODIGO=T-88&TIPO_IDEN=1&IDENTIFICACION=1020304050&FECHA_B=2027-01-01&HORA=0%3A0%3A5",
            false},
        BuilderCase{"ConversorPuntos",
                    [](webservices& w, velmora::RequestRoad& r, Cb cb) {
                      // Markup shows the form encoding at work: a blank becomes a plus sign and
                      // the ampersand becomes %26, so the entity in the text cannot be taken for
                      // the start of another key.
                      w.ConversorPuntos(r, "<a>5 &amp; 6</a>", cb);
                    },
                    "http://query.test/Q/conversor.php", "&string1=%3Ca%3E5+%26amp%3B+6%3C%2Fa%3E", false},
        BuilderCase{"consultarCiudades",
                    [](webservices& w, velmora::RequestRoad& r, Cb cb) { w.consultarCiudades(r, cb); },
                    "http://query.test/Q/consulta.php", "&Dato0=23", false},
        BuilderCase{"consultarSedes",
                    [](webservices& w, velmora::RequestRoad& r, Cb cb) { w.consultarSedes(r, "05001", cb); },
                    "http://query.test/Q/consulta.php", "&Dato0=22&Dato1=05001", false},
        BuilderCase{"consultaCatalogos",
                    [](webservices& w, velmora::RequestRoad& r, Cb cb) { w.consultaCatalogos(r, "12", cb); },
                    "http://query.test/Q/consulta.php", "&Dato0=18&Dato1=12", false},
        BuilderCase{
            "consultaSecciones",
            [](webservices& w, velmora::RequestRoad& r, Cb cb) { w.consultaSecciones(r, cb, "3", "12"); },
            "http://query.test/Q/consulta.php", "&Dato0=19&Dato1=3&Dato2=12", false},
        BuilderCase{"consultaProductos",
                    [](webservices& w, velmora::RequestRoad& r, Cb cb) { w.consultaProductos(r, cb, "9"); },
                    "http://query.test/Q/consulta.php", "&Dato0=20&Dato1=9", false},
        BuilderCase{"consultaPuntos",
                    [](webservices& w, velmora::RequestRoad& r, Cb cb) { w.consultaPuntos(r, cb); },
                    "http://query.test/Q/consulta.php", "&Dato0=21&Dato1=4711", false},
        BuilderCase{
            "consultarCupos",
            [](webservices& w, velmora::RequestRoad& r, Cb cb) { w.consultarCupos(r, cb, "1020304050"); },
            "http://general.test/G/index.php", "&QUERY=app%2Fquota%2FsearchQuota&id=1020304050&linea=", true},
        BuilderCase{"consultarCuentaBancariayConsumo",
                    [](webservices& w, velmora::RequestRoad& r,
                       Cb cb) { w.consultarCuentaBancariayConsumo(r, cb, "T-88"); },
                    "http://general.test/G/index.php", "&QUERY=app%2Fquota%2FsearchBankerAccount&codigo=T-88",
                    true},
        BuilderCase{"consultarBienes",
                    [](webservices& w, velmora::RequestRoad& r, Cb cb) { w.consultarBienes(r, cb); },
                    "http://general.test/G/index.php", "&QUERY=app%2Fquota%2FsearchServices", true},
        BuilderCase{"consultarUniversidades",
                    [](webservices& w, velmora::RequestRoad& r, Cb cb) { w.consultarUniversidades(r, cb); },
                    "http://general.test/G/listarPeriodosYUniv.php",
                    "&QUERY=app%2Fquota%2FsearchQuota&id=1020304050&linea=", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointsBuilders, EnrolmentGoesFirstAndItsEventRecordGoesWhateverItsOutcome) {
  bool failed = false;
  app().webservices->Aceptar(road(), [&](const engine::NetworkEvent& ev) { failed = ev.isError; });
  auto requests = sent();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].url, "http://points.test/P/WSMisPuntos.php");
  EXPECT_EQ(
      requests[0].body,
      "&operacion=aceptarMisPuntos&codigo=T-88&identificacion=1020304050&tipo_iden=1&fecha=01%2F01%2F2027");
  EXPECT_EQ(requests[1].url, "http://points.test/P/insert_delete.php");
  // The event record carries the date year first, while the enrolment before it carries the same
  // day month first.
  EXPECT_EQ(requests[1].body, "&Dato0=9&Dato1=2027-01-01&Dato2=0&Dato3=0&Dato4=3&Dato5=4711");
  EXPECT_FALSE(h.engine().ui().activityIndicator());
  // A second tap while the enrolment is under way sends nothing, its event record neither.
  EXPECT_FALSE(app().webservices->Aceptar(road(), [](const engine::NetworkEvent&) {}));
  EXPECT_EQ(sent().size(), 2u);

  // A second enrolment that fails still sent its event record before the reply came.
  ASSERT_TRUE(h.fail("WSMisPuntos.php"));
  EXPECT_TRUE(failed);
  // Accepted again because the failed enrolment is over, although the first event record has not
  // been answered: only the enrolment holds back a new tap.
  app().webservices->Aceptar(road(), [](const engine::NetworkEvent&) {});
  ASSERT_TRUE(h.fail("WSMisPuntos.php"));
  // Fetched again because the earlier copy stops at two entries. Indexes 2 and 3 are the second
  // enrolment and its event record.
  requests = sent();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[3].url, "http://points.test/P/insert_delete.php");
}

// Both queries post to the same consulta.php, so the script name cannot tell them apart. The last
// argument of fail and respond picks the pending request by its body: Dato0=22 for the branches,
// Dato0=23 for the cities.
TEST_F(PointsBuilders, EachReplyReachesTheCallbackOfItsOwnRequest) {
  std::vector<std::string> got;
  app().webservices->consultarCiudades(
      road(), [&](const engine::NetworkEvent& ev) { got.push_back("cities:" + ev.response); });
  app().webservices->consultarSedes(road(), "05001", [&](const engine::NetworkEvent& ev) {
    got.push_back("branches:" + (ev.isError ? std::string("error") : ev.response));
  });
  // Answered in the other order: the branch query fails first, then the cities arrive.
  ASSERT_TRUE(h.fail("consulta.php", "connection refused", "Dato0=22"));
  ASSERT_TRUE(h.respond("consulta.php", R"([{"ID":1,"NOMBRE":"Medellín"}])", 200, "Dato0=23"));
  EXPECT_EQ(got, (std::vector<std::string>{"branches:error", R"(cities:[{"ID":1,"NOMBRE":"Medellín"}])"}));
}

TEST_F(PointsBuilders, MemberValuesAreReadAtTheMomentOfTheCall) {
  app().webservices->EstadoCuenta(road(), [](const engine::NetworkEvent&) {});
  // Replaces the stored member while the first query is still unanswered. The second query goes
  // out all the same, and it must carry the new code, document and document type, not values kept
  // from set-up.
  app().fileSqlite->Insertar_Valores_Interna("5000", "PA7834512", "4", "0", "2026-12-01", "T-99");
  app().webservices->EstadoCuenta(road(), [](const engine::NetworkEvent&) {});
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].body,
            "&operacion=consultarMisPuntos&codigo=T-99&identificacion=PA7834512&tipo_iden=4");
}

}  // namespace
