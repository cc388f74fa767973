#include "services/sedes.hpp"

#include "App.hpp"
#include "products/solicitud_productos.hpp"

namespace velmora {

const std::string& sedes::partnerOpener() const { return app.solicitud_productos->Respuesta_Pantalla(); }

}  // namespace velmora
