// velmora: the desktop simulator. A window where a display exists; otherwise (or with --headless)
// an off-screen run that plays a scenario script or a short tour and writes screenshots.
#include "shell/main.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "base/App.hpp"
#include "base/config.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/render.hpp"
#include "engine/scenario.hpp"
#include "engine/util.hpp"
#include "sim/frame_log.hpp"
#include "sim/options.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::Millis;

volatile std::sig_atomic_t g_interrupted = 0;
void onSignal(int) { g_interrupted = 1; }

bool haveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string defaultDocumentsDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  fs::path base = (data && *data)   ? fs::path(data)
                  : (home && *home) ? fs::path(home) / ".local/share"
                                    : fs::path(".");
  return (base / "velmora" / "Documents").string();
}

// Hands an address to the desktop. The address goes as one argument, never through a shell.
void openOnDesktop(const std::string& url) {
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawnp(&pid, "xdg-open", &fa, nullptr, const_cast<char* const*>(argv), environ) == 0) {
    // Reap it in the background so no zombie stays behind.
    std::thread([pid] {
      int st = 0;
      waitpid(pid, &st, 0);
    }).detach();
  }
  posix_spawn_file_actions_destroy(&fa);
}

// The settings file may also describe the simulated device.
void applyDeviceSettings(const engine::json& s, engine::DeviceSettings& d) {
  if (auto v = engine::jsonStringOpt(s, "deviceId")) d.deviceId = *v;
  if (auto v = engine::jsonStringOpt(s, "pushToken")) d.pushToken = *v;
  if (auto v = engine::jsonStringOpt(s, "photoFolder")) d.photoFolder = *v;
  if (auto v = engine::jsonStringOpt(s, "model")) d.model = *v;
  auto loc = s.find("location");
  if (loc != s.end() && loc->is_object()) {
    auto lat = loc->find("lat"), lon = loc->find("lon");
    if (lat != loc->end() && lon != loc->end() && lat->is_number() && lon->is_number()) {
      engine::LocationEvent fix;
      fix.latitude = lat->get<double>();
      fix.longitude = lon->get<double>();
      d.simulatedFix = fix;
    }
  } else if (loc != s.end() && loc->is_null()) {
    d.simulatedFix.reset();
  }
}

// The loop of a real-time run: network, runtime step, a frame every 1/60 s, sleep in between.
class Loop {
 public:
  Loop(engine::Engine& eng, engine::Renderer& renderer, velmora::sim::FrameLog& frames)
      : eng_(eng), r_(renderer), log_(frames) {}

  // False once the app or the window asked to exit.
  bool tick(Millis until) {
    const auto entered = Clock::now();
    struct Inside {
      Loop& loop;
      Clock::time_point since;
      ~Inside() { loop.inside_ += msSince(since); }
    } inside{*this, entered};
    if (g_interrupted) eng_.runtime().requestExit();
    if (!r_.pumpEvents()) return false;
    eng_.step();
    if (eng_.runtime().exitRequested()) return false;
    Millis now = eng_.runtime().now();
    if (now >= nextFrame_) {
      const bool drawn = r_.renderFrame();
      log_.work(msSince(entered));
      log_.frame(drawn);
      ++frames_;
      nextFrame_ = std::max(nextFrame_ + kFrame, now);
    } else {
      log_.work(msSince(entered));
    }
    Millis wake = std::min(nextFrame_, until);
    Millis sleep = wake - eng_.runtime().now();
    if (sleep > 0.5) {
      int ms = static_cast<int>(sleep);
      if (eng_.network().inFlight() > 0) {
        // Wakes early when a reply arrives.
        eng_.network().transport().wait(std::max(1, ms));
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(sleep * 1000)));
      }
    }
    return true;
  }

  void runFor(Millis ms) {
    Millis end = eng_.runtime().now() + ms;
    do {
      if (!tick(end)) return;
    } while (eng_.runtime().now() < end);
  }

  void runForever() {
    while (tick(eng_.runtime().now() + kFrame)) {
    }
  }

  std::uint64_t frames() const { return frames_; }
  // Time spent inside tick, working or sleeping, since the loop began.
  double inside() const { return inside_; }

  using Clock = std::chrono::steady_clock;
  static double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
  }

 private:
  static constexpr Millis kFrame = 1000.0 / 60.0;
  engine::Engine& eng_;
  engine::Renderer& r_;
  velmora::sim::FrameLog& log_;
  Millis nextFrame_ = 0;
  std::uint64_t frames_ = 0;
  double inside_ = 0;
};

// The verbs a member's hand does; the others (waits, checks, shots) are the script's own.
bool isInput(engine::scenario::Verb v) {
  using engine::scenario::Verb;
  switch (v) {
    case Verb::TapText:
    case Verb::TapImage:
    case Verb::TapPoint:
    case Verb::Drag:
    case Verb::Type:
    case Verb::Focus:
    case Verb::Key:
    case Verb::Push:
    case Verb::Alert:
      return true;
    default:
      return false;
  }
}

int run(const velmora::sim::Options& opt) {
  const auto t0 = std::chrono::steady_clock::now();
  // Settings.
  engine::json settings = engine::json::object();
  if (!opt.settingsFile.empty()) {
    auto text = readFile(opt.settingsFile);
    if (!text) {
      std::cerr << "velmora: cannot read settings file " << opt.settingsFile << "\n";
      return 2;
    }
    settings = engine::parseJson(*text);
    if (settings.is_discarded() || !settings.is_object()) {
      std::cerr << "velmora: " << opt.settingsFile << " is not a JSON object\n";
      return 2;
    }
  }
  velmora::config::setOverrides(settings);

  // The scenario is read before anything starts, so a bad line costs nothing.
  std::vector<engine::scenario::Step> steps;
  if (!opt.scriptFile.empty()) {
    auto text = readFile(opt.scriptFile);
    if (!text) {
      std::cerr << "velmora: cannot read script " << opt.scriptFile << "\n";
      return 2;
    }
    auto parsed = engine::scenario::parse(*text);
    if (parsed.error) {
      std::cerr << "velmora: " << opt.scriptFile << ": " << *parsed.error << "\n";
      return 2;
    }
    steps = std::move(parsed.steps);
  }

  const bool window = !opt.headless && haveDisplay();
  const bool tour = !window && steps.empty() && !opt.exitAfterFirstFrame;

  // Directories.
  std::error_code ec;
  std::string docs = opt.documentsDir.empty() ? defaultDocumentsDir() : opt.documentsDir;
  fs::create_directories(docs, ec);
  std::string tmpl = (fs::temp_directory_path(ec) / "velmora-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  std::string tmp = mkdtemp(buf.data()) ? std::string(buf.data()) : docs + "/tmp";
  fs::create_directories(tmp, ec);
  struct TmpGuard {
    std::string dir;
    ~TmpGuard() {
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } tmpGuard{tmp};
  if (!window || !steps.empty()) fs::create_directories(opt.shotsDir, ec);

  engine::DeviceProfile profile = engine::DeviceProfile::byName(opt.device);
  if (!opt.platform.empty()) profile.platform = opt.platform;
  engine::EngineConfig cfg;
  cfg.profile = profile;
  cfg.virtualTime = false;
  cfg.transport = engine::makeCurlTransport();
  cfg.probe = engine::makeTcpProbe();
  cfg.loadPages = true;
  cfg.resourceDir = VELMORA_RESOURCE_DIR;
  cfg.device.platform = profile.platform;
  cfg.device.isSimulator = true;
  cfg.device.model = profile.model;
  cfg.device.documentsDir = docs;
  cfg.device.temporaryDir = tmp;
  cfg.device.resourceDir = VELMORA_RESOURCE_DIR;
  applyDeviceSettings(settings, cfg.device);

  velmora::sim::FrameLog frameLog;
  if (!opt.frameLog.empty()) {
    std::string error;
    if (!frameLog.open(opt.frameLog, &error)) {
      std::cerr << "velmora: " << error << "\n";
      return 2;
    }
  }

  engine::Engine eng(std::move(cfg));
  engine::Renderer renderer(eng, window ? engine::Renderer::Mode::Window : engine::Renderer::Mode::Headless);
  eng.device().setUrlOpener([window](const std::string& url) {
    engine::log("open: " + url);
    if (window) openOnDesktop(url);
    return true;
  });
  eng.device().onBanner = [](const std::string& alert) { engine::log("notification banner: " + alert); };

  engine::json launchArgs = engine::json::object();
  if (opt.hasLaunchNotification) {
    launchArgs["notification"] = {{"type", "remote"},
                                  {"name", "notification"},
                                  {"alert", opt.launchNotification},
                                  {"applicationState", "inactive"},
                                  {"custom", engine::json::object()}};
  }
  eng.device().launchArgs = launchArgs;

  velmora::App app(eng);
  eng.runtime().runCaught([&] { velmora::main(app, launchArgs); });

  if (frameLog.active()) {
    eng.network().onDelivered([&frameLog](const engine::NetworkEvent& ev) {
      frameLog.cause(velmora::sim::FrameLog::replyCause(ev.url));
    });
  }
  // The first frame carries the start-up.
  frameLog.work(Loop::msSince(t0));
  Loop loop(eng, renderer, frameLog);
  if (opt.exitAfterFirstFrame) {
    while (loop.frames() == 0 && loop.tick(eng.runtime().now())) {
    }
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::cerr << "velmora: first frame after " << ms << " ms" << std::endl;
    // This run only times the way to the first frame: it ends here, as a member's app would be
    // killed, without waiting for the work start-up left on workers (the HTTP library loading,
    // pictures decoding ahead). The frame log is written line by line; the temporary folder goes.
    std::error_code gone;
    fs::remove_all(tmp, gone);
    std::_Exit(0);
  }

  if (window && steps.empty()) {
    loop.runForever();
    return 0;
  }

  engine::scenario::Driver::Options dopt;
  dopt.shotsDir = opt.shotsDir;
  dopt.renderer = &renderer;
  dopt.advance = [&loop](Millis ms) {
    if (ms <= 0) {
      loop.tick(0);
    } else {
      loop.runFor(ms);
    }
  };
  engine::scenario::Driver driver(eng, dopt);

  if (tour) {
    // No script and no display: show that the app starts, and leave pictures of it.
    std::cerr << "velmora: no display; running the headless tour into " << opt.shotsDir << "\n";
    const engine::scenario::Step tourSteps[] = {
        {engine::scenario::Verb::Wait, "", 0, 0, 1500, 0, 1, "wait 1500"},
        {engine::scenario::Verb::Shot, "tour-1-start.png", 0, 0, 0, 0, 2, "shot tour-1-start.png"},
        {engine::scenario::Verb::Wait, "", 0, 0, 3000, 0, 3, "wait 3000"},
        {engine::scenario::Verb::Shot, "tour-2-after-start.png", 0, 0, 0, 0, 4,
         "shot tour-2-after-start.png"},
        {engine::scenario::Verb::Dump, "tour-2-after-start.txt", 0, 0, 0, 0, 5,
         "dump tour-2-after-start.txt"},
    };
    auto out = driver.runAll(std::vector<engine::scenario::Step>(std::begin(tourSteps), std::end(tourSteps)));
    if (!out.ok) {
      std::cerr << "velmora: tour: " << out.message << "\n";
      return 1;
    }
    return 0;
  }

  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto& st = steps[i];
    if (eng.runtime().exitRequested()) {
      std::cerr << "velmora: " << opt.scriptFile << ": line " << st.line << ": " << st.source
                << ": the app exited before this line\n";
      return 1;
    }
    const bool input = isInput(st.verb);
    const auto began = Loop::Clock::now();
    const double insideBefore = loop.inside();
    if (input) frameLog.cause(st.source);
    auto out = driver.runAll({st});
    // A member's input is handled outside the loop's ticks: its handlers' work is the step's time
    // less what the loop took (a drag's frames).
    if (input) frameLog.work(Loop::msSince(began) - (loop.inside() - insideBefore));
    if (!out.ok) {
      std::cerr << "velmora: " << opt.scriptFile << ": " << out.message << "\n";
      // Leave a picture and the scene of the moment it failed.
      std::string base = "failed-line-" + std::to_string(st.line);
      driver.shot(base + ".png");
      driver.dump(base + ".txt");
      return 1;
    }
  }
  if (auto out = driver.finish(); !out.ok) {
    std::cerr << "velmora: " << opt.scriptFile << ": " << out.message << "\n";
    return 1;
  }
  std::cerr << "velmora: " << opt.scriptFile << ": " << steps.size() << " steps passed\n";
  return 0;
}

}  // namespace

static int startApp(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto opt = velmora::sim::parseOptions(args, &error);
  if (!opt) {
    std::cerr << "velmora: " << error << "\n" << velmora::sim::usage();
    return 2;
  }
  if (opt->help) {
    std::cout << velmora::sim::usage();
    return 0;
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
#ifdef __GLIBC__
  // Pixel buffers (decoded images, scaled copies, frames) are large and come and go with the
  // screens. A fixed threshold keeps each in its own mapping, handed back when it is freed; the
  // allocator's own would rise to their size and leave freed ones resident in its heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  return run(*opt);
}

int main(int argc, char** argv) {
  // What nothing below caught ends the program with its message, not with an abort.
  try {
    return startApp(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "velmora: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "velmora: unknown failure\n";
  }
  return 1;
}
