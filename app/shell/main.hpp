#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/runtime.hpp"

namespace velmora {

class App;

// The entry module: run once with the launch arguments. Prepares display and device, sets the
// size units, installs the app-wide listeners and hands over to the push registration, which
// shows the splash and runs the version check.
void main(App& app, const nlohmann::json& launchArgs);
// The fonts of the first screens (log-in and home) and of the kit's notices and pickers that come up
// at a tap, opened with their glyphs loaded, and the dialogs' kept pictures: each piece one font or
// the dialogs, so that start-up can spread them over the frames behind the splash.
std::vector<std::function<void()>> preparacionesPrimerasPantallas(App& app);
// All of them at once: the first of those screens then draws as fast as later ones.
void prepararPrimerasPantallas(App& app);
// Runs the pieces one a frame, from the frame after the next one drawn: the first frame goes out
// with none of them, and no frame carries more than one.
void repartirEnCuadros(engine::Runtime& runtime, std::vector<std::function<void()>> piezas);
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
