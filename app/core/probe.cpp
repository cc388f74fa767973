/*
 * Tests whether a host accepts a connection and draws the page shown when it does not. Port and
 * time limit are read from the settings on each attempt, and the caller waits for the result.
 */
#include "core/probe.hpp"

#include "base/App.hpp"
#include "base/config.hpp"
#include "base/properties.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "marco/Notificaciones.hpp"

namespace velmora::probe {

namespace {
bool attempt(App& app, const std::string& host) {
  const int port = config::number("probePort", 80);
  const int timeoutMs = config::number("probeTimeoutMs", 3000);
  const bool ok = app.engine.probe().reachable(host, port, timeoutMs);
  if (!ok) engine::log("probe: " + host + " not reachable");
  return ok;
}
}  // namespace

bool reachable(App& app) { return attempt(app, config::text("probeHost", "www.cooperativavelmora.coop")); }

bool publicReachable(App& app) { return attempt(app, config::text("publicProbeHost", "www.example.com")); }

void buildNoConnectionScreen(App& app, engine::Group& group) {
  constexpr float kW = engine::DisplayMetrics::kContentWidth;
  constexpr float kH = engine::DisplayMetrics::kContentHeight;
  // Inserted first, so the logo and the dim layer draw over it.
  auto background = engine::newRect(&group, kW / 2, kH / 2, kW, kH);
  background->paint.fill = engine::Color::rgb(1, 176, 184);
  if (auto logo = engine::newImage(&group, "Images/logo.png")) {
    logo->x = kW / 2;
    // Measured from the visible top edge, not from content zero, so the logo keeps its distance on
    // displays of other proportions.
    logo->y = static_cast<float>(app.properties->top()) + 150;
  }
  // Unmoved: it dims the whole screen, logo included.
  if (auto overlay = app.Notificaciones->Fondo_oscuro()) group.insert(overlay);
  app.Notificaciones->No_hay_internet_1(kW / 2, 740);
}

}  // namespace velmora::probe
