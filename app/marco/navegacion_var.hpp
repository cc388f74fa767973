#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Module.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"

namespace velmora {

struct ScreenDescriptor;

// The top bars of the first-generation screens and what their buttons do: the menu toggles, the
// back buttons, the log-out buttons, and the remove/add pairs that make a bar inert while a
// dialog, the menu or a push message covers the screen.
//
// The module remembers the buttons of the bar built last; every handler and pair acts on whatever
// those references hold when it runs (the bar on display). It also keeps the bar mode ("Inicio":
// a screen's own bar is up, "Inicio var": a web view's bar is up) and the back flag (1 once a web
// view or the read-only terms screen was put over a screen).
class navegacion_var : public Module {
 public:
  explicit navegacion_var(App& app);
  ~navegacion_var() override;

  // The button factory: the name picks image and tap handler ("menu.png", "volver_s_p.png",
  // "a_on_off.png" ...). Returned uninserted; null for a name it does not know.
  std::shared_ptr<engine::Image> Create_Boton(const std::string& name, float x, float y);

  // Back flag: no value until a bar or a screen first writes it; readers test for 1 only.
  void P_Vol_1() { P_vol = 1; }
  void P_Vol_0() { P_vol = 0; }
  std::optional<int> Navegacion_Consulta() const { return P_vol; }
  // Bar mode: "Inicio", "Inicio var", or empty before the first content or web-view bar.
  const std::string& returnvar() const { return P_web; }

  // ---- tap handlers ----
  void EventBoton_men();
  void EventBoton_men_s_p();
  void EventBoton_vol();
  void EventBoton_vol_s_p();
  void EventBoton_vol_o_p();
  void EventBoton_vol_a_p();
  void EventBoton_off() { cerrarSesion("inicio"); }
  void a_EventBoton_off() { cerrarSesion("aportes"); }
  void va_EventBoton_off() { cerrarSesion("v_aportes"); }
  void s_p_EventBoton_off() { cerrarSesion("solicitud_productos"); }
  void p_p_EventBoton_off() { cerrarSesion("pago_productos"); }
  void n_EventBoton_off() { cerrarSesion("notificacion"); }
  void e_EventBoton_off() { cerrarSesion("encuestas"); }
  void re_EventBoton_off() { cerrarSesion("r_encuestas"); }
  void s_EventBoton_off() { cerrarSesion("sedes"); }
  void c_EventBoton_off() { cerrarSesion("convenios"); }
  void cr_EventBoton_off() { cerrarSesion("creditos"); }
  void vcr_EventBoton_off() { cerrarSesion("v_creditos"); }
  void ad_EventBoton_off() { cerrarSesion("actualizar"); }
  void pc_EventBoton_off() { cerrarSesion("pago_creditos"); }
  void pa_EventBoton_off() { cerrarSesion("pago_aportes"); }
  void mc_EventBoton_off() { cerrarSesion("mis_cupos"); }
  void mc_1_EventBoton_off() { cerrarSesion("mis_cupos_1"); }
  void mc_2_EventBoton_off() { cerrarSesion("mis_cupos_2"); }
  void mc_3_EventBoton_off() { cerrarSesion("mis_cupos_3"); }
  void mc_4_EventBoton_off() { cerrarSesion("mis_cupos_4"); }
  void cer_EventBoton_off() { cerrarSesion("certificados"); }
  void p_EventBoton_off();
  void t_EventBoton_off();

  // ---- remove/add pairs: detach and re-attach the bar's handlers at once ----
  void Remove() { par("inicio", false); }
  void Add() { par("inicio", true); }
  void Remove_Ap() { par("aportes", false); }
  void Add_Ap() { par("aportes", true); }
  void Remove_VA() { par("v_aportes", false); }
  void Add_VA() { par("v_aportes", true); }
  void Remove_SP() { par("solicitud_productos", false); }
  void Add_SP() { par("solicitud_productos", true); }
  void Remove_PP() { par("pago_productos", false); }
  void Add_PP() { par("pago_productos", true); }
  void Remove_N() { par("notificacion", false); }
  void Add_N() { par("notificacion", true); }
  void Remove_E() { par("encuestas", false); }
  void Add_E() { par("encuestas", true); }
  void Remove_RE() { par("r_encuestas", false); }
  void Add_RE() { par("r_encuestas", true); }
  void Remove_S() { par("sedes", false); }
  void Add_S() { par("sedes", true); }
  void Remove_C() { par("convenios", false); }
  void Add_C() { par("convenios", true); }
  void Remove_CR() { par("creditos", false); }
  void Add_CR() { par("creditos", true); }
  void Remove_VCR() { par("v_creditos", false); }
  void Add_VCR() { par("v_creditos", true); }
  void Remove_AD() { par("actualizar", false); }
  void Add_AD() { par("actualizar", true); }
  void Remove_PC() { par("pago_creditos", false); }
  void Add_PC() { par("pago_creditos", true); }
  void Remove_PA() { par("pago_aportes", false); }
  void Add_PA() { par("pago_aportes", true); }
  void Remove_MC() { par("mis_cupos", false); }
  void Add_MC() { par("mis_cupos", true); }
  void Remove_MC_1() { par("mis_cupos_1", false); }
  void Add_MC_1() { par("mis_cupos_1", true); }
  void Remove_MC_2() { par("mis_cupos_2", false); }
  void Add_MC_2() { par("mis_cupos_2", true); }
  void Remove_MC_3() { par("mis_cupos_3", false); }
  void Add_MC_3() { par("mis_cupos_3", true); }
  void Remove_MC_4() { par("mis_cupos_4", false); }
  void Add_MC_4() { par("mis_cupos_4", true); }
  void Remove_CER() { par("certificados", false); }
  void Add_CER() { par("certificados", true); }
  void Remove_Pass() { parFijo("EventBoton_vol_o_p", "p_EventBoton_off", false); }
  void Add_Pass() { parFijo("EventBoton_vol_o_p", "p_EventBoton_off", true); }
  void Remove_Trat() { parFijo("EventBoton_vol", "t_EventBoton_off", false); }
  void Add_Trat() { parFijo("EventBoton_vol", "t_EventBoton_off", true); }
  void Remove_Var() { parWeb(false); }
  void Add_Var() { parWeb(true); }

  // ---- the screens' own bars ----
  engine::GroupPtr Botones_inicio_navegacion() { return barraPropia("inicio"); }
  engine::GroupPtr Botones_aportes_navegacion() { return barraPropia("aportes"); }
  engine::GroupPtr Botones_v_aportes_navegacion() { return barraPropia("v_aportes"); }
  engine::GroupPtr Botones_solicitud_productos_navegacion() { return barraPropia("solicitud_productos"); }
  engine::GroupPtr Botones_pago_productos_navegacion() { return barraPropia("pago_productos"); }
  engine::GroupPtr Botones_notificacion_navegacion() { return barraPropia("notificacion"); }
  engine::GroupPtr Botones_encuestas_navegacion() { return barraPropia("encuestas"); }
  engine::GroupPtr Botones_r_encuestas_navegacion() { return barraPropia("r_encuestas"); }
  engine::GroupPtr Botones_sedes_navegacion() { return barraPropia("sedes"); }
  engine::GroupPtr Botones_convenios_navegacion() { return barraPropia("convenios"); }
  engine::GroupPtr Botones_creditos_navegacion() { return barraPropia("creditos"); }
  engine::GroupPtr Botones_v_creditos_navegacion() { return barraPropia("v_creditos"); }
  engine::GroupPtr Botones_actualizar_navegacion() { return barraPropia("actualizar"); }
  engine::GroupPtr Botones_pago_creditos_navegacion() { return barraPropia("pago_creditos"); }
  engine::GroupPtr Botones_pago_aportes_navegacion() { return barraPropia("pago_aportes"); }
  engine::GroupPtr Botones_mis_cupos_navegacion() { return barraPropia("mis_cupos"); }
  engine::GroupPtr Botones_mis_cupos_1_navegacion() { return barraPropia("mis_cupos_1"); }
  engine::GroupPtr Botones_mis_cupos_2_navegacion() { return barraPropia("mis_cupos_2"); }
  engine::GroupPtr Botones_mis_cupos_3_navegacion() { return barraPropia("mis_cupos_3"); }
  engine::GroupPtr Botones_mis_cupos_4_navegacion() { return barraPropia("mis_cupos_4"); }
  engine::GroupPtr Botones_certificados_navegacion() { return barraPropia("certificados"); }
  engine::GroupPtr Botones_o_pass_navegacion() { return barraPropia("o_pass"); }
  engine::GroupPtr Botones_c_pass_navegacion() { return barraPropia("c_pass"); }

  // ---- the bars of a web view laid over a screen ----
  engine::GroupPtr Botones_inicio_navegacion_var() { return barraWeb("inicio"); }
  engine::GroupPtr Botones_aportes_navegacion_var() { return barraWeb("aportes"); }
  engine::GroupPtr Botones_v_aportes_navegacion_var() { return barraWeb("v_aportes"); }
  engine::GroupPtr Botones_s_p_navegacion_var() { return barraWeb("solicitud_productos"); }
  engine::GroupPtr Botones_p_p_navegacion_var() { return barraWeb("pago_productos"); }
  engine::GroupPtr Botones_n_navegacion_var() { return barraWeb("notificacion"); }
  engine::GroupPtr Botones_e_navegacion_var() { return barraWeb("encuestas"); }
  engine::GroupPtr Botones_re_navegacion_var() { return barraWeb("r_encuestas"); }
  engine::GroupPtr Botones_s_navegacion_var() { return barraWeb("sedes"); }
  engine::GroupPtr Botones_c_navegacion_var() { return barraWeb("convenios"); }
  engine::GroupPtr Botones_cr_navegacion_var() { return barraWeb("creditos"); }
  engine::GroupPtr Botones_vcr_navegacion_var() { return barraWeb("v_creditos"); }
  engine::GroupPtr Botones_ad_navegacion_var() { return barraWeb("actualizar"); }
  engine::GroupPtr Botones_pc_navegacion_var() { return barraWeb("pago_creditos"); }
  engine::GroupPtr Botones_pa_navegacion_var() { return barraWeb("pago_aportes"); }
  engine::GroupPtr Botones_mc_navegacion_var() { return barraWeb("mis_cupos"); }
  engine::GroupPtr Botones_mc_1_navegacion_var() { return barraWeb("mis_cupos_1"); }
  engine::GroupPtr Botones_mc_2_navegacion_var() { return barraWeb("mis_cupos_2"); }
  engine::GroupPtr Botones_mc_3_navegacion_var() { return barraWeb("mis_cupos_3"); }
  engine::GroupPtr Botones_mc_4_navegacion_var() { return barraWeb("mis_cupos_4"); }
  engine::GroupPtr Botones_cer_navegacion_var() { return barraWeb("certificados"); }
  // Back button only: the web view over the log-in road and the join page.
  engine::GroupPtr Botones_login_navegacion();
  // The read-only terms screen's bar.
  engine::GroupPtr Botones_terminos_navegacion();

  // Pictures of a menu bar without taps, shown by the menu over itself while it slides.
  engine::GroupPtr var_menu() { return barraCubierta(false); }
  engine::GroupPtr var_menu_aportes() { return barraCubierta(true); }

  // The buttons of the bar built last (null once never filled or gone); for inspection.
  std::shared_ptr<engine::Image> botonMenu() const { return Boton_menu.lock(); }
  std::shared_ptr<engine::Image> botonVolver() const { return Boton_volver.lock(); }
  std::shared_ptr<engine::Image> botonOnOff() const { return Boton_on_off.lock(); }
  std::shared_ptr<engine::Image> trianguloInicio() const { return menu_iTI.lock(); }
  std::shared_ptr<engine::Image> trianguloMenu() const { return menu_iTA.lock(); }
  std::shared_ptr<engine::Image> trianguloCubierta() const { return menu_iT.lock(); }

 private:
  enum class Hueco { Menu, Volver };
  enum class Triangulo { Ninguno, Inicio, Otros };
  struct Forma {
    bool logo = true;
    std::string_view izquierdo;  // left button name; empty: none
    Hueco hueco = Hueco::Volver;
    std::string_view salida;  // log-out button name; empty: none
    Triangulo triangulo = Triangulo::Ninguno;
    bool linea = false;
  };

  engine::GroupPtr construir(const Forma& forma);
  engine::GroupPtr barraPropia(std::string_view id);
  engine::GroupPtr barraWeb(std::string_view id);
  engine::GroupPtr barraCubierta(bool conLinea);

  // Runs the handler attached under `key` (a button's listener calls this).
  void ejecutar(const std::string& key);
  // Puts the handler `key` on a button (at most once).
  void attachTap(engine::DisplayObject& button, const std::string& key);
  void alternar(const std::weak_ptr<engine::Image>& ref, const std::string& key, bool attach);

  void cerrarSesion(std::string_view id);
  void par(std::string_view id, bool attach);
  void parFijo(const char* leftKey, const char* logoutKey, bool attach);
  void parWeb(bool attach);
  // Opens a screen id by its own module's main; false when the id names no screen.
  bool abrir(std::string_view id);

  std::string P_web;
  std::optional<int> P_vol;
  std::weak_ptr<engine::Image> Boton_menu, Boton_volver, Boton_on_off;
  std::weak_ptr<engine::Image> menu_iTI, menu_iTA, menu_iT;
  // Listeners are guarded by it, so a tap that comes after the module went does nothing.
  engine::Lifetime life_;
};

// The back flag as the push popup and the dialog restores read it: a back flag of 1 counts only
// while the web view is on display.
bool backFlagOnDisplay(App& app);

}  // namespace velmora
