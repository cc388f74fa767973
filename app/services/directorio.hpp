#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/empty_screen.hpp"
#include "engine/native.hpp"
#include "engine/widgets.hpp"
#include "services/modelo_directorio.hpp"
#include "services/pantalla_servicio.hpp"

namespace velmora {

class Scroll_Bar;

// The directory screen the agreements and the branches share: offices, cities and departments
// loaded one after the other, the departments holding offices as an accordion (one open at a
// time), the app's scroll bar beside a long list, and a search box under the list. Everything lies
// in a scroll area that only the search box moves, so that the box stays above the keyboard.
class Directorio : public EmptyScreenWithOpener {
 public:
  struct Aspecto {
    services::TipoDirectorio tipo;
    int consultaOficinas;
    const char* titulo;
    const char* placeholder;
    const char* sinResultado;  // second line of the no-result text
    float altoOficina;         // height an office adds to an open department's row
  };
  Directorio(App& app, std::string id, std::string partner, Aspecto aspecto);

  void Remove() override;
  void Destroy() override;

  // ---- what the screen holds, for the tests and the benchmarks ----
  const services::ModeloDirectorio& modelo() const { return modelo_; }
  // Listed departments (positions in the department list) and which of them is open.
  const std::vector<std::size_t>& listados() const { return listados_; }
  bool abierto(std::size_t pos1) const {
    return pos1 >= 1 && pos1 <= abiertos_.size() && abiertos_[pos1 - 1];
  }
  const std::shared_ptr<engine::TableView>& lista() const { return lista_; }
  const std::shared_ptr<Scroll_Bar>& barra() const { return barra_; }
  const std::shared_ptr<engine::ScrollView>& area() const { return area_; }
  const std::shared_ptr<engine::TextField>& campo() const { return campo_; }
  const std::shared_ptr<engine::Text>& eco() const { return eco_; }
  bool filasVivas() const { return filasVivas_; }
  bool sinResultado() const { return static_cast<bool>(sinResultado_); }
  // The header tap of the pos1-th listed department (acted on 10 ms later) and the search button.
  void tocarDepartamento(std::size_t pos1);
  void buscar();

 protected:
  void build(engine::Group& group) override;
  void enable() override;
  // The row height of a department as listed.
  float altoFila(std::size_t pos) const;
  // The i-th office entry of the open department, in a row of its own as high as an entry.
  virtual void pintarOficina(engine::TableRow& row, const services::Oficina& o, std::size_t i) = 0;
  // The branches directory stays inert while it loads.
  virtual bool vivoAlCargar() const = 0;
  const Aspecto& aspecto() const { return a_; }
  const std::vector<const services::Oficina*>& abiertas() const { return abiertas_; }
  bool campoVivo() const { return campoVivo_; }

 private:
  void pedir(int consulta, void (Directorio::*siguiente)(const std::string&));
  void sinCargar();
  void alOficinas(const std::string& reply);
  void alCiudades(const std::string& reply);
  void alDepartamentos(const std::string& reply);
  void construirLista(float offset);
  void quitarLista();
  void pintarFila(engine::TableRow& row);
  void alternar(std::size_t pos1);
  void construirBusqueda();
  void editar(const engine::TextInputEvent& ev);
  void terminarEdicion();
  void bloquear(bool locked);

  Aspecto a_;
  services::ModeloDirectorio modelo_;
  std::vector<std::size_t> listados_;
  // What each table row shows: a department's header, or one office of the open department.
  struct Celda {
    std::size_t pos;
    std::size_t oficina;
    bool cabecera;
  };
  std::vector<Celda> celdas_;
  std::vector<char> abiertos_;
  std::vector<const services::Oficina*> abiertas_;
  std::shared_ptr<engine::ScrollView> area_;
  std::shared_ptr<engine::TableView> lista_;
  std::shared_ptr<Scroll_Bar> barra_;
  engine::GroupPtr sinResultado_;
  std::shared_ptr<engine::Image> marco_;
  std::shared_ptr<engine::TextField> campo_;
  std::shared_ptr<engine::Text> eco_;
  bool filasVivas_ = false, campoVivo_ = false;
  bool editando_ = false;
  bool busquedaPendiente_ = false;
  std::shared_ptr<Directorio*> self_ = std::make_shared<Directorio*>(this);
};

}  // namespace velmora
