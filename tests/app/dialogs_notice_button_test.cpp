// Every notice of the catalogue at every place its callers put its button: the accept button is
// never covered by anything the notice draws after it, and stays on the content area.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "base/App.hpp"
#include "engine/engine.hpp"
#include "marco/Notificaciones.hpp"

namespace {

using velmora::Notificaciones;

// Pairs a label with a callable that shows one notice. The label becomes the first half of a
// generated test name, so it must be unique in the table and consist of letters, digits and
// underscores, or googletest refuses the suite.
struct Notice {
  const char* name;
  std::function<void(Notificaciones&, float x, float y)> show;  // x, y: where the caller wants the button
};

// googletest finds this overload by argument-dependent lookup, also for a Notice inside the
// parameter tuple, and prints the label in failure output instead of a dump of the struct's bytes.
void PrintTo(const Notice& n, std::ostream* os) { *os << n.name; }

// Lambdas that ignore x and y still run once per caller height. They repeat the same layout there,
// which costs a little time but lets both kinds of notice share one table and one test.
const Notice kNotices[] = {
    {"Ingreso_Primera_Vez", [](Notificaciones& n, float x, float y) { n.Ingreso_Primera_Vez(x, y); }},
    {"Ingreso_Primera_Vez1",
     [](Notificaciones& n, float x, float y) {
       n.Ingreso_Primera_Vez1(x, y, "Correo enviado a a***@example.com");
     }},
    {"No_Existe_Usuario", [](Notificaciones& n, float x, float y) { n.No_Existe_Usuario(x, y); }},
    {"No_Existe_UsuarioR", [](Notificaciones& n, float x, float y) { n.No_Existe_UsuarioR(x, y); }},
    {"Ingrese_Usuario", [](Notificaciones& n, float x, float y) { n.Ingrese_Usuario(x, y); }},
    {"Clave_Errada", [](Notificaciones& n, float x, float y) { n.Clave_Errada(x, y); }},
    {"Clave_Errada_c", [](Notificaciones& n, float x, float y) { n.Clave_Errada_c(x, y); }},
    {"Clave_no_Ingresada", [](Notificaciones& n, float x, float y) { n.Clave_no_Ingresada(x, y); }},
    {"Espacios_Vacios_pass", [](Notificaciones& n, float x, float y) { n.Espacios_Vacios_pass(x, y); }},
    {"Select_Send", [](Notificaciones& n, float x, float y) { n.Select_Send(x, y); }},
    {"No_considen", [](Notificaciones& n, float x, float y) { n.No_considen(x, y); }},
    {"Pass_invalida", [](Notificaciones& n, float x, float y) { n.Pass_invalida(x, y); }},
    {"Clave_Actualizada", [](Notificaciones& n, float x, float y) { n.Clave_Actualizada(x, y); }},
    {"Terminos", [](Notificaciones& n, float x, float y) { n.Terminos(x, y); }},
    {"No_hay_internet", [](Notificaciones& n, float x, float y) { n.No_hay_internet(x, y); }},
    {"No_hay_internet_1", [](Notificaciones& n, float x, float y) { n.No_hay_internet_1(x, y); }},
    {"No_Existe_Aplicativo",
     [](Notificaciones& n, float x, float y) { n.No_Existe_Aplicativo(x, y, "ahorros"); }},
    // The notices that place their button themselves.
    {"DatosActualizados", [](Notificaciones& n, float, float) { n.DatosActualizados(); }},
    {"completado", [](Notificaciones& n, float, float) { n.completado(); }},
    {"completarPreguntas", [](Notificaciones& n, float, float) { n.completarPreguntas(); }},
    {"SeleccionN", [](Notificaciones& n, float, float) { n.SeleccionN(); }},
    {"SeleccionP", [](Notificaciones& n, float, float) { n.SeleccionP(); }},
    {"SeleccionaUnYear", [](Notificaciones& n, float, float) { n.SeleccionaUnYear(); }},
    {"FueEnviadoCorreo", [](Notificaciones& n, float, float) { n.FueEnviadoCorreo(); }},
    {"NoCuentasConCupo", [](Notificaciones& n, float, float) { n.NoCuentasConCupo(); }},
    {"cupoGrande", [](Notificaciones& n, float, float) { n.cupoGrande(); }},
    {"completar_cupos", [](Notificaciones& n, float, float) { n.completar_cupos(); }},
    {"CodigoNo", [](Notificaciones& n, float, float) { n.CodigoNo(); }},
    {"SinCuentaBancaria", [](Notificaciones& n, float, float) { n.SinCuentaBancaria(); }},
    {"TransRegis", [](Notificaciones& n, float, float) { n.TransRegis(); }},
    {"TransNORegis", [](Notificaciones& n, float, float) { n.TransNORegis(); }},
    {"Mns_Notificacion",
     [](Notificaciones& n, float, float) { n.Mns_Notificacion("No fue posible completar."); }},
};

// The heights the callers give: the password form's send button, the log-in form's, the notice
// row under the panel, and the savings screens' own.
constexpr float kCallerYs[] = {532, 640, 700, 712, 740};

// Strict comparisons make this an area test: boxes that merely touch do not overlap. With a
// spanning y 0..10 and b spanning y 10..20, b.yMin < a.yMax reads 10 < 10 and the result is false.
bool overlap(const engine::Bounds& a, const engine::Bounds& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

// app_ is built from engine_, so engine_ has to stay declared first: members are constructed in
// declaration order and destroyed in reverse.
class NoticeButton : public ::testing::TestWithParam<std::tuple<Notice, float>> {
 protected:
  NoticeButton() : engine_(engine::EngineConfig{}), app_(engine_) {}
  engine::Engine engine_;
  velmora::App app_;
};

// Shows the notice, then walks the group's children in drawing order. A later child is painted
// over an earlier one, so the button is compared just with the members that follow it. A panel
// added before the button would go unnoticed here even if their boxes met.
TEST_P(NoticeButton, IsNeverCoveredByThePanelOrItsText) {
  const auto& [notice, y] = GetParam();
  notice.show(*app_.Notificaciones, 384, y);
  const auto group = app_.Notificaciones->group();
  ASSERT_TRUE(group);
  const auto& members = group->children();
  bool found = false;
  for (std::size_t i = 0; i < members.size(); ++i) {
    // The cast gives null for members that are not images, such as text lines. The file is
    // compared with its full "Images/" path, so renaming the asset makes the found check below
    // fail.
    auto* button = dynamic_cast<engine::Image*>(members[i].get());
    if (!button || button->file != "Images/aceptar.png") continue;
    found = true;
    const engine::Bounds b = button->contentBounds();
    EXPECT_GE(b.yMin, 0);
    EXPECT_LE(b.yMax, engine::DisplayMetrics::kContentHeight);
    for (std::size_t j = i + 1; j < members.size(); ++j) {
      if (!members[j]->isVisible) continue;
      EXPECT_FALSE(overlap(b, members[j]->contentBounds()))
          << "member " << j << " drawn over the button (button " << b.yMin << ".." << b.yMax << ", member "
          << members[j]->contentBounds().yMin << ".." << members[j]->contentBounds().yMax << ")";
    }
  }
  // Without this check a notice that has no matching button would pass, since the loop would have
  // compared nothing.
  EXPECT_TRUE(found) << "no accept button";
}

// Combine builds the full product: 32 notices at 5 heights give 160 cases.
INSTANTIATE_TEST_SUITE_P(Catalogue, NoticeButton,
                         ::testing::Combine(::testing::ValuesIn(kNotices), ::testing::ValuesIn(kCallerYs)),
                         [](const auto& info) {
                           // The height is cut to an integer because a dot is not allowed in a
                           // test name: Terminos at 532 becomes "Terminos_at_532". Two heights
                           // with the same whole part would collide.
                           return std::string(std::get<0>(info.param).name) + "_at_" +
                                  std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

}  // namespace
