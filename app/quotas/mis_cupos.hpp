#pragma once

#include <optional>
#include <string>

#include "quotas/paso_cupos.hpp"

namespace velmora {

// Step 1 of the quota wizard: the three quota types. It keeps the type tapped last and the screen
// the wizard was entered from, both for as long as the app runs.
class mis_cupos : public PasoCupos {
 public:
  explicit mis_cupos(App& app) : PasoCupos(app, "mis_cupos") {}

  // 1 Educativo, 2 Consumo, 3 Bienes y servicios; nothing before the first tap.
  std::optional<int> returnSeleccion() const { return seleccion_; }
  const std::string& abridor() const { return abridor_; }

  static bool delAsistente(const std::string& id);

 protected:
  void opened(const std::string& opener) override;
  void build(engine::Group& g) override;

 private:
  std::optional<int> seleccion_;
  std::string abridor_;
};

}  // namespace velmora
