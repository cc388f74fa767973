/*
 * Drives a Device on a Runtime with a virtual clock, so timers and queued answers run when a test
 * steps or advances the loop. Notifications, locations and photo answers are requested first,
 * checked as not yet delivered where that matters, and then collected in vectors by listeners.
 * Suspend and resume events go through the runtime and change whether a notification reaches the
 * listeners or a banner. The photo tests work on real files in a temporary folder and build their
 * Device after the folder is ready. URL opening is checked directly, without the loop.
 */
#include "engine/device.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime.hpp"

namespace {

namespace fs = std::filesystem;

// Options with the alert text alone; the other fields keep their defaults.
engine::LocalNotificationOptions alerting(std::string text) {
  engine::LocalNotificationOptions o;
  o.alert = std::move(text);
  return o;
}

engine::NotificationEvent notice(std::string type) {
  engine::NotificationEvent ev;
  ev.type = std::move(type);
  return ev;
}

constexpr double kStart = 1798761600.0;  // 2027-01-01 00:00:00 UTC

// The runtime is declared before the device because members are built in that order and the device
// takes the runtime in its constructor; destruction runs the other way, so the device goes first.
class DeviceTest : public ::testing::Test {
 protected:
  // The default argument lets TEST_F build the fixture with no settings, while a derived fixture
  // can pass its own.
  explicit DeviceTest(engine::DeviceSettings s = {})
      : runtime(std::make_unique<engine::VirtualClock>(kStart)), device(runtime, std::move(s)) {
    // Registered before any test body runs, so this listener is ahead of those a test adds.
    device.addNotificationListener([this](const engine::NotificationEvent& ev) { events.push_back(ev); });
    device.onBanner = [this](const std::string& alert) { banners.push_back(alert); };
  }

  engine::Runtime runtime;
  engine::Device device;
  std::vector<engine::NotificationEvent> events;
  std::vector<std::string> banners;
};

TEST_F(DeviceTest, LocalNotificationFiresAtItsUtcTimeOnTheRuntimeClock) {
  // Moving off the start first tells an absolute time from a delay: 10.25 taken as seconds from
  // the call would fire at 10.75 s, not at 10.25 s.
  runtime.advanceFrames(30);  // half a second in
  engine::LocalNotificationOptions o;
  o.alert = "Su cuota vence hoy";
  o.custom = {{"tipo", "recordatorio"}};
  auto id = device.scheduleLocal(kStart + 10.25, o);
  ASSERT_TRUE(id);
  ASSERT_EQ(device.scheduled().size(), 1u);
  EXPECT_DOUBLE_EQ(device.scheduled()[0].at, kStart + 10.25);

  // At 60 frames a second, 614 frames make 10.2333 s, one frame short of the due time; frame 615
  // lands exactly on 615 / 60 = 10.25 s.
  runtime.advanceFrames(614 - 30);  // 10.2333 s
  EXPECT_TRUE(events.empty());
  runtime.advanceFrames(1);  // 10.25 s
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "local");
  EXPECT_EQ(events[0].alert, "Su cuota vence hoy");
  EXPECT_EQ(events[0].applicationState, "active");
  EXPECT_EQ(events[0].custom.value("tipo", ""), "recordatorio");
  // A fired notification leaves both the schedule and the runtime's timers, and with the app
  // active it shows no banner.
  EXPECT_TRUE(device.scheduled().empty());
  EXPECT_TRUE(banners.empty());
  EXPECT_EQ(runtime.pendingTimers(), 0u);
}

// An hour in the past gives a negative delay, which must mean the next frame rather than an error
// or a lost notification.
TEST_F(DeviceTest, TimeAlreadyPastFiresAtOnce) {
  device.scheduleLocal(kStart - 3600, alerting("tarde"));
  runtime.advanceFrames(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].alert, "tarde");
}

// Both are due at the same moment, so the cancel has to go by id; matching on time would drop the
// one to keep.
TEST_F(DeviceTest, CancelledNotificationNeverFires) {
  auto keep = device.scheduleLocal(kStart + 1, alerting("uno"));
  auto drop = device.scheduleLocal(kStart + 1, alerting("dos"));
  device.cancelLocal(drop);
  device.cancelLocal(drop);  // twice is harmless
  EXPECT_EQ(device.scheduled().size(), 1u);
  EXPECT_EQ(device.scheduled()[0].id.value, keep.value);
  runtime.advance(2000);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].alert, "uno");
}

// The notification takes two steps here: the banner appears when it falls due, and the event is
// held until the app resumes. Its state is then "inactive", where one delivered in the foreground
// says "active".
TEST_F(DeviceTest, InBackgroundShowsABannerAndTellsTheAppOnResume) {
  device.scheduleLocal(kStart + 1, alerting("Pago pendiente"));
  runtime.dispatchSystem(engine::SystemEvent::ApplicationSuspend);
  EXPECT_TRUE(device.inBackground);
  runtime.advance(1500);
  EXPECT_EQ(banners, std::vector<std::string>{"Pago pendiente"});
  EXPECT_TRUE(events.empty());
  runtime.dispatchSystem(engine::SystemEvent::ApplicationResume);
  runtime.step();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "local");
  EXPECT_EQ(events[0].alert, "Pago pendiente");
  EXPECT_EQ(events[0].applicationState, "inactive");
  // A second resume finds nothing held, so the count stays at one.
  runtime.dispatchSystem(engine::SystemEvent::ApplicationResume);
  runtime.step();
  EXPECT_EQ(events.size(), 1u) << "delivered once";
}

// Registration and the remote message share one queue, so a single step delivers both in the order
// they were asked for.
TEST_F(DeviceTest, PushRegistrationAndRemoteMessagesGoThroughTheQueue) {
  device.registerForPush();
  engine::NotificationEvent remote;
  remote.type = "remote";
  remote.alert = "Hola";
  device.deliverNotification(remote);
  EXPECT_TRUE(events.empty()) << "delivered by the loop, not from inside the call";
  runtime.step();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, "remoteRegistration");
  EXPECT_EQ(events[0].token, device.pushToken());
  EXPECT_EQ(events[1].alert, "Hola");
}

// Listeners run in the order they were added: the fixture's, the throwing one, then the last. The
// exception's text goes to the unhandled error listener, which gives "x" before "after".
TEST_F(DeviceTest, AThrowingListenerDoesNotStopTheOthers) {
  std::vector<std::string> errors;
  runtime.setUnhandledErrorListener([&](const std::string& m) {
    errors.push_back(m);
    return true;
  });
  auto bad =
      device.addNotificationListener([](const engine::NotificationEvent&) { throw std::runtime_error("x"); });
  device.addNotificationListener([&](const engine::NotificationEvent&) { errors.push_back("after"); });
  device.deliverNotification(notice("remote"));
  runtime.step();
  EXPECT_EQ(errors, (std::vector<std::string>{"x", "after"}));
  EXPECT_EQ(events.size(), 1u);
  device.removeNotificationListener(bad);
  // Removing an id that is already gone must do nothing.
  device.removeNotificationListener(bad);
  device.deliverNotification(notice("remote"));
  runtime.step();
  // The second delivery adds just "after" to the two entries already there; a throwing listener
  // still registered would make it four.
  EXPECT_EQ(errors.size(), 3u);
}

class LocatedDeviceTest : public DeviceTest {
 protected:
  // Static because it is called to build the base class's argument, before the fixture itself
  // exists.
  static engine::DeviceSettings located() {
    engine::DeviceSettings s;
    s.simulatedFix = engine::LocationEvent{4.6, -74.08, ""};
    return s;
  }
  LocatedDeviceTest() : DeviceTest(located()) {}
};

// One fix serves both listeners. It must not arrive inside addLocationListener(), must come within
// 500 ms, and is not repeated in the 5 seconds after.
TEST_F(LocatedDeviceTest, SimulatedFixArrivesOnceShortlyAfterTheFirstListener) {
  EXPECT_TRUE(device.hasLocation());
  std::vector<engine::LocationEvent> a, b;
  device.addLocationListener([&](const engine::LocationEvent& ev) { a.push_back(ev); });
  device.addLocationListener([&](const engine::LocationEvent& ev) { b.push_back(ev); });
  EXPECT_TRUE(a.empty());
  runtime.advance(500);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(b.size(), 1u);
  EXPECT_DOUBLE_EQ(a[0].latitude, 4.6);
  EXPECT_DOUBLE_EQ(a[0].longitude, -74.08);
  runtime.advance(5000);
  EXPECT_EQ(a.size(), 1u);
}

// The pending fix is a runtime timer, so removing the last listener has to cancel the timer too,
// not merely skip the call.
TEST_F(LocatedDeviceTest, RemovingTheOnlyListenerBeforeTheFixCancelsIt) {
  int calls = 0;
  auto id = device.addLocationListener([&](const engine::LocationEvent&) { ++calls; });
  device.removeLocationListener(id);
  runtime.advance(1000);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(runtime.pendingTimers(), 0u);
}

TEST_F(DeviceTest, WithoutAFixThereAreNoLocationEvents) {
  EXPECT_FALSE(device.hasLocation());
  int calls = 0;
  device.addLocationListener([&](const engine::LocationEvent&) { ++calls; });
  runtime.advance(2000);
  EXPECT_EQ(calls, 0);
}

struct UrlCase {
  std::string url;
  bool openable;
};

// DeviceTest already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class OpenUrlTest : public DeviceTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(OpenUrlTest, KnowsWhichAddressesItCanOpen) {
  const auto& c = GetParam();
  EXPECT_EQ(device.canOpenUrl(c.url), c.openable);
  std::vector<std::string> handed;
  device.setUrlOpener([&](const std::string& u) {
    handed.push_back(u);
    return true;
  });
  EXPECT_EQ(device.openUrl(c.url), c.openable);
  // The address is recorded even when refused: "javascript:alert(1)" appears in openedUrls(), yet
  // openUrl() returns false and the opener is not called.
  EXPECT_EQ(device.openedUrls(), std::vector<std::string>{c.url});
  EXPECT_EQ(handed.size(), c.openable ? 1u : 0u);
}

// The scheme decides, in either letter case, and needs no slashes after it, as "tel:018000" shows.
// An address with no scheme, or an empty one, is refused.
INSTANTIATE_TEST_SUITE_P(Schemes, OpenUrlTest,
                         ::testing::Values(UrlCase{"https://pagos.example/portal", true},
                                           UrlCase{"HTTP://example.org", true}, UrlCase{"tel:018000", true},
                                           UrlCase{"mailto:a@b.co", true},
                                           UrlCase{"market://details?id=co.velmora", true},
                                           UrlCase{"itms-apps://itunes.example/app/id1", true},
                                           UrlCase{"javascript:alert(1)", false},
                                           UrlCase{"file:///etc/passwd", false},
                                           UrlCase{"pagos.example/portal", false}, UrlCase{"", false}));

// The scheme is one the device can open, so the false result comes from the opener alone.
TEST_F(DeviceTest, OpenerThatFailsIsReported) {
  device.setUrlOpener([](const std::string&) { return false; });
  EXPECT_FALSE(device.openUrl("https://example.org"));
}

// Only docs and photos are created; the temporary folder is named but left missing, which one test
// relies on. The process id in the root's name keeps test processes running at once out of each
// other's files.
class DeviceFilesTest : public ::testing::Test {
 protected:
  DeviceFilesTest() {
    root = fs::temp_directory_path() / ("velmora_device_" + std::to_string(::getpid()));
    fs::create_directories(root / "docs");
    fs::create_directories(root / "photos");
    settings.documentsDir = (root / "docs").string();
    // The closing slash here, absent from the other folders, covers both ways a folder can be
    // given.
    settings.temporaryDir = (root / "tmp").string() + "/";
    settings.resourceDir = (root / "res").string();
    settings.photoFolder = (root / "photos").string();
  }
  ~DeviceFilesTest() override { fs::remove_all(root); }

  fs::path root;
  engine::DeviceSettings settings;
  engine::Runtime runtime{std::make_unique<engine::VirtualClock>()};
};

// A separator is added only where the folder lacks one, so neither form yields a doubled or
// missing slash.
TEST_F(DeviceFilesTest, PathsJoinDirectoryAndFile) {
  engine::Device device(runtime, settings);
  EXPECT_EQ(device.pathFor("a.jpg", engine::BaseDir::Documents), settings.documentsDir + "/a.jpg");
  EXPECT_EQ(device.pathFor("a.jpg", engine::BaseDir::Temporary), settings.temporaryDir + "a.jpg");
  EXPECT_EQ(device.pathFor("img/b.png", engine::BaseDir::Resource), settings.resourceDir + "/img/b.png");
}

TEST_F(DeviceFilesTest, PhotoPickerCopiesTheFirstImageOfTheFolder) {
  // Each temporary stream closes at the end of its statement, so the bytes are on disk before the
  // picker reads them. The contents are plain text, so a file counts as an image by its extension.
  // The chosen a.jpg is written last, so creation order cannot explain the choice.
  std::ofstream(root / "photos" / "notes.txt") << "not a photo";
  std::ofstream(root / "photos" / "b.PNG") << "png bytes";
  std::ofstream(root / "photos" / "a.jpg") << "jpeg bytes";
  engine::Device device(runtime, settings);
  std::vector<std::string> answers;
  device.selectPhoto("foto.jpg", engine::BaseDir::Documents,
                     [&](const std::string& p) { answers.push_back(p); });
  runtime.step();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], settings.documentsDir + "/foto.jpg");
  std::ifstream in(answers[0]);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "jpeg bytes");
}

// The member's photo is personal: the copy is the owner's alone, whatever the picked file's mode
// and whatever mode an older copy had.
TEST_F(DeviceFilesTest, PhotoPickerCopyIsReadableByItsOwnerOnly) {
  std::ofstream(root / "photos" / "a.jpg") << "jpeg bytes";
  fs::permissions(root / "photos" / "a.jpg",
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  // The older copy has 36 bytes and the new photo 10, so overwriting without truncating would
  // leave 26 old bytes behind and fail the content check.
  std::ofstream(root / "docs" / "foto.jpg") << "older photo, longer than the new one";
  fs::permissions(root / "docs" / "foto.jpg", fs::perms::all);
  engine::Device device(runtime, settings);
  std::vector<std::string> answers;
  device.selectPhoto("foto.jpg", engine::BaseDir::Documents,
                     [&](const std::string& p) { answers.push_back(p); });
  runtime.step();
  ASSERT_EQ(answers, std::vector<std::string>{settings.documentsDir + "/foto.jpg"});
  EXPECT_EQ(fs::status(answers[0]).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  std::ifstream in(answers[0]);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            "jpeg bytes");
}

// No image still means one answer, an empty path, so a caller waiting for the callback is not left
// hanging; nothing is written at the destination.
TEST_F(DeviceFilesTest, PhotoPickerWithNoImageAnswersEmpty) {
  std::ofstream(root / "photos" / "notes.txt") << "not a photo";
  engine::Device device(runtime, settings);
  std::vector<std::string> answers;
  device.selectPhoto("foto.jpg", engine::BaseDir::Documents,
                     [&](const std::string& p) { answers.push_back(p); });
  runtime.step();
  EXPECT_EQ(answers, std::vector<std::string>{""});
  EXPECT_FALSE(fs::exists(root / "docs" / "foto.jpg"));
}

// Here an image is found but the copy cannot be written, and the caller gets the same empty answer
// as when there is none.
TEST_F(DeviceFilesTest, PhotoPickerIntoMissingFolderAnswersEmpty) {
  std::ofstream(root / "photos" / "a.jpg") << "jpeg bytes";
  engine::Device device(runtime, settings);  // the temporary folder does not exist
  std::vector<std::string> answers;
  device.selectPhoto("foto.jpg", engine::BaseDir::Temporary,
                     [&](const std::string& p) { answers.push_back(p); });
  runtime.step();
  EXPECT_EQ(answers, std::vector<std::string>{""});
}

// The runtime outlives the device, so the notification timer and the queued photo answer must go
// with the device. Advancing 2 seconds passes the 1 second due time and would run the photo
// callback, which fails the test if it is ever called.
TEST_F(DeviceFilesTest, DestroyedDeviceLeavesNothingToFire) {
  {
    engine::Device device(runtime, settings);
    device.scheduleLocal(runtime.clock().epochSeconds() + 1, alerting("x"));
    device.selectPhoto("foto.jpg", engine::BaseDir::Documents, [](const std::string&) { FAIL(); });
  }
  EXPECT_EQ(runtime.pendingTimers(), 0u);
  runtime.advance(2000);
}

}  // namespace
