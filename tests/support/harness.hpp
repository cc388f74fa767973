#pragma once

// The app under test: an engine on virtual time with the scripted transport and the fake probe, a
// fresh documents folder, the app's modules and its entry module run. The scenario verbs are here
// in C++; each returns an AssertionResult to wrap in EXPECT_TRUE / ASSERT_TRUE.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"
#include "engine/scenario.hpp"

namespace velmora {
class App;
}

namespace velmoratest {

struct HarnessOptions {
  engine::DeviceProfile profile;  // the phone by default
  std::string platform;           // empty: the profile's
  // Overrides of the compiled-in settings (as the desktop program's settings file).
  nlohmann::json settings = nlohmann::json::object();
  // What the app is launched with (a notification that launched it goes under "notification").
  nlohmann::json launchArgs = nlohmann::json::object();
  // Fail the test when timers are still pending when the harness goes.
  bool failOnPendingTimers = false;
  // Run velmora::main at once; false leaves it to start().
  bool startApp = true;
  // Applied to the engine's device settings before the engine is made (device id, photo folder ...).
  std::function<void(engine::DeviceSettings&)> device;
};

class AppHarness {
 public:
  explicit AppHarness(HarnessOptions options = {});
  ~AppHarness();
  AppHarness(const AppHarness&) = delete;
  AppHarness& operator=(const AppHarness&) = delete;

  // Creates the app and runs its entry module (once).
  void start();
  bool started() const { return app_ != nullptr; }

  engine::Engine& engine() { return *eng_; }
  velmora::App& app() { return *app_; }
  engine::Runtime& rt() { return eng_->runtime(); }
  engine::Stage& stage() { return eng_->stage(); }
  engine::ScriptedTransport& net() { return *eng_->scripted(); }
  engine::FakeProbe& probe() { return *eng_->fakeProbe(); }
  engine::Device& device() { return eng_->device(); }
  const std::string& documentsDir() const { return docsDir_; }
  const std::string& shotsDir() const { return shotsDir_; }

  // ---- time ----
  void waitMs(engine::Millis ms);
  void frames(std::int64_t n) { eng_->advanceFrames(n); }
  // One pass of the loop without time passing: delivers what handlers queued.
  void settle() { eng_->step(); }

  // ---- the verbs ----
  [[nodiscard]] ::testing::AssertionResult waitForText(const std::string& text,
                                                       engine::Millis timeout = 5000);
  [[nodiscard]] ::testing::AssertionResult waitForNoText(const std::string& text,
                                                         engine::Millis timeout = 5000);
  // Taps at the object's centre through the real dispatcher; fails when something covers it.
  [[nodiscard]] ::testing::AssertionResult tapText(const std::string& text);
  [[nodiscard]] ::testing::AssertionResult tapImage(const std::string& name);
  void tapAt(float x, float y);
  // Into the focused field, or into the n-th visible text field (1-based).
  [[nodiscard]] ::testing::AssertionResult type(const std::string& text, int field = 0);
  [[nodiscard]] ::testing::AssertionResult focus(int field);
  void keyBack();
  void key(const std::string& name);
  // A remote notification with that body.
  void push(const std::string& body);
  // Answers the alert on top with its n-th button (1-based).
  [[nodiscard]] ::testing::AssertionResult alert(int button);
  [[nodiscard]] ::testing::AssertionResult expectText(const std::string& text);
  [[nodiscard]] ::testing::AssertionResult expectNoText(const std::string& text);
  [[nodiscard]] ::testing::AssertionResult expectScreen(const std::string& id);
  [[nodiscard]] ::testing::AssertionResult expectOpened(const std::string& urlPart);
  bool hasText(const std::string& text);
  std::vector<engine::TextField*> textFields();
  const engine::AlertState* currentAlert() const { return eng_->ui().currentAlert(); }
  std::string screenId() const { return engine::currentScreenId(); }

  // A headless render saved as PNG under the test's shots folder; returns the path ("" on failure).
  std::string shot(const std::string& fileName);
  // The scene as a text tree (also written beside the shots when a file name is given).
  std::string dump(const std::string& fileName = {});
  // What breaks the layout of the screen as it stands (see Driver::layoutFinds); empty when nothing.
  std::vector<std::string> layoutFinds();

  // ---- network ----
  // Answer (or fail) the oldest pending request whose address contains `urlPart`, then let the
  // reply reach the app.
  [[nodiscard]] ::testing::AssertionResult respond(const std::string& urlPart, std::string body,
                                                   int status = 200, const std::string& bodyPart = {});
  [[nodiscard]] ::testing::AssertionResult fail(const std::string& urlPart,
                                                std::string message = "connection refused",
                                                const std::string& bodyPart = {});
  const std::vector<engine::HttpRequest>& requests() const { return eng_->scripted()->requests(); }
  // Requests whose address contains `urlPart`, in order.
  std::vector<engine::HttpRequest> requestsTo(const std::string& urlPart) const;

  // ---- leftovers ----
  void failOnPendingTimers(bool on = true) { failOnPendingTimers_ = on; }

  // ---- console ----
  const std::vector<std::string>& logLines() const { return logLines_; }
  bool logged(std::string_view part) const;

 private:
  static ::testing::AssertionResult toResult(const engine::scenario::Outcome& o);
  HarnessOptions opts_;
  std::string docsDir_, tmpDir_, shotsDir_;
  std::vector<std::string> logLines_;
  std::unique_ptr<engine::Engine> eng_;
  std::unique_ptr<engine::scenario::Driver> driver_;
  std::unique_ptr<velmora::App> app_;
  bool failOnPendingTimers_ = false;
};

}  // namespace velmoratest
