/*
 * Shows the approved, used and available amounts of the chosen line and leads on to mis_cupos_3.
 * For type 1 the figures come from a search sent here, and input stays blocked from main() until
 * respuesta() arrives; for the other types they are taken from the line that mis_cupos_1 already
 * holds. Both paths fill the same three labels and leave saldo_ and linea_ set, and usar() decides
 * from saldo_ and usable_ whether the member may go on.
 */
#include "quotas/mis_cupos_2.hpp"

#include <algorithm>
#include <vector>

#include "Controlador/webservices.hpp"
#include "base/App.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "engine/engine.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion_var.hpp"
#include "quotas/mis_cupos.hpp"
#include "quotas/mis_cupos_1.hpp"
#include "quotas/mis_cupos_3.hpp"

namespace velmora {

namespace {
constexpr float kFilas[] = {460, 560, 660};
}  // namespace

void mis_cupos_2::main() {
  PasoCupos::main();
  if (!group()) return;
  if (tipo() == 1) {
    // respuesta() undoes this with Add(). The other types have their figures by the time build()
    // ends, so main() only has to lift the busy state that build() switched on.
    Remove();  // until the search answers
  } else {
    ocupado(false);
  }
}

void mis_cupos_2::caberEnPantalla(const std::vector<engine::ObjectPtr>& filas) {
  // The rows' fixed places are drawn for the phone's width: on a narrower screen (an iPhone) the
  // rows shrink about the centre until labels and boxes lie within the visible area.
  float izq = kCentreX, der = kCentreX;
  // Finds how far the rows reach on either side of the centre. Null entries are skipped, as a
  // missing picture leaves one in the list.
  for (const auto& o : filas) {
    if (!o) continue;
    const engine::Bounds b = o->contentBounds();
    izq = std::min(izq, b.xMin);
    der = std::max(der, b.xMax);
  }
  const auto& m = app.engine.metrics();
  const float margen = 10;
  const float libre = m.visibleWidth() / 2 - margen;
  const float mitad = std::max(kCentreX - izq, der - kCentreX);
  if (mitad <= libre) return;
  // One factor serves all rows so that they stay aligned. With 310 free on each side and a reach
  // of 400, it is 0.775, and an object 180 from the centre moves to 139.5. Rows that already fit
  // are left alone, never enlarged.
  const float k = libre / mitad;
  for (const auto& o : filas) {
    if (!o) continue;
    o->x = kCentreX + (o->x - kCentreX) * k;
    if (o->kind() == engine::ObjectKind::Text) {
      auto& t = static_cast<engine::Text&>(*o);
      t.setFont(t.font(), t.fontSize() * k);
    } else {
      o->scale(k, k);
    }
  }
}

void mis_cupos_2::build(engine::Group& g) {
  ocupado(true);
  // An earlier opening may have ended without lines and cleared this, so each opening starts
  // usable again.
  usable_ = true;
  quotas::fondo(g);
  flecha(g, [this] {
    app.properties->Destroy();
    app.mis_cupos_1->main();
  });
  usar_ = boton(g, "ultilizar_cupo.png", "", 800, 0, [this] { usar(); });
  static constexpr const char* kRotulos[] = {"Cupo aprobado", "Cupo utilizado", "Cupo disponible"};
  std::vector<engine::ObjectPtr> filas;
  for (int i = 0; i < 3; ++i) {
    filas.push_back(quotas::rotulo(g, kRotulos[i], 220, kFilas[i], "Ubuntu-R", 30, engine::colors::white));
    filas.push_back(quotas::imagen(g, "mis_cupos_.png", 540, kFilas[i]));
    figuras_[i] = quotas::rotulo(g, "$00000", 540, kFilas[i], "Ubuntu-R", 30, engine::colors::black);
    filas.push_back(figuras_[i]);
  }
  caberEnPantalla(filas);
  const int t = tipo();
  const std::string elegida = app.mis_cupos_1->returnProducto();
  if (t == 1) {
    quotas::rotulo(g, elegida, kCentreX, 250, "Ubuntu-B", 64, engine::colors::white);
    buscarCupos([this](const std::vector<quotas::Linea>& l) { respuesta(l); });
    return;
  }
  if (t == 2) {
    quotas::rotulo(g, "Consumo", kCentreX, 230, "Ubuntu-B", 64, engine::colors::white);
  } else {
    quotas::rotulo(g, "Bienes y", kCentreX, 200, "Ubuntu-B", 60, engine::colors::white);
    quotas::rotulo(g, "servicios", kCentreX, 260, "Ubuntu-B", 60, engine::colors::white);
  }
  quotas::rotulo(g, elegida, kCentreX, 320, "Ubuntu-B", 20, quotas::kMorado);
  const nlohmann::json r = app.mis_cupos_1->return_cupos();
  // A missing or unreadable amount counts as 0. The used figure is derived: 1500000 approved with
  // 400000 available shows "$1.500.000", "$1.100.000" and "$400.000".
  const double monto = quotas::numero(r.value("monto", nlohmann::json())).value_or(0);
  const double saldo = quotas::numero(r.value("saldo", nlohmann::json())).value_or(0);
  cifras(quotas::montoPunto(quotas::textoNumero(monto)),
         quotas::montoPunto(quotas::textoNumero(monto - saldo)),
         quotas::montoPunto(quotas::textoNumero(saldo)));
  linea_ = quotas::texto(r, "linea");
  saldo_ = saldo;
}

void mis_cupos_2::cifras(const std::string& aprobado, const std::string& utilizado,
                         const std::string& disponible) {
  // The order must match kRotulos, since the index picks the label's row.
  const std::string* t[] = {&aprobado, &utilizado, &disponible};
  for (int i = 0; i < 3; ++i)
    if (figuras_[i]) figuras_[i]->setText(*t[i]);
}

void mis_cupos_2::respuesta(const std::vector<quotas::Linea>& lineas) {
  // Input is given back for either outcome, so that the back arrow works even when there is no
  // quota.
  Add();
  if (lineas.empty()) {
    cifras("$0", "$0", "$0");
    saldo_ = 0;
    usable_ = false;
    if (usar_) usar_->isVisible = false;
    return;
  }
  // The search was made for one chosen line, and only the first entry of the reply is used.
  const auto& l = lineas.front();
  const double monto = quotas::numero(l.monto).value_or(0);
  const double saldo = quotas::numero(l.saldo).value_or(0);
  auto coma = [](double v) { return "$" + properties::comma_value(quotas::textoNumero(v)); };
  cifras(coma(monto), coma(monto - saldo), coma(saldo));
  saldo_ = saldo;
  // texto() reads a field of a record, so the bare value is wrapped in a one-field object to get
  // the same conversion as on the other path.
  linea_ = quotas::texto(nlohmann::json{{"l", l.linea}}, "l");
}

void mis_cupos_2::usar() {
  if (!usable_) return;
  // For types other than 1 a zero balance brings up the notice and keeps the step open. Type 1 is
  // held back only by usable_, which an empty search reply clears.
  if (tipo() != 1 && saldo_ == 0) {
    Addline();
    Remove();
    app.navegacion_var->Remove_MC_2();
    app.Notificaciones->NoCuentasConCupo();
    return;
  }
  Destroy();
  app.mis_cupos_3->main();
}

}  // namespace velmora
