/*
 * Builds the form in which a member says how the chosen quota line is to be used, checks the
 * answers and leaves eight texts in datos_ for the summary step. The type picks the path: for
 * types 2 and 3, build() requests a list and the reply handler lays out the rows, while for type
 * 1, main() goes on to a kit screen with a request of its own. Answers pass through app.named,
 * which the pickers and fields are bound to; it is cleared before a form is laid out and read back
 * on accept. datos_ has to be filled before mis_cupos_4 starts, because the summary reads it
 * through returnDatos().
 */
#include "quotas/mis_cupos_3.hpp"

#include <algorithm>

#include "Controlador/webservices.hpp"
#include "Pantallas/marco_puntos.hpp"
#include "Vista/Librerias/boton.hpp"
#include "Vista/Librerias/componente.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/panel.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "Vista/Librerias/texto.hpp"
#include "account/login.hpp"
#include "base/App.hpp"
#include "base/imagenes.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "quotas/mis_cupos.hpp"
#include "quotas/mis_cupos_1.hpp"
#include "quotas/mis_cupos_2.hpp"
#include "quotas/mis_cupos_4.hpp"

namespace velmora {

namespace {

// A reply list as the form offers it: the prompt first, then every record in reply order.
nlohmann::json opcionesDe(const char* prompt, const nlohmann::json& lista, bool conCuenta) {
  // The prompt's id is the boolean false, while a record without an id gets an empty text. A reply
  // such as [{"nombre":"A","id":4}, 7] gives two options, the prompt and A, since an entry that is
  // not an object is skipped. A missing list leaves the prompt alone.
  nlohmann::json out = nlohmann::json::array();
  out.push_back({{"nombre", prompt}, {"id", false}});
  if (!lista.is_array()) return out;
  for (const auto& r : lista) {
    if (!r.is_object()) continue;
    nlohmann::json o = {{"nombre", quotas::texto(r, "nombre")}, {"id", r.value("id", nlohmann::json(""))}};
    // The mark is copied so that it can reach Valor::idCuenta with the choice; destinoACuenta()
    // later tests it.
    if (conCuenta) o["cuenta"] = r.value("cuenta", nlohmann::json(""));
    out.push_back(std::move(o));
  }
  return out;
}

// A list the service may give as one record or text instead of a list of one.
nlohmann::json comoLista(const nlohmann::json& v) {
  // Null, numbers and booleans become an empty list, which universidades() treats as a list that
  // did not come.
  if (v.is_array()) return v;
  if (v.is_object() || v.is_string()) return nlohmann::json::array({v});
  return nlohmann::json::array();
}

// Follows the keys down through nested objects and gives nullptr as soon as a level is not an
// object or lacks its key. The result points into `doc`, so the document has to outlive it. A key
// that is present with a null value still gives a pointer, so callers check the type too.
const nlohmann::json* ruta(const nlohmann::json& doc, std::initializer_list<const char*> keys) {
  const nlohmann::json* cur = &doc;
  for (const char* k : keys) {
    if (!cur->is_object()) return nullptr;
    auto it = cur->find(k);
    if (it == cur->end()) return nullptr;
    cur = &*it;
  }
  return cur;
}

}  // namespace

// The kit picker centres itself on the screen; a scroll view's content starts at its own left edge.
void mis_cupos_3::enScroll(const engine::GroupPtr& picker) const {
  // With left() at -40, for example, the picker moves 40 to the right.
  if (picker) picker->x -= static_cast<float>(app.propiedades->left());
}

// The continuation is registered by name and captures the App, not this object, so the step is
// looked up when the call comes. Its JSON argument is ignored, because listarCuenta() reads the
// choice from app.named.
mis_cupos_3::mis_cupos_3(App& app) : PasoCuposKit(app, "mis_cupos_3") {
  App* owner = &app;
  app.continuaciones.registrar("mis_cupos_3.listarCuenta()",
                               [owner](const nlohmann::json&) { owner->mis_cupos_3->listarCuenta(); });
}

void mis_cupos_3::main() {
  // Read on each entry; aceptarEducativo() compares the typed student code with it.
  asociado_ = quotas::perfil(app, "CODIGO_ASOCIADO");
  PasoCupos::main();
  if (!group()) return;
  if (tipo() == 1) {
    educativo();
    return;
  }
  // The bars and the back arrow stay live from the build on, whether the form comes or not.
}

void mis_cupos_3::Destroy() {
  // The universities request is guarded by kitVida_, renewed here and at the start of educativo(),
  // which ties a reply to the kit screen that asked for it. datos_ is left alone: the summary
  // reads it after this step has been destroyed.
  kitVida_.renew();
  scroll_.reset();
  caja_.reset();
  aceptar_.reset();
  PasoCuposKit::Destroy();
}

void mis_cupos_3::build(engine::Group& g) {
  // The busy state set here is cleared by the reply handlers, or at the end of this method for a
  // type that sends no request.
  ocupado(true);
  quotas::fondo(g);
  if (auto h = quotas::imagen(g, "ultilizar_cupo_text.png", kCentreX, 200)) h->scale(0.75f, 0.75f);
  quotas::rotulo(g, app.mis_cupos_1->returnProducto(), kCentreX, 250, "Ubuntu-B", 19, quotas::kMorado);
  // The steps after the form stand on the kit's frame (the bank account to confirm, the
  // universities): its full-screen picture is decoded while the member fills the form in.
  preverImagenesConRegreso(app, {"Vista/Imagenes/fondo_transparente.png", "Images/cancelar.png"});
  const int t = tipo();
  // Type 1 leaves before the arrow and the requests: main() calls educativo() next, and that
  // screen gets its way back from marcoKit().
  if (t == 1) return;
  flecha(g, [this] {
    app.properties->Destroy();
    app.mis_cupos_2->main();
  });
  if (t == 2) {
    // An empty or non-array result sends an empty text in place of the code.
    const nlohmann::json interna = app.fileSqlite->Ver_Datos_Interno();
    const std::string tarvix =
        interna.is_array() && !interna.empty() ? quotas::texto(interna.front(), "CODIGO_TARVIX") : "";
    app.webservices->consultarCuentaBancariayConsumo(
        road_, guard([this](const engine::NetworkEvent& ev) { formularioConsumo(ev); }), tarvix);
  } else if (t == 3) {
    app.webservices->consultarBienes(road_,
                                     guard([this](const engine::NetworkEvent& ev) { formularioBienes(ev); }));
  } else {
    // No request goes out for any other type, so no reply would end the busy state.
    ocupado(false);
  }
}

// ---- Consumo and Bienes y servicios ----

double mis_cupos_3::filas(const char* titulo, const nlohmann::json& opciones, bool cuenta) {
  // Values outlive the widgets that wrote them. Without this, an option or amount from an earlier
  // visit would pass camposVacios() although the new form shows nothing chosen.
  for (Valor v : {Valor::idOpcion, Valor::idCuenta, Valor::nombreconsumo, Valor::iValor})
    app.named.limpiar(v);
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  const double top = 300;
  // The form ends above the bottom bar: over it the list would take the taps meant for the bar.
  const double fin = std::min(p.bottom() - 1.8 * fs, p.bottom() - navegacion::kAlto);
  // With bottom() 1000, fontsize 30 and kAlto 80, the two limits are 946 and 920, so the list ends
  // at 920 and is 620 high.
  scroll_ = app.componente->scrollView(top, p.left(), p.width(), fin - top);
  // From here y is measured inside the list, not on the screen. With fontsize 40 the title stands
  // at 24, the picker at 68, the amount title at 120 and the field at 164, and the method returns
  // 224.
  double y = 0.6 * fs;
  app.texto->crear(titulo, p.width() / 2, y, 0, 0, "center", 21, "R", "blanco", scroll_);
  y += 1.1 * fs;
  // Both pickers are bound to idOpcion and nombreconsumo. The destination picker is also bound to
  // idCuenta, which tells a bank transfer from other destinations.
  engine::GroupPtr picker =
      cuenta ? app.componente->select(opciones, y, Valor::idOpcion, scroll_, std::nullopt, nullptr, "cuenta",
                                      Valor::idCuenta, Valor::nombreconsumo)
             : app.componente->select(opciones, y, Valor::idOpcion, scroll_, std::nullopt, nullptr,
                                      "BienesServicio", Valor::nombreconsumo);
  enScroll(picker);
  y += 1.3 * fs;
  app.texto->crear("Diligencia el valor a utilizar", p.width() / 2, y, 0, 0, "center", 21, "R", "blanco",
                   scroll_);
  y += 1.1 * fs;
  app.componente->textField(scroll_, p.width() / 2, y, 0.9 * fs, 0.8 * p.width(), 2, "negro", "R", false,
                            "cupoUtilizar", "", "money", Valor::iValor, "", scroll_);
  return y + 1.5 * fs;
}

// Replaces the button instead of adding one, so listarCuenta() can call it again to move "Aceptar"
// below the account box or back up. It needs scroll_ to exist already.
void mis_cupos_3::botonAceptar(double y, const std::function<void()>& fn) {
  if (aceptar_) aceptar_->removeSelf();
  aceptar_ = app.boton->boton_amarillo_largo(app.propiedades->width() / 2, y, scroll_,
                                             points::enLista(app, scroll_,
                                                             [this, fn](const Toque&) {
                                                               if (enabled()) fn();
                                                             }),
                                             "Aceptar");
  // A form taller than its list (a tablet) scrolls to show the button the member needs next.
  if (scroll_ && aceptar_) {
    // Scroll positions run from 0 down to a negative maxScroll(). With y 300, a button 60 high and
    // fontsize 40, the lower edge is 342; in a view 320 high the list moves to -22, or to
    // maxScroll() if that is nearer zero, so it does not run past its end.
    const double abajo = y + aceptar_->height() / 2 + 0.3 * app.fontsize;
    if (abajo > scroll_->viewHeight() + 0.5)
      scroll_->scrollToY(
          static_cast<float>(std::max<double>(scroll_->maxScroll(), scroll_->viewHeight() - abajo)));
  }
}

void mis_cupos_3::formularioConsumo(const engine::NetworkEvent& ev) {
  // Cleared before the checks, so that a failed reply ends the busy state too.
  ocupado(false);
  if (respuestaFallida(ev) || !group()) return;
  // Parsing without exceptions turns a malformed body into a value that is not an object. The list
  // is then null and the picker offers just its prompt, so the form still appears.
  const nlohmann::json doc = nlohmann::json::parse(ev.response, nullptr, false);
  const nlohmann::json lista = doc.is_object() ? doc.value("list", nlohmann::json()) : nlohmann::json();
  // Kept for bancoDelSocio(), which needs it when a destination is chosen and again on accept.
  cuentaBancaria_ = doc.is_object() ? doc.value("cuentaBancaria", nlohmann::json()) : nlohmann::json();
  // The button's first position is remembered because the account box pushes it down and
  // listarCuenta() has to be able to put it back.
  yAceptar_ = filas("Selecciona el destino", opcionesDe("Selecciona el destino", lista, true), true);
  botonAceptar(yAceptar_, [this] { aceptarConsumo(); });
  group()->insert(scroll_);
}

void mis_cupos_3::formularioBienes(const engine::NetworkEvent& ev) {
  ocupado(false);
  if (respuestaFallida(ev) || !group()) return;
  const nlohmann::json doc = nlohmann::json::parse(ev.response, nullptr, false);
  const nlohmann::json lista = doc.is_object() ? doc.value("list", nlohmann::json()) : nlohmann::json();
  // Same route as formularioConsumo(), but the options carry no account mark and no bank data is
  // kept.
  yAceptar_ = filas("Establecimiento de comercio", opcionesDe("Selecciona el servicio", lista, false), false);
  botonAceptar(yAceptar_, [this] { aceptarBienes(); });
  group()->insert(scroll_);
}

// The mark is compared as text, so just the exact value "1" means a transfer to the member's
// account.
bool mis_cupos_3::destinoACuenta() const { return app.named.texto(Valor::idCuenta) == "1"; }

namespace {
// The bank name and number of the member's account: the second record of `desembolsoDTO`.
std::optional<std::pair<std::string, std::string>> banco(const nlohmann::json& cuentaBancaria) {
  const nlohmann::json* dto = ruta(cuentaBancaria, {"desembolsoDTO"});
  // A list of one record, or a second entry that is not an object, counts as having no account.
  if (!dto || !dto->is_array() || dto->size() < 2 || !(*dto)[1].is_object()) return std::nullopt;
  return std::make_pair(quotas::texto((*dto)[1], "Descripcion"), quotas::texto((*dto)[1], "C_Num_Cuen"));
}
}  // namespace

std::optional<std::pair<std::string, std::string>> mis_cupos_3::bancoDelSocio() {
  // On an empty result the step has already been destroyed and its widgets released, so callers
  // must return at once without touching scroll_ or caja_.
  auto datos = banco(cuentaBancaria_);
  if (!datos) {
    // Nowhere to transfer to: the wizard ends here.
    Destroy();
    app.Notificaciones->SinCuentaBancaria();
  }
  return datos;
}

// True means that the member has been told and the caller must stop. It covers the two answers
// shared by Consumo and Bienes y servicios; the Educativo form has its own checks.
bool mis_cupos_3::camposVacios() const {
  if (!app.named.vacio(Valor::idOpcion) && !app.named.vacio(Valor::iValor)) return false;
  app.icono->notificacion("Campos vacios");
  return true;
}

void mis_cupos_3::listarCuenta() {
  // The call arrives by name through the continuation registry, so it checks that a Consumo form
  // is really on screen.
  if (!scroll_ || !group() || tipo() != 2) return;
  // The old box goes first on every choice; otherwise choosing an account destination twice would
  // stack two boxes.
  if (caja_) caja_->removeSelf();
  caja_.reset();
  if (!destinoACuenta()) {
    botonAceptar(yAceptar_, [this] { aceptarConsumo(); });
    return;
  }
  const auto datos = bancoDelSocio();
  if (!datos) return;
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  // The box is a group of its own inside the list, so that one removeSelf() takes away its texts
  // and panels together.
  caja_ = engine::newGroup(&app.engine.stage().root());
  scroll_->insert(caja_);
  // With fontsize 40 and yAceptar_ 224, the heading stands at 204, the bank row at 240, the
  // account row at 280 and the button moves to 336.
  double y = yAceptar_ - 0.5 * fs;
  app.texto->crear("Tu transferencia será realizada a", p.width() / 2, y, 0, 0, "center", 2, "B", "blanco",
                   caja_);
  const double ancho = 0.8 * p.width();
  const double izq = p.width() / 2 - ancho / 2 + 0.3 * fs;
  y += 0.9 * fs;
  app.panel->fondo_blancoTam(p.width() / 2, y, ancho, 0.8 * fs, caja_);
  app.texto->crear("Banco: " + datos->first, izq, y, ancho - 0.6 * fs, 0, "left", 2, "R", "negro", caja_);
  y += 1.0 * fs;
  app.panel->fondo_blancoTam(p.width() / 2, y, ancho, 0.8 * fs, caja_);
  app.texto->crear("No. Cuenta: " + quotas::enmascarar(datos->second), izq, y, ancho - 0.6 * fs, 0, "left", 2,
                   "R", "negro", caja_);
  botonAceptar(y + 1.4 * fs, [this] { aceptarConsumo(); });
}

void mis_cupos_3::aPaso5() {
  // The list is taken off the screen while the pointer is still held, since Destroy() resets
  // scroll_. The callers have filled datos_ by now.
  if (scroll_) scroll_->removeSelf();
  Destroy();
  app.mis_cupos_4->main();
}

namespace {

// Native fields are drawn above the whole scene, dialogs included: the form's own would show
// their values over the question that covers it.
void ocultarCampos(engine::DisplayObject& o) {
  // Walks the whole tree below `o`, because fields may sit inside nested groups. A field is hidden
  // and not searched further; other kinds that are not groups are left as they are.
  if (o.kind() == engine::ObjectKind::TextField) {
    o.isVisible = false;
    return;
  }
  if (!engine::isGroupKind(o.kind())) return;
  for (const auto& c : static_cast<engine::Group&>(o).children()) {
    if (c) ocultarCampos(*c);
  }
}

}  // namespace

void mis_cupos_3::aceptarConsumo() {
  if (camposVacios()) return;
  const auto& v = app.named;
  if (!destinoACuenta()) {
    // Slots hold the option id, the amount, the account number, the bank and the option name.
    // Empty slots 2 and 3 tell the summary and the request that no transfer to an account is
    // meant.
    datos_ = {
        v.texto(Valor::idOpcion), v.texto(Valor::iValor), "", "", v.texto(Valor::nombreconsumo), "", "", ""};
    aPaso5();
    return;
  }
  // Looked up before the screen is switched off: without an account the wizard has ended and there
  // is no question to ask.
  const auto datos = bancoDelSocio();
  if (!datos) return;
  Remove();
  // Either answer leaves this screen, so the fields need not come back.
  app.engine.stage().setKeyboardFocus(nullptr);
  // Done before the question is shown, while scroll_ still holds the fields.
  if (scroll_) ocultarCampos(*scroll_);
  // Copied for the callback, which runs after this method has returned and `datos` is gone. The
  // number is already masked here, so slot 2 holds the masked form.
  const std::string cuenta = quotas::enmascarar(datos->second), nombreBanco = datos->first;
  app.Notificaciones->notificacionAlerta(guard([this, cuenta, nombreBanco](const engine::TapEvent&) {
                                           const auto& v = app.named;
                                           datos_ = {v.texto(Valor::idOpcion),
                                                     v.texto(Valor::iValor),
                                                     cuenta,
                                                     nombreBanco,
                                                     v.texto(Valor::nombreconsumo),
                                                     "",
                                                     "",
                                                     ""};
                                           aPaso5();
                                         }),
                                         guard([this](const engine::TapEvent&) {
                                           // Refusing the account leaves datos_ unwritten and goes
                                           // back to mis_cupos, not to this form.
                                           Destroy();
                                           app.mis_cupos->main();
                                         }),
                                         "¿Deseas realizar la operación a esta cuenta?",
                                         " Si no es así, comunícate con la cooperativa.");
}

void mis_cupos_3::aceptarBienes() {
  if (camposVacios()) return;
  const auto& v = app.named;
  datos_ = {
      v.texto(Valor::idOpcion), v.texto(Valor::iValor), "", "", v.texto(Valor::nombreconsumo), "", "", ""};
  aPaso5();
}

// ---- Educativo ----

void mis_cupos_3::educativo() {
  // Also runs on a rebuild after an incomplete reply, so the lifetime is renewed before a new
  // frame and request are made.
  kitVida_.renew();
  marcoKit([this] {
    Destroy();
    app.mis_cupos_2->main();
  });
  ocupado(true);
  app.webservices->consultarUniversidades(
      road_, guard(kitVida_.guard([this](const engine::NetworkEvent& ev) { universidades(ev); })));
}

void mis_cupos_3::universidades(const engine::NetworkEvent& ev) {
  ocupado(false);
  // The form goes into kit_, so this handler checks that instead of group().
  if (respuestaFallida(ev) || !kit_) return;
  const nlohmann::json doc = nlohmann::json::parse(ev.response, nullptr, false);
  nlohmann::json unis = nlohmann::json::array(), periodos = nlohmann::json::array();
  if (doc.is_object()) {
    const nlohmann::json* u = ruta(doc, {"universidades"});
    // An absent key, the boolean false and the text "false" all mean that there are no
    // universities.
    const bool sinUnis = !u || (u->is_boolean() && !u->get<bool>()) || (u->is_string() && *u == "false");
    if (!sinUnis)
      if (const auto* l = ruta(*u, {"Universidades", "infoUniversidad"})) unis = comoLista(*l);
    const nlohmann::json* lp = ruta(doc, {"periodos_acad", "listaPeriodosResult"});
    // The count decides whether the periods are read at all: when it is missing, unreadable or 0,
    // `periodos` stays empty even if a list came with it.
    double cnt = 0;
    if (lp)
      if (const auto* c = ruta(*lp, {"cntPeriodos"})) cnt = quotas::numero(*c).value_or(0);
    if (lp && cnt > 0)
      if (const auto* s = ruta(*lp, {"periodo", "string"})) periodos = comoLista(*s);
  }
  // One empty list is enough to hold back the form, since both a university and a period are
  // required on accept.
  if (unis.empty() || periodos.empty()) {
    // A list missing: the kit screen is built again and asks again after the road's wait, twice at
    // most.
    if (reconstrucciones_ >= kReenvios || !reintentar(++reconstrucciones_, [this] { educativo(); })) {
      // Zeroed on giving up as well as on success, so that a later visit starts with its full
      // number of rebuilds.
      reconstrucciones_ = 0;
      falloAlInicio();
    }
    return;
  }
  reconstrucciones_ = 0;
  formularioEducativo(unis, periodos);
}

void mis_cupos_3::formularioEducativo(const nlohmann::json& unis, const nlohmann::json& periodos) {
  nlohmann::json opU = nlohmann::json::array({{{"nombre", "Selecciona tu universidad"}, {"id", false}}});
  for (const auto& u : unis)
    if (u.is_object())
      opU.push_back({{"nombre", quotas::texto(u, "NombreUniversidad")}, {"id", quotas::texto(u, "Id")}});
  nlohmann::json opP =
      nlohmann::json::array({{{"nombre", "Selecciona el periodo acádemico"}, {"id", false}}});
  // Takes at most the first five periods in reply order: from seven, the picker shows the prompt
  // and five, and the last two are left out.
  for (std::size_t i = 0; i < periodos.size() && i < 5; ++i) {
    // A period that is not text is written as JSON, so the number 20241 becomes "20241". Name and
    // id are the same text, which is why slot 4 can be both shown and sent.
    const std::string t = periodos[i].is_string() ? periodos[i].get<std::string>() : periodos[i].dump();
    opP.push_back({{"nombre", t}, {"id", t}});
  }
  for (Valor v : {Valor::iValor, Valor::cMatricula, Valor::iCodigo, Valor::cPrograma, Valor::iSemestre,
                  Valor::IdUniversidad, Valor::IdPeriodo, Valor::cUniversidad})
    app.named.limpiar(v);

  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  const double top = p.barraSup() + 4.2 * fs;
  // With bottom() 1280 and fontsize 40 the list ends at 1124, and the button, centred at 1152,
  // belongs to kit_ and stays in place while the list scrolls.
  const double abajo = p.bottom() - 3.9 * fs;
  auto scroll = app.componente->scrollView(top, p.left(), p.width(), abajo - top);
  kit_->insert(scroll);
  const double cx = p.width() / 2;
  const double izq = cx - 0.4 * p.width();
  double y = 0.7 * fs;
  // This helper and `campo` share y by reference and move it down, so the order of the calls is
  // the order on screen. A label with its field takes 2.05 times the font size.
  auto etiqueta = [&](const char* t) {
    app.texto->crear(t, izq, y, 0.8 * p.width(), 0, "left", 2, "B", "blanco", scroll);
    y += 0.75 * fs;
  };
  auto campo = [&](const char* id, const char* tipo, Valor v) {
    app.componente->textField(scroll, cx, y, 0.9 * fs, 0.8 * p.width(), 2, "negro", "R", false, id, "", tipo,
                              v, "", scroll);
    y += 1.3 * fs;
  };
  enScroll(app.componente->select(opU, y, Valor::IdUniversidad, scroll, std::nullopt, nullptr, "universidad",
                                  Valor::cUniversidad));
  y += 1.3 * fs;
  etiqueta("Diligencia el valor a utilizar");
  campo("cupoUtilizar", "money", Valor::iValor);
  etiqueta("Número de recibo de matrícula");
  campo("numMatricula", "text", Valor::cMatricula);
  etiqueta("Código del estudiante");
  campo("numCodigo", "text", Valor::iCodigo);
  enScroll(app.componente->select(opP, y, Valor::IdPeriodo, scroll, std::nullopt, nullptr, "periodo"));
  y += 1.3 * fs;
  etiqueta("Programa academico");
  campo("cPrograma", "text", Valor::cPrograma);
  etiqueta("Semestre");
  campo("iSemestre", "number", Valor::iSemestre);
  // An empty area closes the content so the last field can scroll clear of the button.
  app.boton->boton_invisible(nullptr, cx, y + fs, fs, 2 * fs, scroll);
  app.boton->boton_amarillo_largo(
      p.centerX(), p.bottom() - 3.2 * fs, kit_,
      [this](const Toque& t) {
        if (alSoltar(t) && enabled()) aceptarEducativo();
      },
      "Aceptar");
}

void mis_cupos_3::aceptarEducativo() {
  const auto& v = app.named;
  const double saldo = app.mis_cupos_2->returnSaldo();
  const std::string typed = v.texto(Valor::iValor);
  const auto valor = quotas::numero(std::string_view(typed));
  // The tests run in order and the first that fails sets the one message shown. The student code
  // must match asociado_ character for character, so "0123" does not pass for "123". An amount
  // equal to the balance is accepted: with 500000 available, 500000 passes and 500001 does not.
  const char* fallo = nullptr;
  if (v.vacio(Valor::IdUniversidad))
    fallo = "Campo universidad vacío";
  else if (v.vacio(Valor::iValor))
    fallo = "Campo valor a utilizar vacío";
  else if (v.vacio(Valor::cMatricula))
    fallo = "Campo número de recibo de matricula vacío";
  else if (v.vacio(Valor::iCodigo))
    fallo = "Campo código del estudiante vacío";
  else if (v.texto(Valor::iCodigo) != asociado_)
    fallo = "Debes ingresar tu código asociado";
  else if (v.vacio(Valor::IdPeriodo))
    fallo = "Campo periodo acádemico vacío";
  else if (v.vacio(Valor::cPrograma))
    fallo = "Campo programa acádemico vacío";
  else if (v.vacio(Valor::iSemestre))
    fallo = "Campo número de semestre vacío";
  // An amount that does not read as a number is never sent as if the member had confirmed it.
  else if (!valor || saldo < *valor)
    fallo = "El valor no puede ser mayor al cupo disponible.";
  if (fallo) {
    app.icono->notificacion(fallo);
    return;
  }
  // The order is a contract with mis_cupos_4, which reads by position: university id, amount,
  // receipt, code, period, programme, semester, university name. Slots 2 to 4 mean something else
  // for the other types, so readers must check the type first.
  datos_ = {v.texto(Valor::IdUniversidad), v.texto(Valor::iValor),      v.texto(Valor::cMatricula),
            v.texto(Valor::iCodigo),       v.texto(Valor::IdPeriodo),   v.texto(Valor::cPrograma),
            v.texto(Valor::iSemestre),     v.texto(Valor::cUniversidad)};
  Destroy();
  app.mis_cupos_4->main();
}

}  // namespace velmora
