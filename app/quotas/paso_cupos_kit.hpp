#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Vista/Librerias/boton.hpp"
#include "quotas/paso_cupos.hpp"

namespace velmora {

// The two last steps of the wizard, which for Educativo stand as a kit screen of their own in place
// of the step's group: the kit screen goes with the step, takes no touch while the step is disabled,
// and whatever lies over it (a dialog, a push message, the menu) shields all of it.
class PasoCuposKit : public PasoCupos {
 public:
  using PasoCupos::PasoCupos;

  void Destroy() override;
  void Remove() override;
  void Add() override;
  void Addline() override;
  void Destroyline() override;

  // The kit screen, while it stands.
  const engine::GroupPtr& pantallaKit() const { return kit_; }

 protected:
  // Hides the step's own group and builds the kit frame with its back arrow (`volver` runs 100 ms
  // after its release) and log-out door; returns the y of the heading.
  double marcoKit(std::function<void()> volver);
  void quitarKit();
  static bool alSoltar(const Toque& t) { return t.phase == engine::TouchPhase::Ended; }

  engine::GroupPtr kit_;

 private:
  std::vector<std::shared_ptr<AreaToque>> escudos_;
};

}  // namespace velmora
