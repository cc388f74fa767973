/*
 * Builds the dialog that asks whether to end the session, and lets it be opened by name. One
 * shared builder puts the panel, two buttons and the question into a fresh group_; the short
 * members above it differ in the label they hand over for the refusing button. ConfirmacionSalida
 * looks its name up in a constant table of member pointers and calls the match on the app's
 * Notificaciones object. A confirmation opened this way therefore needs both a member and a table
 * row.
 */
#include <string>
#include <string_view>

#include "base/App.hpp"
#include "base/medidas.hpp"
#include "base/screen_table.hpp"
#include "engine/log.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/Notificaciones_marco.hpp"

// The log-out confirmation, one per screen, and the names the screen table calls them by.

namespace velmora {

// ---- log-out confirmations ----

void Notificaciones::salir(const std::string& noLabel) {
  // Comes first because the buttons and the text below go into group_. Mns_Notificacion passes
  // true here to keep a notice's way on; this question passes false.
  nuevoGrupo(false);
  // The buttons stand 140 below this height, so they end up at kCentreY + 30.
  const float panelY = kCentreY - 110;
  panel(panelY);
  // A button that comes back null is skipped, and the dialog still appears without it.
  if (auto yes = Create_Boton("Boton si", kCentreX - 130, panelY + 140)) group_->insert(yes);
  if (auto no = Create_Boton(noLabel, kCentreX + 130, panelY + 140)) group_->insert(no);
  engine::TextOptions opts;
  opts.text = "¿Deseas cerrar sesión?.";
  opts.x = kCentreX;
  opts.y = panelY;
  opts.font = "Ubuntu-B";
  opts.fontSize = 28;
  opts.align = engine::TextAlign::Center;
  opts.color = kTextColour;
  // The group is handed over as the parent, so the text needs no insert of its own.
  engine::newText(group_.get(), opts);
}

void Notificaciones::On_off() { salir("Boton no"); }
void Notificaciones::p_On_off() { salir("C_Boton no"); }
void Notificaciones::t_On_off() { salir("T_Boton no"); }
void Notificaciones::a_On_off() { salir("A_Boton no"); }
void Notificaciones::va_On_off() { salir("VA_Boton no"); }
void Notificaciones::sp_On_off() { salir("S_P_Boton no"); }
void Notificaciones::pp_On_off() { salir("P_P_Boton no"); }
void Notificaciones::n_On_off() { salir("N_Boton no"); }
void Notificaciones::e_On_off() { salir("E_Boton no"); }
void Notificaciones::re_On_off() { salir("RE_Boton no"); }
void Notificaciones::s_On_off() { salir("S_Boton no"); }
void Notificaciones::c_On_off() { salir("C_Boton no"); }
void Notificaciones::cr_On_off() { salir("CR_Boton no"); }
void Notificaciones::vcr_On_off() { salir("VCR_Boton no"); }
void Notificaciones::ad_On_off() { salir("AD_Boton no"); }
void Notificaciones::pc_On_off() { salir("PC_Boton no"); }
void Notificaciones::pa_On_off() { salir("PA_Boton no"); }
void Notificaciones::mc_On_off() { salir("MC_Boton no"); }
void Notificaciones::mc_1_On_off() { salir("MC_1_Boton no"); }
void Notificaciones::mc_2_On_off() { salir("MC_2_Boton no"); }
void Notificaciones::mc_3_On_off() { salir("MC_3_Boton no"); }
void Notificaciones::mc_4_On_off() { salir("MC_4_Boton no"); }
void Notificaciones::cer_On_off() { salir("CER_Boton no"); }

namespace {

// The pointer names a member without an object, which lets the table be constexpr; the object is
// supplied at the call.
struct ConfirmacionPorNombre {
  std::string_view nombre;
  void (Notificaciones::*miembro)();
};

// The log-out confirmations by the names the screen table gives them.
constexpr ConfirmacionPorNombre kConfirmaciones[] = {
    {"On_off", &Notificaciones::On_off},           {"a_On_off", &Notificaciones::a_On_off},
    {"ad_On_off", &Notificaciones::ad_On_off},     {"c_On_off", &Notificaciones::c_On_off},
    {"cer_On_off", &Notificaciones::cer_On_off},   {"cr_On_off", &Notificaciones::cr_On_off},
    {"e_On_off", &Notificaciones::e_On_off},       {"mc_1_On_off", &Notificaciones::mc_1_On_off},
    {"mc_2_On_off", &Notificaciones::mc_2_On_off}, {"mc_3_On_off", &Notificaciones::mc_3_On_off},
    {"mc_4_On_off", &Notificaciones::mc_4_On_off}, {"mc_On_off", &Notificaciones::mc_On_off},
    {"n_On_off", &Notificaciones::n_On_off},       {"p_On_off", &Notificaciones::p_On_off},
    {"pa_On_off", &Notificaciones::pa_On_off},     {"pc_On_off", &Notificaciones::pc_On_off},
    {"pp_On_off", &Notificaciones::pp_On_off},     {"re_On_off", &Notificaciones::re_On_off},
    {"s_On_off", &Notificaciones::s_On_off},       {"sp_On_off", &Notificaciones::sp_On_off},
    {"va_On_off", &Notificaciones::va_On_off},     {"vcr_On_off", &Notificaciones::vcr_On_off},
};

}  // namespace

// Names match exactly, case included: "ad_On_off" runs ad_On_off(), which calls salir("AD_Boton
// no"). app.Notificaciones must already be set by then.
void ConfirmacionSalida::operator()(App& app) const {
  for (const auto& fila : kConfirmaciones) {
    if (fila.nombre == nombre) {
      (app.Notificaciones.get()->*fila.miembro)();
      return;
    }
  }
  // With no matching row the call leaves a log line and opens no dialog.
  engine::log("Notificaciones: no log-out confirmation named " + std::string(nombre));
}

}  // namespace velmora
