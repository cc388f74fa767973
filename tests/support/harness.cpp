#include "tests/support/harness.hpp"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "base/App.hpp"
#include "base/config.hpp"
#include "engine/log.hpp"
#include "engine/query.hpp"
#include "shell/main.hpp"

namespace velmoratest {

namespace fs = std::filesystem;

namespace {

std::string makeTempDir(const char* prefix) {
  std::error_code ec;
  std::string tmpl = (fs::temp_directory_path(ec) / (std::string(prefix) + "-XXXXXX")).string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  // mkdtemp rewrites the X characters in place and needs a terminated, writable buffer; a vector
  // built from the string's range has no terminator of its own.
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return {};
  return buf.data();
}

// Shots outlive the test so they can be looked at: one folder per test.
std::string shotsFolderForTest() {
  std::error_code ec;
  // Kept when no test is running, because current_test_info() is then null.
  std::string name = "unnamed";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized tests carry slashes in their names: "Sizes/Login" and "Opens/0" become
    // "Sizes_Login.Opens_0", one folder instead of nested ones.
    for (char& c : name) {
      if (c == '/' || c == '\\') c = '_';
    }
  }
  fs::path dir = fs::temp_directory_path(ec) / "velmora-shots" / name;
  fs::create_directories(dir, ec);
  return dir.string();
}

}  // namespace

AppHarness::AppHarness(HarnessOptions options) : opts_(std::move(options)) {
  failOnPendingTimers_ = opts_.failOnPendingTimers;
  // Installed before the engine exists so that lines logged while it is being built are captured
  // too. The lambda holds this, so the sink must be gone before logLines_ is.
  engine::setLogSink([this](std::string_view line) { logLines_.emplace_back(line); });
  velmora::config::setOverrides(opts_.settings);
  docsDir_ = makeTempDir("velmora-docs");
  tmpDir_ = makeTempDir("velmora-tmp");
  shotsDir_ = shotsFolderForTest();

  engine::EngineConfig cfg;
  cfg.profile = opts_.profile;
  // Written into the profile first, because cfg.device.platform is copied from it below and the
  // two must agree.
  if (!opts_.platform.empty()) cfg.profile.platform = opts_.platform;
  cfg.virtualTime = true;
  cfg.resourceDir = VELMORA_RESOURCE_DIR;
  cfg.device.platform = cfg.profile.platform;
  cfg.device.model = cfg.profile.model;
  cfg.device.isSimulator = cfg.profile.isSimulator;
  cfg.device.documentsDir = docsDir_;
  cfg.device.temporaryDir = tmpDir_;
  cfg.device.resourceDir = VELMORA_RESOURCE_DIR;
  // Runs after the defaults are filled in, so a test can replace one of them. Changing
  // documentsDir here leaves docsDir_ alone, and docsDir_ is the folder the destructor removes.
  if (opts_.device) opts_.device(cfg.device);
  eng_ = std::make_unique<engine::Engine>(std::move(cfg));
  eng_->device().launchArgs = opts_.launchArgs;

  engine::scenario::Driver::Options dopt;
  dopt.shotsDir = shotsDir_;
  driver_ = std::make_unique<engine::scenario::Driver>(*eng_, dopt);
  if (opts_.startApp) start();
}

AppHarness::~AppHarness() {
  // Checked before teardown, while the app's timers are still as the test left them. ADD_FAILURE
  // is non-fatal, so the cleanup below still runs.
  if (failOnPendingTimers_ && eng_) {
    auto pending = eng_->runtime().describePendingTimers();
    if (!pending.empty()) {
      std::string list;
      for (const auto& p : pending) list += "\n  " + p;
      ADD_FAILURE() << pending.size() << " timer(s) still pending at the end of the test:" << list;
    }
  }
  engine::setScreenIdProvider(nullptr);
  // The app and the driver were both constructed on *eng_, so the engine goes last.
  app_.reset();
  driver_.reset();
  eng_.reset();
  velmora::config::setOverrides(nlohmann::json::object());
  // Removed only after the engine, so that lines logged during its teardown still reach logLines_.
  engine::setLogSink({});
  std::error_code ec;
  if (!docsDir_.empty()) fs::remove_all(docsDir_, ec);
  if (!tmpDir_.empty()) fs::remove_all(tmpDir_, ec);
}

void AppHarness::start() {
  if (app_) return;
  app_ = std::make_unique<velmora::App>(*eng_);
  eng_->runtime().runCaught([this] { velmora::main(*app_, opts_.launchArgs); });
  eng_->step();
}

::testing::AssertionResult AppHarness::toResult(const engine::scenario::Outcome& o) {
  if (o.ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << o.message;
}

void AppHarness::waitMs(engine::Millis ms) { driver_->waitMs(ms); }

::testing::AssertionResult AppHarness::waitForText(const std::string& text, engine::Millis timeout) {
  return toResult(driver_->waitForText(text, timeout, true));
}

::testing::AssertionResult AppHarness::waitForNoText(const std::string& text, engine::Millis timeout) {
  return toResult(driver_->waitForText(text, timeout, false));
}

::testing::AssertionResult AppHarness::tapText(const std::string& text) {
  // The result is kept first because settle() runs on failure as well.
  auto r = toResult(driver_->tapText(text));
  settle();
  return r;
}

::testing::AssertionResult AppHarness::tapImage(const std::string& name) {
  auto r = toResult(driver_->tapImage(name));
  settle();
  return r;
}

void AppHarness::tapAt(float x, float y) {
  (void)driver_->tapAt(x, y);
  settle();
}

::testing::AssertionResult AppHarness::type(const std::string& text, int field) {
  auto r = toResult(driver_->type(text, field));
  settle();
  return r;
}

::testing::AssertionResult AppHarness::focus(int field) {
  auto r = toResult(driver_->focus(field));
  settle();
  return r;
}

void AppHarness::keyBack() { key("back"); }

// The driver's outcome is dropped here, as in tapAt() and push(), so a test has to check the
// effect with a later expectation.
void AppHarness::key(const std::string& name) {
  (void)driver_->key(name);
  settle();
}

void AppHarness::push(const std::string& body) {
  (void)driver_->push(body);
  settle();
}

::testing::AssertionResult AppHarness::alert(int button) {
  auto r = toResult(driver_->answerAlert(button));
  settle();
  return r;
}

::testing::AssertionResult AppHarness::expectText(const std::string& text) {
  return toResult(driver_->expectText(text, true));
}

::testing::AssertionResult AppHarness::expectNoText(const std::string& text) {
  return toResult(driver_->expectText(text, false));
}

::testing::AssertionResult AppHarness::expectScreen(const std::string& id) {
  return toResult(driver_->expectScreen(id));
}

::testing::AssertionResult AppHarness::expectOpened(const std::string& urlPart) {
  return toResult(driver_->expectOpened(urlPart));
}

bool AppHarness::hasText(const std::string& text) { return driver_->textVisible(text); }

std::vector<engine::TextField*> AppHarness::textFields() { return driver_->textFields(); }

std::string AppHarness::shot(const std::string& fileName) {
  auto o = driver_->shot(fileName);
  if (!o.ok) {
    ADD_FAILURE() << o.message;
    return {};
  }
  return driver_->pathFor(fileName);
}

std::vector<std::string> AppHarness::layoutFinds() { return driver_->layoutFinds(); }

std::string AppHarness::dump(const std::string& fileName) {
  // Taken from the live stage and not from the file, so the text is returned even when writing the
  // file fails.
  std::string text = engine::dumpScene(eng_->stage().root());
  if (!fileName.empty()) {
    auto o = driver_->dump(fileName);
    if (!o.ok) ADD_FAILURE() << o.message;
  }
  return text;
}

::testing::AssertionResult AppHarness::respond(const std::string& urlPart, std::string body, int status,
                                               const std::string& bodyPart) {
  // bodyPart narrows the match when several requests share an address. On a miss the message lists
  // what is pending, and no pass of the loop is run.
  if (!net().respond(urlPart, std::move(body), status, bodyPart)) {
    std::string pending;
    for (const auto& r : net().pending()) pending += "\n  " + r.method + " " + r.url;
    return ::testing::AssertionFailure() << "no pending request to \"" << urlPart << "\""
                                         << (bodyPart.empty() ? "" : " with body part \"" + bodyPart + "\"")
                                         << "; pending:" << (pending.empty() ? " none" : pending);
  }
  // The reply goes through the network pump and the runtime queue, as on a device.
  eng_->step();
  // After a single pass the reply could still be waiting in the runtime queue when the test makes
  // its check.
  eng_->step();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult AppHarness::fail(const std::string& urlPart, std::string message,
                                            const std::string& bodyPart) {
  if (!net().fail(urlPart, std::move(message), bodyPart)) {
    return ::testing::AssertionFailure() << "no pending request to \"" << urlPart << "\"";
  }
  eng_->step();
  eng_->step();
  return ::testing::AssertionSuccess();
}

// Returns copies, so the result stays usable after further requests. An empty urlPart matches
// every request.
std::vector<engine::HttpRequest> AppHarness::requestsTo(const std::string& urlPart) const {
  std::vector<engine::HttpRequest> out;
  for (const auto& r : eng_->scripted()->requests()) {
    if (r.url.find(urlPart) != std::string::npos) out.push_back(r);
  }
  return out;
}

// Looks within single lines, from construction onwards, so a line logged early in the test still
// counts later.
bool AppHarness::logged(std::string_view part) const {
  for (const auto& l : logLines_) {
    if (l.find(part) != std::string::npos) return true;
  }
  return false;
}

}  // namespace velmoratest
