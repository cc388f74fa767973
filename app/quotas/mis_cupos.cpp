#include "quotas/mis_cupos.hpp"

#include "base/App.hpp"
#include "base/properties.hpp"
#include "quotas/mis_cupos_1.hpp"

namespace velmora {

bool mis_cupos::delAsistente(const std::string& id) {
  return id == "mis_cupos" || id == "mis_cupos_1" || id == "mis_cupos_2" || id == "mis_cupos_3" ||
         id == "mis_cupos_4";
}

void mis_cupos::opened(const std::string& opener) {
  // Returning to the first step from inside the wizard must not make a step the back target: the
  // back arrow leads to where the member came from.
  if (!delAsistente(opener)) abridor_ = opener;
  app.properties->Pantalla_Anterior(abridor_);
}

void mis_cupos::build(engine::Group& g) {
  quotas::fondo(g);
  quotas::imagen(g, "mis_cupos_text.png", engine::DisplayMetrics::kContentWidth / 2, 230);
  static constexpr const char* kTextos[] = {"EDUCATIVO", "CONSUMO", "BIENES Y SERVICIOS"};
  for (int t = 1; t <= 3; ++t) {
    boton(g, "boton_productos1.png", kTextos[t - 1], 380 + 140 * (t - 1), 34, [this, t] {
      Destroy();
      seleccion_ = t;
      app.mis_cupos_1->main();
    });
  }
  flecha(g, [this] {
    const std::string destino = app.properties->ReturnPantalla();
    app.properties->Destroy();
    app.properties->cargarPantalla(destino);
  });
}

}  // namespace velmora
