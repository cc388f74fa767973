#pragma once

#include "engine/display.hpp"

namespace velmora {

class App;

namespace probe {

// A TCP connection attempt to port `probePort` (80) of the probe host, bounded by the setting
// `probeTimeoutMs` (3000 ms by default) so that a lossy network cannot freeze the app for the
// system's own time-out. Nothing is sent and nothing is cached: every call tries again.
bool reachable(App& app);
// The same attempt against the public probe host (the tax-certificate request).
bool publicReachable(App& app);

// Builds the no-connection screen into a content screen's own group, so its Destroy removes it:
// teal background, logo, the unmoved dim overlay and the notice whose Aceptar goes to log-in.
void buildNoConnectionScreen(App& app, engine::Group& group);

}  // namespace probe
}  // namespace velmora
