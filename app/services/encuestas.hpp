#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/screen_base.hpp"
#include "datos/replies.hpp"
#include "engine/widgets.hpp"
#include "services/pantalla_servicio.hpp"

namespace velmora {

class Scroll_Bar;

// Screen "encuestas": the cooperative's surveys, each with its answer button; on every opening it
// also asks whether the member has rated the app and, while not, offers the store page.
class encuestas : public ScreenBase {
 public:
  explicit encuestas(App& app) : ScreenBase(app, "encuestas") {}

  void Remove() override;

  // The survey whose answer button was tapped last.
  const std::string& returnConsulta() const { return NumeroEncuesta_; }

  static replies::Rows leer(const std::string& reply);
  std::size_t filas() const { return filas_.size(); }
  const std::shared_ptr<engine::TableView>& lista() const { return lista_; }
  const std::shared_ptr<Scroll_Bar>& barra() const { return barra_; }
  bool preguntaValorar() const { return static_cast<bool>(aviso_); }
  bool vacia() const { return vacia_; }

 protected:
  void opened(const std::string& opener) override;
  void build(engine::Group& group) override;
  void enable() override;

 private:
  void alListado(const engine::NetworkEvent& ev);
  void construirLista();
  void consultarValoracion();
  void alValorar(const engine::NetworkEvent& ev);
  Formulario valoracion();
  void mostrarAviso();
  void responderAviso(bool si);
  void elegir(std::size_t i1);
  void bloquear(bool locked);

  std::string NumeroEncuesta_;
  std::string pantalla1_;
  std::vector<replies::Record> filas_;
  std::shared_ptr<engine::TableView> lista_;
  std::shared_ptr<Scroll_Bar> barra_;
  engine::GroupPtr aviso_;
  bool respondiendo_ = false;
  bool vacia_ = false;
};

}  // namespace velmora
