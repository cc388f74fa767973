#pragma once

#include <string>

#include "services/directorio.hpp"

namespace velmora {

// Screen "convenios": the partners' offices by department; an office's details button opens the
// partner's page in the web view.
class convenios : public Directorio {
 public:
  explicit convenios(App& app);

  // The details button of the i-th office (0-based) of the open department.
  void verMas(std::size_t i);

 protected:
  void opened(const std::string& opener) override;
  void build(engine::Group& group) override;
  void pintarOficina(engine::TableRow& row, const services::Oficina& o, std::size_t i) override;
  bool vivoAlCargar() const override { return true; }
  std::string partnerOpener() const override;
};

}  // namespace velmora
