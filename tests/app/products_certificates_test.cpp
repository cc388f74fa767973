// The certificates screen on the virtual clock with the scripted network: the generation through
// the converter, the 16 s wait, the failure count across visits, and the tax-certificate request.

#include <gtest/gtest.h>

#include <string>

#include "Vista/Librerias/icono.hpp"
#include "engine/query.hpp"
#include "marco/Notificaciones.hpp"
#include "products/certificados.hpp"
#include "shell/inicio.hpp"
#include "tests/app/products_fixture.hpp"

namespace {

using productstest::form;

const std::string kWrapped =
    "<string>&lt;KAVRO&gt;&lt;GeneraPDF&gt;&lt;/GeneraPDF&gt;&lt;/KAVRO&gt;</string>";
const std::string kReady = R"({"GeneraPDF":{"Resultado":"1"}})";
const std::string kNotReady = R"({"GeneraPDF":{"Resultado":"0"}})";

class Certificates : public ::testing::Test, public productstest::ProductsFixture {
 protected:
  void SetUp() override { begin(); }
  void open(int kind) {
    app->properties->Cer(kind);
    app->properties->Destroy();
    app->certificados->main();
    h.settle();
  }
  ::testing::AssertionResult generated(const std::string& converted) {
    auto r = h.respond("pdfrecibos.php", kWrapped);
    if (!r) return r;
    return h.respond("conversor.php", converted);
  }
  std::size_t opened() { return eng->device().openedUrls().size(); }
};

struct Kind {
  const char* name;
  int kind;
  const char* tipo;
  const char* file;
  const char* section;
};
void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }
class CertificateKinds : public Certificates, public ::testing::WithParamInterface<Kind> {};

// A ready result opens the kind's document exactly 16000 ms later, not before.
TEST_P(CertificateKinds, ReadyOpensTheKindsDocumentSixteenSecondsLater) {
  const std::size_t before = opened();
  open(GetParam().kind);
  const auto sent = h.requestsTo("pdfrecibos.php");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(form(sent[0]), std::string("id=1020304050&tipo=") + GetParam().tipo);
  const auto v = visits();
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.back(), GetParam().section);
  ASSERT_TRUE(generated(kReady));
  EXPECT_TRUE(busy());
  h.waitMs(15900);
  EXPECT_EQ(opened(), before);
  h.waitMs(100);
  ASSERT_EQ(opened(), before + 1);
  const std::string url = eng->device().openedUrls().back();
  EXPECT_NE(url.find(std::string("/kavro/SalidaPDF/") + GetParam().file + "1020304050.pdf"),
            std::string::npos)
      << url;
  EXPECT_FALSE(busy());
}

// Once the document opened, the back arrow, moved up into the top bar's band, is drawn above the
// bar and takes the tap: with no bottom bar it is the way back.
TEST_P(CertificateKinds, TheBackArrowStaysOnTopOnceTheDocumentOpens) {
  app->properties->Destroy();
  app->inicio->main();
  open(GetParam().kind);
  ASSERT_TRUE(generated(kReady));
  h.waitMs(16000);
  const auto arrows = engine::findByImage(eng->stage().root(), "volver_aportes.png");
  ASSERT_EQ(arrows.size(), 1u);
  const auto c = engine::centreOf(*arrows[0]);
  const engine::DisplayObject* top = eng->stage().topmostAt(c.x, c.y, false);
  while (top && top != arrows[0]) top = top->parent();
  EXPECT_EQ(top, arrows[0]) << "nothing drawn over the arrow";
  h.tapAt(c.x, c.y);
  h.waitMs(200);
  EXPECT_EQ(screen(), "inicio");
}

INSTANTIATE_TEST_SUITE_P(Kinds, CertificateKinds,
                         ::testing::Values(Kind{"Products", 1, "2", "CertificadoProductos_", "3"},
                                           Kind{"Clearance", 2, "1", "PazySalvo_", "4"}),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param.name);
                         });

// The wait is not bound to the screen: the document opens after the member has left.
TEST_F(Certificates, TheDocumentOpensEvenAfterTheScreenWasLeft) {
  const std::size_t before = opened();
  open(1);
  ASSERT_TRUE(generated(kReady));
  app->properties->Destroy();
  app->inicio->main();
  h.waitMs(16000);
  EXPECT_EQ(opened(), before + 1);
}

// Two failures since the app started resend at once; the third gives up on the home screen with
// the alert; from then on every failure, in any visit, gives up at once; a ready result still opens.
TEST_F(Certificates, FailuresCountAcrossVisits) {
  open(1);
  ASSERT_TRUE(generated(kNotReady));
  h.waitMs(400);
  EXPECT_EQ(requestsTo("pdfrecibos.php"), 1u) << "not ready: asked again only after 500 ms";
  h.waitMs(200);
  ASSERT_TRUE(generated(""));  // an empty converter reply counts too
  h.waitMs(1100);
  EXPECT_EQ(requestsTo("pdfrecibos.php"), 3u);
  ASSERT_TRUE(generated(kNotReady));
  h.waitMs(3000);
  EXPECT_EQ(requestsTo("pdfrecibos.php"), 3u);
  EXPECT_EQ(screen(), "inicio");
  const auto* alert = eng->ui().currentAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message,
            "En este momento no es posible generar el certificado, intentalo más tarde nuevamente");
  ASSERT_TRUE(h.alert(1));

  open(2);
  ASSERT_TRUE(h.respond("pdfrecibos.php", ""));  // a reply with no document
  EXPECT_EQ(requestsTo("pdfrecibos.php"), 4u);
  EXPECT_EQ(screen(), "inicio");
  ASSERT_TRUE(h.alert(1));

  const std::size_t before = opened();
  open(2);
  ASSERT_TRUE(generated(kReady));
  h.waitMs(16000);
  EXPECT_EQ(opened(), before + 1);
}

// A converter network error rebuilds the screen, not counted, twice in a row at most.
TEST_F(Certificates, ConverterNetworkErrorsRebuildTwiceThenGiveUp) {
  open(1);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(h.respond("pdfrecibos.php", kWrapped));
    ASSERT_TRUE(h.fail("conversor.php"));
    h.waitMs(1100);
  }
  h.waitMs(3000);
  EXPECT_EQ(requestsTo("pdfrecibos.php"), 3u);
  EXPECT_EQ(app->certificados->fallos(), 0);
  EXPECT_EQ(screen(), "inicio");
  EXPECT_TRUE(eng->ui().currentAlert());
}

// ---- the tax certificate ----

class TaxCertificate : public Certificates {
 protected:
  void chooseYear() {
    ASSERT_TRUE(h.tapText("Selecciona un año"));
    h.waitMs(400);
    const auto hoy = engine::localFields(eng->runtime().clock().epochSeconds());
    ASSERT_TRUE(h.tapText(std::to_string(hoy.year - 1)));
    h.waitMs(400);
  }
};

TEST_F(TaxCertificate, NoYearChosenAsksForOneAndSendsNothing) {
  open(3);
  EXPECT_EQ(requestsTo("pdfrecibos.php"), 0u);
  ASSERT_TRUE(h.tapImage("solicitar.png"));
  EXPECT_TRUE(h.hasText("Selecciona una opción."));
  EXPECT_EQ(requestsTo("validacionCertificadoRetencion.php"), 0u);
  EXPECT_FALSE(busy());
}

TEST_F(TaxCertificate, AllowedSendsTheMailThenTellsItWasSent) {
  open(3);
  const auto v0 = visits();
  EXPECT_EQ(std::count(v0.begin(), v0.end(), "5"), 0) << "never on opening";
  chooseYear();
  ASSERT_TRUE(h.tapImage("solicitar.png"));
  ASSERT_TRUE(h.tapImage("solicitar.png"));
  const auto asked = h.requestsTo("validacionCertificadoRetencion.php");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].body, "codUser=4455");
  ASSERT_TRUE(h.respond("validacionCertificadoRetencion.php", R"({"flag":[true],"error":[""]})"));
  const auto mail = h.requestsTo("EnviarEmail.php");
  ASSERT_EQ(mail.size(), 1u);
  EXPECT_NE(form(mail[0]).find("solicito un certificado de declaración del renta de año"), std::string::npos);
  const auto v = visits();
  EXPECT_EQ(std::count(v.begin(), v.end(), "5"), 1);
  EXPECT_FALSE(h.hasText("Tu solicitud a sido enviada a"));
  ASSERT_TRUE(h.respond("EnviarEmail.php", R"({"message":"ok"})"));
  EXPECT_TRUE(h.hasText("Tu solicitud a sido enviada a"));
  EXPECT_FALSE(busy());
}

// The request button comes back 100 ms after the year list closed, not at once.
TEST_F(TaxCertificate, TheRequestButtonAnswersOneHundredMsAfterTheListClosed) {
  open(3);
  ASSERT_TRUE(h.tapText("Selecciona un año"));
  h.waitMs(400);
  const auto hoy = engine::localFields(eng->runtime().clock().epochSeconds());
  ASSERT_TRUE(h.tapText(std::to_string(hoy.year - 1)));
  const auto button = engine::findByImage(eng->stage().root(), "solicitar.png");
  ASSERT_EQ(button.size(), 1u);
  const auto c = engine::centreOf(*button[0]);
  h.tapAt(c.x, c.y);
  EXPECT_EQ(requestsTo("validacionCertificadoRetencion.php"), 0u) << "too soon";
  h.waitMs(100);
  ASSERT_TRUE(h.tapImage("solicitar.png"));
  EXPECT_EQ(requestsTo("validacionCertificadoRetencion.php"), 1u);
}

// A refusal shows the backend's text in the kit notice, over a form left as it was: once it is
// accepted the member can ask again.
TEST_F(TaxCertificate, ARefusalShowsTheKitNoticeAndLeavesTheFormLive) {
  open(3);
  chooseYear();
  ASSERT_TRUE(h.tapImage("solicitar.png"));
  ASSERT_TRUE(h.respond("validacionCertificadoRetencion.php",
                        R"({"flag":[false],"error":["No registras retenciones.","otra"]})"));
  EXPECT_FALSE(busy());
  ASSERT_EQ(app->icono->dialogos().size(), 1u) << "the kit notice";
  EXPECT_EQ(app->Notificaciones->group(), nullptr) << "not the catalogue's message box";
  h.waitMs(250);
  EXPECT_TRUE(h.hasText("No registras retenciones."));
  EXPECT_FALSE(h.hasText("otra"));
  const auto accept = engine::findByText(eng->stage().root(), "Aceptar", true);
  ASSERT_FALSE(accept.empty());
  const auto c = engine::centreOf(*accept[0]);
  h.tapAt(c.x, c.y);
  h.waitMs(300);
  EXPECT_TRUE(app->icono->dialogos().empty());
  ASSERT_TRUE(h.tapImage("solicitar.png"));
  EXPECT_EQ(requestsTo("validacionCertificadoRetencion.php"), 2u);
}

struct Answer {
  const char* name;
  std::string permission;
  bool mailFails;
  std::string shown;
};
void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }
class TaxAnswers : public TaxCertificate, public ::testing::WithParamInterface<Answer> {};

// Refused: the backend's text; no flag list, or a mail that never went: the failure box, never
// the notice that the request was sent.
TEST_P(TaxAnswers, WhatTheMemberIsTold) {
  open(3);
  chooseYear();
  ASSERT_TRUE(h.tapImage("solicitar.png"));
  ASSERT_TRUE(h.respond("validacionCertificadoRetencion.php", GetParam().permission));
  if (GetParam().mailFails) {
    ASSERT_TRUE(h.fail("EnviarEmail.php"));
  }
  h.waitMs(250);  // the kit notice fades in
  EXPECT_TRUE(h.hasText(GetParam().shown));
  EXPECT_FALSE(h.hasText("Tu solicitud a sido enviada a"));
  EXPECT_FALSE(busy());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TaxAnswers,
    ::testing::Values(Answer{"Refused", R"({"flag":[false],"error":["No registras retenciones."]})", false,
                             "No registras retenciones."},
                      Answer{"NoFlag", R"({"error":["x"]})", false, "No fue posible completar la solicitud."},
                      Answer{"NotJson", "<html>", false, "No fue posible completar la solicitud."},
                      Answer{"MailFailed", R"({"flag":[true],"error":[""]})", true,
                             "No fue posible completar la solicitud."}),
    [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

}  // namespace
