#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Module.hpp"
#include "core/request_road.hpp"
#include "engine/network.hpp"

namespace velmora {

// The request builders of the points service and the quota service. Each composes one form body
// and sends it under its base along the calling screen's request road, which guards the reply for
// that opening of the screen and keeps the visit's budget. Builders read no reply, show nothing and
// never send again: that is the calling screen's business. The requests that create something
// (enrolment, cancellation, redemption) go as the road's creates: false, and nothing sent, while
// one of that road is under way.
class webservices : public Module {
 public:
  using Module::Module;
  using Callback = std::function<void(const engine::NetworkEvent&)>;
  using Formulario = std::vector<std::pair<std::string, std::string>>;

  // The date and time forms the services take, all from one reading of the clock.
  struct Fechas {
    std::string mesPrimero;   // MM/DD/YYYY
    std::string anioPrimero;  // YYYY-MM-DD
    std::string hora;         // H:M:S, no leading zeros
  };
  static Fechas fechas(double epochSeconds);

  // ---- points service (WSMisPuntos.php) ----
  // Enrolment, under the points base; the enrolment event record follows at once, whatever the
  // enrolment's outcome.
  bool Aceptar(RequestRoad& road, Callback done);
  // Cancellation and status query, under the query base.
  bool Rechazar(RequestRoad& road, Callback done);
  void EstadoCuenta(RequestRoad& road, Callback done);
  // Movements of one kind (1 in force, 2 redeemed, 3 expired), under the points base.
  void MovimientosPuntos(RequestRoad& road, int tipo, Callback done);
  // Redemption of `puntos` for a product, under the points base.
  bool consumirPuntos(RequestRoad& road, const std::string& puntos, const std::string& producto,
                      Callback done);
  // The movements XML to the converter, under the query base.
  void ConversorPuntos(RequestRoad& road, const std::string& xml, Callback done);

  // ---- points queries of consulta.php (query base) ----
  void consultarCiudades(RequestRoad& road, Callback done);
  void consultarSedes(RequestRoad& road, const std::string& ciudad, Callback done);
  void consultaCatalogos(RequestRoad& road, const std::string& sede, Callback done);
  void consultaSecciones(RequestRoad& road, Callback done, const std::string& catalogo,
                         const std::string& sede);
  void consultaProductos(RequestRoad& road, Callback done, const std::string& seccion);
  void consultaPuntos(RequestRoad& road, Callback done);

  // ---- quota service (general base); the first three switch the road's busy indicator on ----
  // The quota search for the line `returnProducto` of the lines step gives at this moment.
  void consultarCupos(RequestRoad& road, Callback done, const std::string& documento);
  void consultarCuentaBancariayConsumo(RequestRoad& road, Callback done, const std::string& codigo);
  void consultarBienes(RequestRoad& road, Callback done);
  // Universities and academic periods: the quota search's keys for the member's document and the
  // chosen line, composed here rather than taken from whatever was sent before.
  void consultarUniversidades(RequestRoad& road, Callback done);

  // The line the quota wizard's lines step holds now (its `returnProducto`); the app wires it
  // when it makes its modules. Empty until wired.
  std::function<std::string()> returnProducto;

 private:
  // The four member values of the log-in record, as text.
  struct Socio {
    std::string codigo, tarvix, identificacion, tipo;
  };
  Socio socio() const;
  Formulario puntosSocio(const char* operacion, const Socio& s) const;
  Fechas ahora() const;
  static void post(RequestRoad& road, const std::string& base, const char* script, const Formulario& form,
                   Callback done);
  static bool crear(RequestRoad& road, const std::string& base, const char* script, const Formulario& form,
                    Callback done);
};

}  // namespace velmora
