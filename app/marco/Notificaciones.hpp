#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Module.hpp"
#include "engine/display.hpp"

namespace engine {
class Assets;
}

namespace velmora {

class Screen;

// The catalogue of first-generation dialogs. Exactly one dialog is on display at a time, in a group
// of its own above every screen; every button is made by Create_Boton from a label that never
// shows, and its handler removes the dialog and then gives back what the caller disabled (or
// navigates away).
class Notificaciones : public Module {
 public:
  explicit Notificaciones(App& app);
  ~Notificaciones() override;

  // A dialog can come up on any frame: its panel's and accept button's pictures are kept decoded
  // for the run and the font of its lines is opened, so that the first one shown costs no more than
  // later ones. Start-up does it once its first frame is out.
  static void prepararDialogos(engine::Assets& assets, float scale);
  static constexpr const char* kImagenesFijas[] = {"Images/Notificacion.png", "Images/aceptar.png"};

  // A new black rectangle over the whole content area at 70 % opacity. It lies at the top of the
  // display until the caller inserts it somewhere.
  std::shared_ptr<engine::Rect> Fondo_oscuro();

  // One image button for a dialog label, centred at (x, y), its tap handler chosen by the label.
  std::shared_ptr<engine::Image> Create_Boton(const std::string& label, float x, float y);

  // Account and sign-in notices.
  void Ingreso_Primera_Vez(float x, float y);
  void Ingreso_Primera_Vez1(float x, float y, const std::string& text);
  void No_Existe_Usuario(float x, float y);
  void No_Existe_UsuarioR(float x, float y);
  void Ingrese_Usuario(float x, float y);
  void Clave_Errada(float x, float y);
  void Clave_Errada_c(float x, float y);
  void Clave_no_Ingresada(float x, float y);
  void Espacios_Vacios_pass(float x, float y);
  void Select_Send(float x, float y);
  void No_considen(float x, float y);
  void Pass_invalida(float x, float y);
  void Clave_Actualizada(float x, float y);
  void Terminos(float x, float y);

  // No-connection notices.
  void No_hay_internet(float x, float y);
  void No_hay_internet_1(float x, float y);

  // Content notices.
  void DatosActualizados();
  void completado();
  void completarPreguntas();
  void SeleccionN();
  void SeleccionP();
  void SeleccionaUnYear();
  void FueEnviadoCorreo();
  void No_Existe_Aplicativo(float x, float y, const std::string& name);

  // Quota wizard notices and the two-button alert.
  void NoCuentasConCupo();
  void cupoGrande();
  void completar_cupos();
  void CodigoNo();
  void SinCuentaBancaria();
  void TransRegis();
  void TransNORegis();
  using Reaccion = std::function<void(const engine::TapEvent&)>;
  void notificacionAlerta(Reaccion aceptar, Reaccion cancelar, const std::string& first,
                          const std::string& second);

  // The message box of push and inbox texts.
  void Mns_Notificacion(const std::string& text);
  // The same box whose button, instead of giving the screen back, takes the member on by `luego`.
  void Mns_Notificacion(const std::string& text, std::function<void()> luego);
  // How the message box cuts a text into its lines (at most six).
  static std::vector<std::string> Lineas_Mensaje(std::string_view text);

  // Log-out confirmations, one per screen.
  void On_off();
  void p_On_off();
  void t_On_off();
  void a_On_off();
  void va_On_off();
  void sp_On_off();
  void pp_On_off();
  void n_On_off();
  void e_On_off();
  void re_On_off();
  void s_On_off();
  void c_On_off();
  void cr_On_off();
  void vcr_On_off();
  void ad_On_off();
  void pc_On_off();
  void pa_On_off();
  void mc_On_off();
  void mc_1_On_off();
  void mc_2_On_off();
  void mc_3_On_off();
  void mc_4_On_off();
  void cer_On_off();

  // The group of the dialog on display (null when none); for inspection.
  const engine::GroupPtr& group() const { return group_; }

 private:
  // Button handlers: only the buttons of Create_Boton call them.
  void EventBoton_ipv();
  void EventBoton_neu();
  void EventBoton_neuR();
  void EventBoton_iu();
  void EventBoton_e();
  void EventBoton_s_intenet();
  void EventBoton_s_intenet_1();
  void EventBoton_a();
  void EventBoton_t();
  void EventBoton_actualizar();
  void EventBoton_completar_intenet();
  void EventBoton_completar_1_intenet();
  void EventBoton_PP_P();
  void EventBoton_PP_N();
  void EventBoton_nhc();
  void EventBoton_nhc_1();
  void EventBoton_nhc_2();
  void EventBoton_nhc_3();
  void EventBoton_TR();
  void EventBoton_nea();
  void EventBoton_o_notification();
  void EventBoton_si();
  void P_EventBoton_no();
  void T_EventBoton_no();
  // The No buttons of the content screens' confirmations share one rule.
  void EventBoton_no_de(const std::string& id, bool menuCase);

  std::function<void()> handlerFor(const std::string& label);

  // Dialog frame.
  void nuevoGrupo(bool keepWayOnward);
  void quitar();
  std::shared_ptr<engine::Image> panel(float cy);
  void ajustarPanel(engine::Image& frame, engine::Text& block, const engine::Image* button);
  // The panel's width: 0.8 of the right edge, within the visible area on a narrow screen.
  float anchoPanel() const;
  void lineas(const std::vector<std::string>& lines, const std::vector<float>& offsets, float size = 23,
              const std::string& font = "Ubuntu-R");
  void aviso(const std::string& label, float bx, float by, const std::vector<std::string>& lines);
  void salir(const std::string& noLabel);
  void backdrop();

  // Restore helpers.
  void restaurar(const std::string& id);
  void join();
  int menuEnPantalla();
  bool webEnPantalla();

  engine::GroupPtr group_;
  // The notice whose button was the member's only way on, shown again by the message box that
  // replaced it.
  std::function<void()> wayOnward_;
};

}  // namespace velmora
