#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/app_settings.hpp"
#include "engine/device.hpp"
#include "engine/display.hpp"
#include "engine/native.hpp"
#include "engine/network.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "engine/widgets.hpp"

namespace engine {

class Assets;
class PageLoader;

struct EngineConfig {
  DeviceProfile profile;
  DeviceSettings device;
  bool virtualTime = true;                   // tests and scripted runs
  std::unique_ptr<HttpTransport> transport;  // null: a ScriptedTransport
  std::unique_ptr<Probe> probe;              // null: a FakeProbe that succeeds
  std::string resourceDir;                   // empty: the build's resource folder
  AppSettings app;                           // empty fields: from the resource folder
  // Web views fetch and lay out their pages themselves (else a test reports their loads).
  bool loadPages = false;
};

// Everything the platform layer offers, in one place. Exactly one exists at a time. The scene graph
// and the widgets reach the services they use through their stage (SceneServices), not through
// the engine.
class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static bool exists();

  Runtime& runtime() { return *runtime_; }
  Stage& stage() { return *stage_; }
  DisplayMetrics& metrics() { return metrics_; }
  Network& network() { return *network_; }
  Probe& probe() { return *probe_; }
  Device& device() { return *device_; }
  NativeUi& ui() { return ui_; }
  Assets& assets() { return *assets_; }
  // Null unless the engine was made to load pages.
  PageLoader* pages() { return pages_.get(); }
  // The services of this engine's scene, for a group built off its stage (newOffstageGroup).
  std::shared_ptr<const SceneServices> scene() const { return scene_; }
  const AppSettings& appSettings() const { return app_; }

  // The scripted transport and fake probe when the engine was made with them (tests); else null.
  ScriptedTransport* scripted();
  FakeProbe* fakeProbe();

  // One pass of the loop: pump the network, then a runtime step.
  void step();
  // Virtual time: advance n frames, pumping the network each frame.
  void advanceFrames(std::int64_t frames);
  void advance(Millis ms);

 private:
  static Engine* current_;
  DisplayMetrics metrics_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<Stage> stage_;
  std::unique_ptr<Network> network_;
  std::unique_ptr<Probe> probe_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<PageLoader> pages_;
  NativeUi ui_;
  // Emptied when the engine ends, so that what outlives it finds no services.
  std::shared_ptr<SceneServices> scene_;
  AppSettings app_;
  ScriptedTransport* scripted_ = nullptr;
  FakeProbe* fakeProbe_ = nullptr;
  // Directories made for this engine (none were configured); removed with it.
  std::vector<std::string> ownedDirs_;
};

// Shorthands for app code.
inline Engine& eng() { return Engine::current(); }
inline Runtime& runtime() { return Engine::current().runtime(); }

}  // namespace engine
