#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/screen_core.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/network.hpp"

namespace velmora {

namespace registro {
struct Ubicacion;
}

// The home screen "inicio": the greeting, the member card with the photo and the date of the
// previous log-in, the update-my-data button, and once per opening the full-screen advert. The
// button and the bottom bar come alive only once the advert step has ended.
class inicio : public ScreenCore {
 public:
  explicit inicio(App& app);
  ~inicio() override;

  // NOLINTNEXTLINE(bugprone-exception-escape): a screen's entry, not the program's main
  void main() override;
  void Destroy() override;
  void Remove() override;
  void Add() override;

  // The event record of kind 2 (home reached) with this screen's location values.
  void registroIngreso();
  // The update-my-data button: the destroy-all step, then the personal-data screen.
  void EventBoton_ad();

  // "Tu ultimo ingreso fue el DD/MM/YYYY", or the first-log-in text for the sentinel date.
  static std::string textoUltimoIngreso(const std::string& ultimoIngreso);

  // What a test or a bench looks at.
  const engine::GroupPtr& publicidad() const { return advert_; }
  const std::shared_ptr<engine::Image>& foto() const { return picture_; }
  bool botonActivo() const;

 private:
  void networkListener(const engine::NetworkEvent& ev);
  void send_file();
  void consultarPublicidad();
  void RespuestaConsultaPublicidad(const engine::NetworkEvent& ev);
  void networkListener1(const engine::NetworkEvent& ev);
  void cerrarPublicidad();
  // The end of the advert step: the screen and its top bar come back, unless the menu or a dialog
  // covers the screen; then that layer gives them back when it goes.
  void listo();
  bool cubierta() const;
  void release() override;
  float dimShift() const override { return 100; }

  engine::GroupPtr advert_;
  std::shared_ptr<engine::Image> button_, picture_;
  std::string codigo_;
  std::shared_ptr<registro::Ubicacion> ubicacion_;
  // Renewed by every Remove: an Add still waiting its 100 ms gives nothing back after it.
  engine::Lifetime enable_;
};

}  // namespace velmora
