// Cost of the kit screens at the default phone profile: building a screen of 40 kit pieces, its
// first frame (every text drawn for the first time), an unchanged frame, and the frames of a kit
// notice's 200 ms fade in and out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "Vista/Librerias/boton.hpp"
#include "Vista/Librerias/componente.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/panel.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "Vista/Librerias/texto.hpp"
#include "base/App.hpp"
#include "engine/engine.hpp"
#include "engine/render.hpp"
#include "frame_loop.hpp"

namespace {

using benchkit::Clock;
using benchkit::msSince;
using benchkit::Phone;

// A points-plan-like screen of 40 kit pieces: background, picture, header (line, back, log-out,
// logo), title, and rows of texts, boxes, buttons and lines, with the kit bottom bar. `n` makes
// its texts new, so that a first frame draws them all for the first time. Without the translucent
// picture (the points-plan enrolment screens leave it out) a frame blends one full screen less.
engine::GroupPtr buildScreen(velmora::App& app, long n, bool translucent = true) {
  const double fs = app.fontsize;
  auto& p = *app.propiedades;
  auto g = engine::newGroup(&app.engine.stage().root());
  const double cx = p.centerX(), top = p.barraSup();
  app.panel->fondo_azul(g);                                                      // 1
  if (translucent) app.panel->fondo_transparente(g);                             // 2
  app.icono->LineaCompleta(g);                                                   // 3
  app.boton->boton_volver(p.left() + fs, top + 0.8 * fs, g, nullptr, "volver");  // 4
  app.boton->boton_salir(p.right() - fs, top + 0.8 * fs, g, nullptr, "volver");  // 5
  app.icono->logo(cx, top + fs, 0.4 * p.width(), g);                             // 6
  app.texto->crear("Movimientos " + std::to_string(n), cx, top + 3 * fs, 0, 0, "center", 5, "B", "blanco",
                   g);           // 7
  for (int i = 0; i < 6; ++i) {  // 6 rows of 5 pieces: 37
    const double y = top + (4.2 + 1.2 * i) * fs;
    app.texto->crear("Redención " + std::to_string(n * 10 + i), p.left() + fs, y, 4 * fs, 0, "left", 2, "R",
                     "blanco", g);
    app.icono->cuadro_blanco(p.right() - 2 * fs, y, g);
    app.texto->crear(std::to_string(100L * i + n), p.right() - 2 * fs, y, 2 * fs, 0, "center", 3, "B",
                     "morado", g);
    app.texto->crear("01 de Marzo de 2027", p.left() + fs, y + 0.4 * fs, 5 * fs, 0, "left", 3, "L", "blanco",
                     g);
    app.icono->LineaCompletaMedia(y + 0.6 * fs, g);
  }
  app.boton->boton_morado_largo(cx, top + 11.6 * fs, g, nullptr, "Puntos Vigentes");  // 38
  app.boton->boton_amarillo(cx, top + 12.9 * fs, g, nullptr, "Continuar");            // 39
  app.componente->navegacion_inferior(g);                                             // 40
  return g;
}

void BM_KitScreenBuild(benchmark::State& state) {
  Phone phone;
  long n = 0;
  double worst = 0;
  for (auto _ : state) {
    const auto t = Clock::now();
    auto g = buildScreen(phone.app, n++);
    // The first build also reads the pictures: that is start-up, not a screen's build.
    if (n > 1) worst = std::max(worst, msSince(t));
    state.PauseTiming();
    g->removeSelf();
    state.ResumeTiming();
  }
  state.counters["worst_build_ms"] = worst;
}
BENCHMARK(BM_KitScreenBuild)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_KitScreenFirstFrame(benchmark::State& state) {
  Phone phone;
  long n = 0;
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto g = buildScreen(phone.app, n++, state.range(0) != 0);
    state.ResumeTiming();
    const auto t = Clock::now();
    phone.eng.advanceFrames(1);
    phone.renderer.renderFrame();
    // The first screen also loads the pictures and fonts: that is start-up, not a screen's frame.
    if (n > 1) worst = std::max(worst, msSince(t));
    state.PauseTiming();
    g->removeSelf();
    state.ResumeTiming();
  }
  state.counters["worst_first_frame_ms"] = worst;
}
BENCHMARK(BM_KitScreenFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->ArgName("translucent")
    ->Arg(1)
    ->Arg(0);

void BM_KitScreenUnchangedFrame(benchmark::State& state) {
  Phone phone;
  buildScreen(phone.app, 0);
  phone.renderer.renderFrame();
  benchkit::WorstFrames worst;
  for (auto _ : state) worst.time([&] { phone.frame(); });
  worst.report(state);
}
BENCHMARK(BM_KitScreenUnchangedFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

// Every frame of a notice over a kit screen: 12 frames of fade-in, a touch, 12 of fade-out.
// The first notice finds its fonts made ready by the app's start-up, whose cost shows as
// startup_ms.
void BM_KitNoticeFadeFrames(benchmark::State& state) {
  Phone phone;
  state.counters["startup_ms"] = benchkit::startUp(phone.app);
  buildScreen(phone.app, 0, state.range(0) != 0);
  phone.renderer.renderFrame();
  auto& p = *phone.app.propiedades;
  benchkit::WorstFrames worst(26);
  long frame = 0;
  for (auto _ : state) {
    const long phase = frame++ % 26;
    worst.time([&] {
      if (phase == 0) phone.app.icono->notificacion("No cuentas con puntos redimidos");
      if (phase == 13)
        phone.eng.stage().tap(static_cast<float>(p.centerX()), static_cast<float>(p.centerY()));
      phone.frame();
    });
  }
  worst.report(state);
}
BENCHMARK(BM_KitNoticeFadeFrames)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(520)
    ->ArgName("translucent")
    ->Arg(1)
    ->Arg(0);

}  // namespace
