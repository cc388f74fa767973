#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/screen_base.hpp"
#include "quotas/cupos_comun.hpp"

namespace velmora {

// What the steps of the quota wizard share beyond the screen base: the chosen quota type, their
// picture buttons and back arrow that react only while the step is enabled, and the failure box
// whose button starts the wizard again (a step whose search failed for good has nothing to give back).
class PasoCupos : public ScreenBase {
 public:
  using ScreenBase::ScreenBase;

  // The quota search and the universities request are sent again at most this often.
  static constexpr int kReenvios = 2;

 protected:
  int tipo() const;
  // A picture button under Images/ with a label over it; `fn` runs on a tap while the step is enabled.
  std::shared_ptr<engine::Image> boton(engine::Group& g, const std::string& picture, const std::string& label,
                                       float y, float size, std::function<void()> fn);
  void flecha(engine::Group& g, std::function<void()> fn);
  // Sent again too often: the failure box, whose button opens the type choice.
  void falloAlInicio();
  std::string documento() const { return quotas::perfil(app, "IDENTIFICACION"); }
  // The quota search for the member's document and the chosen line, sent again on a network error
  // or a reply without "SUCCESS" (at most kReenvios times); `listo` gets the lines of the first
  // good reply, while this opening of the step stands.
  void buscarCupos(std::function<void(const std::vector<quotas::Linea>&)> listo);

 private:
  void enviarBusqueda();
  std::function<void(const std::vector<quotas::Linea>&)> listo_;
  std::string documento_;
  int reenvios_ = 0;
};

}  // namespace velmora
