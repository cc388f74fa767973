// The terms screen: the acceptance at the end of a first log-in, the read mode and the scroll bar.
#include <gtest/gtest.h>

#include "account/terminos_condiciones.hpp"
#include "base/properties.hpp"
#include "engine/query.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "tests/app/account2_fixture.hpp"

namespace {

using account2test::AccountScreens;

class Terms : public AccountScreens {
 protected:
  void SetUp() override {
    AccountScreens::SetUp();
    seedMember();
    // The acceptance follows the change-password screen, whose id stays current.
    app->navegacion->main("c_pass");
    app->terminos->main();
  }
  void acceptTap() {
    ASSERT_TRUE(h.tapImage("aceptar.png"));
    h.settle();
  }
  void chooseAcepto() {
    ASSERT_TRUE(h.tapText("Acepto"));
    h.settle();
  }
};

TEST_F(Terms, AcceptingWithoutChoosingAsksForTheChoice) {
  EXPECT_TRUE(app->navegacion->c_terminos_condiciones());
  acceptTap();
  EXPECT_TRUE(shows("Para continuar es necesario que aceptes"));
  EXPECT_EQ(requestsTo("actualizar.php"), 0u);
  accept();
  EXPECT_FALSE(shows("Para continuar es necesario que aceptes"));
  // The accept button answers again at once, with the choice as it was.
  acceptTap();
  EXPECT_TRUE(shows("Para continuar es necesario que aceptes"));
}

// The refusal notice's button stands at 670, under its two lines.
TEST_F(Terms, TheRefusalNoticeButtonStandsAt670) {
  acceptTap();
  ASSERT_TRUE(shows("Para continuar es necesario que aceptes"));
  const auto& group = app->Notificaciones->group();
  ASSERT_TRUE(group);
  const auto buttons = engine::findByImage(*group, "aceptar.png");
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_FLOAT_EQ(buttons[0]->y, 670);
}

TEST_F(Terms, AcceptanceMarksTheFirstLogInThenGoesHome) {
  chooseAcepto();
  acceptTap();
  EXPECT_EQ(lastBody("actualizar.php"), "&Dato0=2&Dato1=4455");
  // Nothing else moves before the backend took the flag.
  EXPECT_TRUE(app->terminos->onDisplay());
  EXPECT_EQ(countWith("insert_delete.php", "Dato0=9&"), 0u);
  acceptTap();
  EXPECT_EQ(requestsTo("actualizar.php"), 1u);
  ASSERT_TRUE(h.respond("actualizar.php", "ok"));
  EXPECT_FALSE(app->terminos->onDisplay());
  EXPECT_TRUE(lastBody("actualizar.php").rfind("&Dato0=5&Dato1=4455&Dato2=", 0) == 0);
  const std::string event = lastBody("insert_delete.php");
  EXPECT_TRUE(event.rfind("&Dato0=9&Dato1=", 0) == 0) << event;
  EXPECT_NE(event.find("&Dato2=0&Dato3=0&Dato4=1&Dato5=4455"), std::string::npos) << event;
}

TEST_F(Terms, FlagNotDeliveredKeepsTheTermsForAnotherTry) {
  chooseAcepto();
  acceptTap();
  ASSERT_TRUE(h.fail("actualizar.php"));
  EXPECT_TRUE(app->terminos->onDisplay());
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_EQ(countWith("insert_delete.php", "Dato0=9&"), 0u);
  EXPECT_EQ(countWith("actualizar.php", "Dato0=5&"), 0u);
  ASSERT_TRUE(h.tapImage("aceptar.png"));
  h.waitMs(100);
  EXPECT_FALSE(shows("No cuentas con una conexión"));
  acceptTap();
  EXPECT_EQ(countWith("actualizar.php", "Dato0=2&"), 2u);
}

TEST_F(Terms, ReadModeHasNoAcceptanceAndSendsNothing) {
  app->terminos->Destroy();
  app->navegacion->main("login");
  app->terminos->main_vol();
  EXPECT_EQ(app->terminos->Return_consulta(), 1);
  EXPECT_TRUE(engine::findByImage(root(), "aceptar.png").empty());
  chooseAcepto();
  EXPECT_EQ(requestsTo("actualizar.php"), 0u);
  EXPECT_EQ(screen(), "login");
}

// Dragging either view moves the other along its linear map; the text's top is the thumb's start.
class TermsScroll : public Terms, public ::testing::WithParamInterface<int> {};

TEST_P(TermsScroll, BarAndTextFollowEachOther) {
  if (GetParam() == 1) {
    app->terminos->Destroy();
    app->navegacion->main("login");
    app->terminos->main_vol();
  }
  auto text = app->terminos->vistaTexto();
  auto bar = app->terminos->vistaBarra();
  ASSERT_TRUE(text && bar);
  const float rt = app->terminos->rangoTexto();
  const float rb = app->terminos->rangoBarra();
  ASSERT_GT(rt, 500.0f);  // the text is much longer than its view
  EXPECT_FLOAT_EQ(bar->contentY(), -rb);
  // Drag the text far up: it stops at its end, the bar at 0.
  const engine::Point c{text->x, text->y};
  eng->stage().touchBegan(c.x, c.y + 200);
  for (int i = 1; i <= 40; ++i) eng->stage().touchMoved(c.x, c.y + 200 - 120.0f * static_cast<float>(i));
  eng->stage().touchEnded(c.x, c.y - 4600);
  h.waitMs(50);
  EXPECT_FLOAT_EQ(text->contentY(), -rt);
  EXPECT_NEAR(bar->contentY(), 0.0f, 0.01f);
  // Drag the bar back to its start: the text returns to its top.
  eng->stage().touchBegan(bar->x, bar->y);
  for (int i = 1; i <= 10; ++i) eng->stage().touchMoved(bar->x, bar->y - 60.0f * static_cast<float>(i));
  eng->stage().touchEnded(bar->x, bar->y - 600);
  h.waitMs(50);
  EXPECT_NEAR(bar->contentY(), -rb, 0.01f);
  EXPECT_NEAR(text->contentY(), 0.0f, 0.01f);
}

// The bar's top cap stands at 310 below the visible top in both modes, to the right of the text;
// the bar and the bottom cap follow directly below it.
TEST_P(TermsScroll, TheBarStandsBelowItsTopCap) {
  if (GetParam() == 1) {
    app->terminos->Destroy();
    app->navegacion->main("login");
    app->terminos->main_vol();
  }
  auto& root = eng->stage().root();
  const auto tops = engine::findByImage(root, "soporte2.png");
  const auto bottoms = engine::findByImage(root, "soporte1.png");
  ASSERT_EQ(tops.size(), 1u);
  ASSERT_EQ(bottoms.size(), 1u);
  auto bar = app->terminos->vistaBarra();
  ASSERT_TRUE(bar);
  const float top = static_cast<float>(app->properties->top());
  const float h = GetParam() == 0 ? 480 : 580;
  const auto cap = tops[0]->contentBounds();
  EXPECT_FLOAT_EQ((cap.yMin + cap.yMax) / 2, top + 310);
  EXPECT_FLOAT_EQ((cap.xMin + cap.xMax) / 2, 384 + 230);
  const auto view = bar->contentBounds();
  EXPECT_NEAR(view.yMin, cap.yMax, 0.01f) << "the bar directly below its top cap";
  EXPECT_NEAR(view.yMax - view.yMin, h, 0.01f);
  const auto low = bottoms[0]->contentBounds();
  EXPECT_NEAR((low.yMin + low.yMax) / 2, top + 310 + h + (cap.yMax - cap.yMin), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Modes, TermsScroll, ::testing::Values(0, 1));

}  // namespace
