#include "services/sedes.hpp"

#include "App.hpp"
#include "products/solicitud_productos.hpp"

namespace velmora {

void sedes::opened(const std::string& opener) {
  // Reopened over itself it keeps its opener; opened from the product-request list it returns to
  // where that list came from.
  if (opener == "sedes") return;
  opener_ = opener == "solicitud_productos" ? app.solicitud_productos->Respuesta_Pantalla() : opener;
}

}  // namespace velmora
