#include "services/directorio.hpp"

#include <algorithm>

#include "Vista/Librerias/texto.hpp"
#include "base/App.hpp"
#include "base/Scroll_Bar.hpp"
#include "base/imagenes.hpp"
#include "base/lista_barra.hpp"
#include "base/properties.hpp"
#include "engine/engine.hpp"
#include "services/texto_servicios.hpp"

namespace velmora {

namespace {

// The scroll area: its top 250 below the content's, 800 square, deep enough for any list.
constexpr float kAreaTop = 250, kAreaLado = 800, kAreaFondo = 20000;
// Content of the area starts at its left edge; this x is the content area's middle.
constexpr float kMedio = kAreaLado / 2;
constexpr float kLado = 400;  // the department list, square
constexpr float kCerrada = 50;
// Departments listed beyond which the list has its scroll bar.
constexpr std::size_t kSinBarra = 7;
constexpr float kPista = kLado - 50, kK = 321;
// While the member types the area stands this much higher, above the keyboard.
constexpr float kSubida = -220;
constexpr engine::Millis kMovimiento = 1, kRetardoToggle = 10;
// A toggled department scrolled further down than this is brought up to just under the top.
constexpr float kMuyAbajo = -1000;
// Where the native field waits while nobody types: wholly left of the content area.
constexpr float kAparcado = -1000;
constexpr float kCajaY = kLado + 60, kBotonY = kLado + 140;
constexpr std::size_t kEcoBytes = 35;
// The echo's size, and the width it has from its left edge to the frame's inner right edge (the
// frame is 380 wide about kMedio, the echo starts 150 left of it).
constexpr float kEcoTam = 22, kEcoAncho = 150 + 190 - 20;
const engine::Color kGris = engine::Color::rgb(110, 110, 110);

}  // namespace

Directorio::Directorio(App& app, std::string id, std::string partner, Aspecto aspecto)
    : EmptyScreenWithOpener(app, std::move(id), std::move(partner)), a_(aspecto), modelo_(aspecto.tipo) {}

void Directorio::build(engine::Group& group) {
  modelo_ = services::ModeloDirectorio(a_.tipo);
  listados_.clear();
  abiertos_.clear();
  abiertas_.clear();
  lista_.reset();
  barra_.reset();
  sinResultado_.reset();
  editando_ = false;
  busquedaPendiente_ = false;
  filasVivas_ = campoVivo_ = vivoAlCargar();

  engine::ScrollViewOptions o;
  o.x = kCentreX;
  o.y = kAreaTop + kAreaLado / 2;
  o.width = o.height = kAreaLado;
  o.scrollHeight = kAreaFondo;
  o.isLocked = true;  // only the search box moves it
  services::fondo(group, a_.titulo, 165);
  // The departments' rows the reply fills the list with, and what opening one shows.
  preverImagenesConRegreso(app, {"Images/boton_sedes.png", "Images/Triangulo_i.png", "Images/Triangulo_s.png",
                                 "Images/ver_mas.png", "Images/imagenes_sedes.png", "Images/soporte2.png",
                                 "Images/soporte1.png", "Images/scroll_bar.png"});
  area_ = engine::newScrollView(&group, o);
  ocupado(true);
  pedir(a_.consultaOficinas, &Directorio::alOficinas);
  construirBusqueda();
}

void Directorio::pedir(int consulta, void (Directorio::*siguiente)(const std::string&)) {
  const bool primera = consulta == a_.consultaOficinas;
  enviar(services::direccion(app, "consulta.php"), {{"Dato0", std::to_string(consulta)}},
         [this, primera, siguiente](const engine::NetworkEvent& ev) {
           if (respuestaFallida(ev)) return sinCargar();
           // Once the offices answered, an empty later list is the backend's data (no cities, no
           // departments): the chain goes on and the list shows what there is.
           if (!ev.response.empty() || !primera) return (this->*siguiente)(ev.response);
           if (reconstruir()) return;
           sinCargar();
         });
}

void Directorio::sinCargar() {
  // The list never loaded: its title over an empty list, and the failure box saying so (not the
  // no-result text, which would tell the member there is nothing to find).
  listados_.clear();
  construirLista(0);
  if (sinResultado_) sinResultado_->removeSelf();
  sinResultado_.reset();
  fallo();
}

void Directorio::alOficinas(const std::string& reply) {
  modelo_.leerOficinas(reply);
  pedir(3, &Directorio::alCiudades);
}

void Directorio::alCiudades(const std::string& reply) {
  modelo_.leerCiudades(reply);
  pedir(5, &Directorio::alDepartamentos);
}

void Directorio::alDepartamentos(const std::string& reply) {
  modelo_.leerDepartamentos(reply);
  modelo_.contar();
  ocupado(false);
  listados_ = modelo_.conOficinas();
  abiertos_.assign(listados_.size(), 0);
  construirLista(0);
  if (busquedaPendiente_) {
    busquedaPendiente_ = false;
    buscar();
  }
  if (!vivoAlCargar()) Add();
}

float Directorio::altoFila(std::size_t pos) const {
  if (pos >= listados_.size() || !abiertos_[pos]) return kCerrada;
  const auto& d = modelo_.departamentos()[listados_[pos]];
  return kCerrada + a_.altoOficina * static_cast<float>(d.oficinas);
}

void Directorio::quitarLista() {
  velmora::quitarLista(lista_, barra_);
  if (sinResultado_) sinResultado_->removeSelf();
  sinResultado_.reset();
}

void Directorio::construirLista(float offset) {
  if (!group() || !area_) return;
  quitarLista();
  abiertos_.resize(listados_.size(), 0);
  engine::TableViewOptions o;
  o.onRowRender = [this](engine::TableRow& row) { pintarFila(row); };
  lista_ = nuevaLista(*area_, {kMedio, 0, kLado, kLado}, o);
  // An open department's row is its header and, under it, one table row per office, so that an
  // office is drawn when it comes into view rather than all of them with the header.
  celdas_.clear();
  float alto = 0;
  for (std::size_t i = 0; i < listados_.size(); ++i) {
    alto += altoFila(i);
    celdas_.push_back({i, 0, true});
    lista_->insertRow(kCerrada, engine::colors::transparent);
    if (!abiertos_[i]) continue;
    const std::size_t n = modelo_.departamentos()[listados_[i]].oficinas;
    for (std::size_t k = 0; k < n; ++k) {
      celdas_.push_back({i, k, false});
      lista_->insertRow(a_.altoOficina, engine::colors::transparent);
    }
  }
  if (listados_.empty()) {
    sinResultado_ = engine::newGroup(group().get());
    services::texto(sinResultado_.get(), "No se encontraron", kCentreX, 300, "Ubuntu-B", 30,
                    engine::colors::white, engine::TextAlign::Center);
    services::texto(sinResultado_.get(), a_.sinResultado, kCentreX, 330, "Ubuntu-B", 30,
                    engine::colors::white, engine::TextAlign::Center);
  }
  if (listados_.size() <= kSinBarra) {
    if (!filasVivas_) lista_->setIsLocked(true);
    return;
  }
  // A list exactly as high as its window has nothing to travel: the bar then stays at its top.
  const float rango = alto - kLado;
  barra_ = barraLista(*area_, lista_, kMedio + kLado / 2 + 20, 22, kPista, kK, [rango] { return rango; });
  barra_->colocar(offset);
  lista_->scrollToPosition(offset);
  if (!filasVivas_) bloquear(true);
}

void Directorio::pintarFila(engine::TableRow& row) {
  if (row.index == 0 || row.index > celdas_.size()) return;
  const Celda& c = celdas_[row.index - 1];
  if (!c.cabecera) {
    if (c.oficina < abiertas_.size()) pintarOficina(row, *abiertas_[c.oficina], c.oficina);
    return;
  }
  const std::size_t pos1 = c.pos + 1;
  const auto& d = modelo_.departamentos()[listados_[pos1 - 1]];
  const bool open = abiertos_[pos1 - 1] != 0;
  if (auto header = services::botonImagen(&row, "Images/boton_sedes.png", kLado / 2, kCerrada / 2,
                                          [this, pos1] { tocarDepartamento(pos1); })) {
    header->xScale = header->yScale = 0.7f;
  }
  if (auto t = engine::newImage(&row, open ? "Images/Triangulo_s.png" : "Images/Triangulo_i.png")) {
    t->x = kLado - 28;
    t->y = kCerrada / 2;
  }
  services::texto(&row, services::formaTitulo(d.nombre), 20, kCerrada / 2, "Ubuntu-B", 20,
                  engine::colors::white);
}

void Directorio::tocarDepartamento(std::size_t pos1) {
  // The rows-live flag counts when the delay is over, not at the tap.
  later(kRetardoToggle, [this, pos1] { alternar(pos1); });
}

void Directorio::alternar(std::size_t pos1) {
  if (!filasVivas_ || pos1 == 0 || pos1 > listados_.size()) return;
  const std::size_t dep = listados_[pos1 - 1];
  if (modelo_.departamentos()[dep].oficinas > 0) abiertas_ = modelo_.oficinasDe(dep);
  const bool open = abiertos_[pos1 - 1] != 0;
  std::fill(abiertos_.begin(), abiertos_.end(), 0);
  abiertos_[pos1 - 1] = open ? 0 : 1;
  float offset = lista_ ? lista_->contentY() : 0;
  if (offset < kMuyAbajo) offset = std::min(0.f, kLado - kCerrada * static_cast<float>(pos1));
  construirLista(offset);
}

void Directorio::buscar() {
  if (!campoVivo_ || !campo_) return;
  // Asked before the departments are in: it runs when they arrive.
  if (!modelo_.contado()) {
    busquedaPendiente_ = true;
    return;
  }
  listados_ = modelo_.buscar(campo_->text(), a_.placeholder);
  // What each position shows changes with the search: every department starts closed, at the top.
  abiertos_.assign(listados_.size(), 0);
  construirLista(0);
}

void Directorio::construirBusqueda() {
  engine::Group* area = &area_->content();
  if (auto bg = engine::newImage(area, "Images/buscar_text.png")) {
    bg->x = kMedio;
    bg->y = kCajaY;
    bg->xScale = 0.9f;
    bg->yScale = 1.3f;
  }
  if (auto b =
          services::botonImagen(area, "Images/buscar_sedes.png", kMedio, kBotonY, [this] { buscar(); })) {
    b->xScale = b->yScale = 1.8f;
  }
  marco_ = engine::newImage(area, "Images/text_t.png");
  if (marco_) {
    marco_->x = kMedio;
    marco_->y = kCajaY;
    marco_->addTouch("marco", [this](const engine::TouchEvent& ev) {
      if (ev.phase != engine::TouchPhase::Ended || !campoVivo_ || !campo_ || !marco_->hitTest(ev.x, ev.y))
        return true;
      app.engine.stage().setKeyboardFocus(campo_.get());
      if (area_) area_->scrollToPosition(kSubida, kMovimiento);
      return true;
    });
    // A tap on the frame is no tap elsewhere.
    marco_->addTap("marco", [](const engine::TapEvent&) { return true; });
  }
  campo_ = engine::newTextField(area, kAparcado, kCajaY, 350, 30);
  campo_->hasBackground = false;
  campo_->font = "Ubuntu-R";
  campo_->fontSize = 22;
  campo_->textColor = kGris;
  std::weak_ptr<Directorio*> weak = self_;
  campo_->setUserInputListener([weak](const engine::TextInputEvent& ev) {
    if (auto s = weak.lock()) (*s)->editar(ev);
  });
  eco_ = services::texto(area, a_.placeholder, kMedio - 150, kCajaY, "Ubuntu-R", kEcoTam, kGris);
}

void Directorio::editar(const engine::TextInputEvent& ev) {
  using Phase = engine::TextInputEvent::Phase;
  if (ev.phase == Phase::Ended || ev.phase == Phase::Cancelled) {
    terminarEdicion();
    return;
  }
  if (!campoVivo_) return;
  switch (ev.phase) {
    case Phase::Began: {
      editando_ = true;
      campo_->x = kMedio;
      if (eco_) eco_->isVisible = false;
      std::weak_ptr<Directorio*> weak = self_;
      // While typing, a tap anywhere but on the frame puts the keyboard away.
      app.engine.stage().setGlobalTapListener([weak](float x, float y) {
        auto s = weak.lock();
        if (!s) return;
        Directorio& self = **s;
        if (self.marco_ && self.marco_->hitTest(x, y)) return;
        self.app.engine.stage().setKeyboardFocus(nullptr);
        self.terminarEdicion();
      });
      break;
    }
    case Phase::Editing:
      if (area_) area_->scrollToPosition(kSubida, kMovimiento);
      break;
    case Phase::Submitted:
      // The return key only closes the keyboard; it starts no search.
      app.engine.stage().setKeyboardFocus(nullptr);
      terminarEdicion();
      break;
    default:
      break;
  }
}

void Directorio::terminarEdicion() {
  if (editando_) {
    editando_ = false;
    app.engine.stage().setGlobalTapListener(nullptr);
  }
  if (campo_) campo_->x = kAparcado;
  if (eco_ && campo_) {
    const std::string& t = campo_->text();
    eco_->setText(t.empty() ? std::string(a_.placeholder) : services::abreviar(t, kEcoBytes, kEcoBytes));
    // Within the search frame, however wide the letters of what was typed.
    eco_->setFont(eco_->font(), kEcoTam);
    texto::ajustarAncho(*eco_, kEcoAncho);
    eco_->isVisible = true;
  }
  if (area_) area_->scrollToPosition(0, kMovimiento);
}

void Directorio::bloquear(bool locked) {
  if (lista_) lista_->setIsLocked(locked);
  if (barra_) barra_->bloquear(locked);
}

void Directorio::Remove() {
  ScreenBase::Remove();
  filasVivas_ = campoVivo_ = false;
  bloquear(true);
}

void Directorio::enable() {
  filasVivas_ = campoVivo_ = true;
  bloquear(false);
}

void Directorio::Destroy() {
  if (editando_) {
    editando_ = false;
    if (engine::Engine::exists()) app.engine.stage().setGlobalTapListener(nullptr);
  }
  if (campo_ && engine::Engine::exists()) app.engine.stage().dropKeyboardFocus(campo_.get());
  campo_.reset();
  EmptyScreenWithOpener::Destroy();
}

}  // namespace velmora
