/*
 * Plays the app's start-up up to the log-in or update screen, with the tests supplying the version
 * reply and stepping the frames. start() sends the opening report and then the version check, and
 * the splash stays up until 1500 ms after a reply has arrived. A request that fails is sent again,
 * whereas a reply that arrives but cannot be used leads to the update screen. Other tests cover
 * the back key, suspension and unhandled errors, and the last ones run frame-spread work on a bare
 * runtime without the app.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/properties.hpp"
#include "engine/runtime.hpp"
#include "engine/util.hpp"
#include "shell/main.hpp"
#include "tests/app/shell_fixture.hpp"

namespace {

using shelltest::DeviceKind;
using shelltest::ShellFixture;

class StartUp : public ::testing::Test, public ShellFixture {};

TEST_F(StartUp, PreparesDeviceAndReportsTheOpeningBeforeTheVersionCheck) {
  start();
  EXPECT_TRUE(eng->device().statusBarHidden());
  EXPECT_FALSE(eng->device().idleTimer());
  EXPECT_DOUBLE_EQ(app->fontsize, eng->metrics().safeAreaWidth() / 10.0);
  EXPECT_DOUBLE_EQ(app->fontsizeY, eng->metrics().visibleHeight() / 10.0);

  const auto& requests = net().requests();
  ASSERT_EQ(requests.size(), 2u);
  const auto& open = requests[0];
  EXPECT_NE(open.url.find("/json/1.3/applicationOpen"), std::string::npos);
  const auto body = engine::parseJson(open.body);
  ASSERT_TRUE(body.is_object());
  EXPECT_EQ(body["request"]["application"], "");
  EXPECT_EQ(body["request"]["hwid"], eng->device().deviceId());
  EXPECT_EQ(open.headers,
            (engine::Headers{{"Content-Type", "application/json"}, {"Accept-Language", "en-US"}}));

  const auto& version = requests[1];
  EXPECT_NE(version.url.find("consulta2.php"), std::string::npos);
  EXPECT_EQ(version.body, "&Dato0=16&Dato1=Mw%3D%3D");
  EXPECT_TRUE(version.headers.empty());
  EXPECT_EQ(app->properties->returnPlataform(), "android");
  EXPECT_FALSE(engine::findByImage(root(), "logo.png").empty());
  // The splash is not a registered screen, so no name is current yet.
  EXPECT_EQ(screen(), "");
}

TEST_F(StartUp, LogInScreenOpensExactlyOneAndAHalfSecondsAfterTheReply) {
  start();
  frames(7);  // the reply may come at any moment
  answerVersion(shelltest::kAllowed);
  auto splash = app->pushwoosh->splashGroup();
  ASSERT_TRUE(splash);
  // Frame 90 would land on 1500 ms itself, so the checks stand one frame to either side of it.
  frames(89);  // 1483 ms
  EXPECT_FALSE(splash->removed());
  EXPECT_EQ(screen(), "");
  frames(2);  // 1516 ms: the 1500 ms timer has run within the last frame
  EXPECT_TRUE(splash->removed());
  EXPECT_EQ(screen(), "login");
  EXPECT_EQ(app->RutasGlobales.value("chat", ""), "https://chat.example/c");
}

TEST_F(StartUp, RefusedVersionShowsTheUpdateScreenAndItsStoreButton) {
  start();
  answerVersion(R"({"flag":false,"url":{"chat":"x"}})");
  frames(91);
  EXPECT_TRUE(engine::findByImage(root(), "spinner.png").empty());
  EXPECT_FALSE(engine::findByImage(root(), "logo.png").empty());
  EXPECT_TRUE(shows("Se ha detectado una versión nueva de esta aplicación."));
  EXPECT_TRUE(shows("Actualizar"));
  EXPECT_EQ(screen(), "");
  ASSERT_TRUE(tapImage("actualizar.png"));
  ASSERT_EQ(eng->device().openedUrls().size(), 1u);
  EXPECT_NE(eng->device().openedUrls()[0].find("com.kesp.lumatra.tesmarol"), std::string::npos);
  // Nothing else leads on: the screen stays.
  frames(600);
  EXPECT_TRUE(shows("Actualizar"));
  // The link table is taken over even though the version was refused, since the reply carries a
  // proper true or false flag.
  EXPECT_EQ(app->RutasGlobales.value("chat", ""), "x");
}

TEST_F(StartUp, VersionCheckThatFailsIsSentAgainSpacedOutForAsLongAsItFails) {
  start();
  // Spaced 500 ms at first, twice as long each time after, never more than 5 s; a server error
  // page counts as a failure as a lost connection does.
  const engine::Millis waits[] = {500, 1000, 2000, 4000, 5000, 5000, 5000};
  // Begins at 1 for the request start() has already sent; seven failures bring it to 8.
  std::size_t sent = 1;
  for (std::size_t i = 0; i < std::size(waits); ++i) {
    if (i % 2 == 0) {
      ASSERT_TRUE(net().fail("consulta2.php"));
    } else {
      ASSERT_TRUE(net().respond("consulta2.php", "<html>500</html>", 500));
    }
    // The step lets the failure reach the app before the wait is measured. The two advances then
    // bracket the wait by about 20 ms each way: for 500 ms, nothing may have been sent after 480
    // and the retry must be out after 520.
    eng->step();
    advance(waits[i] - 20);
    EXPECT_EQ(requestsTo("consulta2.php"), sent) << "resent before " << waits[i] << " ms";
    advance(40);
    EXPECT_EQ(requestsTo("consulta2.php"), ++sent) << "not resent after " << waits[i] << " ms";
    EXPECT_EQ(net().pending().back().body, "&Dato0=16&Dato1=Mw%3D%3D");
    EXPECT_FALSE(shows("Actualizar"));
  }
  // The waits add up to 22.5 s, and the splash has to last through all of them.
  EXPECT_FALSE(app->pushwoosh->splashGroup()->removed());
  answerVersion(shelltest::kAllowed);
  frames(91);
  EXPECT_EQ(screen(), "login");
}

// Replies the gate cannot use: after 1500 ms the update screen, and the link table stays empty.
class UnusableVersionReply : public ::testing::TestWithParam<std::string>, public ShellFixture {};

TEST_P(UnusableVersionReply, ShowsTheUpdateScreenAndKeepsTheLinkTable) {
  start();
  answerVersion(GetParam());
  frames(89);
  EXPECT_FALSE(shows("Actualizar"));
  frames(2);
  EXPECT_TRUE(shows("Actualizar"));
  // Some of these replies do carry a link table. It is ignored unless the flag is a real boolean,
  // unlike the refused version above, whose table is kept.
  EXPECT_TRUE(app->RutasGlobales.empty());
  EXPECT_EQ(screen(), "");
}

// The flag has to be the JSON literal true, so the text "true", the number 1 and a missing flag do
// not pass. The last reply begins like a good one but breaks off inside a text of 5,242,880
// letters, so it is no complete JSON document.
INSTANTIATE_TEST_SUITE_P(Replies, UnusableVersionReply,
                         ::testing::Values("", "not json", "[true]", R"({"flag":"true","url":{"chat":"x"}})",
                                           R"({"flag":1})", R"({"url":{"chat":"x"}})", "{\"flag\":tru",
                                           "{\"flag\":true,\"url\":{\"chat\":\"" +
                                               std::string(5 << 20, 'a')));

TEST_F(StartUp, LinkTableOfTheWrongTypeStillOpensLogIn) {
  start();
  answerVersion(R"({"flag":true,"url":"https://not-a-table"})");
  frames(91);
  EXPECT_EQ(screen(), "login");
  // The table has to stay an object even when the reply sends a text in its place: value(), used
  // for lookups by key, throws on any other JSON type.
  EXPECT_TRUE(app->RutasGlobales.is_object());
  EXPECT_TRUE(app->RutasGlobales.empty());
}

TEST_F(StartUp, BackKeyReleaseAsksBeforeLeaving) {
  start();
  // The press is left unhandled and opens no dialog; only the release is consumed. Acting on both
  // would ask twice for one use of the key.
  EXPECT_FALSE(eng->runtime().dispatchKey({"back", "down"}));
  EXPECT_EQ(eng->ui().currentAlert(), nullptr);
  EXPECT_TRUE(eng->runtime().dispatchKey({"back", "up"}));
  const auto* alert = eng->ui().currentAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title, "Cooperativa Velmora");
  EXPECT_EQ(alert->message, "¿Esta seguro que quiere salir de la aplicación?");
  EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Si", "No"}));
  EXPECT_FALSE(eng->runtime().dispatchKey({"a", "up"}));

  // Buttons count from 1, so 2 is "No" and 1 is "Si". The step after each answer lets the app act
  // on it before the exit request is read.
  ASSERT_TRUE(eng->ui().answerAlert(2));
  eng->step();
  EXPECT_FALSE(eng->runtime().exitRequested());
  EXPECT_TRUE(eng->runtime().dispatchKey({"back", "up"}));
  ASSERT_TRUE(eng->ui().answerAlert(1));
  eng->step();
  EXPECT_TRUE(eng->runtime().exitRequested());
}

class IosStartUp : public ::testing::Test, public ShellFixture {
 public:
  IosStartUp() : ShellFixture(DeviceKind{"ios", false, false, {}}) {}
};

TEST_F(IosStartUp, AsksWithQuery17AndHasNoKeyListener) {
  start();
  ASSERT_EQ(requestsTo("consulta2.php"), 1u);
  EXPECT_EQ(net().findPending("consulta2.php")->body, "&Dato0=17&Dato1=Mw%3D%3D");
  EXPECT_EQ(app->properties->returnPlataform(), "ios");
  // With no key listener the release goes unhandled, so the question about leaving does not come
  // up on this platform.
  EXPECT_FALSE(eng->runtime().dispatchKey({"back", "up"}));
  answerVersion(R"({"flag":false,"url":{}})");
  frames(91);
  ASSERT_TRUE(tapImage("actualizar.png"));
  ASSERT_EQ(eng->device().openedUrls().size(), 1u);
  EXPECT_EQ(eng->device().openedUrls()[0], app->properties->storeIos());
}

class ErrorListener : public ::testing::TestWithParam<bool>, public ShellFixture {
 public:
  // googletest sets the parameter before it constructs the test object, so GetParam() can already
  // be used here.
  ErrorListener() : ShellFixture(DeviceKind{"android", true, GetParam(), {}}) {}
};

TEST_P(ErrorListener, AbsorbsUnhandledErrorsOnlyWhereLocationExists) {
  start();
  EXPECT_EQ(eng->runtime().hasUnhandledErrorListener(), GetParam());
  if (!GetParam()) return;
  // Switched on beforehand because switching it off is the visible sign that the listener took the
  // error.
  eng->ui().setActivityIndicator(true);
  eng->runtime().runCaught([] { throw std::runtime_error("reply not understood"); });
  EXPECT_FALSE(eng->ui().activityIndicator());
}

INSTANTIATE_TEST_SUITE_P(Location, ErrorListener, ::testing::Bool());

TEST_F(StartUp, SuspendTakesTheKeyboardAway) {
  start();
  auto field = engine::newTextField(&eng->stage().root(), 100, 100, 200, 40);
  eng->stage().setKeyboardFocus(field.get());
  eng->runtime().dispatchSystem(engine::SystemEvent::ApplicationSuspend);
  EXPECT_EQ(eng->stage().keyboardFocus(), nullptr);
}

}  // namespace

namespace {

TEST(SizeUnits, AFullWidthSafeAreaGivesTheCentreButtonAllTheRoomItsNeighboursLeave) {
  velmoratest::HarnessOptions o;
  o.profile = engine::DeviceProfile::byName("tablet");
  velmoratest::AppHarness h(o);
  // The font size is a tenth of the safe area's width, so 76.8 means an area 768 units wide.
  EXPECT_FLOAT_EQ(static_cast<float>(h.app().fontsize), 76.8f);
  ASSERT_TRUE(h.respond("consulta2.php", R"({"flag":true,"url":{}})"));
  h.frames(91);
  auto chat = engine::findByImage(h.stage().root(), "chat.png");
  ASSERT_FALSE(chat.empty());
  // 2.2 font sizes would be 168.96: more than the 116 units between its neighbours' images.
  EXPECT_NEAR(chat.front()->width(), 116.f, 1e-3f);
  // The height is held to the same limit as the width, which keeps the picture square.
  EXPECT_NEAR(chat.front()->height(), 116.f, 1e-3f);
}

}  // namespace

namespace {

// Start-up's preparation of fonts and dialog pictures, spread over the frames behind the splash.
class SpreadOverFrames : public ::testing::Test {
 protected:
  // The virtual clock moves only when a test advances it, so the frame counts below are exact.
  engine::Runtime runtime{std::make_unique<engine::VirtualClock>()};
  std::vector<int> ran;
  std::vector<std::function<void()>> pieces(int n) {
    std::vector<std::function<void()>> out;
    for (int i = 0; i < n; ++i) out.emplace_back([this, i] { ran.push_back(i); });
    return out;
  }
};

TEST_F(SpreadOverFrames, TheFirstFrameGoesOutWithNoneThenOneAFrameInOrder) {
  // Three pieces need four frames: the first runs none, then frames two, three and four run pieces
  // 0, 1 and 2.
  velmora::repartirEnCuadros(runtime, pieces(3));
  runtime.advanceFrames(1);
  EXPECT_TRUE(ran.empty());
  runtime.advanceFrames(1);
  EXPECT_EQ(ran, std::vector<int>{0});
  runtime.advanceFrames(2);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  // Done, the listener is gone: later frames run nothing again.
  runtime.advanceFrames(10);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

TEST_F(SpreadOverFrames, APieceThatThrowsLeavesTheOthersToTheirFrames) {
  auto list = pieces(2);
  // The list is now piece 0, the failing one, piece 1. The failure uses up its own frame and no
  // other, so piece 1 runs in the fourth of the five frames.
  list.insert(list.begin() + 1, [] { throw std::runtime_error("font file gone"); });
  velmora::repartirEnCuadros(runtime, std::move(list));
  runtime.advanceFrames(5);
  EXPECT_EQ(ran, (std::vector<int>{0, 1}));
}

}  // namespace
