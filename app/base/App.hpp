#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "base/continuaciones.hpp"
#include "base/destinos.hpp"
#include "base/valores.hpp"

namespace engine {
class Engine;
}

namespace velmora {

class Screen;
class pushwoosh;
class inicio;
class navegacion_var;
class properties;
class login;
class comboBox;
class navegacion;
class password;
class FileSqlite;
class Notificaciones;
class Chat;
class change_password;
class o_password;
class terminos_condiciones;
class menu;
class aportes;
class solicitud_productos;
class pago_productos;
class Notificacion;
class encuestas;
class r_encuestas;
class sedes;
class convenios;
class creditos;
class v_creditos;
class v_aportes;
class actualizar;
class pago_creditos;
class pago_aportes;
class mis_cupos;
class mis_cupos_1;
class mis_cupos_2;
class mis_cupos_3;
class mis_cupos_4;
class certificados;
class texto;
class boton;
class icono;
class imagen;
class panel;
class componente;
class propiedades;
class consultaMisPuntos;
class webservices;
class Catalogo;
class MovimientosDetalle;
class MisPuntosEstadoDeCuenta;
class inscripcion;

// Every module of the app, once, under its program-wide name, created in this order. Modules reach
// each other through here (app.fileSqlite->Ver_Datos_Interno()).
class App {
 public:
  explicit App(engine::Engine& engine);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  engine::Engine& engine;

  std::unique_ptr<::velmora::pushwoosh> pushwoosh;
  std::unique_ptr<::velmora::inicio> inicio;
  std::unique_ptr<::velmora::navegacion_var> navegacion_var;
  std::unique_ptr<::velmora::properties> properties;
  std::unique_ptr<::velmora::login> login;
  std::unique_ptr<::velmora::comboBox> comboBox;
  std::unique_ptr<::velmora::comboBox> comboBox2;
  std::unique_ptr<::velmora::comboBox> comboBox3;
  std::unique_ptr<::velmora::navegacion> navegacion;
  std::unique_ptr<::velmora::password> password;
  std::unique_ptr<::velmora::FileSqlite> fileSqlite;
  std::unique_ptr<::velmora::Notificaciones> Notificaciones;
  std::unique_ptr<::velmora::Chat> chat;
  std::unique_ptr<::velmora::change_password> c_password;
  std::unique_ptr<::velmora::o_password> o_password;
  std::unique_ptr<::velmora::terminos_condiciones> terminos;
  std::unique_ptr<::velmora::menu> menu;
  std::unique_ptr<::velmora::aportes> aportes;
  std::unique_ptr<::velmora::solicitud_productos> solicitud_productos;
  std::unique_ptr<::velmora::pago_productos> pago_productos;
  std::unique_ptr<::velmora::Notificacion> notificacion;
  std::unique_ptr<::velmora::encuestas> encuestas;
  std::unique_ptr<::velmora::r_encuestas> r_encuestas;
  std::unique_ptr<::velmora::sedes> sedes;
  std::unique_ptr<::velmora::convenios> convenios;
  std::unique_ptr<::velmora::creditos> creditos;
  std::unique_ptr<::velmora::v_creditos> v_creditos;
  std::unique_ptr<::velmora::v_aportes> v_aportes;
  std::unique_ptr<::velmora::actualizar> actualizar;
  std::unique_ptr<::velmora::pago_creditos> pago_creditos;
  std::unique_ptr<::velmora::pago_aportes> pago_aportes;
  std::unique_ptr<::velmora::mis_cupos> mis_cupos;
  std::unique_ptr<::velmora::mis_cupos_1> mis_cupos_1;
  std::unique_ptr<::velmora::mis_cupos_2> mis_cupos_2;
  std::unique_ptr<::velmora::mis_cupos_3> mis_cupos_3;
  std::unique_ptr<::velmora::mis_cupos_4> mis_cupos_4;
  std::unique_ptr<::velmora::certificados> certificados;
  std::unique_ptr<::velmora::texto> texto;
  std::unique_ptr<::velmora::boton> boton;
  std::unique_ptr<::velmora::icono> icono;
  std::unique_ptr<::velmora::imagen> imagen;
  std::unique_ptr<::velmora::panel> panel;
  std::unique_ptr<::velmora::componente> componente;
  std::unique_ptr<::velmora::propiedades> propiedades;
  std::unique_ptr<::velmora::consultaMisPuntos> consultaMisPuntos;
  std::unique_ptr<::velmora::webservices> webservices;
  std::unique_ptr<::velmora::Catalogo> Catalogo;
  std::unique_ptr<::velmora::MovimientosDetalle> MovimientosDetalle;
  std::unique_ptr<::velmora::MisPuntosEstadoDeCuenta> MisPuntosEstadoDeCuenta;
  std::unique_ptr<::velmora::inscripcion> inscripcion;

  // The registry: every screen module under the name the screen table, the destroy-all step and
  // the dialogs call it by (its screen id, or "menu", "chat", "terminos", "inicio"). A module
  // reaches a screen above its own folder only through here, by name, through the screen's
  // operations, never by including that screen.
  Screen* buscarPantalla(std::string_view nombre) const {
    auto it = pantallas_.find(nombre);
    return it == pantallas_.end() ? nullptr : it->second();
  }
  // The same for a name the registry must know: an unknown name is a fault of the caller.
  Screen& pantalla(std::string_view nombre) const;
  // A name reads the module that holds it at the moment of the call.
  void registrarPantalla(std::string nombre, std::function<Screen*()> modulo) {
    pantallas_[std::move(nombre)] = std::move(modulo);
  }

  // Program-wide values set at start-up.
  double fontsize = 0;   // safe-area width / 10, content units
  double fontsizeY = 0;  // visible height / 10
  nlohmann::json launchArgs = nlohmann::json::object();
  // The link table of the version reply (replaced whole by each decoded reply).
  nlohmann::json RutasGlobales = nlohmann::json::object();
  // Named values written by the kit controls (never cleared by them).
  ValoresNombrados named;
  // The screens the kit, the bars and the dialogs lead to, wired in modulos.cpp: the floors below
  // the screens reach them only through these slots, never through the registry.
  Destinos destinos;
  // Next steps the kit runs by name (notice continuations, picker call-backs).
  Continuaciones continuaciones;
  // The points summary parsed last (points::resumenPuntos), read by the points screens.
  nlohmann::json datos_guardados = nlohmann::json::array();

 private:
  std::map<std::string, std::function<Screen*()>, std::less<>> pantallas_;
};

}  // namespace velmora
