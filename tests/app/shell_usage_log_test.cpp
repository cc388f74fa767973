/*
 * Checks the usage-log records posted to insert_delete.php by comparing whole request bodies in
 * the order they were sent. Records with Dato0=10 go out when certain content screens open and
 * carry a section code; those with Dato0=9 come from registroEvento() and add a position, which a
 * shared Ubicacion holds between calls. The tests first write a log-in record into the local
 * store, because its first value ends each body, and they pin the time zone so that the stamps
 * match on any machine.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "base/properties.hpp"
#include "core/registro.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/util.hpp"
#include "products/aportes.hpp"
#include "products/certificados.hpp"
#include "products/creditos.hpp"
#include "products/v_creditos.hpp"
#include "tests/app/shell_fixture.hpp"
#include "tests/app/utc_zone.hpp"

namespace {

using shelltest::DeviceKind;
using shelltest::ShellFixture;

using velmoratest::UtcZone;

TEST(UsageLogTime, MonthAndDayHaveTwoDigitsTheTimeNone) {
  UtcZone utc;
  const double t = engine::utcEpoch(2027, 7, 4, 9, 5, 30);
  EXPECT_EQ(velmora::registro::marcaTiempo(t), "2027-07-04 9:5:30");
  EXPECT_EQ(velmora::registro::fecha(t), "2027-07-04");
  EXPECT_EQ(velmora::registro::marcaTiempo(engine::utcEpoch(2027, 12, 31, 23, 59, 59)),
            "2027-12-31 23:59:59");
}

// Signed in (a log-in record exists), past the version gate.
class UsageLog : public ::testing::Test, public ShellFixture {
 protected:
  explicit UsageLog(DeviceKind kind = {}) : ShellFixture(kind) {}
  void SetUp() override {
    toLogin();
    app->fileSqlite->Insertar_Valores_Interna("4711", "1020304050", "1", "0", "2027-01-01", "T-88");
  }
  // Bodies of the usage-log requests, in order.
  std::vector<std::string> records() {
    std::vector<std::string> out;
    for (const auto& r : h.requestsTo("insert_delete.php")) out.push_back(r.body);
    return out;
  }
  UtcZone utc;
};

TEST_F(UsageLog, ContentScreensSendTheirSectionCodeWhenTheyOpen) {
  app->properties->Destroy();
  app->aportes->main();
  app->properties->Destroy();
  app->creditos->main();
  app->properties->Destroy();
  app->v_creditos->main();  // sends none
  // The Cer value selects which certificate the screen shows, so it has to be set before main().
  // With 2 the opening is logged under section code 4, with 3 it is not logged.
  app->properties->Cer(2);
  app->properties->Destroy();
  app->certificados->main();
  app->properties->Cer(3);
  app->properties->Destroy();
  app->certificados->main();  // the tax statement logs later, not on opening
  const auto bodies = records();
  ASSERT_EQ(bodies.size(), 3u);
  // One stamp fits all three records because no frame is stepped between the openings, so the
  // virtual clock stands still.
  const std::string stamp =
      engine::formEncode(velmora::registro::marcaTiempo(eng->runtime().clock().epochSeconds()));
  EXPECT_EQ(bodies[0], "&Dato0=10&Dato1=" + stamp + "&Dato2=2&Dato3=4711");
  EXPECT_EQ(bodies[1], "&Dato0=10&Dato1=" + stamp + "&Dato2=2&Dato3=4711");
  EXPECT_EQ(bodies[2], "&Dato0=10&Dato1=" + stamp + "&Dato2=4&Dato3=4711");
  EXPECT_NE(h.requestsTo("insert_delete.php")[0].url.find(app->properties->servidor_base()),
            std::string::npos);
}

TEST_F(UsageLog, AFailedProbeSendsNoRecord) {
  probe().up = false;
  app->properties->Destroy();
  app->aportes->main();
  EXPECT_TRUE(records().empty());
}

TEST_F(UsageLog, EventRecordCarriesZerosUntilALocationEventArrives) {
  // Shared between both calls: the location event after the first one fills it in, and the second
  // call sends what it then holds.
  auto where = std::make_shared<velmora::registro::Ubicacion>();
  velmora::registro::registroEvento(*app, 2, where);
  eng->device().emitLocation({4.60971, -74.08176, {}});
  h.settle();
  velmora::registro::registroEvento(*app, 2, where);
  const auto bodies = records();
  ASSERT_EQ(bodies.size(), 2u);
  const std::string stamp =
      engine::formEncode(velmora::registro::marcaTiempo(eng->runtime().clock().epochSeconds()));
  EXPECT_EQ(bodies[0], "&Dato0=9&Dato1=" + stamp + "&Dato2=0&Dato3=0&Dato4=2&Dato5=4711");
  // Longitude goes first, though the event gives latitude first. Each is rounded in its own way:
  // -74.08176 becomes -74.0818 and 4.60971 becomes 4.610.
  EXPECT_EQ(bodies[1], "&Dato0=9&Dato1=" + stamp + "&Dato2=-74.0818&Dato3=4.610&Dato4=2&Dato5=4711");
}

TEST_F(UsageLog, LocationErrorShowsTheAlertAndKeepsTheValues) {
  auto where = std::make_shared<velmora::registro::Ubicacion>();
  velmora::registro::registroEvento(*app, 1, where);
  eng->device().emitLocation({0, 0, "sin señal"});
  h.settle();
  ASSERT_NE(eng->ui().currentAlert(), nullptr);
  EXPECT_EQ(eng->ui().currentAlert()->title, "GPS Location Error");
  EXPECT_EQ(eng->ui().currentAlert()->message, "sin señal");
  // The starting texts are kept, so a later record would still send zeros instead of the failed
  // event's coordinates.
  EXPECT_EQ(where->longitud, "0");
  EXPECT_EQ(where->latitud, "0");
}

TEST_F(UsageLog, EnrolmentRecordCarriesTheDateAloneUnderThePointsBase) {
  // With no Ubicacion passed, the position fields are sent as zeros.
  velmora::registro::registroEvento(*app, 3);
  const auto sent = h.requestsTo("insert_delete.php");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].url, app->properties->servidor_mispuntos() + "insert_delete.php");
  EXPECT_EQ(sent[0].body,
            "&Dato0=9&Dato1=" + velmora::registro::fecha(eng->runtime().clock().epochSeconds()) +
                "&Dato2=0&Dato3=0&Dato4=3&Dato5=4711");
}

class IosUsageLog : public UsageLog {
 public:
  // This device does offer location, so the zeros below come from the platform rule and not from a
  // device that lacks it.
  IosUsageLog() : UsageLog(DeviceKind{"ios", false, true, {}}) {}
};

TEST_F(IosUsageLog, NeverSubscribesToLocation) {
  auto where = std::make_shared<velmora::registro::Ubicacion>();
  velmora::registro::registroEvento(*app, 2, where);
  eng->device().emitLocation({4.6, -74.1, {}});
  h.settle();
  velmora::registro::registroEvento(*app, 2, where);
  for (const auto& body : records()) EXPECT_NE(body.find("&Dato2=0&Dato3=0&"), std::string::npos) << body;
}

}  // namespace
