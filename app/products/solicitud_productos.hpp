#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/empty_screen.hpp"
#include "services/pantalla_servicio.hpp"

namespace velmora {

// Screen "solicitud_productos": the products a member can ask the cooperative for, each a button
// that opens the product's request form in the web view. Its back button returns to where the
// list was opened from.
class solicitud_productos : public EmptyScreenWithOpener {
 public:
  explicit solicitud_productos(App& app) : EmptyScreenWithOpener(app, "solicitud_productos", "sedes") {}

  struct Producto {
    std::string nombre, url;
  };
  const std::vector<Producto>& productos() const { return productos_; }
  // A product's button, as a touch on it runs it.
  void abrir(std::size_t i);

 protected:
  std::string partnerOpener() const override;
  void build(engine::Group& group) override;

 private:
  void respuesta(const engine::NetworkEvent& ev);

  std::vector<Producto> productos_;
  std::vector<std::shared_ptr<engine::Image>> botones_;
};

}  // namespace velmora
