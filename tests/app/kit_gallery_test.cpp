// One of each kit piece on kit screens at the phone and tablet profiles, saved as pictures to look
// at (the harness keeps them under the temporary folder's velmora-shots/).

#include <filesystem>

#include "tests/app/kit_fixture.hpp"

namespace kittest {
namespace {

using velmora::Valor;

// The parameter is the name of a device profile, so each test runs once per profile. The checks
// only make sure that pictures were saved; how the pieces look is judged by eye.
class KitGallery : public KitTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The profile has to reach `KitTest` here, because the harness is built in its constructor.
  // GoogleTest sets the parameter before it creates the fixture, so `GetParam()` is usable
  // already.
  KitGallery() : KitTest(GetParam()) {}

  // The header every kit screen shares.
  engine::GroupPtr header() {
    // Pieces inserted later are painted over earlier ones, so the backgrounds come first and the
    // line, buttons and logo follow. The buttons get a null handler, as they are only looked at.
    auto g = kitScreen();
    app->panel->fondo_transparente(g);
    app->icono->LineaCompleta(g);
    const double top = geo().barraSup();
    app->boton->boton_volver(geo().left() + fs(), top + 0.8 * fs(), g, nullptr, "volver");
    app->boton->boton_salir(geo().right() - fs(), top + 0.8 * fs(), g, nullptr, "volver");
    app->icono->logo(geo().centerX(), top + fs(), 0.4 * geo().width(), g);
    return g;
  }
  // Turns a row number into a y that is `n` font sizes below the top bar. With a bar ending at 100
  // and a font size of 40, row 3.2 is 100 + 128 = 228. The layout thus scales with the profile.
  double row(double n) { return geo().barraSup() + n * fs(); }
  // The profile is part of the file name, giving "kit_buttons_phone.png" and
  // "kit_buttons_tablet.png", so the two runs don't overwrite each other. `what` must be different
  // for each picture taken within a profile.
  std::string shot(const std::string& what) {
    return h.shot(std::string("kit_") + what + "_" + GetParam() + ".png");
  }
};

TEST_P(KitGallery, TextsAndButtons) {
  auto g = header();
  const double cx = geo().centerX();
  app->texto->crear("Mis puntos", cx, row(3), 0, 0, "center", 5, "B", "blanco", g);
  app->texto->crear("Puntos disponibles:", geo().left() + fs(), row(4.3), 5 * fs(), 0, "left", 2, "R",
                    "blanco", g);
  app->icono->cuadro_blanco(geo().right() - 2 * fs(), row(4.3), g);
  app->texto->crear("1.250", geo().right() - 2 * fs(), row(4.3), 2 * fs(), 0, "center", 3, "B", "morado", g);
  app->boton->boton_morado_largo(cx, row(5.6), g, nullptr, "Estado de cuenta");
  app->boton->boton_amarillo1(cx, row(6.9), g, nullptr, "Catálogo de hogar y tecnología", 7);
  app->boton->boton_amarillo(cx, row(8.1), g, nullptr, "Continuar");
  app->boton->boton_amarillo_largo(cx, row(9.3), g, nullptr, "Aceptar");
  // The pair stands 2.2 font sizes to each side of the centre, the same spacing at which the
  // dialog tests touch "Si" and "No".
  app->boton->boton_azul(cx - 2.2 * fs(), row(10.5), g, nullptr, "Si");
  app->boton->boton_morado(cx + 2.2 * fs(), row(10.5), g, nullptr, "No");
  app->icono->LineaCompletaMedia(row(11.4), g);
  // The date goes in with the month first: 15 can only be the day.
  app->texto->crear("Vence: " + velmora::componente::convertirfecha("03/15/2027"), geo().right() - fs(),
                    row(12), 8 * fs(), 0, "right", 3, "L", "grisOscuro", g);
  EXPECT_FALSE(shot("buttons").empty());
}

TEST_P(KitGallery, ControlsBoxesAndBar) {
  // A downloaded picture, as the catalogue keeps them in the documents folder.
  std::filesystem::copy_file(std::string(VELMORA_RESOURCE_DIR) + "/Images/dinero.png",
                             h.documentsDir() + "/seccionCatalogo7.png");
  auto g = header();
  const double cx = geo().centerX();
  // The first entry is the prompt, marked by the id `false` where real choices carry a number.
  // Each inner list of key and value pairs becomes a JSON object, and `json::array` makes the
  // outer list an array explicitly.
  auto options = nlohmann::json::array({{{"nombre", "Selecciona la ciudad"}, {"id", false}},
                                        {{"nombre", "Medellín"}, {"id", 5001}},
                                        {{"nombre", "Bogotá"}, {"id", 11001}},
                                        {{"nombre", "Cali"}, {"id", 76001}}});
  // The tap that opens the list later aims at this same row, so the two values of 3.2 must change
  // together.
  app->componente->select(options, row(3.2), Valor::seleccionCombo, g, std::nullopt, nullptr, "sedes");
  app->componente->textField(g, cx, row(4.6), fs(), 0.8 * geo().width(), 2, "", "R", false, "cupoUtilizar",
                             "Valor a utilizar", "money", Valor::iValor, "", nullptr);
  app->componente->selectRatio(g, row(5.5), nullptr, Valor::selecion);
  // Each white panel is inserted before the text on its row; the other way round it would cover
  // the text.
  app->panel->fondo_blancoTam(cx, row(7.2), 0.8 * geo().width(), 0.8 * fs(), g);
  app->texto->crear("Banco: Banco de la Sabana", geo().left() + 0.2 * geo().width(), row(7.2),
                    0.7 * geo().width(), 0, "left", 2, "R", "", g);
  app->panel->fondo_blancoTam(cx, row(8.2), 0.8 * geo().width(), 0.8 * fs(), g);
  app->texto->crear("No. Cuenta: xxxxxx7890", geo().left() + 0.2 * geo().width(), row(8.2),
                    0.7 * geo().width(), 0, "left", 2, "R", "", g);
  const double picX = geo().left() + 2 * fs();
  app->icono->cuadro_blanco_completo(picX, row(9.6), 1.8 * fs(), g);
  // The name is given without the ".png" that the copied file has. The copy must be in the
  // documents folder before this call, and the result must not be null. The picture gets 1.5 font
  // sizes against 1.8 for the box behind it, which leaves a white edge.
  EXPECT_NE(app->icono->cargarImagenDocuments("seccionCatalogo7", picX, row(9.6), 1.5 * fs(), g), nullptr);
  app->texto->crear("Sección hogar", geo().left() + 4 * fs(), row(9.4), 4 * fs(), 0, "left", 2, "B", "blanco",
                    g);
  app->icono->cuadro_amarillo(geo().right() - 2 * fs(), row(9.9), g);
  app->texto->crear("ver más", geo().right() - 2 * fs(), row(9.9), 1.8 * fs(), 0, "center", 3, "B", "morado",
                    g);
  app->icono->LineaMedia(row(10.6), g);
  app->componente->navegacion_inferior(g);
  // Taken before the picker is opened, since its list would cover the other controls.
  EXPECT_FALSE(shot("controls").empty());
  // The picker's list over everything.
  tap(cx, row(3.2));
  // Makes sure that the tap really opened the list; otherwise the next picture would show the
  // closed picker and still be saved.
  ASSERT_NE(app->componente->listaAbierta(), nullptr);
  EXPECT_FALSE(shot("picker_open").empty());
}

// A wait of 250 ms outlasts a whole fade. The notice is touched and given that time to go, so that
// it doesn't show behind the question. The question is caught at 100 ms, half faded in, and again
// at 100 + 150 = 250 ms, complete.
TEST_P(KitGallery, Dialogs) {
  header();
  app->icono->notificacion("No cuentas con puntos vigentes");
  h.waitMs(250);
  EXPECT_FALSE(shot("notice").empty());
  tap(geo().centerX(), geo().centerY());
  h.waitMs(250);
  app->icono->notificacionSalir("¿Desea cerrar sesión?", [] {});
  h.waitMs(100);
  EXPECT_FALSE(shot("question_fading_in").empty());
  h.waitMs(150);
  EXPECT_FALSE(shot("question").empty());
}

// These names serve both to look up the device profile and to build the picture's file name, so
// they must be valid for both.
INSTANTIATE_TEST_SUITE_P(Profiles, KitGallery, ::testing::Values("phone", "tablet"));

}  // namespace
}  // namespace kittest
