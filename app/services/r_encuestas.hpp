#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/screen_base.hpp"
#include "datos/replies.hpp"
#include "engine/widgets.hpp"
#include "services/pantalla_servicio.hpp"

namespace velmora {

class Scroll_Bar;

// Screen "r_encuestas": the questions of the chosen survey, each with (up to) four answers of
// which the member picks one, loaded question by question; the send button stores the answers
// once every question has one.
class r_encuestas : public ScreenBase {
 public:
  explicit r_encuestas(App& app) : ScreenBase(app, "r_encuestas") {}

  void main() override;
  void Remove() override;

  // One line of the list: a question (tipo 1) or one of its answers (tipo 0, position 1 to 4).
  struct Linea {
    std::string texto;
    int tipo = 1;
    int tipoId = 0;
    int estado = 0;
    std::string idRespuesta;
    std::size_t pregunta = 0;  // 0-based question the line belongs to
  };
  static replies::Rows leer(const std::string& reply);

  const std::vector<Linea>& lineas() const { return lineas_; }
  std::size_t preguntas() const { return preguntas_.size(); }
  bool bloqueada() const { return bloqueo_; }
  const std::shared_ptr<engine::TableView>& lista() const { return lista_; }
  const std::shared_ptr<Scroll_Bar>& barra() const { return barra_; }
  // A touch on the i-th line (1-based), as the list reports it.
  void tocarLinea(std::size_t i1);
  void EventBotonEnviar();

 protected:
  void build(engine::Group& group) override;
  void enable() override;

 private:
  struct Pregunta {
    std::string id;
    // The answer stored on the backend for this question by an earlier send of this visit.
    std::string guardada;
  };
  void pedirRespuestas(std::size_t q);
  bool vaciaOFallida(const engine::NetworkEvent& ev, bool preguntas);
  void construirLista();
  void bloquear(bool locked);
  void alGuardar(std::size_t q, const std::string& id, bool ok);

  std::vector<Pregunta> preguntas_;
  std::vector<Linea> lineas_;
  std::shared_ptr<engine::TableView> lista_;
  std::shared_ptr<Scroll_Bar> barra_;
  bool bloqueo_ = true;
  bool cargando_ = true;
  bool enviando_ = false;
  bool fallidaCarga_ = false;
  std::size_t pendientes_ = 0;
  bool algunFallo_ = false;
};

}  // namespace velmora
