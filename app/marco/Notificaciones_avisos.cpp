#include <string>
#include <utility>

#include "Vista/Librerias/boton.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/panel.hpp"
#include "base/App.hpp"
#include "base/medidas.hpp"
#include "engine/engine.hpp"
#include "engine/util.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/Notificaciones_marco.hpp"

// The catalogue's texts: every notice with its lines and the label of its one button, and the
// two-button alert.

namespace velmora {

// ---- account and sign-in notices ----

void Notificaciones::Ingreso_Primera_Vez(float x, float y) {
  nuevoGrupo(false);
  aviso("Ingreso Primera Vez", x, y, {"Continua con el proceso de", "registro"});
  wayOnward_ = [this, x, y] { Ingreso_Primera_Vez(x, y); };
}

void Notificaciones::Ingreso_Primera_Vez1(float x, float y, const std::string& text) {
  nuevoGrupo(false);
  auto button = Create_Boton("Ingreso Primera Vez", x, y);
  if (button) group_->insert(button);
  const std::size_t first = group_->numChildren();
  auto frame = panel(kCentreY);
  const float panelWidth = anchoPanel();
  engine::TextOptions opts;
  opts.text = engine::utf8Sanitize(text);
  opts.x = kCentreX;
  opts.y = kCentreY;
  opts.width = 0.7f * panelWidth;
  opts.fontSize = 23;
  opts.align = engine::TextAlign::Center;
  opts.color = kTextColour;
  auto block = engine::newText(group_.get(), opts);
  if (block->height() > 50) block->setFont("Ubuntu-R", 20);
  block->x = kCentreX;
  block->y = kCentreY;
  if (frame) ajustarPanel(*frame, *block, button.get());
  if (button && frame) despejarBoton(*group_, *button, *frame, first);
  wayOnward_ = [this, x, y, text] { Ingreso_Primera_Vez1(x, y, text); };
}

void Notificaciones::No_Existe_Usuario(float x, float y) {
  nuevoGrupo(false);
  aviso("No Existe Usuario", x, y,
        {"Si no puedes ingresar a nuestra APP,", "por favor comunícate con nosotros", "a través del chat."});
  wayOnward_ = [this, x, y] { No_Existe_Usuario(x, y); };
}

void Notificaciones::No_Existe_UsuarioR(float x, float y) {
  nuevoGrupo(false);
  aviso("No Existe UsuarioR", x, y, {"No cuentas con un usuario, por favor", "registrate."});
  wayOnward_ = [this, x, y] { No_Existe_UsuarioR(x, y); };
}

void Notificaciones::Ingrese_Usuario(float x, float y) {
  nuevoGrupo(false);
  aviso("Ingrese Usuario", x, y, {"Por favor completa todos los", "campos."});
}

void Notificaciones::Clave_Errada(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave Errada", x, y, {"Tu contraseña no coincide."});
}

void Notificaciones::Clave_Errada_c(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave Errada", x, y, {"Tu contraseña no coincide."});
}

void Notificaciones::Clave_no_Ingresada(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave Errada", x, y, {"Por favor ingresa tu", "contraseña."});
}

void Notificaciones::Espacios_Vacios_pass(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave Errada", x, y, {"Por favor complete todos los", "campos."});
}

void Notificaciones::Select_Send(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave Errada", x, y, {"Por favor complete todos los", "campos."});
}

void Notificaciones::No_considen(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave Errada", x, y, {"Tu nueva contraseña no", "coincide."});
}

void Notificaciones::Pass_invalida(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave Errada", x, y,
        {"Recuerda que la contraseña debe ser de minimo seis", "caracteres, incluyendo letras y números."});
}

void Notificaciones::Clave_Actualizada(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave actualizada", x, y, {"Tu contraseña ha sido actualizada."});
  wayOnward_ = [this, x, y] { Clave_Actualizada(x, y); };
}

void Notificaciones::Terminos(float x, float y) {
  nuevoGrupo(false);
  aviso("terminos", x, y, {"Para continuar es necesario que aceptes", "el tratamiento de datos personales"});
}

// ---- no-connection notices ----

void Notificaciones::No_hay_internet(float x, float y) {
  nuevoGrupo(false);
  aviso("Sin internet", x, y, {"No cuentas con una conexión", "a internet."});
  wayOnward_ = [this, x, y] { No_hay_internet(x, y); };
}

void Notificaciones::No_hay_internet_1(float x, float y) {
  nuevoGrupo(false);
  aviso("Sin internet_1", x, y, {"No cuentas con una conexión", "a internet."});
  wayOnward_ = [this, x, y] { No_hay_internet_1(x, y); };
}

// ---- content notices ----

void Notificaciones::DatosActualizados() {
  nuevoGrupo(false);
  aviso("Datos Actualizados", kCentreX, 740,
        {"Tus datos actualizados han sido", "enviados, en 48 horas se verán", "aplicados al sistema."});
  wayOnward_ = [this] { DatosActualizados(); };
}

void Notificaciones::completado() {
  nuevoGrupo(false);
  aviso("completar_1", kCentreX, 740,
        {"Tu respuesta ha sido registrada con", "éxito! Muchas gracias por participar."});
  wayOnward_ = [this] { completado(); };
}

void Notificaciones::completarPreguntas() {
  nuevoGrupo(false);
  aviso("completar", kCentreX, 740, {"Responde todas las", "preguntas."});
}

void Notificaciones::SeleccionN() {
  nuevoGrupo(false);
  aviso("Selecciona_N", kCentreX, 700, {"No cuentas con productos."});
  wayOnward_ = [this] { SeleccionN(); };
}

void Notificaciones::SeleccionP() {
  nuevoGrupo(false);
  aviso("Selecciona_P", kCentreX, 700, {"Selecciona un producto."});
}

void Notificaciones::SeleccionaUnYear() {
  nuevoGrupo(false);
  aviso("no hay cupos_2", kCentreX, 700, {"Selecciona una opción."});
}

void Notificaciones::FueEnviadoCorreo() {
  nuevoGrupo(false);
  aviso("no hay cupos_3", kCentreX, 700,
        {"Tu solicitud a sido enviada a", "la cooperativa, en un tiempo", "estimado de 4 a 7 días hábiles ",
         "tendrás respuesta y sera ", "enviada a tu correo electrónico."});
}

void Notificaciones::No_Existe_Aplicativo(float x, float y, const std::string& name) {
  nuevoGrupo(false);
  aviso("No Existe Aplicativo", x, y, {"No se ha programado una funcion", "para " + name + "."});
}

// ---- quota wizard ----

void Notificaciones::NoCuentasConCupo() {
  nuevoGrupo(false);
  aviso("no hay cupos", kCentreX, 700, {"Cupo insuficiente"});
  wayOnward_ = [this] { NoCuentasConCupo(); };
}

void Notificaciones::cupoGrande() {
  nuevoGrupo(false);
  if (auto button = Create_Boton("no hay cupos_1", kCentreX, 700)) group_->insert(button);
  panel(kCentreY);
  lineas({"Cupo insuficiente."}, {-15});
}

void Notificaciones::completar_cupos() {
  nuevoGrupo(false);
  aviso("no hay cupos_1", kCentreX, 750, {"Por favor completa", "todos los campos."});
}

void Notificaciones::CodigoNo() {
  nuevoGrupo(false);
  aviso("no hay cupos_1", kCentreX, 700, {"Tu código no coincide."});
}

void Notificaciones::backdrop() { group_->insert(Fondo_oscuro()); }

void Notificaciones::SinCuentaBancaria() {
  nuevoGrupo(false);
  app.panel->fondo_azul(group_);
  app.panel->fondo_transparente(group_);
  app.icono->LineaCompleta(group_);
  backdrop();
  aviso("registrado_", kCentreX, 700, {"No posees una cuenta bancaria", "comunicate con nosotros."});
  wayOnward_ = [this] { SinCuentaBancaria(); };
}

void Notificaciones::TransRegis() {
  nuevoGrupo(false);
  backdrop();
  aviso("registrado_", kCentreX, 700, {"Tu transacción ha sido realizada", "exitosamente."});
  wayOnward_ = [this] { TransRegis(); };
}

void Notificaciones::TransNORegis() {
  nuevoGrupo(false);
  auto& m = app.engine.metrics();
  app.boton->boton_invisible(nullptr, kCentreX, kCentreY, m.visibleWidth(), m.visibleHeight(), group_);
  backdrop();
  aviso("registrado_", kCentreX, 700,
        {"Tu transacción no se ha podido registrar", "de manera correcta, intentalo nuevamente."});
  wayOnward_ = [this] { TransNORegis(); };
}

void Notificaciones::notificacionAlerta(Reaccion aceptar, Reaccion cancelar, const std::string& first,
                                        const std::string& second) {
  nuevoGrupo(false);
  auto& m = app.engine.metrics();
  app.boton->boton_invisible(nullptr, kCentreX, kCentreY, 2 * m.visibleWidth(), m.visibleHeight(), group_);
  app.panel->fondo_transparente(group_);
  backdrop();
  auto button = [this](const std::string& file, float x, Reaccion reaction) {
    auto img = engine::newImage(group_.get(), file);
    if (!img) return;
    img->x = x;
    img->y = 700;
    img->addTap(file, [this, reaction = std::move(reaction)](const engine::TapEvent& ev) {
      quitar();
      if (reaction) reaction(ev);
      return true;
    });
  };
  button("Images/aceptar.png", kCentreX - 90, std::move(aceptar));
  button("Images/cancelar.png", kCentreX + 90, std::move(cancelar));
  panel(kCentreY);
  lineas({first, second}, {-15, 15}, 20);
}

}  // namespace velmora
