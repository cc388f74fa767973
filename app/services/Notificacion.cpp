#include "services/Notificacion.hpp"

#include "base/App.hpp"
#include "base/Scroll_Bar.hpp"
#include "base/imagenes.hpp"
#include "base/lista_barra.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "engine/engine.hpp"
#include "engine/util.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion_var.hpp"
#include "services/pantalla_servicio.hpp"
#include "services/texto_servicios.hpp"

namespace velmora {

namespace {

// pintarFila, abrir and eliminar look records up by these names, so a rename here must be made
// there too.
const replies::Fields kCampos = {"ID", "TITULO", "CUERPO", "FECHA", "CODIGO"};
// A reply this short holds no notice.
constexpr std::size_t kVacia = 10;
constexpr float kAncho = 460, kAlto = 400, kFila = 50;
constexpr float kListaTop = 250;
// The buttons stand 45 past the list's lower edge: 250 + 400 + 45 = 695.
constexpr float kBotonesY = kListaTop + kAlto + 45;
// The scroll bar: track length, and the bar offset at which its thumb fills the track.
constexpr float kPista = 350, kK = 321;
// Rows beyond which the scroll bar stands beside the list.
constexpr std::size_t kFilasSinBarra = 4;
// A row's action follows its tap by this much.
constexpr engine::Millis kRetardoFila = 10;

}  // namespace

replies::Rows Notificacion::leer(const std::string& reply) { return replies::quoteEndedRows(reply, kCampos); }

std::string Notificacion::cuerpoEnFila(const std::string& cuerpo) {
  return services::abreviar(cuerpo, 34, 33);
}

void Notificacion::opened(const std::string& opener) {
  // Reopened over itself (after a deletion, back from a web view) the inbox keeps the back target.
  if (opener != screenId() && !opener.empty()) app.properties->Pantalla_Anterior(opener);
}

void Notificacion::build(engine::Group& group) {
  filas_ = {};
  sel_.clear();
  lista_.reset();
  barra_.reset();
  vacia_ = false;
  borrando_ = false;
  enviados_ = recibidos_ = 0;
  ocupado(true);
  services::fondo(group, "Images/Notificaciones.png", 165);
  // The rows (or the empty state) the reply fills the list with.
  preverImagenesConRegreso(
      app, {"Images/CheckboxN1.png", "Images/CheckboxN2.png", "Images/boton_notificacion1.png",
            "Images/boton_notificacion.png", "Images/soporte2.png", "Images/soporte1.png",
            "Images/scroll_bar.png", "Images/mensaje.png", "Images/sin_notificaciones.png"});
  const engine::CalendarFields f = engine::localFields(app.engine.runtime().clock().epochSeconds());
  services::texto(&group, services::lineaActualizacion(f.day, f.month, f.year), kCentreX, 222, "Ubuntu-R", 20,
                  engine::colors::white, engine::TextAlign::Center);
  services::botonImagen(&group, "Images/seleccionar_todo.png", kCentreX - 120, kBotonesY, [this] {
    if (enabled()) seleccionarTodo();
  });
  services::botonImagen(&group, "Images/eliminar.png", kCentreX + 120, kBotonesY, [this] {
    if (enabled()) eliminar();
  });
  services::botonImagen(&group, "Images/volver_aportes.png", services::izquierda(app) + 50, 160, [this] {
    if (!enabled()) return;
    app.properties->Destroy();
    app.properties->cargarPantalla(app.properties->ReturnPantalla());
  });
  enviar(services::direccion(app, "consulta.php"), {{"Dato0", "7"}, {"Dato1", services::codigoMiembro(app)}},
         [this](const engine::NetworkEvent& ev) { alResponder(ev); });
}

void Notificacion::alResponder(const engine::NetworkEvent& ev) {
  if (respuestaFallida(ev)) {
    fallo();
    return;
  }
  ocupado(false);
  if (ev.response.size() <= kVacia) {
    vacia_ = true;
    if (auto m = engine::newImage(group().get(), "Images/mensaje.png")) {
      m->x = kCentreX;
      m->y = kListaTop + 150;
    }
    if (auto t = engine::newImage(group().get(), "Images/sin_notificaciones.png")) {
      t->x = kCentreX;
      t->y = kListaTop + 270;
    }
    return;
  }
  filas_ = replies::QuoteEndedIndex(ev.response, kCampos);
  sel_.assign(filas_.size(), 0);
  construirLista(0);
}

void Notificacion::construirLista(float offset) {
  if (!group()) return;
  quitarLista(lista_, barra_);
  engine::TableViewOptions o;
  o.onRowRender = [this](engine::TableRow& row) { pintarFila(row); };
  lista_ = nuevaLista(*group(), {kCentreX, kListaTop, kAncho, kAlto}, o, filas_.size(), kFila);
  if (filas_.size() > kFilasSinBarra) {
    const std::size_t n = filas_.size();
    // A list that fits its window has no overflow: the bar then stays at its top (see Scroll_Bar).
    auto overflow = [n] { return kFila * static_cast<float>(n) - kAlto; };
    barra_ = barraLista(*group(), lista_, xBarra(app, kCentreX + kAncho / 2 + 20), kListaTop, kPista, kK,
                        overflow);
  }
  if (offset != 0) {
    lista_->scrollToPosition(offset);
    if (barra_) barra_->colocar(lista_->contentY());
  }
  if (!enabled()) bloquear(true);
}

void Notificacion::pintarFila(engine::TableRow& row) {
  const std::size_t i1 = row.index;
  if (i1 == 0 || i1 > filas_.size()) return;
  const replies::Record r = filas_.record(i1 - 1);
  const bool on = sel_[i1 - 1] != 0;
  const engine::Color color = on ? services::kMorado : engine::colors::white;
  if (auto box = engine::newImage(&row, on ? "Images/CheckboxN2.png" : "Images/CheckboxN1.png")) {
    box->x = 25;
    box->y = kFila / 2;
  }
  services::texto(&row, cuerpoEnFila(r.get("CUERPO")), 52, kFila / 2, "Ubuntu-R", 16, color);
  services::texto(&row, std::string(services::cortarBytes(r.get("FECHA"), 10)), kAncho - 6, kFila / 2,
                  "Ubuntu-R", 16, color, engine::TextAlign::Right);
  auto line = engine::newLine(&row, 0, kFila - 1, kAncho, kFila - 1);
  line->color = engine::colors::white;
  auto later_ = [this](std::size_t index, bool toggle) {
    return [this, index, toggle] {
      if (!enabled()) return;
      later(kRetardoFila, [this, index, toggle] { toggle ? alternar(index) : abrir(index); });
    };
  };
  if (auto t = services::botonImagen(&row, "Images/boton_notificacion1.png", 25, kFila / 2, later_(i1, true)))
    t->isHitTestable = true;
  if (auto t = services::botonImagen(&row, "Images/boton_notificacion.png", 50 + 205, kFila / 2,
                                     later_(i1, false)))
    t->isHitTestable = true;
}

void Notificacion::abrir(std::size_t i1) {
  if (!enabled() || i1 == 0 || i1 > filas_.size()) return;
  cubrirConBarra();
  app.Notificaciones->Mns_Notificacion(filas_.record(i1 - 1).get("CUERPO"));
}

void Notificacion::alternar(std::size_t i1) {
  if (!enabled() || i1 == 0 || i1 > sel_.size()) return;
  sel_[i1 - 1] = sel_[i1 - 1] ? 0 : 1;
  // Only the rows in view are drawn: drawing them again shows the new state at once.
  if (lista_) lista_->reloadData();
}

// Only ever selects: a second tap leaves all rows marked. The list is rebuilt at its present
// offset so the member keeps their place.
void Notificacion::seleccionarTodo() {
  if (filas_.empty()) return;
  sel_.assign(filas_.size(), 1);
  const float offset = lista_ && filas_.size() > 1 ? lista_->contentY() : 0;
  construirLista(offset);
}

void Notificacion::eliminar() {
  // One deletion at a time: a second tap while the first one's replies are coming sends nothing.
  if (borrando_) return;
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < filas_.size(); ++i)
    if (sel_[i]) ids.push_back(filas_.record(i).get("ID"));
  if (ids.empty()) return;
  borrando_ = true;
  enviados_ = ids.size();
  recibidos_ = 0;
  for (const auto& id : ids) {
    // Each reply counts, whatever it holds: the reload shows what the backend still keeps.
    enviar(services::direccion(app, "insert_delete.php"), {{"Dato0", "5"}, {"Dato1", id}},
           [this](const engine::NetworkEvent&) {
             if (++recibidos_ < enviados_) return;
             Destroy();
             main();
           });
  }
}

void Notificacion::bloquear(bool locked) {
  if (lista_) lista_->setIsLocked(locked);
  // The same row limit decides in construirLista whether a bar is made.
  if (barra_ && filas_.size() > kFilasSinBarra) barra_->bloquear(locked);
}

void Notificacion::Remove() {
  ScreenBase::Remove();
  bloquear(true);
}

void Notificacion::enable() { bloquear(false); }

}  // namespace velmora
