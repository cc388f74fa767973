// The member services at the default phone profile, drawn headless: the inbox with 1,000 notices
// and the branches directory with 200 departments and 2,000 offices must build in under 10 ms
// (reply read and the first rows drawn), every scrolling and accordion frame must stay under
// 4 ms drawing included, and a search over 2,000 offices under 2 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/App.hpp"
#include "base/Scroll_Bar.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/query.hpp"
#include "engine/render.hpp"
#include "frame_loop.hpp"
#include "services/Notificacion.hpp"
#include "services/modelo_directorio.hpp"
#include "services/sedes.hpp"

namespace {

std::string row(std::initializer_list<std::string> values) {
  std::string out = "[";
  bool first = true;
  for (const auto& v : values) {
    out += (first ? "\"" : ",\"") + v + "\"";
    first = false;
  }
  return out + "]";
}

std::string inboxReply(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i)
    out += row({std::to_string(i), "Notificacion",
                "Tu aporte de diciembre número " + std::to_string(i) +
                    " fue aplicado. ¡Gracias por ahorrar con nosotros!",
                "2026-12-11 08:15:00", "4455"});
  return out;
}

struct Directory {
  std::string oficinas, ciudades, departamentos;
};
// `departments` departments of two cities each, five offices per city.
Directory directory(int departments = 200) {
  Directory d;
  int office = 0;
  for (int dep = 1; dep <= departments; ++dep) {
    d.departamentos += row({std::to_string(dep), "DEPARTAMENTO " + std::to_string(dep)});
    for (int c = 0; c < 2; ++c) {
      const std::string city = std::to_string(dep * 10 + c);
      d.ciudades += row({city, "CIUDAD " + city, std::to_string(dep)});
      for (int o = 0; o < 5; ++o) {
        ++office;
        d.oficinas +=
            row({std::to_string(office), "Oficina " + std::to_string(office), "Calle " + city + " # 1-2",
                 "(604) 444 5566", "3104445566-3157778899", "Lunes a viernes 8:00 a. m. a 5:00 p. m.",
                 "sede" + std::to_string(office) + "@velmora.coop", city, "6.2", "-75.5"});
      }
    }
  }
  return d;
}

struct World {
  World() {
    engine::setLogSink([](std::string_view) {});
    eng = std::make_unique<engine::Engine>(benchkit::phoneConfig());
    app = std::make_unique<velmora::App>(*eng);
    app->fileSqlite->Insertar_Valores_Interna("4455", "1020304050", "1", "0", "2026-3-5", "T-1");
    renderer = std::make_unique<engine::Renderer>(*eng, engine::Renderer::Mode::Headless);
  }
  void reply(const std::string& body, const std::string& part) {
    eng->scripted()->respond("consulta.php", body, 200, part);
    eng->step();
    eng->step();
  }
  // The visit records and whatever else the screens sent and nobody answers.
  void dropPending() {
    while (!eng->scripted()->pending().empty())
      eng->scripted()->failId(eng->scripted()->pending().front().id);
    eng->step();
  }
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<velmora::App> app;
  std::unique_ptr<engine::Renderer> renderer;
};

World& world() {
  static World w;
  return w;
}

const std::string& inbox1000() {
  static const std::string r = inboxReply(1000);
  return r;
}
const Directory& dir2000() {
  static const Directory d = directory();
  return d;
}

const std::string& inbox10000() {
  static const std::string r = inboxReply(10000);
  return r;
}
const Directory& dir10000() {
  static const Directory d = directory(1000);
  return d;
}

void openInbox(World& w) {
  w.app->properties->Destroy();
  w.app->notificacion->main();
  w.reply(inbox1000(), "Dato0=7&");
  w.eng->step();
}

void openBranches(World& w) {
  w.app->properties->Destroy();
  w.app->sedes->main();
  w.reply(dir2000().oficinas, "Dato0=8");
  w.reply(dir2000().ciudades, "Dato0=3");
  w.reply(dir2000().departamentos, "Dato0=5");
  w.eng->step();
}

// From main to the list with its first rows in place, the 1,000 rows read (the request's trip
// itself is not the screen's work).
void BuildInbox1000(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    openInbox(w);
    benchmark::DoNotOptimize(w.app->notificacion->lista().get());
    state.PauseTiming();
    w.dropPending();
    state.ResumeTiming();
  }
  // What one build did: the notices read and the rows drawn in the window.
  state.counters["notices"] = static_cast<double>(w.app->notificacion->filas());
  state.counters["rows_drawn"] =
      w.app->notificacion->lista()->rowRendered(8) && !w.app->notificacion->lista()->rowRendered(10) ? 8 : 0;
}
BENCHMARK(BuildInbox1000)->Unit(benchmark::kMillisecond);

// The inbox's first frame with its 1,000 notices listed: built with its reply (not timed), then
// the frame drawn.
void InboxOpeningFrame(benchmark::State& state) {
  World& w = world();
  benchkit::firstFrames(
      state,
      [&] {
        openInbox(w);
        w.dropPending();
      },
      [&] {
        w.eng->advanceFrames(1);
        w.renderer->renderFrame();
      });
}
BENCHMARK(InboxOpeningFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// One frame of a drag down the inbox: the list moves 37 units, rows coming into view are drawn,
// the thumb follows, and the frame is drawn.
void InboxScrollFrame(benchmark::State& state) {
  World& w = world();
  openInbox(w);
  w.dropPending();
  auto list = w.app->notificacion->lista();
  benchkit::scrollFrames(state, *list, -37, false, [&] {
    w.eng->advanceFrames(1);
    w.renderer->renderFrame();
  });
}
BENCHMARK(InboxScrollFrame)->Unit(benchmark::kMicrosecond);

// From main to the listed departments with their first rows, the three replies read and counted.
void BuildBranches2000(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    openBranches(w);
    benchmark::DoNotOptimize(w.app->sedes->lista().get());
    state.PauseTiming();
    w.dropPending();
    state.ResumeTiming();
  }
  state.counters["offices"] = static_cast<double>(w.app->sedes->modelo().oficinas().size());
  state.counters["departments_listed"] = static_cast<double>(w.app->sedes->listados().size());
}
BENCHMARK(BuildBranches2000)->Unit(benchmark::kMillisecond);

void BranchesScrollFrame(benchmark::State& state) {
  World& w = world();
  openBranches(w);
  w.dropPending();
  w.eng->advanceFrames(10);
  auto list = w.app->sedes->lista();
  benchkit::scrollFrames(state, *list, -37, false, [&] {
    w.eng->advanceFrames(1);
    w.renderer->renderFrame();
  });
}
BENCHMARK(BranchesScrollFrame)->Unit(benchmark::kMicrosecond);

// The frame in which a department's header tap is acted on: its offices collected, the list
// rebuilt at the carried offset with its bar, the rows in view drawn, and the frame drawn. The
// next department each time, so that one closes as the other opens.
void BranchesAccordionFrame(benchmark::State& state) {
  World& w = world();
  const bool drawn = state.range(0) != 0;
  openBranches(w);
  w.dropPending();
  w.eng->advanceFrames(10);
  std::size_t pos = 0;
  double worstMs = 0;
  for (auto _ : state) {
    pos = pos % 6 + 1;
    w.app->sedes->tocarDepartamento(pos);
    const auto t0 = std::chrono::steady_clock::now();
    w.eng->advanceFrames(1);  // the toggle's 10 ms pass within this frame
    if (drawn) w.renderer->renderFrame();
    worstMs = std::max(
        worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["worst_frame_ms"] = worstMs;
}
BENCHMARK(BranchesAccordionFrame)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The search button over 2,000 offices: the departments marked and the list rebuilt.
void BranchesSearch(benchmark::State& state) {
  World& w = world();
  openBranches(w);
  w.dropPending();
  w.eng->advanceFrames(10);
  w.app->sedes->campo()->setText("oficina 19");
  for (auto _ : state) {
    w.app->sedes->buscar();
    benchmark::DoNotOptimize(w.app->sedes->listados().size());
  }
  state.counters["departments_found"] = static_cast<double>(w.app->sedes->listados().size());
}
BENCHMARK(BranchesSearch)->Unit(benchmark::kMicrosecond);

// One key typed into the search box while it is open (the area kept up, the text stored).
void BranchesSearchKeystroke(benchmark::State& state) {
  World& w = world();
  openBranches(w);
  w.dropPending();
  w.eng->advanceFrames(10);
  auto field = w.app->sedes->campo();
  w.eng->stage().setKeyboardFocus(field.get());
  w.eng->advanceFrames(2);
  int n = 0;
  for (auto _ : state) {
    if (++n % 30 == 0) field->setText("");
    field->typeText("a");
    w.eng->advanceFrames(1);
  }
  w.eng->stage().setKeyboardFocus(nullptr);
}
BENCHMARK(BranchesSearchKeystroke)->Unit(benchmark::kMicrosecond);

using Replies = std::vector<std::pair<const std::string*, std::string>>;

// A list opens in the frames its replies land in: each such frame (the reply read and indexed, the
// list built, the rows in view drawn, the frame drawn) is timed, and the worst of them is the
// iteration's time. The screen's own build before its request is not timed.
template <class Screen>
void replyFrames(benchmark::State& state, Screen& screen, const Replies& replies) {
  World& w = world();
  double worst = 0, worstReply = 0;
  // The median frame of each reply, over the iterations.
  std::vector<std::vector<double>> frames(replies.size());
  for (auto _ : state) {
    w.app->properties->Destroy();
    screen.main();
    w.eng->step();
    double frameWorst = 0;
    for (std::size_t i = 0; i < replies.size(); ++i) {
      const auto t = benchkit::Clock::now();
      w.reply(*replies[i].first, replies[i].second);
      // The screen's own work, before the frame is drawn.
      worstReply = std::max(worstReply, benchkit::msSince(t));
      w.renderer->renderFrame();
      frames[i].push_back(benchkit::msSince(t));
      frameWorst = std::max(frameWorst, frames[i].back());
    }
    state.SetIterationTime(frameWorst / 1000.0);
    worst = std::max(worst, frameWorst);
    w.eng->step();
    w.renderer->renderFrame();
    w.dropPending();
  }
  state.counters["worst_frame_ms"] = worst;
  state.counters["worst_reply_ms"] = worstReply;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    auto& f = frames[i];
    if (f.empty()) continue;
    std::nth_element(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(f.size() / 2), f.end());
    state.counters["reply" + std::to_string(i + 1) + "_median_ms"] = f[f.size() / 2];
  }
}

// The inbox with 10,000 notices: the frame its reply lands in.
void InboxReplyFrame10000(benchmark::State& state) {
  auto& inbox = *world().app->notificacion;
  replyFrames(state, inbox, {{&inbox10000(), "Dato0=7&"}});
  state.counters["notices"] = static_cast<double>(inbox.filas());
}
BENCHMARK(InboxReplyFrame10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The branches directory with 10,000 offices (1,000 departments, 2,000 cities): the worst of the
// three frames its replies land in.
void BranchesReplyFrames10000(benchmark::State& state) {
  auto& branches = *world().app->sedes;
  const Directory& d = dir10000();
  replyFrames(state, branches,
              {{&d.oficinas, "Dato0=8"}, {&d.ciudades, "Dato0=3"}, {&d.departamentos, "Dato0=5"}});
  state.counters["departments_listed"] = static_cast<double>(branches.listados().size());
}
BENCHMARK(BranchesReplyFrames10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The rule alone: 2,000 office names (and 400 cities, 200 departments) searched.
void DirectorySearchRule(benchmark::State& state) {
  velmora::services::ModeloDirectorio m(velmora::services::TipoDirectorio::Sedes);
  m.leerOficinas(dir2000().oficinas);
  m.leerCiudades(dir2000().ciudades);
  m.leerDepartamentos(dir2000().departamentos);
  m.contar();
  for (auto _ : state) benchmark::DoNotOptimize(m.buscar("oficina 19", "Busca tu sede"));
}
BENCHMARK(DirectorySearchRule)->Unit(benchmark::kMicrosecond);

}  // namespace
