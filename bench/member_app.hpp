#pragma once

// The app at the default phone profile on the virtual clock, a signed-in member stored, and every
// request failing at once: a screen's own work is what gets measured.

#include <memory>
#include <optional>
#include <string>

#include "App.hpp"
#include "account/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace velmorabench {

struct MemberApp {
  MemberApp() {
    engine::setLogSink([](std::string_view) {});
    engine::EngineConfig cfg;
    cfg.profile = engine::DeviceProfile::byName("phone");
    cfg.virtualTime = true;
    cfg.resourceDir = VELMORA_RESOURCE_DIR;
    eng = std::make_unique<engine::Engine>(std::move(cfg));
    eng->scripted()->autoRespond("", [](const engine::HttpRequest&) {
      engine::NetworkEvent ev;
      ev.isError = true;
      return std::optional<engine::NetworkEvent>(ev);
    });
    app = std::make_unique<velmora::App>(*eng);
    auto& s = *app->fileSqlite;
    s.Insertar_Valores_Interna("4455", "1020304050", "1", "0", "2026-3-5", "T-1");
    s.Insertar_Valores_Login("4455", "1020304050", "1", "Ana María", "Ruiz Gómez", "x", "1", "A-77", "", "F",
                             "300", "Calle 1", "11001");
    s.Insertar_Valores_Creditos("90", "4455", "1", "1", "1", "", "", "12", "1", "0", "Libre");
    s.Insertar_Valores_Aportes("true");
  }

  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<velmora::App> app;
};

}  // namespace velmorabench
