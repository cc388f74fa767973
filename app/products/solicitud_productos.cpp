#include "products/solicitud_productos.hpp"

#include "App.hpp"
#include "services/sedes.hpp"

namespace velmora {

const std::string& solicitud_productos::partnerOpener() const { return app.sedes->Respuesta_Pantalla(); }

}  // namespace velmora
