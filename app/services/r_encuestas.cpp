#include "services/r_encuestas.hpp"

#include <algorithm>

#include "base/App.hpp"
#include "base/Scroll_Bar.hpp"
#include "base/lista_barra.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "core/registro.hpp"
#include "engine/engine.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "services/encuestas.hpp"

namespace velmora {

namespace {

const replies::Fields kPregunta = {"ID", "PREGUNTA", "ID_ENCUESTA"};
const replies::Fields kRespuesta = {"ID", "RESPUESTA", "PREGUNTA_ENCUESTA_ID"};
// Replies shorter than this hold no row.
constexpr std::size_t kMinimo = 3;
// Answers after the fourth in a question's reply are left out of the list.
constexpr std::size_t kRespuestasPorPregunta = 4;
constexpr float kAncho = 460, kAlto = 520, kFila = 50, kListaTop = 230;
constexpr float kPista = 470, kK = 430;
// Up to this many questions every line fits: the list stays still and has no bar.
constexpr std::size_t kSinBarra = 2;

}  // namespace

replies::Rows r_encuestas::leer(const std::string& reply) {
  return replies::fixedTailRows(reply, kPregunta, 1);
}

void r_encuestas::main() {
  ScreenBase::main();
  if (!group()) return;
  // Nothing but the top bar answers until the whole survey is in.
  app.navegacion->remove_Event();
}

void r_encuestas::build(engine::Group& group) {
  preguntas_.clear();
  lineas_.clear();
  lista_.reset();
  barra_.reset();
  bloqueo_ = true;
  cargando_ = true;
  enviando_ = false;
  fallidaCarga_ = false;
  ocupado(true);
  services::fondo(group, "Images/encuestas.png", 165);
  services::botonImagen(&group, "Images/enviarRespuesta.png", kCentreX, kListaTop + kAlto + 50, [this] {
    if (enabled() && !bloqueo_) EventBotonEnviar();
  });
  services::botonImagen(&group, "Images/volver_aportes.png", services::izquierda(app) + 50, 160, [this] {
    if (!enabled() || (bloqueo_ && !fallidaCarga_)) return;
    app.properties->Destroy();
    app.encuestas->main();
  });
  enviar(services::direccion(app, "consulta.php"),
         {{"Dato0", "10"}, {"Dato1", app.encuestas->returnConsulta()}},
         [this](const engine::NetworkEvent& ev) {
           if (vaciaOFallida(ev, true)) return;
           for (const auto& r : leer(ev.response).records) {
             preguntas_.push_back({r.get("ID"), {}});
             Linea l;
             l.texto = r.get("PREGUNTA");
             l.pregunta = preguntas_.size() - 1;
             lineas_.push_back(std::move(l));
           }
           if (preguntas_.empty()) {
             // A reply with no complete question: the title and an empty list; back works.
             ocupado(false);
             cargando_ = false;
             construirLista();
             Add();
             return;
           }
           pedirRespuestas(0);
         });
  construirLista();
}

bool r_encuestas::vaciaOFallida(const engine::NetworkEvent& ev, bool preguntas) {
  const bool fallida = respuestaFallida(ev);
  // Once the questions are in, a short answers reply is a question without options: it is shown
  // as it is, not asked again.
  if (!fallida && (ev.response.size() >= kMinimo || !preguntas)) return false;
  if (!fallida && reconstruir()) return true;
  // The survey never loaded: the title over an empty list, and the failure box; only the way back
  // is given with the screen.
  preguntas_.clear();
  lineas_.clear();
  cargando_ = false;
  fallidaCarga_ = true;
  construirLista();
  fallo();
  return true;
}

void r_encuestas::pedirRespuestas(std::size_t q) {
  enviar(services::direccion(app, "consulta.php"), {{"Dato0", "11"}, {"Dato1", preguntas_[q].id}},
         [this, q](const engine::NetworkEvent& ev) {
           if (vaciaOFallida(ev, false)) return;
           auto rows = replies::fixedTailRows(ev.response, kRespuesta, 1);
           // The question's line stands already; its answers follow it, then the next question.
           std::size_t pos = 0;
           for (std::size_t i = 0; i < lineas_.size(); ++i)
             if (lineas_[i].tipo == 1 && lineas_[i].pregunta == q) pos = i + 1;
           std::vector<Linea> nuevas;
           for (std::size_t k = 0; k < rows.records.size() && k < kRespuestasPorPregunta; ++k) {
             Linea l;
             l.texto = rows.records[k].get("RESPUESTA");
             l.tipo = 0;
             l.tipoId = static_cast<int>(k + 1);
             l.idRespuesta = rows.records[k].get("ID");
             l.pregunta = q;
             nuevas.push_back(std::move(l));
           }
           lineas_.insert(lineas_.begin() + static_cast<std::ptrdiff_t>(pos), nuevas.begin(), nuevas.end());
           if (q + 1 < preguntas_.size()) {
             construirLista();
             pedirRespuestas(q + 1);
             return;
           }
           ocupado(false);
           cargando_ = false;
           construirLista();
           // Live once Add's own delay has passed.
           Add();
         });
}

void r_encuestas::construirLista() {
  if (!group()) return;
  float offset = 0;
  if (lista_) offset = lista_->contentY();
  quitarLista(lista_, barra_);
  engine::TableViewOptions o;
  o.isLocked = true;
  o.onRowRender = [this](engine::TableRow& row) {
    const std::size_t i1 = row.index;
    if (i1 == 0 || i1 > lineas_.size()) return;
    const Linea& l = lineas_[i1 - 1];
    if (l.tipo == 1) {
      services::texto(&row, l.texto, 4, kFila / 2, "Ubuntu-B", 23, engine::colors::white);
      return;
    }
    if (auto radio =
            engine::newImage(&row, l.estado ? "Images/radioEncuestaOn.png" : "Images/radioEncuestaOff.png")) {
      radio->x = 44;
      radio->y = kFila / 2;
    }
    services::texto(&row, l.texto, 70, kFila / 2, "Ubuntu-R", 19, engine::colors::white);
  };
  o.onRowTouch = [this](const engine::RowEvent& ev) {
    if (ev.phase == engine::RowEvent::Phase::Tap) tocarLinea(ev.index);
    return true;
  };
  lista_ = nuevaLista(*group(), {kCentreX, kListaTop, kAncho, kAlto}, o, lineas_.size(), kFila);
  if (preguntas_.size() > kSinBarra) {
    const std::size_t n = lineas_.size();
    auto overflow = [n] { return kFila * static_cast<float>(n) - kAlto; };
    barra_ = barraLista(*group(), lista_, xBarra(app, kCentreX + kAncho / 2 + 20), kListaTop, kPista, kK,
                        overflow, [this] { return bloqueo_; });
    lista_->setIsLocked(bloqueo_);
    barra_->bloquear(bloqueo_);
    lista_->scrollToPosition(offset);
    barra_->colocar(lista_->contentY());
  }
}

// Works like a radio group that can also be emptied: choosing an answer clears the others of its
// question, and tapping the chosen one again clears it. The touched line is spared in the loop so
// that its old state is still there to be flipped.
void r_encuestas::tocarLinea(std::size_t i1) {
  if (bloqueo_ || i1 == 0 || i1 > lineas_.size()) return;
  Linea& touched = lineas_[i1 - 1];
  if (touched.tipo == 1) return;
  for (auto& l : lineas_)
    if (l.tipo == 0 && l.pregunta == touched.pregunta && &l != &touched) l.estado = 0;
  touched.estado = touched.estado ? 0 : 1;
  construirLista();
}

void r_encuestas::EventBotonEnviar() {
  // One send at a time: its answers are on their way until every reply has come.
  if (enviando_) return;
  std::vector<const Linea*> elegidas;
  std::vector<char> conOpciones(preguntas_.size(), 0);
  for (const auto& l : lineas_) {
    if (l.tipo != 0) continue;
    if (l.pregunta < conOpciones.size()) conOpciones[l.pregunta] = 1;
    if (l.estado) elegidas.push_back(&l);
  }
  // A question without options has nothing to choose: the others are what the member answers.
  const auto abiertas = static_cast<std::size_t>(std::count(conOpciones.begin(), conOpciones.end(), 1));
  cubrirConBarra();
  if (elegidas.size() != abiertas || abiertas == 0) {
    app.Notificaciones->completarPreguntas();
    return;
  }
  // An answer stored by an earlier send of this visit is not sent again.
  std::vector<std::pair<std::size_t, std::string>> porEnviar;
  for (const Linea* l : elegidas)
    if (preguntas_[l->pregunta].guardada != l->idRespuesta)
      porEnviar.emplace_back(l->pregunta, l->idRespuesta);
  if (porEnviar.empty()) {
    app.Notificaciones->completado();
    return;
  }
  enviando_ = true;
  algunFallo_ = false;
  pendientes_ = porEnviar.size();
  const std::string codigo = services::codigoMiembro(app);
  const std::string hoy = registro::fecha(app.engine.runtime().clock().epochSeconds());
  for (const auto& [q, id] : porEnviar) {
    enviar(
        services::direccion(app, "insert_delete.php"),
        {{"Dato0", "13"}, {"Dato1", id}, {"Dato2", codigo}, {"Dato3", hoy}},
        [this, q = q, id = id](const engine::NetworkEvent& ev) { alGuardar(q, id, !respuestaFallida(ev)); });
  }
}

// Each success is recorded at once, even when others of the same send fail, which is what lets the
// next send skip it. The order of the replies does not matter: nothing is shown until the count
// reaches zero.
void r_encuestas::alGuardar(std::size_t q, const std::string& id, bool ok) {
  if (ok && q < preguntas_.size()) preguntas_[q].guardada = id;
  if (!ok) algunFallo_ = true;
  if (pendientes_ > 0) --pendientes_;
  if (pendientes_ > 0) return;
  enviando_ = false;
  if (algunFallo_) {
    // The answers stay chosen; the failure message box gives the screen back for a new send.
    Destroyline();
    fallo();
    return;
  }
  app.Notificaciones->completado();
}

// The flag is set for every survey, since taps and the send button follow it. The list itself is
// unlocked only above two questions; shorter ones stay still.
void r_encuestas::bloquear(bool locked) {
  bloqueo_ = locked;
  const bool mueve = preguntas_.size() > kSinBarra;
  if (lista_ && mueve) lista_->setIsLocked(locked);
  if (barra_ && mueve) barra_->bloquear(locked);
}

// Also reached through cubrir, so the list and its answers are locked under a dialog as well.
void r_encuestas::Remove() {
  ScreenBase::Remove();
  bloquear(true);
}

void r_encuestas::enable() {
  // After a failed load cargando_ is still true, so the survey stays locked here and only
  // fallidaCarga_ opens the back button.
  if (cargando_) {
    // Given back before the survey is in (the menu closed over it): still nothing but the top bar.
    app.navegacion->remove_Event();
    return;
  }
  bloquear(false);
}

}  // namespace velmora
