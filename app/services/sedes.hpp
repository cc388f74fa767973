#pragma once

#include <string>

#include "services/directorio.hpp"

namespace velmora {

// Screen "sedes": the cooperative's branches by department, each with address, phones, e-mail
// and hours. Its back button returns to where the branches directory was opened from; it stays
// inert until its list is first built.
class sedes : public Directorio {
 public:
  explicit sedes(App& app);

  void main() override;

  // Mobile numbers as the entry shows them: two lines, "N/A" when there is one number.
  static std::pair<std::string, std::string> lineasCelular(const std::string& celular);

 protected:
  void build(engine::Group& group) override;
  void pintarOficina(engine::TableRow& row, const services::Oficina& o, std::size_t i) override;
  bool vivoAlCargar() const override { return false; }
  std::string partnerOpener() const override;
};

}  // namespace velmora
