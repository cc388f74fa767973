// The quota wizard's use forms, the summary and the submission.

#include "base/valores.hpp"
#include "tests/app/quota_fixture.hpp"

namespace quotastest {
namespace {

using velmora::Valor;

// The cuenta flag comes as a number and as a text, set for two destinations and unset for two. The
// first bank record has no account number, so the form has to take the second.
const std::string kDestinos =
    R"({"list":[{"nombre":"Libre inversión","id":"6","cuenta":1},{"nombre":"Crédito Turismo","id":"9",)"
    R"("cuenta":"1"},{"nombre":"Equipo Celular","id":"5","cuenta":"0"},{"nombre":"Bicicleta","id":"3",)"
    R"("cuenta":0}],"cuentaBancaria":{"desembolsoDTO":)"
    R"([{"Descripcion":"Caja","C_Num_Cuen":""},{"Descripcion":"Bancolombia","C_Num_Cuen":"1234567890"}]}})";
const std::string kComercios =
    R"({"list":[{"nombre":"Almacén El Hogar","id":"101"},{"nombre":"Óptica Visión Clara","id":"102"}]})";

// Reaches the use form by either of its two roads, Consumo with a destination or Bienes y
// servicios with a shop, and carries it on to the confirmation.
class CuposFormas : public CuposTest {
 protected:
  // A test can pass its own destinations to change the accounts or the flags; the figures before
  // them stay the same.
  void consumo(const std::string& destinos = kDestinos) {
    hastaCifras("CONSUMO", "Consumo", kTresLineas, "Consumo Tecnología");
    ASSERT_TRUE(imagen("ultilizar_cupo.png"));
    ASSERT_EQ(h.screenId(), "mis_cupos_3");
    ASSERT_TRUE(h.respond(kIndex, destinos, 200, "searchBankerAccount"));
    h.waitMs(150);
  }
  // The shops come from a different query than the destinations, so the reply is matched on
  // searchServices.
  void bienes() {
    hastaCifras("BIENES Y SERVICIOS", "Servicios", unaLinea("Cupo Bienes", "1200000", "\"950000\"", "31"),
                "Cupo Bienes");
    ASSERT_TRUE(imagen("ultilizar_cupo.png"));
    ASSERT_TRUE(h.respond(kIndex, kComercios, 200, "searchServices"));
    h.waitMs(150);
  }
  // Opens the picker whose box shows `caja` and chooses `opcion`.
  void elegir(const std::string& caja, const std::string& opcion) {
    // The box is found by what it shows now: after a choice that is the chosen option, so a second
    // call has to name that option and not the first prompt.
    auto found = engine::findByText(h.stage().root(), caja, true);
    ASSERT_FALSE(found.empty()) << caja;
    const auto c = engine::centreOf(*found.back());
    h.tapAt(c.x, c.y);
    h.waitMs(300);
    auto rows = engine::findByText(h.stage().root(), opcion, true);
    ASSERT_FALSE(rows.empty()) << opcion;
    const auto r = engine::centreOf(*rows.back());
    h.tapAt(r.x, r.y);
    h.waitMs(300);
  }
  // Sets the amount in the named store directly, without typing it into the field.
  void monto(const std::string& v) { app().named.poner(Valor::iValor, v); }
  // The kit button's hit area lies over its label: a finger at the label's centre.
  void aceptarForma() {
    auto found = engine::findByText(h.stage().root(), "Aceptar", true);
    ASSERT_FALSE(found.empty());
    const auto c = engine::centreOf(*found.back());
    h.tapAt(c.x, c.y);
    h.waitMs(300);
  }
  const velmora::mis_cupos_3::Datos& datos() { return app().mis_cupos_3->returnDatos(); }
  // The summary's Aceptar, then the confirmation's.
  void confirmar() {
    ASSERT_TRUE(imagen("aceptar.png"));
    // Both buttons share one image, so this check makes sure the next tap meets the confirmation.
    ASSERT_TRUE(app().mis_cupos_4->confirmando());
    ASSERT_TRUE(imagen("aceptar.png"));
  }
  // The last request to `url` whose body holds `parte`.
  std::string cuerpo(const std::string& url, const std::string& parte = "") {
    // With an empty parte each body matches and the last request wins; with no match the result is
    // an empty text.
    std::string out;
    for (const auto& r : h.requestsTo(url))
      if (r.body.find(parte) != std::string::npos) out = r.body;
    return out;
  }
  // Counts only the pending-request records, since other inserts share the address. The closing
  // ampersand keeps a Dato0 of 30 from matching.
  std::size_t pendientes() {
    std::size_t n = 0;
    for (const auto& r : h.requestsTo("insert_delete.php"))
      if (r.body.find("&Dato0=3&") != std::string::npos) ++n;
    return n;
  }
};

TEST_F(CuposFormas, AccountDestinationShowsTheMaskedAccountAndAsks) {
  consumo();
  elegir("Selecciona el destino", "Crédito Turismo");
  EXPECT_TRUE(muestra("Banco: Bancolombia"));
  // Of the ten digits the last four stay and the six before them become x.
  EXPECT_TRUE(muestra("No. Cuenta: xxxxxx7890"));
  // The full number may appear neither on the stage nor in the log.
  EXPECT_FALSE(h.hasText("1234567890"));
  for (const auto& line : h.logLines()) EXPECT_EQ(line.find("1234567890"), std::string::npos) << line;
  // Another destination takes the account box away.
  elegir("Crédito Turismo", "Bicicleta");
  EXPECT_FALSE(h.hasText("No. Cuenta"));
  // The box has to come back as well, and this destination has its flag as a number where the
  // first one had a text.
  elegir("Bicicleta", "Libre inversión");
  EXPECT_TRUE(h.hasText("No. Cuenta"));
}

TEST_F(CuposFormas, EmptyFieldsAreRefusedAndTheFormKeepsItsValues) {
  consumo();
  elegir("Selecciona el destino", "Bicicleta");
  // Only the amount is still missing here, as the destination was chosen above.
  aceptarForma();
  EXPECT_TRUE(muestra("Campos vacios"));
  EXPECT_EQ(h.screenId(), "mis_cupos_3");
  // The store keeps the destination's id, 3 for Bicicleta, so the refusal has not reset the
  // choice.
  EXPECT_EQ(app().named.texto(Valor::idOpcion), "3");
}

TEST_F(CuposFormas, DecliningTheTransferOpensStepOneWithNothingRecorded) {
  consumo();
  // Takes a copy, because datos() returns a reference and the comparison at the end would
  // otherwise look at one and the same object.
  const auto antes = datos();
  elegir("Selecciona el destino", "Libre inversión");
  monto("300000");
  aceptarForma();
  EXPECT_TRUE(h.hasText("¿Deseas realizar la operación a esta cuenta?"));
  // This cancels the question about the account, which comes before the summary, so the step's
  // data must still be as they were.
  ASSERT_TRUE(imagen("cancelar.png"));
  EXPECT_EQ(h.screenId(), "mis_cupos");
  EXPECT_EQ(datos(), antes);
}

TEST_F(CuposFormas, ConsumoToTheAccountIsFiledWithTheMaskedNumber) {
  consumo();
  elegir("Selecciona el destino", "Libre inversión");
  monto("300000");
  aceptarForma();
  // Agrees to the transfer; only then does the summary open.
  ASSERT_TRUE(imagen("aceptar.png"));
  ASSERT_EQ(h.screenId(), "mis_cupos_4");
  EXPECT_TRUE(muestra("$300,000"));
  EXPECT_TRUE(muestra("xxxxxx7890"));
  EXPECT_TRUE(muestra("Banco"));
  confirmar();
  EXPECT_TRUE(ocupado());
  // The quota use waits for the pending-request record.
  EXPECT_TRUE(h.requestsTo("ConsultaOperacion.php").empty());
  const std::string pendiente = cuerpo("insert_delete.php", "&Dato0=3&");
  // The seconds in Dato1 come from the clock, after a little over three seconds of waits on the
  // way here, so a longer wait before this point can change the expected body. The account goes
  // out masked.
  EXPECT_EQ(pendiente,
            "&Dato0=3&Dato1=2027-01-01+0%3A0%3A3&Dato2=xxxxxx7890&Dato3=Libre+inversi%C3%B3n&Dato4="
            "Movimiento+Consumo+"
            "del+cupo+Consumo+Tecnolog%C3%ADa%2C+con+destino+6+de+la+linea+21&Dato5=4711&Dato6=En+espera");
  // The record fails on purpose: the use has to be sent once the record is settled, whether it was
  // stored or not.
  ASSERT_TRUE(h.fail("insert_delete.php", "connection refused", "&Dato0=3&"));
  h.waitMs(50);
  const std::string uso = cuerpo("ConsultaOperacion.php");
  // The education fields are sent empty rather than left out, and here too the account number
  // stays masked.
  EXPECT_EQ(
      uso,
      "&documento=1020304050&linea=21&valor=300000&directo=6&observcion=Movimiento+de+Consumo+del+cupo+"
      "Consumo+"
      "Tecnolog%C3%ADa%2C+con+destino+6+para+n%C3%BAmero+de+cuenta+xxxxxx7890+para+el+banco+Bancolombia&"
      "observcion2=+&periodo=&universidad=&programa=&semestre=");
  ASSERT_TRUE(h.respond("ConsultaOperacion.php", R"({"registroSolicitud":{"MensajeError":"SUCCESS"}})"));
  h.waitMs(50);
  EXPECT_FALSE(ocupado());
  EXPECT_FALSE(app().mis_cupos_4->confirmando());
  EXPECT_TRUE(h.hasText("Tu transacción ha sido realizada"));
  ASSERT_TRUE(imagen("aceptar.png"));
  EXPECT_EQ(h.screenId(), "mis_cupos");
}

// A second tap on the confirmation while the replies are awaited files nothing more.
TEST_F(CuposFormas, SecondTapOnTheConfirmationFilesNoSecondUse) {
  bienes();
  elegir("Selecciona el servicio", "Óptica Visión Clara");
  monto("990000");
  aceptarForma();
  ASSERT_EQ(h.screenId(), "mis_cupos_4");
  EXPECT_TRUE(muestra("Establecimiento de comercio"));
  confirmar();
  (void)h.tapImage("aceptar.png");
  (void)h.tapImage("cancelar.png");
  // Answering the record lets the quota use go out; the tap after it tests the second stretch of
  // waiting.
  ASSERT_TRUE(h.respond("insert_delete.php", "1", 200, "&Dato0=3&"));
  h.waitMs(50);
  (void)h.tapImage("aceptar.png");
  EXPECT_EQ(pendientes(), 1u);
  EXPECT_EQ(h.requestsTo("ConsultaOperacion.php").size(), 1u);
  const std::string uso = cuerpo("ConsultaOperacion.php");
  // The shop's name has no code in the table of directo, so the field carries the whole
  // description instead.
  EXPECT_NE(
      uso.find(
          "&valor=990000&directo=Movimiento+Bienes+y+servicios+del+cupo+Cupo+Bienes%2C+con+destino+102+de+"
          "la+linea+31&observcion=Movimiento+de+Bienes+y+servicios+del+cupo+Cupo+Bienes+para+el+convenio+"
          "102&"),
      std::string::npos)
      << uso;
  // A purchase at a shop has no account, and Dato2 then holds the word nil.
  EXPECT_NE(cuerpo("insert_delete.php", "&Dato0=3&").find("&Dato2=nil&"), std::string::npos);
  // The service answers with an error of its own in a normal reply, which must lead to the failure
  // notice and not to the success one.
  ASSERT_TRUE(h.respond("ConsultaOperacion.php", R"({"registroSolicitud":{"MensajeError":"ERROR"}})"));
  h.waitMs(50);
  EXPECT_TRUE(h.hasText("Tu transacción no se ha podido registrar"));
}

TEST_F(CuposFormas, CancellingTheConfirmationGivesTheSummaryBack) {
  bienes();
  elegir("Selecciona el servicio", "Almacén El Hogar");
  monto("5");
  aceptarForma();
  ASSERT_TRUE(imagen("aceptar.png"));
  ASSERT_TRUE(imagen("cancelar.png"));
  EXPECT_FALSE(app().mis_cupos_4->confirmando());
  EXPECT_EQ(h.screenId(), "mis_cupos_4");
  // The summary's button must work again after the cancel, and opening the confirmation alone
  // files nothing.
  ASSERT_TRUE(imagen("aceptar.png"));
  EXPECT_TRUE(app().mis_cupos_4->confirmando());
  EXPECT_EQ(pendientes(), 0u);
}

TEST_F(CuposFormas, NoBankDataEndsTheWizardWithItsNotice) {
  // The destination requires an account, but the only bank record is empty, so choosing it brings
  // the notice instead of the account box.
  consumo(
      R"({"list":[{"nombre":"Libre inversión","id":"6","cuenta":1}],"cuentaBancaria":{"desembolsoDTO":[{}]}})");
  elegir("Selecciona el destino", "Libre inversión");
  EXPECT_TRUE(h.hasText("No posees una cuenta bancaria"));
  ASSERT_TRUE(imagen("aceptar.png"));
  EXPECT_EQ(h.screenId(), "mis_cupos");
}

TEST_F(CuposFormas, ALateListReplyAfterLeavingBuildsNoForm) {
  hastaCifras("CONSUMO", "Consumo", kTresLineas, "Consumo Tecnología");
  ASSERT_TRUE(imagen("ultilizar_cupo.png"));
  // Leaves while the list request is still open, so that the reply below arrives for a step no
  // longer shown.
  ASSERT_TRUE(imagen("volver_aportes.png"));
  EXPECT_EQ(h.screenId(), "mis_cupos_2");
  ASSERT_TRUE(h.respond(kIndex, kDestinos, 200, "searchBankerAccount"));
  h.waitMs(150);
  EXPECT_FALSE(h.hasText("Selecciona el destino"));
}

// Needs no harness, as directo is static and works on its arguments alone.
TEST(CuposDirecto, CodesByNameAndTheDescriptionOutsideTheTable) {
  using velmora::mis_cupos_4;
  // The same name gives 1 under the first type and 3 under the second, so the type decides before
  // the name does.
  EXPECT_EQ(mis_cupos_4::directo(1, "Bicicleta", "d"), "1");
  EXPECT_EQ(mis_cupos_4::directo(2, "Bicicleta", "d"), "3");
  EXPECT_EQ(mis_cupos_4::directo(3, "Crédito Turismo", "d"), "9");
  // Names must match exactly: one trailing blank is enough to get the description back.
  EXPECT_EQ(mis_cupos_4::directo(2, "Bicicleta ", "d"), "d");
}

}  // namespace
}  // namespace quotastest
