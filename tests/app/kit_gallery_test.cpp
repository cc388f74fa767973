// One of each kit piece on kit screens at the phone, tablet and iPhone profiles: each screen passes
// the layout check (nothing cut, hidden, overlapping or out of reach) and is saved as a picture to
// look at (the harness keeps them under the temporary folder's velmora-shots/). The points screens'
// shared header stands where the kit draws it at every profile.

#include <filesystem>
#include <tuple>

#include "Pantallas/marco_puntos.hpp"
#include "engine/query.hpp"
#include "tests/app/kit_fixture.hpp"

namespace kittest {
namespace {

using velmora::Valor;

// The parameter is the profile name. It picks the KitTest profile and also goes into the picture
// names and failure messages, so the three runs of one test keep separate pictures.
class KitGallery : public KitTest, public ::testing::WithParamInterface<const char*> {
 protected:
  KitGallery() : KitTest(GetParam()) {}

  // The header every kit screen shares.
  engine::GroupPtr header() {
    // The returned group is where a test puts its own pieces. Positions come from the screen edges
    // and the fontsize, so the same code fits the three profiles.
    auto g = kitScreen();
    app->panel->fondo_transparente(g);
    app->icono->LineaCompleta(g);
    const double top = geo().barraSup();
    app->boton->boton_volver(geo().left() + fs(), top + 0.8 * fs(), g, nullptr, "volver");
    app->boton->boton_salir(geo().right() - fs(), top + 0.8 * fs(), g, nullptr, "volver");
    app->icono->logo(geo().centerX(), top + fs(), 0.4 * geo().width(), g);
    return g;
  }
  // Gives the y that lies n fontsizes under the top bar. With the bar at 30 and a fontsize of 20,
  // row(4.3) is 30 + 86 = 116.
  double row(double n) { return geo().barraSup() + n * fs(); }
  // The screen as it stands passes the layout check; the picture is kept to look at.
  void expectLaidOut(const std::string& what) {
    // The finds are joined into one string so that a single failure lists them together. EXPECT
    // lets the run go on, so the picture is still saved when the layout is at fault and can be
    // looked at.
    std::string all;
    for (const auto& f : h.layoutFinds()) all += "\n  " + f;
    EXPECT_TRUE(all.empty()) << what << " at the " << GetParam() << " profile:" << all;
    // The name carries both the screen and the profile, as in kit_buttons_phone.png; an empty
    // result from the harness counts as a failure.
    EXPECT_FALSE(h.shot(std::string("kit_") + what + "_" + GetParam() + ".png").empty());
  }
};

TEST_P(KitGallery, TextsAndButtons) {
  auto g = header();
  const double cx = geo().centerX();
  app->texto->crear("Mis puntos", cx, row(3), 0, 0, "center", 5, "B", "blanco", g);
  app->texto->crear("Puntos disponibles:", geo().left() + fs(), row(4.3), 5 * fs(), 0, "left", 2, "R",
                    "blanco", g);
  // The box and the figure below it take the same centre, so the two must be moved together.
  app->icono->cuadro_blanco(geo().right() - 2 * fs(), row(4.3), g);
  app->texto->crear("1.250", geo().right() - 2 * fs(), row(4.3), 2 * fs(), 0, "center", 3, "B", "morado", g);
  app->boton->boton_morado_largo(cx, row(5.6), g, nullptr, "Estado de cuenta");
  app->boton->boton_amarillo1(cx, row(6.9), g, nullptr, "Catálogo de hogar y tecnología", 7);
  app->boton->boton_amarillo(cx, row(8.1), g, nullptr, "Continuar");
  app->boton->boton_amarillo_largo(cx, row(9.3), g, nullptr, "Aceptar");
  // The pair stands 2.2 fontsizes to either side of the centre, 4.4 between the two centres, on
  // one row.
  app->boton->boton_azul(cx - 2.2 * fs(), row(10.5), g, nullptr, "Si");
  app->boton->boton_morado(cx + 2.2 * fs(), row(10.5), g, nullptr, "No");
  app->icono->LineaCompletaMedia(row(11.4), g);
  // The date goes in with the month first, as the 15 in second place shows. The text is
  // right-aligned, so its x is the right margin and not its centre.
  app->texto->crear("Vence: " + velmora::componente::convertirfecha("03/15/2027"), geo().right() - fs(),
                    row(12), 8 * fs(), 0, "right", 3, "L", "grisOscuro", g);
  expectLaidOut("buttons");
}

TEST_P(KitGallery, ControlsBoxesAndBar) {
  // A downloaded picture, as the catalogue keeps them in the documents folder.
  std::filesystem::copy_file(std::string(VELMORA_RESOURCE_DIR) + "/Images/dinero.png",
                             h.documentsDir() + "/seccionCatalogo7.png");
  auto g = header();
  const double cx = geo().centerX();
  // The first entry is the prompt: its id is false where the real cities have numbers.
  auto options = nlohmann::json::array({{{"nombre", "Selecciona la ciudad"}, {"id", false}},
                                        {{"nombre", "Medellín"}, {"id", 5001}},
                                        {{"nombre", "Bogotá"}, {"id", 11001}},
                                        {{"nombre", "Cali"}, {"id", 76001}}});
  // The picker's row, 3.2, is used again by the tap that opens it at the end of the test; change
  // both or the tap misses.
  app->componente->select(options, row(3.2), Valor::seleccionCombo, g, std::nullopt, nullptr, "sedes");
  app->componente->textField(g, cx, row(4.6), fs(), 0.8 * geo().width(), 2, "", "R", false, "cupoUtilizar",
                             "Valor a utilizar", "money", Valor::iValor, "", nullptr);
  app->componente->selectRatio(g, row(5.5), nullptr, Valor::selecion);
  app->panel->fondo_blancoTam(cx, row(7.2), 0.8 * geo().width(), 0.8 * fs(), g);
  app->texto->crear("Banco: Banco de la Sabana", geo().left() + 0.2 * geo().width(), row(7.2),
                    0.7 * geo().width(), 0, "left", 2, "R", "", g);
  app->panel->fondo_blancoTam(cx, row(8.2), 0.8 * geo().width(), 0.8 * fs(), g);
  app->texto->crear("No. Cuenta: xxxxxx7890", geo().left() + 0.2 * geo().width(), row(8.2),
                    0.7 * geo().width(), 0, "left", 2, "R", "", g);
  const double picX = geo().left() + 2 * fs();
  // Frame and picture share a centre, and the picture's 1.5 fontsizes stay under the frame's 1.8.
  app->icono->cuadro_blanco_completo(picX, row(9.6), 1.8 * fs(), g);
  // The file is asked for without its folder or extension. A null result means the copied picture
  // was not found or not loaded.
  EXPECT_NE(app->icono->cargarImagenDocuments("seccionCatalogo7", picX, row(9.6), 1.5 * fs(), g), nullptr);
  app->texto->crear("Sección hogar", geo().left() + 4 * fs(), row(9.4), 4 * fs(), 0, "left", 2, "B", "blanco",
                    g);
  app->icono->cuadro_amarillo(geo().right() - 2 * fs(), row(9.9), g);
  app->texto->crear("ver más", geo().right() - 2 * fs(), row(9.9), 1.8 * fs(), 0, "center", 3, "B", "morado",
                    g);
  app->icono->LineaMedia(row(10.6), g);
  app->componente->navegacion_inferior(g);
  // The closed screen is checked before the tap, because the open list then lies over these
  // pieces.
  expectLaidOut("controls");
  // The picker's list over everything.
  tap(cx, row(3.2));
  // ASSERT stops here if the tap opened nothing; otherwise the next picture would show the closed
  // screen under the name picker_open.
  ASSERT_NE(app->componente->listaAbierta(), nullptr);
  expectLaidOut("picker_open");
}

TEST_P(KitGallery, Dialogs) {
  // The returned group is not needed, since the notice and the question take no group.
  header();
  app->icono->notificacion("No cuentas con puntos vigentes");
  h.waitMs(250);
  expectLaidOut("notice");
  tap(geo().centerX(), geo().centerY());
  h.waitMs(250);
  // The callback is empty because the test never answers the question.
  app->icono->notificacionSalir("¿Desea cerrar sesión?", [] {});
  h.waitMs(100);
  // This picture is taken 100 ms in, while the question is still fading, and is only required to
  // exist. The layout check waits for 100 + 150 = 250 ms, the same time the notice was given.
  EXPECT_FALSE(h.shot(std::string("kit_question_fading_in_") + GetParam() + ".png").empty());
  h.waitMs(150);
  expectLaidOut("question");
}

struct HeaderCase {
  const char* titulo;
  bool unaLinea;  // short enough to fit one line at some size down to half
};

// Each run takes one profile and one title, so the three profiles and three titles below make nine
// runs.
class KitHeader : public KitTest, public ::testing::WithParamInterface<std::tuple<const char*, HeaderCase>> {
 protected:
  KitHeader() : KitTest(std::get<0>(GetParam())) {}
};

TEST_P(KitHeader, StandsWhereTheKitDrawsIt) {
  const HeaderCase& c = std::get<1>(GetParam());
  velmora::points::Opciones o;
  o.titulo = c.titulo;
  o.subtitulo = "Tecnología";
  double contenido = 0;
  // The header writes the y where the screen's own content may start into `contenido`. The pointer
  // may be null, as the short title test below shows.
  auto g = velmora::points::construir(*app, o, &contenido);
  const double barra = geo().barraSup();
  // The logo's centre one fontsize under the bar, the title's top line three under it at 0.9
  // fontsize at most, above the subtitle.
  auto logos = engine::findByImage(*g, "logo.png");
  ASSERT_FALSE(logos.empty());
  // With the bar at 30 and a fontsize of 20, the logo's centre is expected at 50, the title's
  // first line at 90, and the title's size at 18 or less.
  EXPECT_NEAR(engine::centreOf(*logos.front()).y, barra + fs(), 0.5);
  auto titulos = engine::findByText(*g, o.titulo, true);
  ASSERT_EQ(titulos.size(), 1u);
  const auto& titulo = static_cast<const engine::Text&>(*titulos.front());
  // Half a line below the top edge is the middle of the first line, however many lines follow.
  // With the top at 80 and a line height of 20 that is 90, so a wrapped title is held to the same
  // place as a short one.
  const double primera = titulo.contentBounds().yMin + titulo.lineHeight() / 2;
  EXPECT_NEAR(primera, barra + 3 * fs(), 0.5);
  EXPECT_LE(titulo.fontSize(), 0.9 * fs() + 0.01);
  // The long title carries false and its number of lines is left open; only its place, size and
  // layout are checked.
  if (c.unaLinea) {
    EXPECT_EQ(titulo.lines().size(), 1u);
  }
  // The start of the content must lie below the title's last line, so a title that wraps has to
  // push it down.
  EXPECT_GT(contenido, titulo.contentBounds().yMax);
  std::string all;
  for (const auto& f : h.layoutFinds()) all += "\n  " + f;
  EXPECT_TRUE(all.empty()) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Titles, KitHeader,
    ::testing::Combine(
        ::testing::Values("phone", "tablet", "iphone"),
        ::testing::Values(HeaderCase{"Mis puntos", true}, HeaderCase{"Catálogo Navidad 2026", true},
                          HeaderCase{"Catálogo Navidad de hogar, tecnología, viajes y bienestar 2026",
                                     false})));

// The test above sets only an upper limit on the size, which a needlessly shrunken title would
// also pass. Here a title that fits must keep the full 0.9 fontsize.
TEST_P(KitGallery, PointsHeaderShortTitleKeepsItsSize) {
  velmora::points::Opciones o;
  o.titulo = "Mis puntos";
  auto g = velmora::points::construir(*app, o, nullptr);
  auto titulos = engine::findByText(*g, o.titulo, true);
  ASSERT_EQ(titulos.size(), 1u);
  EXPECT_NEAR(static_cast<const engine::Text&>(*titulos.front()).fontSize(), 0.9 * fs(), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Profiles, KitGallery, ::testing::Values("phone", "tablet", "iphone"));

}  // namespace
}  // namespace kittest
