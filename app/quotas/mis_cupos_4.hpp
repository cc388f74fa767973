#pragma once

#include <string>
#include <vector>

#include "Vista/Librerias/boton.hpp"
#include "quotas/paso_cupos_kit.hpp"

namespace velmora {

// Step 5 of the quota wizard: the summary of the quota use record, a final confirmation, then the
// pending-request record and the quota use request one after the other. Educativo shows the summary
// as a kit screen of its own in place of the step's group.
class mis_cupos_4 : public PasoCuposKit {
 public:
  explicit mis_cupos_4(App& app) : PasoCuposKit(app, "mis_cupos_4") {}

  void main() override;
  void Destroy() override;

  // The `directo` code of a quota use, by type and destination or merchant name; the description
  // where the name is outside the table (what the quota service has always received).
  static std::string directo(int tipo, const std::string& nombre, const std::string& descripcion);
  bool confirmando() const { return confirmacion_ != nullptr; }

 protected:
  void build(engine::Group& g) override;

 private:
  void resumenKit();
  void botones(engine::Group& g, float y);
  void aceptar();
  void confirmar();
  void quitarConfirmacion();
  void cerrarConfirmacion();
  void enviarPendiente();
  void enviarUso();
  void usoRespondido(const engine::NetworkEvent& ev);
  void cancelar();

  engine::GroupPtr confirmacion_;
  bool enviando_ = false;
  std::string descripcion_;
};

}  // namespace velmora
