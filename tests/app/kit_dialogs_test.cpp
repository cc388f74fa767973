// The kit's notices and question: fades, what a touch does, continuations, and what they keep
// from the screens below.

#include "base/properties.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "shell/inicio.hpp"
#include "tests/app/kit_fixture.hpp"

namespace kittest {
namespace {

// Dialogs are placed in font sizes (`fs()`) from the screen centre, so the taps here use the same
// units and land on the buttons whatever the device profile. `shown()` counts what `dialogos()`
// lists, and a dialog that is fading out is still listed.
class KitDialogs : public KitTest {
 protected:
  std::size_t shown() { return app->icono->dialogos().size(); }
  void waitMs(engine::Millis ms) { h.waitMs(ms); }
  // A point on the dim layer, well away from the panel and the buttons.
  void tapOutside() { tap(geo().centerX(), geo().top() + 40); }
  // The dialogs' buttons: their labels lie under the hit areas that take the touch.
  double buttonsY() { return geo().centerY() + 4 * fs(); }
  void tapSi() { tap(geo().centerX() - 2.2 * fs(), buttonsY()); }
  void tapNo() { tap(geo().centerX() + 2.2 * fs(), buttonsY()); }
  void tapAceptar() { tap(geo().centerX(), buttonsY()); }
};

// The samples bracket the fade without tying the test to an exact length: at 100 ms alpha lies
// strictly between 0 and 1, and at 100 + 120 = 220 ms it has arrived. The same two waits after the
// touch check the way out.
TEST_F(KitDialogs, NoticeFadesInAndOutAndAnyTouchDismissesIt) {
  app->icono->notificacion("No has ganado puntos aún");
  // Taken while the dialog is still listed, because the last check reads `removed()` after
  // `dialogos()` has become empty.
  auto dialog = app->icono->dialogos().at(0);
  EXPECT_EQ(dialog->alpha, 0);
  waitMs(100);
  EXPECT_GT(dialog->alpha, 0);
  EXPECT_LT(dialog->alpha, 1);
  waitMs(120);
  EXPECT_EQ(dialog->alpha, 1);
  // On the message text: like "Aceptar".
  auto message = engine::findByText(*dialog, "No has ganado puntos aún");
  ASSERT_EQ(message.size(), 1u);
  tapOn(*message[0]);
  waitMs(100);
  EXPECT_GT(dialog->alpha, 0);
  EXPECT_LT(dialog->alpha, 1);
  // A fading dialog stays in the list until its alpha has run out, so the count drops only after
  // the next wait.
  EXPECT_EQ(shown(), 1u);
  waitMs(120);
  EXPECT_EQ(shown(), 0u);
  EXPECT_TRUE(dialog->removed());
}

TEST_F(KitDialogs, TwoNoticesStackAndEachGoesWithItsOwnTouch) {
  app->icono->notificacion("Primero");
  app->icono->notificacion("Segundo");
  waitMs(250);
  // A snapshot from before any touch, oldest first. Comparing with it later shows which notice is
  // left, not just that one is.
  auto dialogs = app->icono->dialogos();
  ASSERT_EQ(dialogs.size(), 2u);
  tapAceptar();  // the top one's
  waitMs(250);
  ASSERT_EQ(shown(), 1u);
  // The survivor is the first notice: the touch went to the newest dialog only and did not pass
  // through to the one beneath it.
  EXPECT_EQ(app->icono->dialogos()[0], dialogs[0]);
  tapOutside();
  waitMs(250);
  EXPECT_EQ(shown(), 0u);
}

// `what` picks the touch and `runs` says whether the question's action is expected to run after
// it.
struct AnswerCase {
  const char* what;  // "si", "no", "outside"
  bool runs;
};
// GoogleTest finds this by its name and argument types and uses it to show the parameter in
// failure messages, instead of dumping the struct's bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.what; }

class KitQuestion : public KitDialogs, public ::testing::WithParamInterface<AnswerCase> {};

// All three answers close the question with the same fade, and only "si" leads to the action. At
// 180 ms after the touch nothing has run and the dialog is listed; at 180 + 40 = 220 ms it is gone
// and `runs` is 1 or 0. The action therefore belongs to the end of the fade, not to the touch.
TEST_P(KitQuestion, OnlySiRunsTheActionWhenTheFadeIsOver) {
  int runs = 0;
  app->icono->notificacionSalir("¿Desea cerrar sesión?", [&] { ++runs; });
  waitMs(250);
  const std::string what = GetParam().what;
  if (what == "si") {
    tapSi();
  } else if (what == "no") {
    tapNo();
  } else {
    tapOutside();
  }
  waitMs(180);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(shown(), 1u);
  waitMs(40);
  EXPECT_EQ(runs, GetParam().runs ? 1 : 0);
  EXPECT_EQ(shown(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, KitQuestion,
                         ::testing::Values(AnswerCase{"si", true}, AnswerCase{"no", false},
                                           AnswerCase{"outside", false}));

// Three touches reach one question, the first at alpha 0 and the others 50 ms later during the
// fade, yet the action runs once. The dialog must take touches from its first moment until it is
// removed, and accept only one answer.
TEST_F(KitDialogs, SecondTouchWhileFadingDoesNothingAndTheDialogStillShields) {
  int runs = 0;
  Toques below;
  auto screen = kitScreen();
  // Placed on the row of the question's buttons. The last tap of the test shows that this button
  // does answer, so the zero in `below.began` comes from the dialog shielding it and not from a
  // dead button.
  app->boton->boton_amarillo(geo().centerX(), geo().centerY() + 4 * fs(), screen, below.handler(), "Debajo");
  app->icono->notificacionSalir(
      "¿Desea cerrar sesión?", [&] { ++runs; }, screen);
  // Touched at once, before the fade-in has shown anything: the dialog is modal already.
  tapSi();
  waitMs(50);
  tapSi();
  tapOutside();
  waitMs(300);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(below.began, 0);
  // Gone: the screen below answers again.
  tap(geo().centerX(), geo().centerY() + 4 * fs());
  EXPECT_EQ(below.ended, 1);
}

// The third argument of `notificacionSalir` ties the action to a screen. If that screen is removed
// between the answer and the end of the fade, the action is dropped, while the dialog still
// finishes and goes.
TEST_F(KitDialogs, YesActionOfAScreenThatWentDoesNothing) {
  int runs = 0;
  auto screen = kitScreen();
  app->icono->notificacionSalir(
      "¿Desea cerrar sesión?", [&] { ++runs; }, screen);
  waitMs(250);
  tapSi();
  // 100 ms falls inside the fade-out. The removal has to come before the fade ends, or the action
  // would already have run and the test would prove nothing.
  waitMs(100);
  screen->removeSelf();
  waitMs(150);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(shown(), 0u);
}

// Unlike the action of `notificacionSalir`, a named continuation does not wait for the fade: the
// checks right after the touch already find the screen removed and the step run.
TEST_F(KitDialogs, AcceptedContinuationRemovesTheScreenAndRunsAtOnce) {
  int runs = 0;
  // The step is registered under the same text that the notice is given below; the name is the
  // only link between the two. It receives a JSON null as its argument.
  app->continuaciones.registrar("consultaMisPuntos.inicio()", [&](const nlohmann::json& arg) {
    EXPECT_TRUE(arg.is_null());
    ++runs;
  });
  auto screen = kitScreen();
  app->icono->notificacionOnEvent("No has ganado puntos aún", "consultaMisPuntos.inicio()", screen);
  waitMs(250);
  tapOutside();
  EXPECT_TRUE(screen->removed());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(shown(), 1u);  // still fading out over what the step built
  // A second touch during the fade-out must not start the step again, hence the unchanged count
  // below.
  tapOutside();
  waitMs(250);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(shown(), 0u);
}

// With `registerThrowing` false the test registers nothing, and the name is looked up among what
// the app registered itself. With true, a step of that name exists but throws.
struct BadStepCase {
  const char* name;
  bool registerThrowing;
};
// The quotes keep the case with the empty name visible in the test output.
void PrintTo(const BadStepCase& c, std::ostream* os) {
  *os << '"' << c.name << '"' << (c.registerThrowing ? " throwing" : "");
}

class KitBadContinuation : public KitDialogs, public ::testing::WithParamInterface<BadStepCase> {};

// Whatever goes wrong with the step, the notice has already removed its screen, so something else
// must take its place. The fallback is the home screen, and the exception of a throwing step must
// not escape from the touch.
TEST_P(KitBadContinuation, LeavesTheMemberOnTheHomeScreen) {
  const auto c = GetParam();
  if (c.registerThrowing)
    app->continuaciones.registrar(c.name, [](const nlohmann::json&) { throw std::runtime_error("falló"); });
  auto screen = kitScreen();
  app->icono->notificacionOnEvent("Tu inscripción ha sido exitosa.", c.name, screen);
  waitMs(250);
  tapAceptar();
  EXPECT_TRUE(screen->removed());
  EXPECT_EQ(app->navegacion->Respuesta_Pantalla(), "inicio");
  // The log line marks the fallback, and it must appear exactly once.
  EXPECT_EQ(logCount("opening the home screen"), 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, KitBadContinuation,
                         ::testing::Values(BadStepCase{"Catalogo.listado()", false},
                                           BadStepCase{"nadie.nada()", false}, BadStepCase{"", false},
                                           BadStepCase{"consultaMisPuntos.movimientos()", true}));

// A successful "inicio.main()" and the fallback both end on "inicio", so the screen name alone
// can't tell them apart. The absence of the fallback's log line does.
TEST_F(KitDialogs, HomeContinuationIsRegisteredFromTheStart) {
  EXPECT_TRUE(app->continuaciones.contiene("inicio.main()"));
  app->icono->notificacionOnEvent("Tu cancelación ha sido exitosa.", "inicio.main()", kitScreen());
  tapOutside();
  EXPECT_EQ(app->navegacion->Respuesta_Pantalla(), "inicio");
  EXPECT_EQ(logCount("opening the home screen"), 0);
}

TEST_F(KitDialogs, NoticeOverAFirstGenerationScreenBlocksItOnlyWhileShown) {
  app->properties->Destroy();
  app->inicio->main();
  // The branches button of the home screen's bottom bar.
  auto found = engine::findByImage(h.stage().root(), "sedes.png");
  // Guards the `back()` below, which is undefined on an empty vector.
  ASSERT_FALSE(found.empty());
  const auto c = engine::centreOf(*found.back());
  app->icono->notificacion("Texto del certificado");
  waitMs(250);
  // The tap lands on the branches button but goes to the notice. It changes no screen, and it also
  // dismisses the notice, so the same point can be tried again after the fade.
  h.tapAt(c.x, c.y);
  EXPECT_EQ(app->navegacion->Respuesta_Pantalla(), "inicio");
  waitMs(250);
  ASSERT_EQ(shown(), 0u);
  h.tapAt(c.x, c.y);
  EXPECT_EQ(app->navegacion->Respuesta_Pantalla(), "sedes");
}

// The same points are touched twice, first under the popup and then after it has gone. The second
// round proves that the first one aimed at live controls.
TEST_F(KitDialogs, CatalogueDialogOverAKitScreenShieldsItsHitAreasAndBar) {
  Toques seen;
  auto screen = kitScreen();
  app->boton->boton_morado_largo(geo().centerX(), 300, screen, seen.handler(), "Estado de cuenta");
  app->componente->navegacion_inferior(screen);
  app->componente->selectRatio(screen, 500, nullptr, velmora::Valor::selecion);
  // The x of the choice that sets `Valor::selecion` to true: half a font size past an offset of
  // 0.7 from the centre. The taps add half a font size to the control's y of 500 as well.
  const double refuse = geo().centerX() + 0.7 * fs() + fs() / 2;
  // A list taller than its view, in the lower part of the screen.
  auto list = app->componente->scrollView(600, geo().left(), geo().width(), 200);
  screen->insert(list);
  // The boxes go from y = 40 to 40 + 100 * 7 = 740, far beyond the 200 of the view, so the list
  // has something to scroll.
  for (int i = 0; i < 8; ++i) app->icono->cuadro_blanco(geo().left() + 2 * fs(), 40 + 100 * i, list);
  // A push message arrives while the kit screen shows.
  h.push("Tienes un nuevo mensaje de la cooperativa");
  h.waitMs(100);
  ASSERT_NE(app->Notificaciones->group(), nullptr);
  tap(geo().centerX(), 300);
  EXPECT_EQ(seen.began, 0);
  // Compared with the count after the tap, so that links opened earlier don't matter.
  const auto opened = h.device().openedUrls().size();
  auto bar = engine::findByImage(h.stage().root(), "pqrsf.png");
  ASSERT_FALSE(bar.empty());
  tapOn(*bar.back());
  EXPECT_EQ(h.device().openedUrls().size(), opened);
  tap(refuse, 500 + fs() / 2);
  EXPECT_FALSE(app->named.verdadero(velmora::Valor::selecion));
  // An upward drag of 140, sent in four moves of 35. It would make `contentY()` negative, as the
  // last check shows once the popup is gone.
  drag(geo().left() + 2 * fs(), 780, 640);
  EXPECT_EQ(list->contentY(), 0);
  // Once the popup is dismissed the kit screen answers again.
  ASSERT_TRUE(h.tapImage("aceptar.png"));
  h.waitMs(300);
  tap(geo().centerX(), 300);
  EXPECT_EQ(seen.ended, 1);
  tap(refuse, 500 + fs() / 2);
  EXPECT_TRUE(app->named.verdadero(velmora::Valor::selecion));
  drag(geo().left() + 2 * fs(), 780, 640);
  EXPECT_LT(list->contentY(), 0);
}

}  // namespace
}  // namespace kittest
