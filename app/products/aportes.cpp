#include "products/aportes.hpp"

#include "base/App.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "products/json_ligero.hpp"
#include "products/montos.hpp"
#include "products/pantalla.hpp"
#include "products/v_aportes.hpp"
#include "base/Scroll_Bar.hpp"
#include "marco/navegacion.hpp"
#include "base/properties.hpp"

namespace velmora {

namespace {

constexpr const char* kResultado = "WC_CONSULTAR_ESTADOCUENTAISERVICEResult";
constexpr float kAncho = 400, kAlto = 600, kFila = 80;
// More lines than this and the list scrolls, with the scroll bar beside it.
constexpr std::size_t kVisibles = 7;
constexpr float kPistaBarra = 550, kPulgar = 505;

}  // namespace

LecturaLineas aportes::leerLineas(std::string_view reply) {
  LecturaLineas out;
  const auto estado = json_ligero::leerEstado(reply, "<datoDTO>", kResultado, "datoDTO");
  out.leida = estado.leido;
  out.lineas.reserve(estado.registros.size());
  for (const auto& r : estado.registros) {
    LineaAporte l;
    l.RADICADO = r.campo("Linea");
    l.FECHA = pantalla::primeros(r.campo("Fechapago"), 10);
    const auto pago = r.valor("Valorpago");
    const auto acumulado = r.valor("Acumulado");
    l.conValor = pago.has_value();
    l.conAcumulado = acumulado.has_value();
    l.V_PAGO = montos::agrupar(pago.value_or(""));
    l.V_ACOMULADO = montos::agrupar(acumulado.value_or(""));
    l.NUMERO = r.campo("Numapo");
    out.lineas.push_back(std::move(l));
  }
  return out;
}

void aportes::opened(const std::string& opener) {
  app.properties->Pantalla_Anterior(
      pantalla::destinoAtras(opener, {"aportes", "v_aportes", "pago_productos"}, fueraRecordado_));
}

void aportes::build(engine::Group& g) {
  lineas_.clear();
  list_.reset();
  bar_.reset();
  pantalla::fondo(g);
  pantalla::imagen(g, "aportes_tittle.png", pantalla::kCentroX, pantalla::kTituloY);
  pantalla::flecha(app, g, [this] { return volver(); });
}

void aportes::main() {
  ScreenBase::main();
  if (!enabled()) return;  // the no-connection screen
  // Rows, back arrow and bottom bar wait for the lines; the top bar is the way out meanwhile.
  Remove();
  const nlohmann::json perfil = pantalla::primero(app.fileSqlite->Ver_Datos_Login());
  ocupado(true);
  esperando_ = true;
  enviar(app.properties->servidor() + "Estado_cuenta.php",
         {{"id", pantalla::campo(perfil, "IDENTIFICACION")},
          {"tipo_id", pantalla::campo(perfil, "TIPO_ID")},
          {"producto", "2"}},
         [this](const engine::NetworkEvent& ev) { respuesta(ev); });
}

void aportes::respuesta(const engine::NetworkEvent& ev) {
  esperando_ = false;
  if (respuestaFallida(ev)) {
    engine::log("aportes: the contribution lines request failed");
    fallo();
    return;
  }
  if (ev.response.empty()) {
    // The core system had nothing to say: the bars' menu and log-out stay the ways out.
    ocupado(false);
    return;
  }
  LecturaLineas lectura = leerLineas(ev.response);
  mostrar(std::move(lectura.lineas));
  if (!lectura.leida) {
    engine::log("aportes: the contribution lines reply is no statement reply");
    fallo();
    return;
  }
  ocupado(false);
  Add();
}

void aportes::mostrar(std::vector<LineaAporte> lineas) {
  lineas_ = std::move(lineas);
  if (!group()) return;
  engine::Group& g = *group();
  engine::TableViewOptions o;
  o.x = pantalla::kCentroX;
  o.y = pantalla::kListaArriba + kAlto / 2;
  o.width = kAncho;
  o.height = kAlto;
  o.isLocked = true;
  o.onRowRender = [this](engine::TableRow& row) {
    if (row.index == 0 || row.index > lineas_.size()) return;
    pantalla::imagen(row, "boton_productos1.png", kAncho / 2, kFila / 2);
    pantalla::texto(row, lineas_[row.index - 1].RADICADO, kAncho / 2, kFila / 2, "Ubuntu-B", 24,
                    engine::colors::white);
  };
  o.onRowTouch = [this](const engine::RowEvent& ev) { return tocarFila(ev); };
  list_ = engine::newTableView(&g, o);
  list_->name = "lista_aportes";
  for (std::size_t i = 0; i < lineas_.size(); ++i) list_->insertRow(kFila, engine::colors::transparent);
  const std::size_t n = lineas_.size();
  if (n > kVisibles) {
    // The list's offset at its end, as the bar's map knows it.
    const float fin = -31.0f - kFila * static_cast<float>(n - 8);
    bar_ = pantalla::barra(g, list_, pantalla::kCentroX + kAncho / 2 + 20, pantalla::kListaArriba,
                           kPistaBarra, kPulgar, -fin);
    std::weak_ptr<Scroll_Bar> weak = bar_;
    list_->setListener([weak](const engine::ScrollEvent& ev) {
      if (auto bar = weak.lock()) bar->listListener(ev);
    });
  }
}

bool aportes::tocarFila(const engine::RowEvent& ev) {
  if (ev.phase != engine::RowEvent::Phase::Press || !enabled()) return false;
  if (ev.index == 0 || ev.index > lineas_.size()) return false;
  elegida_ = lineas_[ev.index - 1];
  app.properties->Destroy();
  app.v_aportes->main();
  return true;
}

bool aportes::volver() {
  if (!enabled()) return false;
  app.properties->Destroy();
  app.properties->cargarPantalla(app.properties->ReturnPantalla());
  return true;
}

void aportes::Destroy() {
  ScreenBase::Destroy();
  if (esperando_) ocupado(false);
  esperando_ = false;
}

void aportes::Remove() {
  ScreenBase::Remove();
  if (list_) list_->setIsLocked(true);
  if (bar_) bar_->bloquear(true);
}

void aportes::enable() {
  const bool scrolls = lineas_.size() > kVisibles;
  if (list_) list_->setIsLocked(!scrolls);
  if (bar_) bar_->bloquear(!scrolls);
}

}  // namespace velmora
