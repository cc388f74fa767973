// Enrolment and cancellation: what the opening check says on each status digit, the choice that
// gates "Continuar", and what each reply of the enrolment and the cancellation leads to.

#include "tests/app/points_screens_fixture.hpp"

namespace pointstest {
namespace {

constexpr const char* kFallo = velmora::points::kFalloConsulta;

struct Apertura {
  const char* name;
  bool cancelacion;
  const char* reply;  // nullptr: the request fails
  // Sent with a reply only; the rows whose reply is nullptr carry 0 here and it goes unread.
  int status;
  const char* notice;  // nullptr: none
  bool home;           // accepting the notice leaves for the home screen
};

class PuntosApertura : public PuntosTest, public ::testing::WithParamInterface<Apertura> {};

TEST_P(PuntosApertura, StatusDigitDecidesTheNoticeAndWhereItLeads) {
  const Apertura& c = GetParam();
  if (c.cancelacion)
    app().inscripcion->cancelar();
  else
    app().inscripcion->aceptar();
  // Both openings send the same check, but only the enrolment turns the activity indicator on
  // while it waits.
  EXPECT_EQ(ocupado(), !c.cancelacion);
  if (c.reply) {
    ASSERT_TRUE(operacion("consultarMisPuntos", c.reply, c.status));
  } else {
    ASSERT_TRUE(h.fail(kPuntos));
  }
  EXPECT_FALSE(ocupado());
  h.waitMs(250);
  if (!c.notice) {
    EXPECT_EQ(dialogos(), 0u);
    EXPECT_TRUE(app().inscripcion->enPantalla());
    return;
  }
  EXPECT_TRUE(muestra(c.notice));
  aceptar();
  EXPECT_EQ(app().inscripcion->enPantalla(), !c.home);
  if (c.home) {
    EXPECT_TRUE(h.expectScreen("inicio"));
  }
}

// The same digit leads opposite ways on the two screens: 2 lets an enrolment go on and ends a
// cancellation, while the 3 that opens kResumen does the reverse. EnrolHttpError sends the welcome
// 2 under status 500 and still gets kFallo, so a good digit does not make up for a bad status.
INSTANTIATE_TEST_SUITE_P(
    Table, PuntosApertura,
    ::testing::Values(
        Apertura{"EnrolNotEnrolled", false, "2", 200, "Realiza tu inscripción", false},
        Apertura{"EnrolActive", false, kResumen, 200,
                 "Ya cuentas con una inscripción activa, por favor comunicate con la cooperativa", true},
        Apertura{"EnrolOtherDigit", false, "1", 200, kFallo, true},
        Apertura{"EnrolNoDigit", false, "", 200, kFallo, true},
        Apertura{"EnrolHttpError", false, "2", 500, kFallo, true},
        Apertura{"EnrolNetwork", false, nullptr, 0, kFallo, true},
        Apertura{"CancelActive", true, kResumen, 200, nullptr, false},
        Apertura{"CancelNotEnrolled", true, "2", 200, "No cuentas con una inscripción activa.", true},
        Apertura{"CancelOtherDigit", true, "4", 200, kFallo, true},
        Apertura{"CancelNetwork", true, nullptr, 0, kFallo, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct Envio {
  const char* name;
  bool cancelacion;
  const char* reply;
  bool exito;
};

class PuntosEnvio : public PuntosTest, public ::testing::WithParamInterface<Envio> {};

// The opening check is left unanswered throughout, so its reply has no part in the result. The
// enrolment rows do not touch the choice either, which shows that it starts out as accepted.
TEST_P(PuntosEnvio, ReplyDigitDecidesSuccessOrAFailureThatKeepsTheScreen) {
  const Envio& c = GetParam();
  const char* op = c.cancelacion ? "cancelarMisPuntos" : "aceptarMisPuntos";
  if (c.cancelacion)
    app().inscripcion->cancelar();
  else
    app().inscripcion->aceptar();
  // "Continuar" before the opening check has answered still sends.
  ASSERT_TRUE(tocar("Continuar"));
  EXPECT_TRUE(ocupado());
  ASSERT_TRUE(tocar("Continuar"));
  ASSERT_EQ(enviadas(kPuntos, op), 1u) << "a second tap while the first is under way sends nothing";
  if (!c.cancelacion) {
    EXPECT_EQ(enviadas("insert_delete.php"), 1u) << "the enrolment event record goes too";
  }
  // The opening check is still pending on the same address, so the reply has to be picked by
  // operation. The indicator must go off all the same.
  ASSERT_TRUE(operacion(op, c.reply));
  EXPECT_FALSE(ocupado());
  h.waitMs(250);
  if (c.exito) {
    EXPECT_TRUE(
        muestra(c.cancelacion ? "Tu cancelación ha sido exitosa." : "Tu inscripción ha sido exitosa."));
    aceptar();
    EXPECT_FALSE(app().inscripcion->enPantalla());
    EXPECT_TRUE(h.expectScreen("inicio"));
  } else {
    EXPECT_TRUE(muestra(c.cancelacion ? "No se pudo realizar tu cancelación, por favor intenta más tarde."
                                      : "No se pudo realizar tu inscripción, por favor intenta más tarde."));
    aceptar();
    EXPECT_TRUE(app().inscripcion->enPantalla());
    ASSERT_TRUE(tocar("Continuar"));
    // enviadas counts answered requests too, hence 2: the failed send and the new one. The reply
    // has therefore lifted the block on repeated taps.
    EXPECT_EQ(enviadas(kPuntos, op), 2u) << "the member may send again";
  }
}

// Enrolment succeeds on 1 and 2, cancellation on 5. CancelOne uses a digit that would pass for an
// enrolment, to show that the two sets are kept apart.
INSTANTIATE_TEST_SUITE_P(
    Table, PuntosEnvio,
    ::testing::Values(Envio{"EnrolOne", false, "1", true}, Envio{"EnrolTwo", false, "2", true},
                      Envio{"EnrolThree", false, "3", false}, Envio{"EnrolEmpty", false, "", false},
                      Envio{"CancelFive", true, "5", true}, Envio{"CancelOne", true, "1", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The switch of the accept-or-refuse pair beside its label.
class PuntosEleccion : public PuntosTest {
 protected:
  // Taps the switch by position. Its x is the centre plus offset font sizes plus half a font size:
  // with a fontsize of 20, 0.7 lands 24 to the right of the centre and -3.5 lands 60 to the left.
  // The height comes from the label, the last one drawn when several match.
  void radio(const std::string& label, double offset) {
    auto found = engine::findByText(h.stage().root(), label, true);
    ASSERT_FALSE(found.empty());
    const float y = engine::centreOf(*found.back()).y;
    const double fs = app().fontsize;
    h.tapAt(static_cast<float>(app().propiedades->centerX() + offset * fs + fs / 2), y);
    h.settle();
  }
};

TEST_F(PuntosEleccion, RefusingBlocksTheRequestAndAcceptingAgainLetsItGo) {
  app().inscripcion->aceptar();
  ASSERT_TRUE(operacion("consultarMisPuntos", "2"));
  aceptar();
  radio("No acepto", 0.7);
  ASSERT_TRUE(tocar("Continuar"));
  h.waitMs(250);
  EXPECT_TRUE(muestra("Tienes que aceptar los términos y condiciones."));
  EXPECT_EQ(enviadas(kPuntos, "aceptarMisPuntos"), 0u);
  EXPECT_EQ(enviadas("insert_delete.php"), 0u);
  aceptar();
  radio("Acepto", -3.5);
  ASSERT_TRUE(tocar("Continuar"));
  EXPECT_EQ(enviadas(kPuntos, "aceptarMisPuntos"), 1u);
}

TEST_F(PuntosTest, BackLeavesForHomeAfterAPauseAndALateReplyChangesNothing) {
  app().inscripcion->aceptar();
  auto volver = engine::findByImage(h.stage().root(), "volver.png");
  ASSERT_FALSE(volver.empty());
  const auto c = engine::centreOf(*volver.front());
  h.tapAt(c.x, c.y);
  // The two waits bracket the pause: still here at 50 ms, gone by 150 ms.
  h.waitMs(50);
  EXPECT_TRUE(app().inscripcion->enPantalla());
  h.waitMs(100);
  EXPECT_FALSE(app().inscripcion->enPantalla());
  EXPECT_TRUE(h.expectScreen("inicio"));
  // On an open enrolment screen this reply raises a notice, as in EnrolActive, so zero dialogs
  // means that the screen already left ignored it.
  ASSERT_TRUE(operacion("consultarMisPuntos", kResumen));
  h.waitMs(250);
  EXPECT_EQ(dialogos(), 0u);
}

}  // namespace
}  // namespace pointstest
