// The app harness itself: the app starts on the virtual clock, its requests wait for the test's
// answers, the verbs find what the screens show, shots are real renders.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/harness.hpp"

namespace {

// The reply to the version check that lets the app go on to the login screen.
constexpr const char* kVersionAllowed =
    R"({"flag": true, "url": {"chat": "http://127.0.0.1/pages/chat", "creditos": "http://127.0.0.1/pages/creditos"}})";

TEST(AppHarness, StartsTheAppAndWaitsForTheTestsAnswers) {
  velmoratest::AppHarness h;
  // Two frames are enough for the app to send its first request, which then stays pending.
  h.frames(2);
  ASSERT_TRUE(h.net().findPending("consulta2.php")) << "the version check goes out at start";
  EXPECT_FALSE(h.hasText("Recordar mis datos")) << "nothing moves on before the reply";

  ASSERT_TRUE(h.respond("consulta2.php", kVersionAllowed));
  ASSERT_TRUE(h.waitForText("Recordar mis datos", 4000));
  EXPECT_TRUE(h.expectScreen("login"));
  EXPECT_FALSE(h.respond("no-such-script.php", "x")) << "answering a request that was never sent fails";

  const std::string png = h.shot("harness_login.png");
  ASSERT_FALSE(png.empty());
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  EXPECT_NE(h.dump().find("Recordar mis datos"), std::string::npos);
}

TEST(AppHarness, AWaitThatTimesOutSaysWhatItWaitedFor) {
  velmoratest::AppHarness h;
  // The result is kept in `r` and not asserted, so the failed wait does not fail this test and its
  // message can be read.
  auto r = h.waitForText("Texto que nunca aparece", 200);
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("Texto que nunca aparece"), std::string::npos) << r.message();
}

TEST(AppHarness, CanFailATestThatLeavesTimersPending) {
  // The harness lives inside the block, so it is destroyed with its timer not yet run before the
  // macro looks for the failure. With startApp off, the app adds no timers of its own.
  EXPECT_NONFATAL_FAILURE(
      {
        velmoratest::HarnessOptions o;
        o.startApp = false;
        o.failOnPendingTimers = true;
        velmoratest::AppHarness h(o);
        h.rt().after(1000, [] {});
      },
      "still pending");
}

}  // namespace
