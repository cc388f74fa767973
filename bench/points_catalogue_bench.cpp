// The product list of a section of 200 reward products, each with its picture in the picture
// cache, at the default phone profile: building the list, and every frame of a fling through it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "Pantallas/Catalogo.hpp"
#include "base/App.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"
#include "engine/render.hpp"
#include "engine/widgets.hpp"
#include "frame_loop.hpp"

namespace {

using benchkit::Clock;
using benchkit::msSince;

struct Phone : benchkit::Phone {
  Phone() : benchkit::Phone(benchkit::phoneConfig("velmora_points_bench")) {
    std::filesystem::create_directories(std::filesystem::path(eng.device().documentsDir()) /
                                        velmora::Catalogo::kCarpetaImagenes);
  }
};

// 200 products whose pictures are in the cache, decoded as the picture chain leaves them (one
// catalogue picture copied under every name).
nlohmann::json productos(const std::string& docs) {
  nlohmann::json out = nlohmann::json::array();
  const std::string fuente = std::string(VELMORA_SOURCE_DIR) + "/backend/seed/catalogo/producto_301.png";
  for (int i = 1; i <= 200; ++i) {
    const std::string destino =
        docs + "/" + velmora::Catalogo::kCarpetaImagenes + "/productoSeleccion" + std::to_string(i) + ".png";
    std::filesystem::copy_file(fuente, destino, std::filesystem::copy_options::overwrite_existing);
    engine::Engine::current().assets().forget(destino);
    engine::Engine::current().assets().image(destino);
    out.push_back({{"ID", i},
                   {"NOMBRE", "Producto " + std::to_string(i)},
                   {"PUNTOS", std::to_string(100 + i)},
                   {"DESCRIPCION", "Premio"},
                   {"IMAGEN", "img/p.png"}});
  }
  return out;
}

engine::ScrollView* listaDe(engine::Group& g) {
  for (const auto& c : g.children())
    if (auto* sv = dynamic_cast<engine::ScrollView*>(c.get())) return sv;
  return nullptr;
}

void BM_PointsProductListBuild(benchmark::State& state) {
  Phone phone;
  const auto lista = productos(phone.eng.device().documentsDir());
  phone.app.Catalogo->seccion("Hogar", nlohmann::json::array());
  double worst = 0;
  long n = 0;
  for (auto _ : state) {
    const auto t = Clock::now();
    phone.app.Catalogo->ListaProductos("Hogar", "Cocina", lista);
    // The first build also decodes the pictures and fonts for the first time.
    if (n++ > 0) worst = std::max(worst, msSince(t));
    state.PauseTiming();
    phone.app.Catalogo->seccion("Hogar", nlohmann::json::array());
    state.ResumeTiming();
  }
  state.counters["worst_build_ms"] = worst;
}
BENCHMARK(BM_PointsProductListBuild)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_PointsProductListScrollFrame(benchmark::State& state) {
  Phone phone;
  const auto lista = productos(phone.eng.device().documentsDir());
  phone.app.Catalogo->seccion("Hogar", nlohmann::json::array());
  phone.app.Catalogo->ListaProductos("Hogar", "Cocina", lista);
  auto& root = phone.eng.stage().root();
  engine::ScrollView* sv = nullptr;
  for (auto it = root.children().rbegin(); it != root.children().rend() && !sv; ++it)
    if (auto* g = dynamic_cast<engine::Group*>(it->get())) sv = listaDe(*g);
  if (!sv) {
    state.SkipWithError("no product list");
    return;
  }
  phone.renderer.renderFrame();
  benchkit::scrollFrames(state, *sv, -40, true, [&] { phone.frame(); });
}
BENCHMARK(BM_PointsProductListScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
