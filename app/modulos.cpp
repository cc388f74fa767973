/*
 * Builds the application's modules, ties them together and looks screens up by name. The
 * constructor works in a fixed order: it makes the modules, fills the hooks through which one
 * module asks another, fills the direct slots in destinos, and last registers the screens under
 * their string ids. Hooks, slots and registry entries hold functions instead of module pointers,
 * so the App's member is read each time one is called. pantalla then turns an id into a screen, as
 * certificados does with "inicio" when it gives up. The includes supply the complete module types
 * that make_unique needs.
 */
#include <stdexcept>

#include "Controlador/webservices.hpp"
#include "Pantallas/Catalogo.hpp"
#include "Pantallas/MisPuntosEstadoDeCuenta.hpp"
#include "Pantallas/MovimientosDetalle.hpp"
#include "Pantallas/consultaMisPuntos.hpp"
#include "Pantallas/inscripcion.hpp"
#include "Vista/Librerias/boton.hpp"
#include "Vista/Librerias/componente.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/imagen.hpp"
#include "Vista/Librerias/panel.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "Vista/Librerias/texto.hpp"
#include "account/actualizar.hpp"
#include "account/change_password.hpp"
#include "account/login.hpp"
#include "account/o_password.hpp"
#include "account/password.hpp"
#include "account/terminos_condiciones.hpp"
#include "base/App.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/scenario.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/comboBox.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"
#include "products/aportes.hpp"
#include "products/certificados.hpp"
#include "products/creditos.hpp"
#include "products/pago_aportes.hpp"
#include "products/pago_creditos.hpp"
#include "products/pago_productos.hpp"
#include "products/solicitud_productos.hpp"
#include "products/v_aportes.hpp"
#include "products/v_creditos.hpp"
#include "quotas/mis_cupos.hpp"
#include "quotas/mis_cupos_1.hpp"
#include "quotas/mis_cupos_2.hpp"
#include "quotas/mis_cupos_3.hpp"
#include "quotas/mis_cupos_4.hpp"
#include "services/Notificacion.hpp"
#include "services/convenios.hpp"
#include "services/encuestas.hpp"
#include "services/r_encuestas.hpp"
#include "services/sedes.hpp"
#include "shell/Chat.hpp"
#include "shell/inicio.hpp"
#include "shell/menu.hpp"
#include "shell/pushwoosh.hpp"

namespace velmora {

// Each module receives the App while it is still being filled. A module's constructor may keep the
// reference, but members assigned further down are still null at that point, so reaching another
// module has to wait for a later call. The order of these lines does not decide destruction:
// members go in reverse order of their declaration in the class.
App::App(engine::Engine& engine) : engine(engine) {
  pushwoosh = std::make_unique<::velmora::pushwoosh>(*this);
  // The leading ::velmora:: is needed because inside App the plain name inicio finds the member,
  // not the class of the same name. The same holds for the other members that share their class's
  // name.
  inicio = std::make_unique<::velmora::inicio>(*this);
  navegacion_var = std::make_unique<::velmora::navegacion_var>(*this);
  properties = std::make_unique<::velmora::properties>(*this);
  login = std::make_unique<::velmora::login>(*this);
  // Three separate objects of one class, so that forms need not share a list. certificados, for
  // one, works with comboBox3 only.
  comboBox = std::make_unique<::velmora::comboBox>(*this);
  comboBox2 = std::make_unique<::velmora::comboBox>(*this);
  comboBox3 = std::make_unique<::velmora::comboBox>(*this);
  navegacion = std::make_unique<::velmora::navegacion>(*this);
  password = std::make_unique<::velmora::password>(*this);
  fileSqlite = std::make_unique<::velmora::FileSqlite>(*this);
  Notificaciones = std::make_unique<::velmora::Notificaciones>(*this);
  chat = std::make_unique<::velmora::Chat>(*this);
  // Member, class and screen id all differ here: c_password holds a change_password and is
  // registered as "c_pass".
  c_password = std::make_unique<::velmora::change_password>(*this);
  o_password = std::make_unique<::velmora::o_password>(*this);
  terminos = std::make_unique<::velmora::terminos_condiciones>(*this);
  menu = std::make_unique<::velmora::menu>(*this);
  aportes = std::make_unique<::velmora::aportes>(*this);
  solicitud_productos = std::make_unique<::velmora::solicitud_productos>(*this);
  pago_productos = std::make_unique<::velmora::pago_productos>(*this);
  // Easily confused with Notificaciones above. This one is a screen with the id "notificacion";
  // Notificaciones shows dialogs, such as SeleccionaUnYear for certificados, and gets no registry
  // entry.
  notificacion = std::make_unique<::velmora::Notificacion>(*this);
  encuestas = std::make_unique<::velmora::encuestas>(*this);
  r_encuestas = std::make_unique<::velmora::r_encuestas>(*this);
  sedes = std::make_unique<::velmora::sedes>(*this);
  convenios = std::make_unique<::velmora::convenios>(*this);
  creditos = std::make_unique<::velmora::creditos>(*this);
  v_creditos = std::make_unique<::velmora::v_creditos>(*this);
  v_aportes = std::make_unique<::velmora::v_aportes>(*this);
  actualizar = std::make_unique<::velmora::actualizar>(*this);
  pago_creditos = std::make_unique<::velmora::pago_creditos>(*this);
  pago_aportes = std::make_unique<::velmora::pago_aportes>(*this);
  mis_cupos = std::make_unique<::velmora::mis_cupos>(*this);
  mis_cupos_1 = std::make_unique<::velmora::mis_cupos_1>(*this);
  mis_cupos_2 = std::make_unique<::velmora::mis_cupos_2>(*this);
  mis_cupos_3 = std::make_unique<::velmora::mis_cupos_3>(*this);
  mis_cupos_4 = std::make_unique<::velmora::mis_cupos_4>(*this);
  certificados = std::make_unique<::velmora::certificados>(*this);
  texto = std::make_unique<::velmora::texto>(*this);
  boton = std::make_unique<::velmora::boton>(*this);
  icono = std::make_unique<::velmora::icono>(*this);
  imagen = std::make_unique<::velmora::imagen>(*this);
  panel = std::make_unique<::velmora::panel>(*this);
  componente = std::make_unique<::velmora::componente>(*this);
  propiedades = std::make_unique<::velmora::propiedades>(*this);
  consultaMisPuntos = std::make_unique<::velmora::consultaMisPuntos>(*this);
  webservices = std::make_unique<::velmora::webservices>(*this);
  Catalogo = std::make_unique<::velmora::Catalogo>(*this);
  MovimientosDetalle = std::make_unique<::velmora::MovimientosDetalle>(*this);
  MisPuntosEstadoDeCuenta = std::make_unique<::velmora::MisPuntosEstadoDeCuenta>(*this);
  inscripcion = std::make_unique<::velmora::inscripcion>(*this);

  // What a module reads of one above its own folder, wired here where both are known.
  webservices->returnProducto = [this] { return mis_cupos_1->returnProducto(); };
  // The dialog group is asked for on each call and not stored, so boton gets whatever
  // Notificaciones returns at that moment. Both hooks capture this and are therefore valid only
  // while the App lives.
  boton->grupoDialogo = [this]() -> engine::GroupPtr { return Notificaciones->group(); };

  // The screens the floors below the screens lead to: each slot reads the module that holds the
  // screen at the moment of the call, as the registry does.
  auto slot = [](const auto& module) { return Destino([&module]() -> Screen* { return module.get(); }); };
  // slot captures its parameter by reference, which binds to the App member itself, so the
  // function stays valid after slot has returned. It must be given a member, as here: a local or
  // temporary pointer would leave the reference dangling. The declared return type turns the
  // module's own pointer into a Screen pointer.
  destinos.login = slot(login);
  destinos.c_pass = slot(c_password);
  destinos.inicio = slot(inicio);
  destinos.menu = slot(menu);
  destinos.chat = slot(chat);
  destinos.terminos = slot(terminos);
  destinos.actualizar = slot(actualizar);
  destinos.encuestas = slot(encuestas);
  destinos.r_encuestas = slot(r_encuestas);
  destinos.sedes = slot(sedes);
  destinos.solicitud_productos = slot(solicitud_productos);
  destinos.mis_cupos = slot(mis_cupos);
  // Not every registered screen has a slot: mis_cupos_1, for instance, is set up only in the
  // registry below.
  destinos.mis_cupos_2 = slot(mis_cupos_2);

  // The registry, filled once every module is made.
  registrarPantalla("login", [this]() -> Screen* { return login.get(); });
  // Ids are plain text and must match what callers pass. The password screens have ids shorter
  // than their members: "pass" gives password, "o_pass" gives o_password and "c_pass" gives
  // c_password.
  registrarPantalla("pass", [this]() -> Screen* { return password.get(); });
  registrarPantalla("o_pass", [this]() -> Screen* { return o_password.get(); });
  registrarPantalla("c_pass", [this]() -> Screen* { return c_password.get(); });
  registrarPantalla("inicio", [this]() -> Screen* { return inicio.get(); });
  // aportes hands this same text to its base class and navegacion_var uses it for the screen's
  // bar, so an id can only be renamed in all these places together.
  registrarPantalla("aportes", [this]() -> Screen* { return aportes.get(); });
  registrarPantalla("v_aportes", [this]() -> Screen* { return v_aportes.get(); });
  registrarPantalla("solicitud_productos", [this]() -> Screen* { return solicitud_productos.get(); });
  registrarPantalla("pago_productos", [this]() -> Screen* { return pago_productos.get(); });
  registrarPantalla("notificacion", [this]() -> Screen* { return notificacion.get(); });
  registrarPantalla("encuestas", [this]() -> Screen* { return encuestas.get(); });
  registrarPantalla("r_encuestas", [this]() -> Screen* { return r_encuestas.get(); });
  registrarPantalla("sedes", [this]() -> Screen* { return sedes.get(); });
  registrarPantalla("convenios", [this]() -> Screen* { return convenios.get(); });
  registrarPantalla("creditos", [this]() -> Screen* { return creditos.get(); });
  registrarPantalla("v_creditos", [this]() -> Screen* { return v_creditos.get(); });
  registrarPantalla("actualizar", [this]() -> Screen* { return actualizar.get(); });
  registrarPantalla("pago_creditos", [this]() -> Screen* { return pago_creditos.get(); });
  registrarPantalla("pago_aportes", [this]() -> Screen* { return pago_aportes.get(); });
  registrarPantalla("mis_cupos", [this]() -> Screen* { return mis_cupos.get(); });
  registrarPantalla("mis_cupos_1", [this]() -> Screen* { return mis_cupos_1.get(); });
  registrarPantalla("mis_cupos_2", [this]() -> Screen* { return mis_cupos_2.get(); });
  registrarPantalla("mis_cupos_3", [this]() -> Screen* { return mis_cupos_3.get(); });
  registrarPantalla("mis_cupos_4", [this]() -> Screen* { return mis_cupos_4.get(); });
  registrarPantalla("certificados", [this]() -> Screen* { return certificados.get(); });
  registrarPantalla("menu", [this]() -> Screen* { return menu.get(); });
  registrarPantalla("chat", [this]() -> Screen* { return chat.get(); });
  registrarPantalla("terminos", [this]() -> Screen* { return terminos.get(); });
}

// For callers that count on the id being registered: a null from buscarPantalla becomes a
// logic_error naming the id, so the returned reference is never null. Code that has to cope with
// an unknown id should call buscarPantalla and test the pointer. The method is const, yet the
// screen it returns is not, so callers can run main() on it.
Screen& App::pantalla(std::string_view nombre) const {
  Screen* screen = buscarPantalla(nombre);
  if (!screen) throw std::logic_error("no screen registered as " + std::string(nombre));
  return *screen;
}

// The body of a destructor runs before the members are destroyed, so the engine's screen id
// provider is emptied while the modules still exist.
App::~App() { engine::setScreenIdProvider({}); }

}  // namespace velmora
