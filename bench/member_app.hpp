#pragma once

// The app at the default phone profile on the virtual clock, a signed-in member stored with a
// credit and contributions, and every request failing at once: a screen's own work is what gets
// measured.

#include <memory>
#include <optional>

#include "base/App.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "frame_loop.hpp"

namespace velmorabench {

struct MemberApp {
  MemberApp() {
    engine::setLogSink([](std::string_view) {});
    eng = std::make_unique<engine::Engine>(benchkit::phoneConfig());
    eng->scripted()->autoRespond("", [](const engine::HttpRequest&) {
      engine::NetworkEvent ev;
      ev.isError = true;
      return std::optional<engine::NetworkEvent>(ev);
    });
    app = std::make_unique<velmora::App>(*eng);
    benchkit::signInMember(*app);
    auto& s = *app->fileSqlite;
    s.Insertar_Valores_Creditos("90", "4455", "1", "1", "1", "", "", "12", "1", "0", "Libre");
    s.Insertar_Valores_Aportes("true");
  }

  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<velmora::App> app;
};

}  // namespace velmorabench
