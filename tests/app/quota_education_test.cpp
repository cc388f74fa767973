// The Educativo use form and summary: kit screens in place of their steps.

#include "Vista/Librerias/icono.hpp"
#include "base/valores.hpp"
#include "tests/app/quota_fixture.hpp"

namespace quotastest {
namespace {

using velmora::Valor;

// Both arguments are spliced in as raw JSON, so a caller can pass a list, a single record, false
// or an empty object; only cnt gets its quotes here.
std::string universidades(const std::string& unis, const std::string& periodos,
                          const std::string& cnt = "7") {
  return R"({"universidades":)" + unis + R"(,"periodos_acad":{"listaPeriodosResult":{"cntPeriodos":")" + cnt +
         R"(","periodo":{"string":)" + periodos + "}}}}";
}
// A list of three; the single-university reply further down gives infoUniversidad as one record
// instead.
const std::string kUnis =
    R"({"Universidades":{"infoUniversidad":[{"Id":"1","NombreUniversidad":"Universidad de Antioquia"},)"
    R"({"Id":"2","NombreUniversidad":"Universidad Nacional"},{"Id":"3","NombreUniversidad":"EAFIT"}]}})";
// Seven periods, two more than the form offers, so that the cut after the fifth can be seen.
const std::string kPeriodos = R"(["P1","P2","P3","P4","P5","P6","P7"])";

// Brings the wizard to the Educativo use form, fills it and accepts it. The helpers return void
// because the ASSERT_ macros need that, and a failed one leaves only the helper itself.
class CuposEdu : public CuposTest {
 protected:
  void forma(const std::string& reply = universidades(kUnis, kPeriodos)) {
    ASSERT_TRUE(tocar("EDUCATIVO"));
    ASSERT_TRUE(tocar("Rotativo"));
    ASSERT_TRUE(cupos(unaLinea("R", "2000000", "1250000", "11"), "Rotativo"));
    ASSERT_TRUE(imagen("ultilizar_cupo.png"));
    ASSERT_EQ(h.screenId(), "mis_cupos_3");
    ASSERT_TRUE(app().mis_cupos_3->pantallaKit());
    if (!reply.empty()) {
      ASSERT_TRUE(h.respond("listarPeriodosYUniv.php", reply));
      h.waitMs(200);
    }
  }
  // Writes the values straight into the named store that the form reads, without typing. Every
  // check passes with them: the amount equals the balance exactly, which is still accepted, and
  // the code starts with three zeros. A test then spoils a single value.
  void llenar() {
    auto& v = app().named;
    v.poner(Valor::IdUniversidad, "2");
    v.poner(Valor::cUniversidad, "Universidad Nacional");
    v.poner(Valor::iValor, "1250000");
    v.poner(Valor::cMatricula, "M-77");
    v.poner(Valor::iCodigo, "000871");
    v.poner(Valor::IdPeriodo, "P2");
    v.poner(Valor::cPrograma, "Ingeniería");
    v.poner(Valor::iSemestre, "4");
  }
  // Taps the centre of the last match, since the text may occur more than once on the stage.
  void aceptar() {
    auto found = engine::findByText(h.stage().root(), "Aceptar", true);
    ASSERT_FALSE(found.empty());
    const auto c = engine::centreOf(*found.back());
    h.tapAt(c.x, c.y);
    h.waitMs(300);
  }
  // Counts the list requests sent since the test began, answered or not.
  std::size_t pedidas() { return h.requestsTo("listarPeriodosYUniv.php").size(); }
};

TEST_F(CuposEdu, OffersEveryUniversityAndTheFirstFivePeriods) {
  forma();
  // Opens a picker through the text its box shows at that moment, and waits for its rows to
  // appear.
  auto abrir = [this](const std::string& caja) {
    auto found = engine::findByText(h.stage().root(), caja, true);
    ASSERT_FALSE(found.empty()) << caja;
    const auto c = engine::centreOf(*found.back());
    h.tapAt(c.x, c.y);
    h.waitMs(300);
  };
  abrir("Selecciona el periodo acádemico");
  EXPECT_TRUE(muestra("P5"));
  // P6 was in the reply, so its absence shows the list being cut and not a short reply.
  EXPECT_FALSE(muestra("P6"));
  const auto r = engine::centreOf(*engine::findByText(h.stage().root(), "P3", true).back());
  h.tapAt(r.x, r.y);
  h.waitMs(300);
  // A period is stored as its own text.
  EXPECT_EQ(app().named.texto(Valor::IdPeriodo), "P3");
  abrir("Selecciona tu universidad");
  EXPECT_TRUE(muestra("Universidad Nacional"));
  EXPECT_TRUE(muestra("EAFIT"));
  const auto u = engine::centreOf(*engine::findByText(h.stage().root(), "EAFIT", true).back());
  h.tapAt(u.x, u.y);
  h.waitMs(300);
  // A university is stored by its Id, 3 for EAFIT, and not by the name on the row.
  EXPECT_EQ(app().named.texto(Valor::IdUniversidad), "3");
}

// One spoiled value and the notice it must raise; name becomes the last part of the test's name.
struct Chequeo {
  const char* name;
  Valor campo;
  const char* valor;  // nullptr: cleared
  const char* aviso;
};
class CuposEduChequeo : public CuposEdu, public ::testing::WithParamInterface<Chequeo> {};

// Each check fails alone, with its own notice, and the form stays as it was.
TEST_P(CuposEduChequeo, TheFirstFailingCheckShowsItsNotice) {
  // The form is filled completely before one value is spoiled, so the notice can only come from
  // that value.
  forma();
  llenar();
  // Clearing a value and setting it to an empty text are different states of the store, and the
  // cases use both.
  if (GetParam().valor)
    app().named.poner(GetParam().campo, GetParam().valor);
  else
    app().named.limpiar(GetParam().campo);
  aceptar();
  EXPECT_EQ(h.screenId(), "mis_cupos_3");
  EXPECT_TRUE(h.hasText(GetParam().aviso));
  // Exactly one dialog: the checks stop at the first failure and do not stack their notices.
  EXPECT_EQ(app().icono->dialogos().size(), 1u);
}

// The amounts are measured against the balance of 1250000, so 1250001 is the smallest whole one
// refused. Text that is no plain number gets the same notice as too large a value, and thirty
// digits, more than a 64-bit integer holds, must not wrap round into an accepted amount. For the
// code, 00871 has one zero too few and 000871 with a trailing blank is not trimmed. The names must
// be unique and alphanumeric, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Checks, CuposEduChequeo,
    ::testing::Values(
        Chequeo{"University", Valor::IdUniversidad, nullptr, "Campo universidad vacío"},
        Chequeo{"Amount", Valor::iValor, "", "Campo valor a utilizar vacío"},
        Chequeo{"Receipt", Valor::cMatricula, nullptr, "Campo número de recibo de matricula vacío"},
        Chequeo{"Code", Valor::iCodigo, "", "Campo código del estudiante vacío"},
        Chequeo{"CodeWithoutLeadingZero", Valor::iCodigo, "00871", "Debes ingresar tu código asociado"},
        Chequeo{"CodeWithABlank", Valor::iCodigo, "000871 ", "Debes ingresar tu código asociado"},
        Chequeo{"Period", Valor::IdPeriodo, nullptr, "Campo periodo acádemico vacío"},
        Chequeo{"Programme", Valor::cPrograma, "", "Campo programa acádemico vacío"},
        Chequeo{"Semester", Valor::iSemestre, nullptr, "Campo número de semestre vacío"},
        Chequeo{"OneAboveAvailable", Valor::iValor, "1250001",
                "El valor no puede ser mayor al cupo disponible."},
        Chequeo{"Letters", Valor::iValor, "12a", "El valor no puede ser mayor al cupo disponible."},
        Chequeo{"Sign", Valor::iValor, "-5", "El valor no puede ser mayor al cupo disponible."},
        Chequeo{"ThirtyDigits", Valor::iValor, "123456789012345678901234567890",
                "El valor no puede ser mayor al cupo disponible."}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one accepted form to the end: summary, confirmation, pending record, quota use, notice
// and back to step one. Each request is answered before the next is expected, because the second
// goes out only once the first is settled.
TEST_F(CuposEdu, AcceptedFormIsSummarisedAndFiled) {
  forma();
  llenar();
  aceptar();
  ASSERT_EQ(h.screenId(), "mis_cupos_4");
  // The form's kit screen must be gone once the summary has its own.
  EXPECT_FALSE(app().mis_cupos_3->pantallaKit());
  ASSERT_TRUE(app().mis_cupos_4->pantallaKit());
  EXPECT_TRUE(muestra("Tu universidad:Universidad Nacional"));
  EXPECT_TRUE(muestra("Valor a utilizar: $1,250,000"));
  EXPECT_TRUE(muestra("Semestre: 4"));
  h.waitMs(150);
  // The summary and its confirmation use the same button image; confirmando() between the two taps
  // proves that the second one lands on the confirmation.
  ASSERT_TRUE(imagen("aceptar.png"));
  ASSERT_TRUE(app().mis_cupos_4->confirmando());
  ASSERT_TRUE(imagen("aceptar.png"));
  // For Educativo the record carries the receipt number in Dato2 and the period in Dato3, where a
  // Consumo use sends the masked account and the destination's name.
  EXPECT_NE(h.requestsTo("insert_delete.php")
                .back()
                .body.find("&Dato2=M-77&Dato3=P2&Dato4=Movimiento+Educativo+del+"
                           "cupo+Rotativo%2C+para+la+universidad+2+de+la+linea+11&"),
            std::string::npos);
  ASSERT_TRUE(h.respond("insert_delete.php", "1", 200, "&Dato0=3&"));
  h.waitMs(50);
  // The whole body is compared, so the order of the fields and their encoding count too. The
  // amount goes out as plain digits, 1250000, although the summary shows it as $1,250,000.
  EXPECT_EQ(
      h.requestsTo("ConsultaOperacion.php").back().body,
      "&documento=1020304050&linea=11&valor=1250000&directo=1&observcion=Movimiento+de+Educativo+del+cupo+"
      "Rotativo%2C+para+la+universidad+2+con+el+n%C3%BAmero+de+matricula+M-77&observcion2=+&periodo=P2&"
      "universidad=Universidad+Nacional&programa=Ingenier%C3%ADa&semestre=4");
  ASSERT_TRUE(h.respond("ConsultaOperacion.php", R"({"registroSolicitud":{"MensajeError":"SUCCESS"}})"));
  h.waitMs(50);
  EXPECT_TRUE(h.hasText("Tu transacción ha sido realizada"));
  ASSERT_TRUE(imagen("aceptar.png"));
  EXPECT_EQ(h.screenId(), "mis_cupos");
  EXPECT_FALSE(app().mis_cupos_4->pantallaKit());
}

// The white lines of the stage, by height.
void lineasBlancas(const engine::Group& g, std::vector<float>& out) {
  // Goes down into groups recursively and adds the centre height of each white line to out. A
  // hidden group is skipped with all it holds, so its lines cannot cause a false crossing.
  for (const auto& c : g.children()) {
    if (!c || !c->isVisible) continue;
    if (c->kind() == engine::ObjectKind::Line) {
      const auto& l = static_cast<const engine::Line&>(*c);
      if (l.color == engine::colors::white) out.push_back(engine::centreOf(l).y);
    } else if (auto* sub = dynamic_cast<const engine::Group*>(c.get())) {
      lineasBlancas(*sub, out);
    }
  }
}

// Checks the summary's layout from measured boxes: rows run from top to bottom, none overlaps the
// one before, and no white line crosses a row.
TEST_F(CuposEdu, ALongValueWrapsClearOfTheLinesAndTheNextRow) {
  forma();
  llenar();
  app().named.poner(Valor::cPrograma, "Ingeniería de Sistemas y Computación con énfasis en datos");
  aceptar();
  ASSERT_TRUE(app().mis_cupos_4->pantallaKit());
  std::vector<float> lineas;
  lineasBlancas(h.stage().root(), lineas);
  // The order matters, since each row is compared with the bottom of the one before it.
  const char* filas[] = {"Periodo academico: P2",
                         "Programa academico: Ingeniería de Sistemas y Computación con énfasis en datos",
                         "Semestre: 4"};
  float fondoAnterior = 0;
  for (const char* fila : filas) {
    auto found = engine::findByText(h.stage().root(), fila, true);
    ASSERT_EQ(found.size(), 1u) << fila;
    // Text is measured from its centre, so half the height gives both edges: a centre of 500 and a
    // height of 60 cover 470 to 530.
    const float y = engine::centreOf(*found[0]).y, medio = found[0]->height() / 2;
    EXPECT_GE(y - medio, fondoAnterior) << fila;
    // Both comparisons are strict, so a line that just touches an edge, at 530 in that case,
    // passes, while one at 529 fails.
    for (float l : lineas) EXPECT_FALSE(l > y - medio && l < y + medio) << fila << " crossed at " << l;
    fondoAnterior = y + medio;
  }
  // Proves that the value did wrap; otherwise the checks above would also pass for a text kept on
  // one line.
  auto programa = engine::findByText(h.stage().root(), filas[1], true);
  EXPECT_GT(programa[0]->height(), engine::findByText(h.stage().root(), filas[2], true)[0]->height());
}

// The kit screen must go with the general clean-up, without a call to the step itself.
TEST_F(CuposEdu, TheDestroyAllStepTakesTheKitScreenAlong) {
  forma();
  app().properties->Destroy();
  EXPECT_FALSE(app().mis_cupos_3->pantallaKit());
  EXPECT_FALSE(h.hasText("Diligencia el valor a utilizar"));
}

TEST_F(CuposEdu, ADialogOverTheKitScreenShieldsIt) {
  forma();
  llenar();
  // Remove and Addline put the form in the state it has under a dialog. The form is filled
  // correctly, so a tap that got through would open the summary.
  app().mis_cupos_3->Remove();
  app().mis_cupos_3->Addline();
  aceptar();
  EXPECT_EQ(h.screenId(), "mis_cupos_3");
  EXPECT_EQ(app().icono->dialogos().size(), 0u);
  // Undoing both calls makes the same tap work again, which shows that the shield, and not a
  // failed check, had held it back.
  app().mis_cupos_3->Destroyline();
  app().mis_cupos_3->Add();
  h.waitMs(200);
  aceptar();
  EXPECT_EQ(h.screenId(), "mis_cupos_4");
}

// A reply to the list request, with forma telling whether a form must come of it.
struct Listas {
  const char* name;
  std::string reply;
  bool forma;
};
class CuposEduListas : public CuposEdu, public ::testing::WithParamInterface<Listas> {};

TEST_P(CuposEduListas, MissingListsRebuildTwiceThenTheFailureBox) {
  forma(GetParam().reply);
  // A usable reply builds the form at once and asks no second time.
  if (GetParam().forma) {
    EXPECT_TRUE(h.hasText("Código del estudiante"));
    EXPECT_EQ(pedidas(), 1u);
    return;
  }
  // Each ask again waits its turn: 500 ms, then 1000 ms.
  EXPECT_EQ(pedidas(), 1u);
  // forma() already waited 200 ms after the first reply, so the 500 ms pause is still running
  // above and over after these 600.
  h.waitMs(600);
  for (int i = 0; i < 2; ++i) {
    // Two requests are out on the first pass and three on the second. The wait of 1100 ms then
    // covers the longer pause of 1000 ms.
    EXPECT_EQ(pedidas(), static_cast<std::size_t>(i + 2));
    ASSERT_TRUE(h.respond("listarPeriodosYUniv.php", GetParam().reply));
    h.waitMs(1100);
  }
  // The third reply failed as well and its wait has passed, yet no fourth request follows.
  EXPECT_EQ(pedidas(), 3u);
  EXPECT_FALSE(ocupado());
  EXPECT_TRUE(h.hasText("No fue posible completar la"));
  ASSERT_TRUE(imagen("aceptar.png"));
  EXPECT_EQ(h.screenId(), "mis_cupos");
  EXPECT_FALSE(app().mis_cupos_3->pantallaKit());
}

// The failing replies differ in kind: false as a value and as a text, an object without the list,
// no periods, and a body that is not JSON. The last case is the good one, with one university as a
// record and one period as a bare text where lists usually stand.
INSTANTIATE_TEST_SUITE_P(
    Replies, CuposEduListas,
    ::testing::Values(
        Listas{"UniversitiesFalse", universidades("false", kPeriodos), false},
        Listas{"UniversitiesFalseText", universidades("\"false\"", kPeriodos), false},
        Listas{"UniversitiesWithoutList", universidades("{}", kPeriodos), false},
        Listas{"NoPeriods", universidades(kUnis, "[]", "0"), false}, Listas{"NotJson", "<html>", false},
        Listas{"OneUniversityAsARecord",
               universidades(R"({"Universidades":{"infoUniversidad":{"Id":"9","NombreUniversidad":"U"}}})",
                             R"("P1")", "1"),
               true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CuposEdu, ANetworkErrorLeavesTheKitScreenWithoutAFormButLive) {
  // The empty reply keeps the request open, so that the next line can fail it.
  forma("");
  ASSERT_TRUE(h.fail("listarPeriodosYUniv.php"));
  h.waitMs(200);
  EXPECT_FALSE(ocupado());
  EXPECT_FALSE(h.hasText("Código del estudiante"));
  auto volver = engine::findByImage(h.stage().root(), "volver.png");
  ASSERT_FALSE(volver.empty());
  const auto c = engine::centreOf(*volver.back());
  h.tapAt(c.x, c.y);
  h.waitMs(300);
  // The back button still answers although no form was built, so the member is not stuck on the
  // page.
  EXPECT_EQ(h.screenId(), "mis_cupos_2");
  EXPECT_FALSE(app().mis_cupos_3->pantallaKit());
}

}  // namespace
}  // namespace quotastest
