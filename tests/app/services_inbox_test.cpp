// The notifications inbox: what a reply shows, selection, deletion and its single reload, the
// scroll bar beside a long list, and replies that come after the member left.
#include <gtest/gtest.h>

#include "services/texto_servicios.hpp"
#include "tests/app/services_fixture.hpp"

namespace {

using servicestest::fila;
using velmora::Notificacion;

// Ids run from 1 and equal the row positions, so tests can expect a deletion of row 3 to carry id
// 3. The i % 10 keeps the day at two digits: notice 12 is dated 2026-12-12, and notice 10 gets
// 2026-12-10.
std::string avisos(int n, const std::string& cuerpo = "Aviso") {
  std::string out;
  for (int i = 1; i <= n; ++i)
    out += fila({std::to_string(i), "T", cuerpo + " " + std::to_string(i),
                 "2026-12-1" + std::to_string(i % 10) + " 10:00:00", "4455"});
  return out;
}

class InboxTest : public servicestest::ServicesFixture {
 public:
  Notificacion& inbox() { return *app->notificacion; }
  // Answers the request right after opening, so the rows are in place when it returns. An empty
  // reply gives the empty inbox.
  void openWith(const std::string& reply) {
    open(inbox());
    ASSERT_TRUE(consulta(7, reply));
  }
  // Row i (1-based) of the list on display: its check box and the rest of the row.
  void tapCheck(std::size_t i) { tapAt(384 - 230 + 25, 250 + 50 * (static_cast<float>(i) - 1) + 25); }
  // Rows start at y 250 and are 50 high, and the 25 aims at the middle: row 3 is tapped at 375.
  // This holds while the list is at its top; after a scroll the same point hits another row.
  void tapBody(std::size_t i) { tapAt(384, 250 + 50 * (static_cast<float>(i) - 1) + 25); }
};

TEST_F(InboxTest, AsksForTheMembersNoticesAndSendsTheVisitRecordFirst) {
  open(inbox());
  auto lists = sent("consulta.php", 7);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].body, "&Dato0=7&Dato1=4455");
  auto visits = sent("insert_delete.php", 10);
  ASSERT_EQ(visits.size(), 1u);
  EXPECT_NE(visits[0].body.find("&Dato2=12&Dato3=4455"), std::string::npos);
  // Request ids grow in sending order, so the smaller id shows that the visit record left before
  // the list query.
  EXPECT_LT(visits[0].id, lists[0].id);
  EXPECT_TRUE(busy());
}

struct EmptyCase {
  std::size_t bytes;
  bool empty;
};
class InboxEmptyRuleTest : public InboxTest, public ::testing::WithParamInterface<EmptyCase> {};

// Ten bytes or fewer hold no notice; from eleven on the reply is read as rows, even when none is
// complete (then the list is simply empty, without the pictures).
TEST_P(InboxEmptyRuleTest, TheReplyLengthDecides) {
  // The filler is no valid row, so both sides of the limit give zero rows. What tells them apart
  // is the empty flag and its picture: ten bytes set it, eleven do not.
  openWith(std::string(GetParam().bytes, 'x'));
  EXPECT_EQ(inbox().vacia(), GetParam().empty);
  EXPECT_EQ(!engine::findByImage(root(), "Images/sin_notificaciones.png").empty(), GetParam().empty);
  EXPECT_EQ(inbox().filas(), 0u);
  EXPECT_FALSE(busy());
}
INSTANTIATE_TEST_SUITE_P(Lengths, InboxEmptyRuleTest,
                         ::testing::Values(EmptyCase{0, true}, EmptyCase{10, true}, EmptyCase{11, false}));

TEST_F(InboxTest, ANetworkErrorShowsTheFailureBoxNotTheEmptyInbox) {
  open(inbox());
  // An error brings no reply to measure. Treating it as zero bytes would tell the member that
  // there are no notices, when in fact they could not be read.
  ASSERT_TRUE(consultaFalla(7));
  EXPECT_TRUE(failureBox());
  EXPECT_FALSE(inbox().vacia());
  EXPECT_TRUE(engine::findByImage(root(), "Images/sin_notificaciones.png").empty());
  EXPECT_FALSE(busy());
}

TEST_F(InboxTest, AnHttpErrorStatusShowsTheFailureBoxToo) {
  open(inbox());
  // The error page is longer than ten bytes, so by length alone it would be read as a list without
  // complete rows. The status has to be looked at first.
  ASSERT_TRUE(consulta(7, "<html>Internal error</html>", 500));
  EXPECT_TRUE(failureBox());
  EXPECT_EQ(inbox().filas(), 0u);
}

struct BodyCase {
  std::string body, shown;
};
// Calls the static cut directly, so it needs neither the app nor a signed-in member.
class InboxBodyTest : public ::testing::TestWithParam<BodyCase> {};

// Whole up to 34 bytes; longer bodies show 33 bytes and "...", never half a character.
TEST_P(InboxBodyTest, RowShowsTheBodyCutByBytes) {
  EXPECT_EQ(Notificacion::cuerpoEnFila(GetParam().body), GetParam().shown);
}
// The last two bodies are both 36 bytes long and differ in where the two-byte é falls. After 32
// letters the cut at 33 would split it, so the whole character is dropped. After 31 it ends
// exactly at byte 33 and stays.
INSTANTIATE_TEST_SUITE_P(
    Bodies, InboxBodyTest,
    ::testing::Values(BodyCase{std::string(34, 'a'), std::string(34, 'a')},
                      BodyCase{std::string(35, 'a'), std::string(33, 'a') + "..."},
                      // "é" takes bytes 33 and 34: the cut at 33 falls inside it and goes back.
                      BodyCase{std::string(32, 'a') + "é" + "bc", std::string(32, 'a') + "..."},
                      BodyCase{std::string(31, 'a') + "é" + "bcd", std::string(31, 'a') + "é" + "..."}));

TEST_F(InboxTest, RowsShowBodyAndTheDateOfFecha) {
  openWith(fila({"9", "T", "Tu aporte de diciembre fue aplicado. ¡Gracias!", "2026-12-11 08:15:00", "4455"}));
  // The body is over the row's limit, so the expected text goes through the same cut as the row.
  EXPECT_TRUE(shows(Notificacion::cuerpoEnFila("Tu aporte de diciembre fue aplicado. ¡Gracias!")));
  EXPECT_TRUE(shows("2026-12-11"));
  EXPECT_FALSE(shows("08:15"));
}

TEST_F(InboxTest, ABodyTapOpensTheWholeNoticeAndItsButtonGivesTheInboxBack) {
  const std::string largo = "Estimada asociada: " + std::string(60, 'x');
  openWith(fila({"1", "T", largo, "2026-12-12", "4455"}));
  // The notice takes the inbox out of use while it is open, and rows ignore taps until its button
  // is pressed. The 200 ms after that button cover the delay before the inbox is live again; a
  // check made at once could still find it disabled.
  tapBody(1);
  h.waitMs(20);
  EXPECT_FALSE(inbox().enabled());
  EXPECT_TRUE(shows("Estimada asociada"));
  // A tap on a row while the notice covers the inbox does nothing.
  tapCheck(1);
  h.waitMs(20);
  EXPECT_FALSE(inbox().seleccionada(1));
  ASSERT_TRUE(tapImage("aceptar.png"));
  h.waitMs(200);
  EXPECT_TRUE(inbox().enabled());
  tapCheck(1);
  h.waitMs(20);
  EXPECT_TRUE(inbox().seleccionada(1));
}

TEST_F(InboxTest, TheCheckBoxTogglesItsRowAtOnceWithoutARequest) {
  openWith(avisos(3));
  // Selection is kept on the device, so the total number of requests must be the same after both
  // taps.
  const std::size_t before = h.requests().size();
  tapCheck(2);
  h.waitMs(20);
  EXPECT_TRUE(inbox().seleccionada(2));
  EXPECT_EQ(engine::findByImage(root(), "Images/CheckboxN2.png").size(), 1u);
  tapCheck(2);
  h.waitMs(20);
  EXPECT_FALSE(inbox().seleccionada(2));
  EXPECT_EQ(h.requests().size(), before);
}

// The replies come out of order and with mixed results: row 3 succeeds, row 1 fails and row 4
// returns status 500. The reload depends on the number of replies still due, not on their success.
// Waiting for three successes would leave the inbox without its reload here.
TEST_F(InboxTest, DeletingThreeSendsThreeRequestsAndReloadsOnceAfterTheLastReply) {
  openWith(avisos(4));
  const std::string back = app->properties->ReturnPantalla();
  tapCheck(1);
  tapCheck(3);
  tapCheck(4);
  h.waitMs(20);
  ASSERT_TRUE(tapImage("eliminar.png"));
  auto deletions = sent("insert_delete.php", 5);
  ASSERT_EQ(deletions.size(), 3u);
  EXPECT_EQ(deletions[0].body, "&Dato0=5&Dato1=1");
  EXPECT_EQ(deletions[1].body, "&Dato0=5&Dato1=3");
  EXPECT_EQ(deletions[2].body, "&Dato0=5&Dato1=4");
  // A second tap while they are under way starts nothing.
  ASSERT_TRUE(tapImage("eliminar.png"));
  EXPECT_EQ(sent("insert_delete.php", 5).size(), 3u);
  ASSERT_TRUE(h.respond("insert_delete.php", "ok", 200, "Dato0=5&Dato1=3"));
  ASSERT_TRUE(h.fail("insert_delete.php", "timeout", "Dato0=5&Dato1=1"));
  // Two of the three replies are in and the list has still been asked for just once; the third one
  // sets off the reload.
  EXPECT_EQ(sent("consulta.php", 7).size(), 1u);
  ASSERT_TRUE(h.respond("insert_delete.php", "<html>500</html>", 500, "Dato0=5&Dato1=4"));
  EXPECT_EQ(sent("consulta.php", 7).size(), 2u);
  // The reload keeps the back target the inbox was opened with.
  EXPECT_EQ(app->properties->ReturnPantalla(), back);
}

TEST_F(InboxTest, SelectAllMarksEveryRowAndKeepsTheOffset) {
  openWith(avisos(12));
  // Twelve rows are 600 high in a window of 400, so -120 lies within the 200 of travel. Marking
  // the rows must not send the list back to its top, and the bar has to match the offset that was
  // kept.
  inbox().lista()->scrollToPosition(-120);
  ASSERT_TRUE(tapImage("seleccionar_todo.png"));
  for (std::size_t i = 1; i <= 12; ++i) EXPECT_TRUE(inbox().seleccionada(i));
  EXPECT_FLOAT_EQ(inbox().lista()->contentY(), -120);
  EXPECT_FLOAT_EQ(inbox().barra()->vista()->contentY(), inbox().barra()->barraPara(-120));
}

TEST_F(InboxTest, AfterEverythingWasDeletedSelectAllAndDeleteDoNothing) {
  openWith(avisos(2));
  ASSERT_TRUE(tapImage("seleccionar_todo.png"));
  ASSERT_TRUE(tapImage("eliminar.png"));
  ASSERT_TRUE(h.respond("insert_delete.php", "ok", 200, "Dato0=5&Dato1=1"));
  ASSERT_TRUE(h.respond("insert_delete.php", "ok", 200, "Dato0=5&Dato1=2"));
  ASSERT_TRUE(consulta(7, ""));
  ASSERT_TRUE(inbox().vacia());
  // Both buttons are still on screen in the empty inbox. The earlier selection must be gone by
  // now, or this second round would send the two deletions again.
  ASSERT_TRUE(tapImage("seleccionar_todo.png"));
  ASSERT_TRUE(tapImage("eliminar.png"));
  EXPECT_EQ(sent("insert_delete.php", 5).size(), 2u);
}

TEST_F(InboxTest, ALateDeletionReplyDoesNotReloadTheInboxOverAnotherScreen) {
  openWith(avisos(2));
  tapCheck(1);
  h.waitMs(20);
  ASSERT_TRUE(tapImage("eliminar.png"));
  // The deletion is still under way when the surveys open. Its reply completes the batch, which
  // would normally reload the inbox, but that would put it over the screen the member has moved
  // to.
  open(*app->encuestas);
  ASSERT_TRUE(h.respond("insert_delete.php", "ok", 200, "Dato0=5&Dato1=1"));
  EXPECT_EQ(sent("consulta.php", 7).size(), 1u);
  EXPECT_EQ(screen(), "encuestas");
}

TEST_F(InboxTest, ALateListReplyBuildsNothing) {
  open(inbox());
  open(*app->encuestas);
  ASSERT_TRUE(consulta(7, avisos(3)));
  EXPECT_EQ(inbox().filas(), 0u);
  // The list was not even created, so the late rows left nothing behind under the surveys.
  EXPECT_EQ(inbox().lista(), nullptr);
}

// 5 to 8 rows fit the window: the bar stands but has nothing to travel; it stays at its top.
TEST_F(InboxTest, AShortListKeepsItsBarStillAtTheTop) {
  openWith(avisos(6));
  ASSERT_NE(inbox().barra(), nullptr);
  // Six rows take 300 of the 400 available. The list is moved by force to check that the bar does
  // not follow when there is no overflow.
  inbox().lista()->scrollToPosition(-50);
  EXPECT_FLOAT_EQ(inbox().barra()->vista()->contentY(), -321);
}

// The upper end of the range without a bar; a fifth row brings it. Code that uses barra() must
// therefore expect null.
TEST_F(InboxTest, FourRowsHaveNoBar) {
  openWith(avisos(4));
  EXPECT_EQ(inbox().barra(), nullptr);
}

TEST_F(InboxTest, ALongListAndItsBarMoveTogether) {
  openWith(avisos(12));
  auto& bar = *inbox().barra();
  EXPECT_FLOAT_EQ(bar.vista()->contentY(), -321);
  inbox().lista()->scrollToPosition(-200);  // the last row at the bottom: overflow 12 * 50 - 400
  // The ends of both scales meet: the list at -200 puts the bar at 0, and listaPara turns 0 back
  // into -200. Were the two conversions not inverse, list and bar would push each other away from
  // their places.
  EXPECT_NEAR(bar.vista()->contentY(), 0, 0.01);
  EXPECT_NEAR(bar.listaPara(-321), 0, 0.01);
  EXPECT_NEAR(bar.listaPara(0), -200, 0.01);
}

TEST_F(InboxTest, RemoveLocksTheListAndAddUnlocksItAfterItsDelay) {
  openWith(avisos(12));
  inbox().Remove();
  EXPECT_TRUE(inbox().lista()->isLocked());
  EXPECT_TRUE(inbox().barra()->vista()->isLocked());
  inbox().Add();
  // Add does not unlock at once: the list is still locked after 50 ms and free by 110. The bar
  // shares the lock, since dragging it would move the list as well.
  h.waitMs(50);
  EXPECT_TRUE(inbox().lista()->isLocked());
  h.waitMs(60);
  EXPECT_FALSE(inbox().lista()->isLocked());
  EXPECT_FALSE(inbox().barra()->vista()->isLocked());
}

TEST(InboxDateLine, MonthNamesAndNoLeadingZero) {
  // The arguments are day, month and year, with months counted from 1, so 1, 3 and 12 give enero,
  // marzo and diciembre.
  EXPECT_EQ(velmora::services::lineaActualizacion(1, 1, 2027), "Actualización en 1 de enero 2027");
  EXPECT_EQ(velmora::services::lineaActualizacion(5, 3, 2027), "Actualización en 5 de marzo 2027");
  EXPECT_EQ(velmora::services::lineaActualizacion(31, 12, 2026), "Actualización en 31 de diciembre 2026");
}

}  // namespace
