#include "engine/engine.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/page_loader.hpp"

namespace engine {

Engine* Engine::current_ = nullptr;

namespace {
std::string makeTempDir(const char* prefix) {
  std::error_code ec;
  auto base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string templ = (base / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(templ.data()) == nullptr) {
    log(std::string("engine: cannot create a temporary folder under ") + base.string());
    return base.string();
  }
  return templ;
}
}  // namespace

Engine::Engine(EngineConfig config) : metrics_(config.profile) {
  if (current_) log("engine: a second engine replaces the current one");
  current_ = this;
  if (config.virtualTime) {
    runtime_ = std::make_unique<Runtime>(std::make_unique<VirtualClock>());
  } else {
    runtime_ = std::make_unique<Runtime>(std::make_unique<RealClock>());
  }
  stage_ = std::make_unique<Stage>();

  if (!config.transport) config.transport = std::make_unique<ScriptedTransport>();
  scripted_ = dynamic_cast<ScriptedTransport*>(config.transport.get());
  network_ = std::make_unique<Network>(*runtime_, std::move(config.transport));

  if (!config.probe) config.probe = std::make_unique<FakeProbe>();
  fakeProbe_ = dynamic_cast<FakeProbe*>(config.probe.get());
  probe_ = std::move(config.probe);

  DeviceSettings ds = std::move(config.device);
  if (ds.documentsDir.empty()) {
    ds.documentsDir = makeTempDir("velmora-documents");
    ownedDirs_.push_back(ds.documentsDir);
  }
  if (ds.temporaryDir.empty()) {
    ds.temporaryDir = makeTempDir("velmora-temporary");
    ownedDirs_.push_back(ds.temporaryDir);
  }
  if (!config.resourceDir.empty()) ds.resourceDir = config.resourceDir;
  if (ds.resourceDir.empty()) ds.resourceDir = VELMORA_RESOURCE_DIR;
  app_ = std::move(config.app);
  app_.completeFrom(ds.resourceDir);
  assets_ = std::make_unique<Assets>(ds.resourceDir, ds.documentsDir, ds.temporaryDir);
  assets_->setFonts(app_.defaultFont, app_.fontAliases);
  device_ = std::make_unique<Device>(*runtime_, std::move(ds));
  // A file name in a request becomes a path the device's way, unless the app says otherwise.
  network_->setPathResolver(
      [device = device_.get()](const std::string& file, BaseDir dir) { return device->pathFor(file, dir); });
  // A picture downloaded to be shown is decoded on a worker as soon as its file is whole. On the
  // real clock its completion waits until then, so that the frame which shows it decodes nothing;
  // on the virtual clock it is handed over as before, and the decode is waited for when it is
  // used, so that every run takes the same steps.
  network_->transport().onFileWritten(
      [assets = assets_.get()](const std::string& path) { assets->decodeAhead(path); });
  if (!config.virtualTime)
    network_->setDownloadHold(
        [assets = assets_.get()](const std::string& path) { return assets->decodingAhead(path); });
  if (config.loadPages)
    pages_ = std::make_unique<PageLoader>(*runtime_, *network_, *assets_, metrics_,
                                          PageFonts{app_.defaultFont, app_.mediumFont, app_.boldFont});
  if (pages_ && !config.virtualTime) pages_->setPaintAhead(true);
  scene_ = std::make_shared<SceneServices>(
      SceneServices{runtime_.get(), stage_.get(), assets_.get(), pages_.get()});
  stage_->setServices(scene_);
  ui_.setLoop(runtime_.get());
}

Engine::~Engine() {
  // The scene goes first, while the runtime it may call into still exists; what it removes on the
  // way no longer reaches the stage being taken down.
  scene_->stage = nullptr;
  stage_.reset();
  *scene_ = SceneServices{};
  ui_.setLoop(nullptr);
  device_.reset();
  network_.reset();
  pages_.reset();
  if (current_ == this) current_ = nullptr;
  std::error_code ec;
  for (const auto& d : ownedDirs_) std::filesystem::remove_all(d, ec);
}

Engine& Engine::current() {
  if (!current_) {
    log("engine: used before it was created");
    std::abort();
  }
  return *current_;
}

bool Engine::exists() { return current_ != nullptr; }

ScriptedTransport* Engine::scripted() { return scripted_; }
FakeProbe* Engine::fakeProbe() { return fakeProbe_; }

void Engine::step() {
  network_->pump();
  runtime_->step();
  stage_->handOverImagesMade();
}

void Engine::advanceFrames(std::int64_t frames) {
  auto* vc = dynamic_cast<VirtualClock*>(&runtime_->clock());
  for (std::int64_t i = 0; i < frames; ++i) {
    if (vc) vc->advanceFrames(1);
    step();
  }
}

void Engine::advance(Millis ms) { advanceFrames(Runtime::framesFor(ms)); }

}  // namespace engine
