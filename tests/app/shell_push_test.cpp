/*
 * Follows a push message from its raw body to what the member sees. A body that ends in a date
 * becomes a reminder if the day is today's and is dropped if not; other text goes straight to the
 * message box. The box disables the screen below it, and its button gives that screen back after a
 * delay. Messages reach the app through the listener, through the harness or in the launch
 * arguments, the last being shown only after the splash has had its time. Waits run on the virtual
 * clock, counted in milliseconds or in frames of a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "core/empty_screen.hpp"
#include "engine/util.hpp"
#include "marco/Notificaciones.hpp"
#include "products/aportes.hpp"
#include "shell/Chat.hpp"
#include "tests/app/shell_fixture.hpp"

namespace {

using shelltest::ShellFixture;
using velmora::pushwoosh;

// A message body, and whether its tail must be taken for a date.
struct DatedCase {
  std::string body;
  bool dated;
};

class DatedSuffix : public ::testing::TestWithParam<DatedCase> {};

// The date is the last 16 bytes, and the body must be longer than 20. Length is counted in bytes,
// so the accented letter in "Reunión" counts twice. Only the "20" and the dash are looked at,
// which is why "20xx-yy-zz" passes and "2027/01/10" does not.
TEST_P(DatedSuffix, OnlyLengthTheTwentyAndTheDashDecide) {
  EXPECT_EQ(pushwoosh::isDated(GetParam().body), GetParam().dated) << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(Bodies, DatedSuffix,
                         ::testing::Values(DatedCase{"abcd2027-01-10 14:30",
                                                     false},  // exactly 20 bytes: shown whole
                                           DatedCase{"abcde2027-01-10 14:30", true},     // 21 bytes
                                           DatedCase{"Reunión 2027-13-10 14:30", true},  // month never read
                                           DatedCase{"Reunión 1927-01-10 14:30", false},
                                           DatedCase{"Reunión 2027/01/10 14:30", false},
                                           DatedCase{"Reunión 20xx-yy-zz 14:30", true}, DatedCase{"", false},
                                           DatedCase{"Sin fecha en este mensaje de prueba", false}));

// A phone past the version gate on the log-in screen; the virtual clock starts 2027-01-01 00:00 UTC.
class Push : public ::testing::Test, public ShellFixture {
 protected:
  // app is null until start() has run inside toLogin(), so the tests can use it only after this.
  void SetUp() override { toLogin(); }
  // Hands the event straight to the listener, then settles so that the box or the reminder is
  // there when the call returns.
  void remote(const std::string& body) {
    engine::NotificationEvent ev;
    ev.type = "remote";
    ev.alert = body;
    app->pushwoosh->notificationListener(ev);
    h.settle();
  }
  double now() const { return eng->runtime().clock().epochSeconds(); }
};

TEST_F(Push, DatedMessageForTodaySchedulesTheReminderAtItsHourWithTheSecondKept) {
  // The clock now reads 14:00:35. The odd 35 seconds make it visible whether the reminder keeps
  // the second of its arrival.
  advance(14 * 3600 * 1000.0 + 35 * 1000.0);  // past 14:00 UTC on the 1st
  const double received = now();
  // Only the day, 01, has to match the clock: the month in the body is 05 while the clock stands
  // in January, and the reminder is still set.
  remote("Asamblea general hoy 2027-05-01 14:30");
  const auto& scheduled = eng->device().scheduled();
  ASSERT_EQ(scheduled.size(), 1u);
  // From 14:00:35 to 14:30:35 is 1800 seconds, because the second is carried over and not set to
  // zero.
  EXPECT_DOUBLE_EQ(scheduled[0].at, received + 30 * 60);
  const auto at = engine::utcFields(scheduled[0].at);
  EXPECT_EQ(at.hour, 14);
  EXPECT_EQ(at.minute, 30);
  EXPECT_EQ(at.second, engine::utcFields(received).second);
  EXPECT_EQ(scheduled[0].options.alert, "Wake up!");
  EXPECT_EQ(scheduled[0].options.badge, 2);
  EXPECT_EQ(scheduled[0].options.sound, "alarm.caf");
  // The reminder carries the body without its 16-byte date; the space before the date stays.
  EXPECT_EQ(scheduled[0].options.custom.value("foo", ""), "Asamblea general hoy ");
  EXPECT_FALSE(shows("Asamblea"));

  // When it fires while the app runs, its text shows in the message box.
  advance(31 * 60 * 1000.0);
  frames(2);
  EXPECT_TRUE(shows("Asamblea general hoy"));
}

// At 10:00 the hour 08:15 has gone by, but the day is today's. The message is therefore not
// dropped: it still goes through the scheduler and shows within two frames.
TEST_F(Push, DatedMessageForAnHourAlreadyPastRemindsAtOnce) {
  advance(10 * 3600 * 1000.0);
  remote("Cierre de caja hoy 2027-01-01 08:15");
  EXPECT_TRUE(logged("reminder scheduled"));
  frames(2);
  EXPECT_TRUE(shows("Cierre de caja hoy"));
}

// The clock is still on the 1st, so a message for the 2nd is neither kept for later nor shown.
TEST_F(Push, DatedMessageForAnotherDayIsDropped) {
  remote("Asamblea general 2027-01-02 14:30");
  EXPECT_TRUE(eng->device().scheduled().empty());
  EXPECT_FALSE(shows("Asamblea"));
}

TEST_F(Push, DatedMessageWithUnreadableFiguresIsDroppedNotShown) {
  // The tail has the shape of a date, so the body counts as dated, but "0x" is no day. It must not
  // fall back to being shown as ordinary text.
  remote("Asamblea general 2027-01-0x 14:30");
  EXPECT_TRUE(eng->device().scheduled().empty());
  EXPECT_FALSE(shows("Asamblea"));
}

TEST_F(Push, UndatedMessageOverAContentScreenDisablesItFirst) {
  app->properties->Destroy();
  app->aportes->main();
  const auto group = app->aportes->group();
  const std::size_t before = group->numChildren();
  // A stale menu state with no menu on display must not leave the screen live under the box.
  app->properties->Cambiar_Estado_Menu();
  remote("Tu aporte fue recibido");
  EXPECT_FALSE(app->aportes->enabled());
  // The one extra child is the overlay laid on the screen's own group.
  EXPECT_EQ(group->numChildren(), before + 1);
  EXPECT_TRUE(shows("Tu aporte fue recibido"));
  // A touch that needs no listener, since the bar is disabled; what matters is that the screen
  // does not change.
  ASSERT_TRUE(touchImage("sedes.png"));
  EXPECT_EQ(screen(), "aportes");
  // A second message replaces the overlay instead of stacking another.
  remote("Segundo mensaje");
  EXPECT_EQ(group->numChildren(), before + 1);
  EXPECT_TRUE(shows("Segundo mensaje"));
  EXPECT_FALSE(shows("Tu aporte fue recibido"));
}

TEST_F(Push, MessageOverAWebViewOnlyHidesAndDetachesTheWebView) {
  app->properties->Destroy();
  app->aportes->main();
  app->chat->main(std::string("Pqrsf"));
  // Six frames are 100 ms, enough for the 59 ms to pass, so the listener checked below is already
  // attached.
  frames(6);  // the view is enabled 59 ms after it opens
  auto web = app->chat->webView();
  ASSERT_TRUE(web);
  ASSERT_TRUE(web->isVisible);
  ASSERT_TRUE(web->hasUrlListener());
  remote("Mensaje sobre la vista web");
  EXPECT_FALSE(web->isVisible);
  EXPECT_FALSE(web->hasUrlListener());
  EXPECT_TRUE(shows("Mensaje sobre la vista web"));
  EXPECT_EQ(screen(), "aportes");
}

// An empty body, one of 10 KB and one with invalid UTF-8 bytes. The stored message must be valid
// UTF-8 in each case, and an ordinary message must still show afterwards.
TEST_F(Push, BodiesThatAreNotOrdinaryTextDoNotBreakAnything) {
  for (const std::string& body :
       {std::string(), std::string(10 * 1024, 'x'), std::string("\xff\xfe roto \xc3")}) {
    remote(body);
    EXPECT_TRUE(engine::isValidUtf8(app->pushwoosh->lastMessage()));
  }
  remote("Mensaje normal");
  EXPECT_TRUE(shows("Mensaje normal"));
}

// The message travels in the launch arguments, so it is in place before start(), which each test
// calls for itself.
class LaunchedByMessage : public ::testing::Test, public ShellFixture {
 public:
  LaunchedByMessage()
      : ShellFixture({}, {{"notification", {{"type", "remote"}, {"alert", "Bienvenido de nuevo"}}}}) {}
};

TEST_F(LaunchedByMessage, SplashAndVersionCheckAsUsualThenTheMessageAfterFourSeconds) {
  start();
  EXPECT_EQ(requestsTo("consulta2.php"), 1u);
  frames(238);  // 3967 ms
  EXPECT_FALSE(shows("Bienvenido de nuevo"));
  // Two more frames make 240, which is 4000 ms. The version check was never answered, so no screen
  // is open when the box appears.
  frames(2);
  EXPECT_TRUE(shows("Bienvenido de nuevo"));
  EXPECT_EQ(screen(), "");
}

// A message that comes while the splash waits for the version check: whatever screen follows the
// splash lies under the box, disabled, and the box's button gives that screen back.
class PushOverSplash : public ::testing::TestWithParam<bool>, public ShellFixture {};

// With true the version is accepted and log-in follows; with false the update notice follows and
// the screen name stays empty. The message arrives before that reply, so the new screen is built
// after the box and must still end up below it.
TEST_P(PushOverSplash, TheBoxStaysOnTopOfTheScreenThatFollows) {
  const bool allowed = GetParam();
  start();
  h.push("Aviso durante el inicio");
  h.settle();
  ASSERT_TRUE(shows("Aviso durante el inicio"));
  answerVersion(allowed ? shelltest::kAllowed : R"({"flag":false,"url":{}})");
  frames(91);
  ASSERT_EQ(screen(), allowed ? "login" : "");
  // Later children of the root are drawn on top, so the box's group has to be the last one.
  EXPECT_EQ(root().children().back(), app->Notificaciones->group()) << "the box lies above the new screen";
  EXPECT_TRUE(h.expectText("Aviso durante el inicio"));
  if (allowed) {
    EXPECT_FALSE(tapImage("enviar.png")) << "the form under the box takes no tap";
  }
  ASSERT_TRUE(tapImage("aceptar.png"));
  EXPECT_FALSE(shows("Aviso durante el inicio"));
  // Half a second, for the screen below to be enabled again.
  frames(30);
  if (allowed) {
    EXPECT_TRUE(h.tapText("Tipo de Documento")) << "the form is live again";
  } else {
    EXPECT_TRUE(tapImage("actualizar.png"));
    EXPECT_EQ(eng->device().openedUrls().size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Gate, PushOverSplash, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "LogIn" : "UpdateRequired"; });

// A local reminder has its text in custom "foo", not in the alert, the same field the scheduled
// reminders fill.
class LaunchedByReminder : public ::testing::Test, public ShellFixture {
 public:
  LaunchedByReminder()
      : ShellFixture(
            {}, {{"notification", {{"type", "local"}, {"custom", {{"foo", "Recordatorio de pago"}}}}}}) {}
};

TEST_F(LaunchedByReminder, ReminderThatLaunchedTheAppShowsItsText) {
  start();
  frames(241);
  EXPECT_TRUE(shows("Recordatorio de pago"));
}

}  // namespace

namespace {

// Every screen still waiting for its content: a push message disables it under the box, and the
// box's button gives it back after that screen's own delay.
class PushOverEveryScreen : public ::testing::TestWithParam<std::string>, public ShellFixture {};

// The delay comes from the screen table, so a changed value there is followed without touching
// this test. No content request is answered: the screen has to come back even while it waits for
// its data.
TEST_P(PushOverEveryScreen, DisablesAndTheBoxGivesTheScreenBackAfterItsDelay) {
  toLogin();
  const velmora::ScreenDescriptor* row = velmora::findScreen(GetParam());
  ASSERT_NE(row, nullptr);
  // The cast fails for a module that is not a ScreenBase, and the test then stops before using it.
  auto* screen = dynamic_cast<velmora::ScreenBase*>(&row->module(*app));
  ASSERT_NE(screen, nullptr);
  app->properties->Destroy();
  screen->main();
  ASSERT_EQ(this->screen(), GetParam());
  engine::NotificationEvent ev;
  ev.type = "remote";
  ev.alert = "Aviso para todos";
  app->pushwoosh->notificationListener(ev);
  h.settle();
  EXPECT_FALSE(screen->enabled());
  ASSERT_TRUE(shows("Aviso para todos"));
  ASSERT_TRUE(tapImage("aceptar.png"));
  EXPECT_FALSE(shows("Aviso para todos"));
  // The division is cut to whole frames: 59 ms would give 3. After 2 frames the screen must still
  // be disabled, and 2 more bring it to 67 ms, past the delay. With a delay of one frame or less
  // there is no earlier moment to check.
  const auto delayFrames = static_cast<std::int64_t>(row->enableDelay / (1000.0 / 60.0));
  if (delayFrames > 1) {
    frames(delayFrames - 1);
    EXPECT_FALSE(screen->enabled());
  }
  frames(2);
  EXPECT_TRUE(screen->enabled());
}

// Each id must have a row in the screen table, or the test stops at the lookup.
INSTANTIATE_TEST_SUITE_P(Ids, PushOverEveryScreen,
                         ::testing::Values("aportes", "v_aportes", "solicitud_productos", "pago_productos",
                                           "notificacion", "encuestas", "r_encuestas", "sedes", "convenios",
                                           "creditos", "v_creditos", "pago_creditos", "pago_aportes",
                                           "mis_cupos", "mis_cupos_1", "mis_cupos_2", "mis_cupos_3",
                                           "mis_cupos_4", "certificados"));

}  // namespace
