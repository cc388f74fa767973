/*
 * Turns the stored credit rows into a touchable list and opens the detail screen for the touched
 * one. build runs the rows through elegir, which decides what is shown, in what order and where
 * the separator falls, and keeps the result in vista_. The row renderer and the touch handler both
 * read vista_ by the index stored in a row's params. A touch leaves the credit's store position in
 * elegido_ before the next screen opens.
 */
#include "products/creditos.hpp"

#include "Vista/Librerias/texto.hpp"
#include "base/App.hpp"
#include "base/Scroll_Bar.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "datos/replies.hpp"
#include "engine/engine.hpp"
#include "engine/util.hpp"
#include "products/montos.hpp"
#include "products/pantalla.hpp"
#include "products/v_creditos.hpp"

namespace velmora {

namespace {

constexpr float kFilaSeparador = 150;
// Room left and right of a name within its row.
constexpr float kMargenNombre = 40;
constexpr const char* kSeparadorId = "separador";

// A numeric column of a credit row: the store gives numbers back, or text that did not read as one.
int entero(const nlohmann::json& row, const char* key) {
  const auto text = montos::valor(row, key);
  // A missing or unreadable value becomes -1, which matches neither an own credit (0) nor an
  // active state (1).
  if (!text) return -1;
  const auto n = replies::number(*text);
  return n ? static_cast<int>(*n) : -1;
}

}  // namespace

VistaCreditos creditos::elegir(const nlohmann::json& rows) {
  VistaCreditos v;
  if (!rows.is_array()) {
    v.soloCodeudor = true;
    return v;
  }
  long long suma = 0;
  for (const auto& row : rows) {
    const int codeudor = entero(row, "CODEUDOR");
    v.hayQor = v.hayQor || codeudor == 2;
    suma += codeudor;
  }
  // With values 0 and 1, the sum equals the row count only when every row is 1: 1,1,1 gives 3 of
  // 3, but 0,1,1 gives 2. An empty array also passes, as 0 equals 0.
  v.soloCodeudor = !v.hayQor && suma == static_cast<long long>(rows.size());
  std::size_t pos = 0;
  for (const auto& row : rows) {
    // Counted before the filter, so SELECCION stays a position in the unfiltered list: with ESTADO
    // 1, 0, 1 the entries kept carry 1 and 3.
    ++pos;
    const int codeudor = entero(row, "CODEUDOR");
    if (!v.soloCodeudor && entero(row, "ESTADO") != 1) continue;
    v.entradas.push_back({engine::jsonField(row, "NOMBRE"), codeudor, pos});
    if (v.soloCodeudor || codeudor == 0) ++v.propias;
  }
  if (v.soloCodeudor) v.propias = v.entradas.size();
  v.separador = !v.soloCodeudor && v.propias < v.entradas.size();
  return v;
}

void creditos::build(engine::Group& g) {
  vista_ = elegir(app.fileSqlite->Ver_Datos_Creditos());
  products::fondo(g);
  products::imagen(g, vista_.soloCodeudor ? "creditos_acodeudados.png" : "creditos_text.png", kCentreX,
                   products::kTituloY);
  products::flecha(app, g, [this] { return volver(); });

  const float unidad = static_cast<float>(app.fontsize);
  engine::TableViewOptions o = opcionesLista();
  o.onRowRender = [this, unidad](engine::TableRow& row) {
    // Must come before std::stoul, which throws on text that is not a number.
    if (row.params == kSeparadorId) {
      if (vista_.hayQor) {
        if (auto t = products::texto(row, "Créditos QOR", kAncho / 2, kFilaSeparador / 2, "Ubuntu-B",
                                     0.8f * unidad, engine::colors::white))
          texto::ajustarAncho(*t, kAncho - kMargenNombre);
      } else {
        products::imagen(row, "creditos_acodeudados.png", kAncho / 2, kFilaSeparador / 2);
      }
      return;
    }
    const std::size_t i = std::stoul(row.params);
    if (i >= vista_.entradas.size()) return;
    products::imagen(row, "boton_productos1.png", kAncho / 2, kFila / 2);
    // The size follows the screen's width; the row's does not.
    if (auto t = products::texto(row, vista_.entradas[i].NOMBRE, kAncho / 2, kFila / 2, "Ubuntu-B",
                                 0.5f * unidad, engine::colors::white))
      texto::ajustarAncho(*t, kAncho - kMargenNombre);
  };
  o.onRowTouch = [this](const engine::RowEvent& ev) { return tocarFila(ev); };
  list_ = engine::newTableView(&g, o);
  list_->name = "lista_creditos";
  for (std::size_t i = 0; i < vista_.entradas.size(); ++i) {
    // The split is a plain index, so it relies on own credits preceding the others in the rows.
    if (vista_.separador && i == vista_.propias) {
      list_->insertRow(kFilaSeparador, engine::colors::transparent, kSeparadorId);
    }
    // Params hold the index into entradas, not the row number, so the separator does not shift it.
    list_->insertRow(kFila, engine::colors::transparent, std::to_string(i));
  }
  ponerBarra(g);
  enable();
}

bool creditos::tocarFila(const engine::RowEvent& ev) {
  if (!pulsada(ev) || !ev.row) return false;
  // The separator consumes the touch without opening anything.
  if (ev.row->params == kSeparadorId) return true;
  const std::size_t i = std::stoul(ev.row->params);
  if (i >= vista_.entradas.size()) return false;
  elegido_ = vista_.entradas[i].SELECCION;
  abrir(*app.v_creditos);
  return true;
}

}  // namespace velmora
