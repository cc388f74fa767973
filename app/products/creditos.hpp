#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/screen_base.hpp"
#include "engine/widgets.hpp"

namespace velmora {

class Scroll_Bar;

// One credit shown in the list: its name, whose credit it is, and its 1-based position in the
// whole credit list of the local store.
struct EntradaCredito {
  std::string NOMBRE;
  int CODEUDOR = 0;
  std::size_t SELECCION = 0;
};

// What the list shows for a set of credit rows.
struct VistaCreditos {
  bool soloCodeudor = false;  // every row co-signed, or no row at all
  bool hayQor = false;        // a row of the second host's credit source (CODEUDOR 2)
  std::vector<EntradaCredito> entradas;
  std::size_t propias = 0;  // entries above the separator row
  bool separador = false;
  // List rows, the separator counted.
  std::size_t filas() const { return entradas.size() + (separador ? 1 : 0); }
};

// Screen "creditos": the member's credits as the sign-in stored them; own credits first, then,
// below a separator, the co-signed ones and the QOR credit. Live as soon as it is built.
class creditos : public ScreenBase {
 public:
  explicit creditos(App& app) : ScreenBase(app, "creditos") {}

  void Remove() override;

  // The touched credit's position in Ver_Datos_Creditos (1-based; 0 before any choice).
  std::size_t returnRadicado() const { return elegido_; }

  static VistaCreditos elegir(const nlohmann::json& rows);

  // For tests and benches.
  const VistaCreditos& vista() const { return vista_; }
  const std::shared_ptr<engine::TableView>& lista() const { return list_; }
  const std::shared_ptr<Scroll_Bar>& barra() const { return bar_; }

 protected:
  void opened(const std::string& opener) override;
  void build(engine::Group& group) override;
  void enable() override;

 private:
  bool tocarFila(const engine::RowEvent& ev);
  bool volver();

  VistaCreditos vista_;
  std::size_t elegido_ = 0;
  std::string fueraRecordado_;
  std::shared_ptr<engine::TableView> list_;
  std::shared_ptr<Scroll_Bar> bar_;
};

}  // namespace velmora
