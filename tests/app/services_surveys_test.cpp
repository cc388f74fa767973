// The surveys list with its rating prompt, and answering a survey: loading question by question,
// the one-answer rule, sending with every reply checked, rebuild limits and late replies.
#include <gtest/gtest.h>

#include "core/registro.hpp"
#include "tests/app/services_fixture.hpp"

namespace {

using servicestest::fila;

// Rows are numbered from 1, so encuestasReply(2) holds ids "1" and "2" with the titles "Encuesta
// 1" and "Encuesta 2". With n = 0 the result is an empty string, the same reply the rebuild tests
// write out as "".
std::string encuestasReply(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += fila({std::to_string(i), "Encuesta " + std::to_string(i), "1"});
  return out;
}

// Opens the surveys list and answers the two requests its opening makes. The tests below rely on
// the order: the list (6) first, then the rating check (14), which goes out only once the list's
// rows are in.
class SurveysTest : public servicestest::ServicesFixture {
 public:
  velmora::encuestas& list() { return *app->encuestas; }
  // The default rating is a date, so the prompt stays away unless a test passes "null". An ASSERT
  // that fails in here ends only this helper, not the test that called it.
  void openList(int rows = 2, const std::string& rating = "2026-12-01") {
    open(list());
    ASSERT_TRUE(consulta(6, encuestasReply(rows)));
    ASSERT_TRUE(consulta(14, rating));
  }
};

TEST_F(SurveysTest, TheListAsksNothingOfTheMemberAndThenChecksTheRating) {
  open(list());
  ASSERT_EQ(sent("consulta.php", 6).size(), 1u);
  EXPECT_EQ(sent("consulta.php", 6)[0].body, "&Dato0=6");
  // The rating check must not travel beside the list request; it follows the list's reply, as the
  // count of 1 after that reply shows.
  EXPECT_EQ(sent("consulta.php", 14).size(), 0u);
  ASSERT_TRUE(consulta(6, encuestasReply(2)));
  ASSERT_EQ(sent("consulta.php", 14).size(), 1u);
  EXPECT_EQ(sent("consulta.php", 14)[0].body, "&Dato0=14&Dato1=4455");
  // The list's rows are in, yet the screen stays busy until the rating check is answered too.
  EXPECT_TRUE(busy());
  ASSERT_TRUE(consulta(14, "2026-12-01"));
  EXPECT_FALSE(busy());
  EXPECT_TRUE(shows("Encuesta 2"));
}

// Row count of a list, and whether that many rows need scrolling.
struct LengthCase {
  int rows;
  bool scrolls;
};
class SurveysLengthTest : public SurveysTest, public ::testing::WithParamInterface<LengthCase> {};

// Checks both sides of the limit: a list that fits is locked and has no bar, a longer one is
// unlocked and has one.
TEST_P(SurveysLengthTest, ElevenRowsStayStillTwelveScrollBesideTheirBar) {
  openList(GetParam().rows);
  EXPECT_EQ(list().lista()->isLocked(), !GetParam().scrolls);
  EXPECT_EQ(list().barra() != nullptr, GetParam().scrolls);
  if (GetParam().scrolls) {
    EXPECT_FLOAT_EQ(list().barra()->vista()->contentY(), -459);
    // Scrolls by 50 for each row past the eleventh, so 12 rows give -50. There the bar's content
    // must have travelled from -459 to 0, its other end.
    list().lista()->scrollToPosition(-50.f * static_cast<float>(GetParam().rows - 11));
    EXPECT_NEAR(list().barra()->vista()->contentY(), 0, 0.01);
  }
}
INSTANTIATE_TEST_SUITE_P(Rows, SurveysLengthTest,
                         ::testing::Values(LengthCase{11, false}, LengthCase{12, true}));

// A reply to the rating check, and whether the prompt must follow it.
struct RatingCase {
  std::string reply;
  bool prompt;
};
class SurveysRatingTest : public SurveysTest, public ::testing::WithParamInterface<RatingCase> {};

// The reply is compared whole and case-sensitively: "NULL", "null " with a trailing space and an
// empty reply all count as no prompt. Whatever the reply, the screen must stop being busy.
TEST_P(SurveysRatingTest, OnlyExactlyNullAsks) {
  openList(2, GetParam().reply);
  EXPECT_EQ(list().preguntaValorar(), GetParam().prompt);
  EXPECT_EQ(shows("¿Deseas valorar nuestra App?."), GetParam().prompt);
  EXPECT_FALSE(busy());
}
INSTANTIATE_TEST_SUITE_P(Replies, SurveysRatingTest,
                         ::testing::Values(RatingCase{"null", true}, RatingCase{"", false},
                                           RatingCase{"NULL", false}, RatingCase{"null ", false},
                                           RatingCase{"2026-11-30 10:00:00", false}));

// A failed check is repeated twice, which makes three sends in all. Each round lasts 1100 ms:
// nothing may be pending after 400 ms, and the repeat must be out by the end, because the next
// round needs a request to fail.
TEST_F(SurveysTest, ARatingCheckThatFailsIsSentTwiceMoreThenNothing) {
  open(list());
  ASSERT_TRUE(consulta(6, encuestasReply(2)));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(consultaFalla(14));
    // Busy after the first and second failure, since a repeat is still to come; the third failure
    // ends it.
    EXPECT_EQ(busy(), i < 2);
    h.waitMs(400);
    EXPECT_EQ(pending("consulta.php", 14), 0u) << "a repeat waits at least 500 ms";
    h.waitMs(700);
  }
  EXPECT_EQ(sent("consulta.php", 14).size(), 3u);
  EXPECT_EQ(pending("consulta.php", 14), 0u);
  EXPECT_FALSE(list().preguntaValorar());
  EXPECT_TRUE(shows("Encuesta 1"));
}

TEST_F(SurveysTest, YesOpensTheStoreRecordsOnceAndGivesTheListBack) {
  // Twelve rows, so the list would scroll by itself; the lock checked below can come only from the
  // prompt over it.
  openList(12, "null");
  EXPECT_FALSE(list().enabled());
  EXPECT_TRUE(list().lista()->isLocked());
  ASSERT_TRUE(tapImage("si.png"));
  ASSERT_EQ(eng->device().openedUrls().size(), 1u);
  EXPECT_EQ(eng->device().openedUrls()[0], app->properties->storeAndroid());
  ASSERT_EQ(sent("insert_delete.php", 11).size(), 1u);
  EXPECT_EQ(sent("insert_delete.php", 11)[0].body, "&Dato0=11&Dato1=4455");
  EXPECT_FALSE(list().preguntaValorar());
  // The prompt went with the first tap, so a second one finds no button, and neither the store nor
  // the record request is repeated.
  EXPECT_FALSE(tapImage("si.png"));
  EXPECT_EQ(sent("insert_delete.php", 11).size(), 1u);
  // The list is given back after a short delay, not in the tap itself, so the checks have to wait
  // for it.
  h.waitMs(150);
  EXPECT_TRUE(list().enabled());
  EXPECT_FALSE(list().lista()->isLocked());
}

TEST_F(SurveysTest, NoRecordsNothingAndTheNextOpeningAsksAgain) {
  openList(2, "null");
  ASSERT_TRUE(tapImage("no.png"));
  EXPECT_TRUE(eng->device().openedUrls().empty());
  EXPECT_EQ(sent("insert_delete.php", 11).size(), 0u);
  h.waitMs(150);
  // A short list given back is unlocked, with no bar to move.
  EXPECT_FALSE(list().lista()->isLocked());
  // Since No recorded nothing, the reply is still "null" on the next visit and the prompt has to
  // come back.
  openList(2, "null");
  EXPECT_TRUE(list().preguntaValorar());
}

// A push message over the rating prompt: once its box is accepted the prompt is still the only
// thing that answers; the list, the bars and the survey rows wait for its Yes or No.
TEST_F(SurveysTest, ThePromptStaysModalAfterAPushMessage) {
  openList(2, "null");
  ASSERT_TRUE(list().preguntaValorar());
  h.push("Aviso de prueba");
  h.waitMs(100);
  ASSERT_TRUE(shows("Aviso de prueba"));
  ASSERT_TRUE(tapImage("aceptar.png"));
  h.waitMs(200);
  EXPECT_FALSE(shows("Aviso de prueba"));
  EXPECT_TRUE(list().preguntaValorar());
  EXPECT_TRUE(shows("¿Deseas valorar nuestra App?."));
  EXPECT_FALSE(tapImage("responde.png")) << "the rows lie under the prompt";
  EXPECT_FALSE(tapImage("sedes.png")) << "so does the bottom bar";
  h.waitMs(200);
  EXPECT_EQ(screen(), "encuestas");
  EXPECT_TRUE(sent("consulta.php", 7).empty()) << "no survey opened";

  ASSERT_TRUE(tapImage("no.png"));
  EXPECT_FALSE(list().preguntaValorar());
  h.waitMs(150);
  // The row that refused the tap under the prompt takes it now, which shows the earlier refusal
  // came from the prompt and not from the row.
  ASSERT_TRUE(tapImage("responde.png"));
  h.waitMs(200);
  EXPECT_EQ(screen(), "r_encuestas");
}

// Built on HomeFixture directly so that the device kind can be passed in; it therefore logs in and
// seeds by itself, and the test answers requests through the harness.
class SurveysOnIosTest : public hometest::HomeFixture, public ::testing::Test {
 public:
  SurveysOnIosTest() : HomeFixture(shelltest::DeviceKind{"ios", false, false, {}}) {
    toLogin();
    seed();
  }
};

TEST_F(SurveysOnIosTest, AnIosDeviceOpensTheIosStore) {
  app->properties->Destroy();
  app->encuestas->main();
  h.settle();
  ASSERT_TRUE(h.respond("consulta.php", encuestasReply(1), 200, "Dato0=6"));
  // The "&" after the number keeps the match to this very request. The list request above has
  // nothing after its 6, so its pattern goes without one.
  ASSERT_TRUE(h.respond("consulta.php", "null", 200, "Dato0=14&"));
  ASSERT_TRUE(tapImage("si.png"));
  ASSERT_EQ(eng->device().openedUrls().size(), 1u);
  EXPECT_EQ(eng->device().openedUrls()[0], app->properties->storeIos());
}

// The first request and two rebuilds make three. Each 1100 ms wait lets the next rebuild send its
// request, and the 3000 ms after the loop show that no fourth one follows.
TEST_F(SurveysTest, AnEmptyListRebuildsTwiceThenSaysItFailed) {
  open(list());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(consulta(6, ""));
    h.waitMs(1100);
  }
  h.waitMs(3000);
  EXPECT_EQ(sent("consulta.php", 6).size(), 3u);
  EXPECT_EQ(sent("insert_delete.php", 10).size(), 1u) << "the rebuilds are the same visit";
  EXPECT_EQ(pending("consulta.php", 6), 0u);
  EXPECT_TRUE(list().vacia());
  EXPECT_TRUE(failureBox());
  EXPECT_FALSE(busy());
  EXPECT_EQ(screen(), "encuestas");
}

// Unlike an empty reply, a network error starts no rebuild: the box shows at once and the request
// is not sent again.
TEST_F(SurveysTest, ANetworkErrorOnTheListShowsTheFailureBox) {
  open(list());
  ASSERT_TRUE(consultaFalla(6));
  EXPECT_TRUE(failureBox());
  EXPECT_EQ(sent("consulta.php", 6).size(), 1u);
}

TEST_F(SurveysTest, ALateEmptyReplyDestroysNothing) {
  open(list());
  // Another screen opens while the list's request is still travelling. The empty reply that then
  // arrives belongs to a screen that has gone, so it must neither rebuild the list nor disturb the
  // one on display.
  open(*app->notificacion);
  ASSERT_TRUE(consulta(6, ""));
  EXPECT_EQ(screen(), "notificacion");
  EXPECT_TRUE(app->notificacion->onDisplay());
  EXPECT_EQ(sent("consulta.php", 6).size(), 1u);
}

// ---- answering ----

class AnswerTest : public SurveysTest {
 public:
  velmora::r_encuestas& survey() { return *app->r_encuestas; }
  static std::string preguntas(int n) {
    std::string out;
    for (int i = 1; i <= n; ++i) out += fila({std::to_string(i), "Pregunta " + std::to_string(i), "3"});
    return out;
  }
  // Answer ids are ten times the question plus the answer's place: answer 3 of question 1 is 13
  // and answer 1 of question 2 is 21. The store requests below are recognised by these ids.
  static std::string respuestas(int question, int n = 4) {
    std::string out;
    for (int k = 1; k <= n; ++k)
      out += fila({std::to_string(question * 10 + k),
                   "R" + std::to_string(question) + "." + std::to_string(k), std::to_string(question)});
    return out;
  }
  // The list, then the survey's row answered and loaded whole.
  void load(int questions, int answers = 4) {
    // A single survey row leaves only one "responde.png" to tap. The answers are then fed in
    // question order, because each reply is what makes the survey ask for the next question.
    openList(1);
    h.waitMs(150);
    ASSERT_TRUE(tapImage("responde.png"));
    ASSERT_EQ(screen(), "r_encuestas");
    ASSERT_TRUE(consulta(10, preguntas(questions)));
    for (int q = 1; q <= questions; ++q) ASSERT_TRUE(consulta(11, respuestas(q, answers)));
  }
  std::size_t line(int question, int answer) const {
    return static_cast<std::size_t>((question - 1) * 5 + 1 + answer);
  }
  // Gives the first answer found marked, or 0 for none; it would not notice a second mark on the
  // same question. lineas() counts from 0, hence the 1 taken off the line number.
  int chosen(int question) {
    for (int k = 1; k <= 4; ++k)
      if (survey().lineas()[line(question, k) - 1].estado) return k;
    return 0;
  }
};

TEST_F(AnswerTest, LoadsTheChosenSurveyQuestionByQuestion) {
  openList(1);
  h.waitMs(150);
  ASSERT_TRUE(tapImage("responde.png"));
  EXPECT_EQ(app->encuestas->returnConsulta(), "1");
  EXPECT_EQ(sent("consulta.php", 10)[0].body, "&Dato0=10&Dato1=1");
  ASSERT_TRUE(consulta(10, preguntas(2)));
  // One question at a time: the answers to question 2 are not asked for until those of question 1
  // have come.
  EXPECT_EQ(sent("consulta.php", 11).size(), 1u);
  EXPECT_EQ(sent("consulta.php", 11)[0].body, "&Dato0=11&Dato1=1");
  ASSERT_TRUE(consulta(11, respuestas(1)));
  EXPECT_EQ(sent("consulta.php", 11).size(), 2u);
  EXPECT_EQ(sent("consulta.php", 11)[1].body, "&Dato0=11&Dato1=2");
  // Question 2 is still open, so the survey must not take touches yet.
  EXPECT_TRUE(survey().bloqueada());
}

// Five lines a question: 2 questions make 10 lines, which fit, and 3 make 15, which need the bar.
struct SizeCase {
  int questions;
  std::size_t lines;
  bool bar;
};
class AnswerSizeTest : public AnswerTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(AnswerSizeTest, TwoQuestionsFitThreeScroll) {
  load(GetParam().questions);
  h.waitMs(150);
  EXPECT_EQ(survey().lineas().size(), GetParam().lines);
  EXPECT_EQ(survey().barra() != nullptr, GetParam().bar);
  EXPECT_EQ(survey().lista()->isLocked(), !GetParam().bar);
  if (GetParam().bar) {
    EXPECT_FLOAT_EQ(survey().barra()->vista()->contentY(), -430);
  }
}
INSTANTIATE_TEST_SUITE_P(Sizes, AnswerSizeTest,
                         ::testing::Values(SizeCase{2, 10, false}, SizeCase{3, 15, true}));

// Five answers arrive, but the survey keeps five lines in all: the question and its first four
// answers.
TEST_F(AnswerTest, OnlyTheFirstFourAnswersOfAQuestionShow) {
  load(1, 5);
  EXPECT_EQ(survey().lineas().size(), 5u);
  EXPECT_FALSE(shows("R1.5"));
}

TEST_F(AnswerTest, SendAndBackWaitForTheWholeSurveyAnd100Ms) {
  openList(1);
  h.waitMs(150);
  ASSERT_TRUE(tapImage("responde.png"));
  ASSERT_TRUE(consulta(10, preguntas(1)));
  // The button takes the tap but must not leave the screen while the answers are still awaited.
  ASSERT_TRUE(tapImage("volver_aportes.png"));
  EXPECT_EQ(screen(), "r_encuestas");
  ASSERT_TRUE(consulta(11, respuestas(1)));
  survey().tocarLinea(2);
  // The last reply has just come, but the survey stays blocked for another 100 ms, so this touch
  // chooses nothing.
  EXPECT_EQ(chosen(1), 0);
  h.waitMs(50);
  ASSERT_TRUE(tapImage("enviarRespuesta.png"));
  EXPECT_FALSE(shows("Responde todas las"));
  // 50 + 60 = 110 ms since the last reply, just past the limit, so the same button now works.
  h.waitMs(60);
  ASSERT_TRUE(tapImage("enviarRespuesta.png"));
  EXPECT_TRUE(shows("Responde todas las"));
}

// Choosing 2 after 4 moves the mark, touching 2 again removes it, and the question's own line
// changes nothing. Question 2 is then answered without touching question 1.
TEST_F(AnswerTest, OneAnswerPerQuestionAndTouchingTheChosenOneClearsIt) {
  load(2);
  h.waitMs(150);
  survey().tocarLinea(line(1, 4));
  survey().tocarLinea(line(1, 2));
  EXPECT_EQ(chosen(1), 2);
  survey().tocarLinea(line(1, 2));
  EXPECT_EQ(chosen(1), 0);
  survey().tocarLinea(1);  // the question line itself
  EXPECT_EQ(chosen(1), 0);
  survey().tocarLinea(line(2, 3));
  EXPECT_EQ(chosen(2), 3);
  h.settle();
  // Counts the marks on display, not the stored state: only question 2 has one, so a radio left
  // lit on question 1 would show here.
  EXPECT_EQ(engine::findByImage(root(), "Images/radioEncuestaOn.png").size(), 1u);
}

TEST_F(AnswerTest, ATapOnAnAnswerLineChoosesItThroughTheList) {
  load(2);
  h.waitMs(150);
  // The list starts at 230 and its lines are 50 high, so 230 + 100 + 25 = 355 is the middle of the
  // third line. Going through the screen also checks how a touch is matched to a line, which
  // calling tocarLinea skips.
  tapAt(384, 230 + 50 * 2 + 25);  // line 3: answer 2 of question 1
  EXPECT_EQ(chosen(1), 2);
}

TEST_F(AnswerTest, AnUnansweredQuestionSendsNothing) {
  load(2);
  h.waitMs(150);
  survey().tocarLinea(line(1, 1));
  ASSERT_TRUE(tapImage("enviarRespuesta.png"));
  EXPECT_TRUE(shows("Responde todas las"));
  EXPECT_EQ(sent("insert_delete.php", 13).size(), 0u);
  ASSERT_TRUE(tapImage("aceptar.png"));
  h.waitMs(150);
  // The refused send must keep the answer already given and, once the box is closed, leave the
  // survey open to touches.
  EXPECT_EQ(chosen(1), 1);
  EXPECT_FALSE(survey().bloqueada());
}

TEST_F(AnswerTest, SuccessShowsOnlyOnceEveryAnswerHasBeenStored) {
  load(2);
  h.waitMs(150);
  survey().tocarLinea(line(1, 3));
  survey().tocarLinea(line(2, 1));
  ASSERT_TRUE(tapImage("enviarRespuesta.png"));
  auto stores = sent("insert_delete.php", 13);
  ASSERT_EQ(stores.size(), 2u);
  // Taken from the virtual clock with the same function the app's code offers, so the expected day
  // follows the clock and not the machine's date.
  const std::string today = velmora::registro::fecha(eng->runtime().clock().epochSeconds());
  EXPECT_EQ(stores[0].body, "&Dato0=13&Dato1=13&Dato2=4455&Dato3=" + today);
  EXPECT_EQ(stores[1].body, "&Dato0=13&Dato1=21&Dato2=4455&Dato3=" + today);
  // A second tap while they travel sends nothing more.
  survey().EventBotonEnviar();
  EXPECT_EQ(sent("insert_delete.php", 13).size(), 2u);
  // Replies are matched by answer id. One of two stored is not success yet; the message may come
  // only after the second.
  ASSERT_TRUE(h.respond("insert_delete.php", "ok", 200, "Dato1=13&"));
  EXPECT_FALSE(shows("Tu respuesta ha sido registrada con"));
  ASSERT_TRUE(h.respond("insert_delete.php", "ok", 200, "Dato1=21&"));
  EXPECT_TRUE(shows("Tu respuesta ha sido registrada con"));
  ASSERT_TRUE(tapImage("aceptar.png"));
  EXPECT_EQ(screen(), "encuestas");
}

TEST_F(AnswerTest, AFailedStoreShowsTheFailureBoxAndTheNextSendPostsOnlyWhatFailed) {
  load(2);
  h.waitMs(150);
  survey().tocarLinea(line(1, 3));
  survey().tocarLinea(line(2, 1));
  ASSERT_TRUE(tapImage("enviarRespuesta.png"));
  ASSERT_TRUE(h.respond("insert_delete.php", "ok", 200, "Dato1=13&"));
  // The first answer is stored and the second gets a 500, so the survey is left half saved. The
  // failure box must show, not the success message.
  ASSERT_TRUE(h.respond("insert_delete.php", "<html>error</html>", 500, "Dato1=21&"));
  EXPECT_FALSE(shows("Tu respuesta ha sido registrada con"));
  EXPECT_TRUE(failureBox());
  ASSERT_TRUE(tapImage("aceptar.png"));
  h.waitMs(150);
  EXPECT_EQ(chosen(1), 3);
  EXPECT_EQ(chosen(2), 1);
  ASSERT_TRUE(tapImage("enviarRespuesta.png"));
  auto stores = sent("insert_delete.php", 13);
  // Two posts from the first send and one from the second: answer 13 was stored and is not posted
  // again, only 21 is.
  ASSERT_EQ(stores.size(), 3u);
  EXPECT_NE(stores[2].body.find("Dato1=21&"), std::string::npos);
  ASSERT_TRUE(h.fail("insert_delete.php", "timeout", "Dato1=21&"));
  EXPECT_TRUE(failureBox());
}

// A reply too short to hold a question is treated like an empty list: two rebuilds, then the
// failure box. The survey must still let the member go back afterwards, with no questions loaded.
TEST_F(AnswerTest, AShortQuestionReplyRebuildsTwiceThenSaysItFailed) {
  openList(1);
  h.waitMs(150);
  ASSERT_TRUE(tapImage("responde.png"));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(consulta(10, "[]"));
    h.waitMs(400);
    EXPECT_EQ(pending("consulta.php", 10), 0u) << "a rebuild waits at least 500 ms";
    h.waitMs(700);
  }
  EXPECT_EQ(sent("consulta.php", 10).size(), 3u);
  EXPECT_EQ(pending("consulta.php", 10), 0u);
  EXPECT_EQ(survey().preguntas(), 0u);
  EXPECT_TRUE(failureBox());
  EXPECT_FALSE(busy());
  ASSERT_TRUE(tapImage("aceptar.png"));
  h.waitMs(150);
  ASSERT_TRUE(tapImage("volver_aportes.png"));
  EXPECT_EQ(screen(), "encuestas");
}

// Once the questions are in, a question whose answers reply is short has no options: it is shown
// as it is, the survey is not loaded anew, and the member answers the other questions.
TEST_F(AnswerTest, AQuestionWithoutOptionsIsShownNotAskedAgain) {
  openList(1);
  h.waitMs(150);
  ASSERT_TRUE(tapImage("responde.png"));
  ASSERT_TRUE(consulta(10, preguntas(2)));
  ASSERT_TRUE(consulta(11, respuestas(1)));
  ASSERT_TRUE(consulta(11, "x"));
  h.waitMs(3000);
  EXPECT_EQ(sent("consulta.php", 10).size(), 1u);
  EXPECT_EQ(sent("consulta.php", 11).size(), 2u);
  EXPECT_EQ(survey().preguntas(), 2u);
  // Question 1 gives five lines and question 2 only its own, so 5 + 1 = 6.
  EXPECT_EQ(survey().lineas().size(), 6u);
  EXPECT_FALSE(busy());
  survey().tocarLinea(2);
  ASSERT_TRUE(tapImage("enviarRespuesta.png"));
  // A question without options cannot be answered, so it must not hold back the send; only
  // question 1 is posted.
  EXPECT_EQ(sent("insert_delete.php", 13).size(), 1u);
}

TEST_F(AnswerTest, BackFromASurveyRestoresTheBackTargetOfTheList) {
  app->properties->Pantalla_Anterior("x");
  app->navegacion->main("inicio");
  app->properties->Destroy();
  list().main();
  h.settle();
  ASSERT_TRUE(consulta(6, encuestasReply(1)));
  ASSERT_TRUE(consulta(14, "1"));
  EXPECT_EQ(app->properties->ReturnPantalla(), "inicio");
  h.waitMs(150);
  ASSERT_TRUE(tapImage("responde.png"));
  ASSERT_TRUE(consulta(10, preguntas(1)));
  ASSERT_TRUE(consulta(11, respuestas(1)));
  h.waitMs(150);
  survey().tocarLinea(2);
  ASSERT_TRUE(tapImage("enviarRespuesta.png"));
  ASSERT_TRUE(h.respond("insert_delete.php", "ok", 200, "Dato0=13&"));
  ASSERT_TRUE(tapImage("aceptar.png"));
  // Leaving the survey opens the list afresh, which asks for its rows again. The back target must
  // still be "inicio", not the survey just left.
  ASSERT_TRUE(consulta(6, encuestasReply(1)));
  EXPECT_EQ(app->properties->ReturnPantalla(), "inicio");
}

}  // namespace

namespace {

// The reply comes while the list is disabled. Its 12 rows and their bar are built all the same,
// but both stay locked until Add() and its delay have passed; otherwise they would move under
// whatever covers them.
TEST_F(SurveysTest, AListThatArrivesUnderTheMenuStaysStillUntilGivenBack) {
  open(list());
  list().Remove();
  ASSERT_TRUE(consulta(6, encuestasReply(12)));
  EXPECT_TRUE(list().lista()->isLocked());
  EXPECT_TRUE(list().barra()->vista()->isLocked());
  list().Add();
  h.waitMs(150);
  EXPECT_FALSE(list().lista()->isLocked());
  EXPECT_FALSE(list().barra()->vista()->isLocked());
}

}  // namespace
