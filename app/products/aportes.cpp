/*
 * Fetches the member's contribution lines, lists them and opens the detail of the one touched.
 * main makes the top bar inert and sends the request; respuesta has leerLineas parse the reply,
 * passes the lines to mostrar and makes the bar live again if the reply could be read. The table
 * callbacks find their data by position in lineas_, so list and vector must stay in step.
 */
#include "products/aportes.hpp"

#include "base/App.hpp"
#include "base/Scroll_Bar.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "datos/json_ligero.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"
#include "marco/navegacion.hpp"
#include "products/montos.hpp"
#include "products/pantalla.hpp"
#include "products/v_aportes.hpp"

namespace velmora {

namespace {

constexpr const char* kResultado = "WC_CONSULTAR_ESTADOCUENTAISERVICEResult";

}  // namespace

LecturaLineas aportes::leerLineas(std::string_view reply) {
  LecturaLineas out;
  const auto estado = json_ligero::leerEstado(reply, "<datoDTO>", kResultado, "datoDTO");
  // Kept apart from the number of lines: a reply that was read but holds no records gives true
  // with an empty list.
  out.leida = estado.leido;
  out.lineas.reserve(estado.registros.size());
  for (const auto& r : estado.registros) {
    LineaAporte l;
    l.RADICADO = r.campo("Linea");
    l.FECHA = products::primeros(r.campo("Fechapago"), 10);
    const auto pago = r.valor("Valorpago");
    const auto acumulado = r.valor("Acumulado");
    // Presence is noted here because value_or("") below makes a missing amount look like an empty
    // one.
    l.conValor = pago.has_value();
    l.conAcumulado = acumulado.has_value();
    l.V_PAGO = montos::agrupar(pago.value_or(""));
    l.V_ACOMULADO = montos::agrupar(acumulado.value_or(""));
    l.NUMERO = r.campo("Numapo");
    out.lineas.push_back(std::move(l));
  }
  return out;
}

// Drops the lines and list of the previous opening, so filas() is 0 until the reply comes.
// elegida_ is left alone because the detail reads it.
void aportes::build(engine::Group& g) {
  lineas_.clear();
  list_.reset();
  bar_.reset();
  products::fondo(g);
  products::imagen(g, "aportes_tittle.png", kCentreX, products::kTituloY);
  products::flecha(app, g, [this] { return volver(); });
}

void aportes::main() {
  ScreenBase::main();
  if (!enabled()) return;  // the no-connection screen
  // Rows, back arrow and bottom bar wait for the lines; the top bar is the way out meanwhile.
  Remove();
  const nlohmann::json perfil = engine::firstObject(app.fileSqlite->Ver_Datos_Login());
  ocupado(true);
  // Set before sending, so that Destroy knows a request is pending.
  esperando_ = true;
  enviar(app.properties->servidor() + "Estado_cuenta.php",
         {{"id", engine::jsonField(perfil, "IDENTIFICACION")},
          {"tipo_id", engine::jsonField(perfil, "TIPO_ID")},
          {"producto", "2"}},
         [this](const engine::NetworkEvent& ev) { respuesta(ev); });
}

void aportes::respuesta(const engine::NetworkEvent& ev) {
  esperando_ = false;
  const bool leida = mostrarRespuesta(ev, "the contribution lines", [this](const std::string& reply) {
    LecturaLineas lectura = leerLineas(reply);
    mostrar(std::move(lectura.lineas));
    return lectura.leida;
  });
  if (leida) Add();
}

// The lines are stored first because the row callbacks read them later.
void aportes::mostrar(std::vector<LineaAporte> lineas) {
  lineas_ = std::move(lineas);
  if (!group()) return;
  engine::Group& g = *group();
  engine::TableViewOptions o = opcionesLista();
  o.onRowRender = [this](engine::TableRow& row) {
    // Row indexes start at 1: with three lines, row 1 shows lineas_[0] and row 3 shows lineas_[2],
    // while 0 and 4 draw nothing.
    if (row.index == 0 || row.index > lineas_.size()) return;
    products::imagen(row, "boton_productos1.png", kAncho / 2, kFila / 2);
    products::texto(row, lineas_[row.index - 1].RADICADO, kAncho / 2, kFila / 2, "Ubuntu-B", 24,
                    engine::colors::white);
  };
  o.onRowTouch = [this](const engine::RowEvent& ev) { return tocarFila(ev); };
  list_ = engine::newTableView(&g, o);
  list_->name = "lista_aportes";
  for (std::size_t i = 0; i < lineas_.size(); ++i) list_->insertRow(kFila, engine::colors::transparent);
  ponerBarra(g);
}

bool aportes::tocarFila(const engine::RowEvent& ev) {
  if (!pulsada(ev) || ev.index == 0 || ev.index > lineas_.size()) return false;
  // Copied before the detail opens, since v_aportes reads it through returnRadicado; the copy also
  // survives the clearing of lineas_ in build.
  elegida_ = lineas_[ev.index - 1];
  abrir(*app.v_aportes);
  return true;
}

void aportes::Destroy() {
  ScreenBase::Destroy();
  // Only a pending request of this screen's own switches the indicator off here.
  if (esperando_) ocupado(false);
  esperando_ = false;
}

}  // namespace velmora
