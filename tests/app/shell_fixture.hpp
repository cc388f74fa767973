#pragma once

// The whole app on the harness (virtual clock, scripted network, fake probe): start-up runs as on
// a phone, and the test answers the requests. A thin layer over AppHarness with the shell's own
// shorthands.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/App.hpp"
#include "engine/engine.hpp"
#include "engine/query.hpp"
#include "marco/navegacion.hpp"
#include "shell/pushwoosh.hpp"
#include "tests/support/harness.hpp"

namespace shelltest {

struct DeviceKind {
  std::string platform = "android";
  bool simulator = true;
  bool location = false;
  std::string profile;  // a device profile by name; empty: the phone
};

inline velmoratest::HarnessOptions harnessOptions(const DeviceKind& kind, nlohmann::json launchArgs) {
  velmoratest::HarnessOptions o;
  o.platform = kind.platform;
  if (!kind.profile.empty()) o.profile = engine::DeviceProfile::byName(kind.profile);
  o.profile.isSimulator = kind.simulator;
  o.launchArgs = std::move(launchArgs);
  o.startApp = false;
  const bool location = kind.location;
  o.device = [location](engine::DeviceSettings& d) {
    d.simulatedFix = location ? std::optional<engine::LocationEvent>(engine::LocationEvent{4.6, -74.08, {}})
                              : std::nullopt;
  };
  return o;
}

class ShellFixture {
 public:
  explicit ShellFixture(DeviceKind kind = {}, nlohmann::json launchArgs = nlohmann::json::object())
      : h(harnessOptions(kind, std::move(launchArgs))), eng(&h.engine()) {}

  void start() {
    h.start();
    app = &h.app();
    h.settle();
  }
  // Started and let past the version gate: the splash's frames run and the log-in screen is up.
  void toLogin();
  engine::ScriptedTransport& net() { return h.net(); }
  engine::FakeProbe& probe() { return h.probe(); }
  engine::Group& root() { return eng->stage().root(); }
  std::string screen() const { return app->navegacion->Respuesta_Pantalla(); }

  // Answer the version check and let the reply reach the app (no time passes).
  void answerVersion(const std::string& body) { ASSERT_TRUE(h.respond("consulta2.php", body)); }
  void frames(std::int64_t n) { h.frames(n); }
  void advance(engine::Millis ms) { eng->advance(ms); }
  bool tapImage(const std::string& name) { return static_cast<bool>(h.tapImage(name)); }
  // A finger on the image's centre even when nothing there listens (a disabled screen).
  bool touchImage(const std::string& name) {
    auto found = engine::findByImage(root(), name);
    if (found.empty()) return false;
    const engine::Point c = engine::centreOf(*found.back());
    h.tapAt(c.x, c.y);
    h.settle();
    return true;
  }
  bool shows(const std::string& text) { return h.hasText(text); }
  std::size_t requestsTo(const std::string& urlPart) const { return h.requestsTo(urlPart).size(); }
  bool logged(const std::string& part) const { return h.logged(part); }

  velmoratest::AppHarness h;
  engine::Engine* eng;
  velmora::App* app = nullptr;
};

inline const char* kAllowed =
    R"({"flag":true,"url":{"chat":"https://chat.example/c","creditos":"https://info.example/p","Pqrfs":"https://pqrs.example/"}})";

inline void ShellFixture::toLogin() {
  start();
  answerVersion(kAllowed);
  frames(91);
}

}  // namespace shelltest
