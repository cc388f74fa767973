#pragma once

#include <nlohmann/json.hpp>

#include "engine/runtime.hpp"

namespace velmora {

class App;

// The entry module: run once with the launch arguments. Prepares display and device, sets the
// size units, installs the app-wide listeners and hands over to the push registration, which
// shows the splash and runs the version check.
void main(App& app, const nlohmann::json& launchArgs);
// Opens the fonts of the first screens (log-in and home), and of the kit's notices and pickers that
// come up at a tap, with their glyphs loaded, at start-up behind the splash: the first of them draws
// as fast as later ones (main calls it).
void prepararPrimerasPantallas(App& app);
// The pictures of the splash, the log-in road and home, decoded ahead on a worker thread.
void preverPrimerasPantallas(App& app);

// The exit question: "Si" ends the app, "No" changes nothing.
void metodoShowAlert(App& app);
void listenerOnClick(App& app, int button);
// An alert listener that does nothing (given to the certificate screen's alerts).
void listenerOnClick1(int button);
// Back key released on Android: the exit question; every other key is the system's.
bool listenerOnKeyEvent(App& app, const engine::KeyEvent& event);
// Errors no handler caught: the busy indicator goes off and the app goes on.
bool myUnhandledErrorListener(App& app, const std::string& message);
// Suspend and exit close the on-screen keyboard.
void onSystem(App& app, engine::SystemEvent event);

}  // namespace velmora
