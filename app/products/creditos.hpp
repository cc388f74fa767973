#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "products/lista_productos.hpp"

namespace velmora {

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
class creditos : public ListaProductos {
 public:
  explicit creditos(App& app) : ListaProductos(app, "creditos", "v_creditos") {}

  // The touched credit's position in Ver_Datos_Creditos (1-based; 0 before any choice).
  std::size_t returnRadicado() const { return elegido_; }

  static VistaCreditos elegir(const nlohmann::json& rows);

  // For tests and benches.
  const VistaCreditos& vista() const { return vista_; }

 protected:
  void build(engine::Group& group) override;
  std::size_t filas() const override { return vista_.filas(); }

 private:
  bool tocarFila(const engine::RowEvent& ev);

  VistaCreditos vista_;
  std::size_t elegido_ = 0;
};

}  // namespace velmora
