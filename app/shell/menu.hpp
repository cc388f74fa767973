#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen_core.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/widgets.hpp"

namespace velmora {

class Scroll_Bar;

// The drop-down main menu: a panel that slides over the screen on display when the member taps the
// menu button of a top bar, listing the sections as image entries in one scrollable column. The
// statement, certificates, product-payment and points-plan entries open sections of sub-entries;
// every other entry runs the destroy-all step and opens its screen. A member who is only a
// co-signer sees no contribution entries and no product payment.
class menu : public ScreenCore {
 public:
  explicit menu(App& app);
  ~menu() override;

  // Opens the menu over the current screen (the top bar's toggle has detached its bar and flips
  // the menu state afterwards); closes it again.
  void Sacar_menu();
  void Entrar_menu();

  void Destroy() override;
  // Detach and, 10 ms after Add, re-attach the taps of every entry on display.
  void Remove() override;
  void Add() override;
  // Open (or opening) and on the stage.
  bool onDisplay() const override;

  // The entry factory: the name picks the handler and the image ("Images/" + the name, or the
  // image a name is drawn with). Returned uninserted; null for a name it does not know.
  std::shared_ptr<engine::Image> Create_Boton(const std::string& name, float x, float y);

  // ---- entry handlers ----
  void EventBoton_in();
  void EventBoton_ec();
  void EventBoton_ap();
  void EventBoton_cr();
  void EventBoton_ct();
  void EventBoton_c_ac();
  void EventBoton_c_ps();
  void EventBoton_c_dr();
  void EventBoton_pp();
  void EventBoton_ap_p();
  void EventBoton_cr_p();
  void EventBoton_me();
  void EventBoton_ac();
  void EventBoton_mp();
  void EventBoton_mc();
  void EventBoton_mp1();
  void EventBoton_co_mp();
  void EventBoton_i_mp();
  void EventBoton_ca_mp();
  void EventBoton_ah();

  // Co-signer only: every credit row co-signed (an empty list counts), unless the contributions
  // flag reads "true". `creditos` is the credit list, `aportes` the contributions record.
  static bool codeudorSolo(const nlohmann::json& creditos, const nlohmann::json& aportes);

  // What tests and benches look at.
  const std::shared_ptr<engine::ScrollView>& lista() const { return list_; }
  const std::shared_ptr<Scroll_Bar>& barra() const { return bar_; }
  const engine::GroupPtr& tapasBarra() const { return caps_; }
  bool soloCodeudor() const { return coSigner_; }
  bool estadoCuentaAbierto() const { return statement_; }
  // The entries on display, by the name their factory was given, with their place in the list.
  struct Entrada {
    std::string nombre;
    std::weak_ptr<engine::Image> imagen;
  };
  std::vector<Entrada> entradas() const;
  // The entry of that name on display; null when none.
  std::shared_ptr<engine::Image> entrada(std::string_view nombre) const;
  bool entradaActiva(std::string_view nombre) const;

 private:
  struct Item {
    std::string nombre;
    std::string clave;
    std::weak_ptr<engine::Image> imagen;
  };
  using Items = std::vector<Item>;

  void construir();
  // Lays the block below the statement out from `start` into a new lower group.
  void bloqueInferior(float start);
  float inicioBloque() const;
  std::shared_ptr<engine::Image> entradaEn(engine::Group& g, Items& items, const std::string& nombre,
                                           float y);
  std::shared_ptr<engine::Image> trianguloEn(engine::Group& g, bool abierto, float y);
  void subEstadoCuenta(float fromY, bool slideIn);
  void alternarEstadoCuenta();
  void alternarSeccion(bool& flag);
  void cubrir();
  void finDeslizamiento();
  void attachTap(Item& item);
  void ejecutar(const std::string& clave);
  void quitarCubierta();
  Screen* pantallaDebajo() const;
  void release() override;
  float dimShift() const override { return 100; }

  std::shared_ptr<engine::ScrollView> list_;
  std::shared_ptr<Scroll_Bar> bar_;
  engine::GroupPtr caps_;
  engine::GroupPtr lower_, subs_, fixed_;
  std::shared_ptr<engine::Image> statementTriangle_;
  engine::GroupPtr cover_;
  Items fixedItems_, subItems_, lowerItems_;
  bool coSigner_ = false;
  bool statement_ = false, certificates_ = false, payment_ = false, points_ = false;
  bool open_ = false;
  // Renewed by every Remove: an Add still waiting gives nothing back after it.
  engine::Lifetime enable_;
};

}  // namespace velmora
