#include "products/solicitud_productos.hpp"

#include "App.hpp"
#include "services/sedes.hpp"

namespace velmora {

void solicitud_productos::opened(const std::string& opener) {
  if (opener == "solicitud_productos") return;
  opener_ = opener == "sedes" ? app.sedes->Respuesta_Pantalla() : opener;
}

}  // namespace velmora
