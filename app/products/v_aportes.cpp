/*
 * Shows one contribution line as two folding panels, the balance and the movements. build() draws
 * both panels hidden, fills the balance from the line app.aportes kept and requests the movements;
 * respuesta() parses the reply with leerMovimientos() and llenarMovimientos() makes the table. The
 * two toggles share abierto_, which decides what to close, what to open and where the movements
 * button slides. esperando_ marks the busy state as this screen's own from opened() until the
 * reply or Destroy().
 */
#include "products/v_aportes.hpp"

#include "account/login.hpp"
#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/Scroll_Bar.hpp"
#include "base/lista_barra.hpp"
#include "base/properties.hpp"
#include "datos/json_ligero.hpp"
#include "datos/replies.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "products/aportes.hpp"
#include "products/montos.hpp"
#include "products/pantalla.hpp"

namespace velmora {

namespace {

constexpr const char* kResultado = "WC_CONSULTAR_ESTADOCUENTAIISERVICEResult";
// The movements button rests at 380 and slides down to 800 while the balance panel is open.
constexpr float kSaldosY = 300, kMovimientosY = 380, kMovimientosAbajo = 800;
constexpr float kAnchoLista = 460, kAltoLista = 350, kFila = 80;
constexpr float kListaArriba = kMovimientosY + 40;
// More movements than this and the scroll bar stands beside them.
constexpr std::size_t kVisibles = 4;
constexpr float kPistaBarra = 300, kPulgar = 275;
// kEspera equals kFundido, so a panel starts to appear when the one being closed has had its time
// to fade out.
constexpr engine::Millis kGiro = 300, kDeslizar = 300, kEspera = 150, kFundido = 150;

bool empiezaCon(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A record's field as `Registro::valor` reads it, without a copy where it is kept as written (texts
// and booleans); any other value is read into `sala`, which the view then points into.
std::optional<std::string_view> vista(const json_ligero::Registro& r, std::string_view clave,
                                      std::string& sala) {
  // An absent field gives nullopt. Another call with the same sala overwrites the text an earlier
  // view may point into, so a caller has to copy or finish with one view before reading the next
  // field.
  const json_ligero::Campo* c = r.buscar(clave);
  if (!c) return std::nullopt;
  if (c->tipo == json_ligero::Valor::Tipo::Texto || c->tipo == json_ligero::Valor::Tipo::Booleano)
    return c->texto;
  auto texto = r.valor(clave);
  if (!texto) return std::nullopt;
  sala = std::move(*texto);
  return std::string_view(sala);
}

}  // namespace

// Each row shows the balance after its own value is applied, and only the first record's Saldo is
// read. A first Saldo of 1000, then "Pago" 200 and "Cierre" 50 give balances of 1000, 800 and 850.
// The record order therefore matters, and the prefixes are matched with their exact case.
LecturaMovimientos v_aportes::leerMovimientos(std::string_view reply) {
  LecturaMovimientos out;
  const auto estado = json_ligero::leerEstado(reply, "<datoDTO>", kResultado, "datoDTO");
  // Kept apart from the records, so a statement that was read but lists no movements differs from
  // a reply that was no statement.
  out.leida = estado.leido;
  out.movimientos.reserve(estado.registros.size());
  double saldo = 0;
  // Room for the fields that are not kept as written (numbers), one per field still in use.
  std::string sala, salaValor;
  for (std::size_t i = 0; i < estado.registros.size(); ++i) {
    const auto& r = estado.registros[i];
    MovimientoAporte m;
    m.concepto.assign(vista(r, "Concepto", sala).value_or(std::string_view()));
    m.fecha = products::primeros(vista(r, "Fecha", sala).value_or(std::string_view()), 10);
    const auto valor = vista(r, "Valor", salaValor);
    m.valor = valor ? montos::dinero(*valor) : std::string("$0");
    if (i == 0) {
      const auto propio = vista(r, "Saldo", sala);
      m.saldo = propio ? montos::dinero(*propio) : std::string("$0");
      // The number is parsed apart from the money text shown. A first Saldo that is missing or
      // reads as no number starts the running balance at 0.
      saldo = propio ? replies::number(*propio).value_or(0) : 0;
    } else {
      // A value that reads as no number moves nothing.
      const double v = valor ? replies::number(*valor).value_or(0) : 0;
      if (empiezaCon(m.concepto, "Pago")) {
        saldo -= v;
      } else if (empiezaCon(m.concepto, "Cier")) {
        saldo += v;
      }
      m.saldo = montos::dineroDeNumero(saldo);
    }
    out.movimientos.push_back(std::move(m));
  }
  return out;
}

void v_aportes::opened(const std::string& opener) {
  ocupado(true);
  esperando_ = true;
  // Reopening from this screen itself leaves the stored previous screen alone; otherwise the page
  // would become its own back target.
  if (opener != "v_aportes") app.properties->Pantalla_Anterior(opener);
  // Opened from a notification or the menu, the log-in screen or the menu may still be showing.
  app.login->Destroy();
  app.pantalla("menu").Destroy();
}

void v_aportes::build(engine::Group& g) {
  // A rebuilt page starts with both panels closed and no table or bar; those two exist only once a
  // reply has been shown.
  abierto_ = Panel::Ninguno;
  movimientos_.clear();
  list_.reset();
  bar_.reset();
  products::fondo(g);
  products::flecha(app, g, [this] { return volver(); });
  products::imagen(g, "aportes_tittle.png", kCentreX, products::kTituloY);

  auto saldosBoton = products::imagen(g, "saldos.png", kCentreX, kSaldosY);
  if (saldosBoton) {
    saldosBoton->addTap("EventoSaldos", [this](const engine::TapEvent&) {
      if (!enabled()) return false;
      EventoSaldos();
      return true;
    });
  }
  trianguloSaldos_ = products::imagen(g, "Triangulo_i.png", kCentreX + 205, kSaldosY);
  botonMov_ = products::imagen(g, "ultimos_movimientos.png", kCentreX, kMovimientosY);
  if (botonMov_) {
    botonMov_->addTap("EventoMovimientos", [this](const engine::TapEvent&) {
      if (!enabled()) return false;
      EventoMovimientos();
      return true;
    });
  }
  trianguloMov_ = products::imagen(g, "Triangulo_i.png", kCentreX + 205, kMovimientosY);

  // The balance panel, from the line the list kept.
  const auto& linea = app.aportes->returnRadicado();
  // With no chosen line an empty one stands in, so the panel can still be drawn: both amounts show
  // "$0".
  const LineaAporte l = linea.value_or(LineaAporte{});
  const bool hay = linea.has_value();
  saldos_ = engine::newGroup(&g);
  // Hidden and fully transparent is the state abrirPanel() starts from when it fades a panel up to
  // alpha 1.
  saldos_->isVisible = false;
  saldos_->alpha = 0;
  products::imagen(*saldos_, "aportes-sociales.png", kCentreX, kSaldosY + 65);
  const std::string cuota = hay && l.conValor ? "$" + l.V_PAGO : "$0";
  const std::string acumulado = hay && l.conAcumulado ? "$" + l.V_ACOMULADO : "$0";
  const std::pair<const char*, std::string> filas[] = {
      {"Valor cuota", cuota}, {"Acumulado", acumulado}, {"Próximo pago", l.FECHA}, {"Valor a pagar", cuota}};
  // The rows stand at y 415, 455, 495 and 535, with a rule 20 below each of the first three.
  for (int i = 0; i < 4; ++i) {
    const float y = kSaldosY + 115 + 40.0f * static_cast<float>(i);
    products::texto(*saldos_, filas[i].first, kCentreX - 210, y, "Ubuntu-R", 25, engine::colors::white,
                    engine::TextAlign::Left);
    products::texto(*saldos_, filas[i].second, kCentreX + 210, y, "Ubuntu-R", 25, engine::colors::white,
                    engine::TextAlign::Right);
    if (i < 3) {
      auto line = engine::newLine(saldos_.get(), kCentreX - 215, y + 20, kCentreX + 215, y + 20);
      line->color = engine::colors::white;
      line->strokeWidth = 1;
    }
  }

  // The movements panel: empty until the reply has come.
  panelMov_ = engine::newGroup(&g);
  panelMov_->isVisible = false;
  panelMov_->alpha = 0;
  products::texto(*panelMov_, "Recuerda que tus pagos se verán reflejados", kCentreX,
                  kListaArriba + kAltoLista + 20, "Ubuntu-L", 16, engine::colors::white);
  products::texto(*panelMov_, "3 días hábiles después de realizados.", kCentreX,
                  kListaArriba + kAltoLista + 40, "Ubuntu-L", 16, engine::colors::white);

  if (!hay) {
    engine::log("v_aportes: no contribution line was chosen");
    // No request goes out without a line, so no reply would end the busy state; it ends here.
    esperando_ = false;
    ocupado(false);
    return;
  }
  enviar(app.properties->servidor() + "Estado_cuentaII.php", {{"num_producto", l.NUMERO}, {"producto", "2"}},
         [this](const engine::NetworkEvent& ev) { respuesta(ev); });
}

void v_aportes::respuesta(const engine::NetworkEvent& ev) {
  // Cleared first, so a later Destroy() does not end a busy state that is no longer this
  // request's.
  esperando_ = false;
  // No movements (an empty reply): the panel keeps its empty list.
  mostrarRespuesta(ev, "the movements", [this](const std::string& reply) {
    LecturaMovimientos lectura = leerMovimientos(reply);
    // The table is made before leida is returned, so a reply without records still puts an empty
    // list in the panel.
    llenarMovimientos(std::move(lectura.movimientos));
    return lectura.leida;
  });
}

void v_aportes::llenarMovimientos(std::vector<MovimientoAporte> movimientos) {
  // Stored before any row is inserted, because the row renderer looks its movement up here by
  // index.
  movimientos_ = std::move(movimientos);
  if (!panelMov_) return;
  engine::TableViewOptions o;
  o.x = kCentreX;
  o.y = kListaArriba + kAltoLista / 2;
  o.width = kAnchoLista;
  o.height = kAltoLista;
  o.onRowRender = [this](engine::TableRow& row) {
    // Row indexes count from 1 and the vector from 0, so row 1 shows movimientos_[0]. Index 0 and
    // rows past the end draw nothing.
    if (row.index == 0 || row.index > movimientos_.size()) return;
    const MovimientoAporte& m = movimientos_[row.index - 1];
    const auto white = engine::colors::white;
    const auto left = engine::TextAlign::Left;
    products::texto(row, m.fecha, 8, 28, "Ubuntu-R", 19, white, left);
    products::texto(row, m.concepto, 125, 28, "Ubuntu-R", 19, white, left);
    products::texto(row, m.valor, 125, 54, "Ubuntu-R", 19, white, left);
    products::texto(row, "Acumulado", 320, 28, "Ubuntu-R", 19, white, left);
    products::texto(row, m.saldo, 320, 54, "Ubuntu-R", 19, white, left);
  };
  list_ = engine::newTableView(panelMov_.get(), o);
  list_->name = "lista_movimientos";
  for (std::size_t i = 0; i < movimientos_.size(); ++i) list_->insertRow(kFila, engine::colors::transparent);
  const std::size_t j = movimientos_.size();
  if (j > kVisibles) {
    // The list offset at which the last row meets the bottom edge. Five rows give 350 - 5 * 80 =
    // -50, passed on as the positive range 50. Four rows take 320 and fit in the 350, which is why
    // the bar needs more than kVisibles rows.
    const float fin = kAltoLista - kFila * static_cast<float>(j);
    bar_ = products::barra(*panelMov_, list_, xBarra(app, kCentreX + kAnchoLista / 2 + 20), kListaArriba,
                           kPistaBarra, kPulgar, -fin);
    // The listener holds the bar weakly, so the list does not keep it alive; once the bar is gone,
    // scroll events do nothing here.
    std::weak_ptr<Scroll_Bar> weak = bar_;
    list_->setListener([weak](const engine::ScrollEvent& ev) {
      if (auto bar = weak.lock()) bar->listListener(ev);
    });
  }
}

// Turns the triangle at once but shows the panel only after kEspera, leaving a panel that is
// closing time to fade. Either argument may be null and is then skipped.
void v_aportes::abrirPanel(const engine::GroupPtr& panel, const std::shared_ptr<engine::Image>& triangulo) {
  auto& rt = app.engine.runtime();
  if (triangulo) {
    engine::TransitionParams t;
    t.time = kGiro;
    t.rotation = 180;
    rt.transition(triangulo, t);
  }
  if (!panel) return;
  // Stops a fade still running on this panel, which would otherwise work against the new one.
  rt.cancelTransitionsOf(panel.get());
  // The page may be torn down during the wait, so the timer must not keep the panel alive or
  // assume it still exists.
  std::weak_ptr<engine::Group> weak = panel;
  later(kEspera, [this, weak] {
    auto p = weak.lock();
    if (!p) return;
    p->isVisible = true;
    engine::TransitionParams t;
    t.time = kFundido;
    t.alpha = 1;
    app.engine.runtime().transition(p, t);
  });
}

void v_aportes::cerrarPanel(const engine::GroupPtr& panel, const std::shared_ptr<engine::Image>& triangulo) {
  auto& rt = app.engine.runtime();
  if (triangulo) {
    engine::TransitionParams t;
    t.time = kGiro;
    t.rotation = 0;
    rt.transition(triangulo, t);
  }
  if (!panel) return;
  rt.cancelTransitionsOf(panel.get());
  std::weak_ptr<engine::Group> weak = panel;
  engine::TransitionParams t;
  t.time = kFundido;
  t.alpha = 0;
  // The panel is hidden only when the fade ends; hiding it at the start would make it vanish at
  // once.
  t.onComplete = [weak] {
    if (auto p = weak.lock()) p->isVisible = false;
  };
  rt.transition(panel, t);
}

void v_aportes::moverBotonMovimientos(float y) {
  auto& rt = app.engine.runtime();
  // The button and its triangle are separate objects, so both get the same target y to stay
  // together.
  for (const auto& obj : {botonMov_, trianguloMov_}) {
    if (!obj) continue;
    engine::TransitionParams t;
    t.time = kDeslizar;
    t.y = y;
    rt.transition(obj, t);
  }
}

// Opening the balance first sends the movements button down, since the panel's picture at y 365
// and its rows to 535 cover the place where that button rests. abierto_ changes at once, not when
// the animations end, so a quick second tap already sees the new state.
void v_aportes::EventoSaldos() {
  if (abierto_ != Panel::Saldos) {
    moverBotonMovimientos(kMovimientosAbajo);
    if (abierto_ == Panel::Movimientos) cerrarPanel(panelMov_, trianguloMov_);
    abrirPanel(saldos_, trianguloSaldos_);
    abierto_ = Panel::Saldos;
  } else {
    moverBotonMovimientos(kMovimientosY);
    cerrarPanel(saldos_, trianguloSaldos_);
    abierto_ = Panel::Ninguno;
  }
}

void v_aportes::EventoMovimientos() {
  if (abierto_ != Panel::Movimientos) {
    // The movements list starts at y 420, just under the button's resting place. The button has to
    // come back up only when the balance panel had pushed it down.
    if (abierto_ == Panel::Saldos) {
      moverBotonMovimientos(kMovimientosY);
      cerrarPanel(saldos_, trianguloSaldos_);
    }
    abrirPanel(panelMov_, trianguloMov_);
    abierto_ = Panel::Movimientos;
  } else {
    cerrarPanel(panelMov_, trianguloMov_);
    abierto_ = Panel::Ninguno;
  }
}

void v_aportes::Destroy() {
  ScreenBase::Destroy();
  // Only a request still unanswered has a busy state to end.
  if (esperando_) ocupado(false);
  esperando_ = false;
}

// False while the screen is disabled tells the arrow's tap listener that nothing was done.
// Otherwise the current page is taken down before the contribution list is opened again.
bool v_aportes::volver() {
  if (!enabled()) return false;
  app.properties->Destroy();
  app.aportes->main();
  return true;
}

}  // namespace velmora
