// The product screens' figures: reading a 1 MB contribution-lines reply and a 1 MB converter
// reply (each at 200 MB/s or more), building the lines list with 200 lines and the line detail
// with 500 movements (under 5 ms), and every frame of scrolling them, drawn headless at the
// default phone profile (under 4 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/App.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/render.hpp"
#include "engine/scenario.hpp"
#include "frame_loop.hpp"
#include "products/aportes.hpp"
#include "products/tag_reply.hpp"
#include "products/v_aportes.hpp"

namespace {

// A statement reply of `n` records under `result`, as the core system writes it.
std::string statement(const std::string& result, int n, bool movements) {
  std::string xml = "<" + result + ">";
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < n; ++i) {
    nlohmann::json o;
    if (movements) {
      o = {{"Fecha", "12/15/2026 00:00:00"},
           {"Valor", "85000"},
           {"Concepto", i % 3 ? "Pago cuota" : "Cierre anual"},
           {"Saldo", "4250000"},
           {"Codigo", "1"}};
    } else {
      o = {{"Linea", "AHORRO PROGRAMADO " + std::to_string(i)},
           {"Fechapago", "01/10/2027 00:00:00"},
           {"Valorpago", "85000"},
           {"Acumulado", "4250000"},
           {"Numapo", std::to_string(300000 + i)}};
    }
    xml += "<datoDTO>";
    for (auto it = o.begin(); it != o.end(); ++it) {
      xml += "<" + it.key() + ">" + it.value().get<std::string>() + "</" + it.key() + ">";
    }
    xml += "</datoDTO>";
    list.push_back(o);
  }
  xml += "</" + result + ">";
  nlohmann::json doc;
  doc[result]["datoDTO"] = list;
  return xml + doc.dump();
}

std::string linesReply(int n) { return statement("WC_CONSULTAR_ESTADOCUENTAISERVICEResult", n, false); }
std::string movementsReply(int n) { return statement("WC_CONSULTAR_ESTADOCUENTAIISERVICEResult", n, true); }

// About `bytes` of lines reply.
std::string linesOfSize(std::size_t bytes) {
  const std::size_t one = linesReply(2).size() / 2;
  return linesReply(static_cast<int>(bytes / one));
}

void ReadLinesReply1MB(benchmark::State& state) {
  const std::string reply = linesOfSize(1 << 20);
  for (auto _ : state) {
    auto read = velmora::aportes::leerLineas(reply);
    benchmark::DoNotOptimize(read.lineas.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(ReadLinesReply1MB)->Unit(benchmark::kMillisecond);

// About 1 MB of converter reply: the member's payable products, as the payment forms read them.
std::string converterOfSize(std::size_t bytes, std::size_t* count) {
  nlohmann::json list = nlohmann::json::array();
  std::string text;
  while (text.size() < bytes) {
    for (int i = 0; i < 512; ++i) {
      list.push_back({{"Radicado", std::to_string(2023010456 + list.size())},
                      {"NombreLinea", "LIBRE INVERSION"},
                      {"Id", std::to_string(list.size())},
                      {"Destino", "1"},
                      {"Plazo", "36"}});
    }
    nlohmann::json doc = {{"infoEstudiante", {{"NumRadicados", std::to_string(list.size())}}},
                          {"infoRadicado", list}};
    text = doc.dump() + "\n";
  }
  *count = list.size();
  return text;
}

void ReadConverterReply1MB(benchmark::State& state) {
  std::size_t count = 0;
  const std::string reply = converterOfSize(1 << 20, &count);
  for (auto _ : state) {
    const auto doc = velmora::tag_reply::leerConversor(reply);
    const auto records = velmora::tag_reply::registros(doc, "infoRadicado", count);
    benchmark::DoNotOptimize(records.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(ReadConverterReply1MB)->Unit(benchmark::kMillisecond);

void UnwrapTagReply1MB(benchmark::State& state) {
  std::string inner;
  while (inner.size() < (1 << 20)) {
    inner +=
        "&lt;infoRadicado&gt;&lt;Radicado&gt;2023010456&lt;/Radicado&gt;&lt;NombreLinea&gt;LIBRE &amp; "
        "INVERSION&lt;/NombreLinea&gt;&lt;/infoRadicado&gt;";
  }
  const std::string reply = "<string>&lt;KAVRO&gt;" + inner + "&lt;/KAVRO&gt;</string>";
  for (auto _ : state) {
    auto xml = velmora::tag_reply::convertirDato(reply);
    benchmark::DoNotOptimize(xml->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(UnwrapTagReply1MB)->Unit(benchmark::kMillisecond);

// The app with a signed-in member whose lines and movements replies are answered at once.
struct ProductsWorld {
  ProductsWorld() {
    engine::setLogSink([](std::string_view) {});
    eng = std::make_unique<engine::Engine>(benchkit::phoneConfig());
    const std::string lines = linesReply(200), movements = movementsReply(500);
    eng->scripted()->autoRespond("", [lines, movements](const engine::HttpRequest& r) {
      engine::NetworkEvent ev;
      if (r.url.find("Estado_cuentaII.php") != std::string::npos) {
        ev.response = movements;
      } else if (r.url.find("Estado_cuenta.php") != std::string::npos) {
        ev.response = lines;
      } else {
        ev.isError = true;
      }
      ev.status = 200;
      return std::optional<engine::NetworkEvent>(ev);
    });
    app = std::make_unique<velmora::App>(*eng);
    app->fontsize = eng->metrics().safeAreaWidth() / 10.0;
    benchkit::signInMember(*app);
    renderer = std::make_unique<engine::Renderer>(*eng, engine::Renderer::Mode::Headless);
    engine::scenario::Driver::Options o;
    o.renderer = renderer.get();
    driver = std::make_unique<engine::scenario::Driver>(*eng, o);
  }
  // The lines list, filled and live.
  void openLines() {
    app->properties->Destroy();
    app->aportes->main();
    eng->advanceFrames(12);
  }
  // The detail of the first line with its movements panel open.
  void openDetail() {
    openLines();
    (void)driver->tapText("AHORRO PROGRAMADO 0");
    eng->advanceFrames(2);
    app->v_aportes->EventoMovimientos();
    eng->advanceFrames(30);
  }

  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<velmora::App> app;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::scenario::Driver> driver;
};

ProductsWorld& world() {
  static ProductsWorld w;
  return w;
}

// main with the reply already there: the screen, the 200-line list and its first rows.
void BuildLines200(benchmark::State& state) {
  ProductsWorld& w = world();
  for (auto _ : state) {
    w.app->aportes->main();
    w.eng->step();
    w.eng->step();
    benchmark::DoNotOptimize(w.app->aportes->lista().get());
    state.PauseTiming();
    w.app->properties->Destroy();
    w.eng->advanceFrames(8);
    state.ResumeTiming();
  }
}
BENCHMARK(BuildLines200)->Unit(benchmark::kMillisecond);

void BuildDetail500(benchmark::State& state) {
  ProductsWorld& w = world();
  w.openLines();
  (void)w.driver->tapText("AHORRO PROGRAMADO 0");
  for (auto _ : state) {
    w.app->v_aportes->main();
    w.eng->step();
    w.eng->step();
    benchmark::DoNotOptimize(w.app->v_aportes->lista().get());
    state.PauseTiming();
    w.app->v_aportes->Destroy();
    w.eng->advanceFrames(8);
    state.ResumeTiming();
  }
}
BENCHMARK(BuildDetail500)->Unit(benchmark::kMillisecond);

// One iteration is one frame of a list scrolled by 13 units (a brisk drag), drawn headless, the
// scroll bar following; at either end the scroll turns round.
template <class ListOf>
void scrollFrames(benchmark::State& state, ListOf list) {
  ProductsWorld& w = world();
  auto view = list(w);
  if (!view) {
    state.SkipWithError("no list");
    return;
  }
  w.renderer->renderFrame();
  benchkit::scrollFrames(state, *view, -13, true, [&] {
    w.eng->advanceFrames(1);
    w.renderer->renderFrame();
  });
}

void ScrollLines200Frame(benchmark::State& state) {
  scrollFrames(state, [](ProductsWorld& w) {
    w.openLines();
    return w.app->aportes->lista();
  });
}
BENCHMARK(ScrollLines200Frame)->Unit(benchmark::kMicrosecond);

void ScrollMovements500Frame(benchmark::State& state) {
  scrollFrames(state, [](ProductsWorld& w) {
    w.openDetail();
    return w.app->v_aportes->lista();
  });
}
BENCHMARK(ScrollMovements500Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// For comparison: one frame of the filled lines list standing still, drawn headless (the teal page
// and its full-screen decoration are most of any frame of these screens).
void LinesFrameStill(benchmark::State& state) {
  ProductsWorld& w = world();
  w.openLines();
  auto dot = engine::newRect(&w.eng->stage().root(), 1, 1, 1, 1);
  float k = 0;
  for (auto _ : state) {
    dot->x = (k += 1) > 5 ? (k = 0) : k;
    w.renderer->renderFrame();
  }
  dot->removeSelf();
}
BENCHMARK(LinesFrameStill)->Unit(benchmark::kMillisecond);

}  // namespace
