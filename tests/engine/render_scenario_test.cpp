// The scenario line language and the driver that runs it: what each line parses to, which lines
// are refused (with their line number), and taps that must go through the real dispatcher.
#include <gtest/gtest.h>

#include "engine/scenario.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::scenario::Verb;

// One line and the step it must give. Fields the line does not set are expected at their defaults,
// an empty text and zeros, so a value put into the wrong field shows up.
struct LineCase {
  const char* line;
  Verb verb;
  const char* text;
  double ms;
  int index;
  float x, y;
};

class ScenarioLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScenarioLine, ParsesToItsVerb) {
  const LineCase& c = GetParam();
  std::string err;
  // The line number is handed in by the caller and must come back in the step; 7 differs from the
  // default and from the other numbers in the cases.
  auto st = engine::scenario::parseLine(c.line, 7, &err);
  ASSERT_TRUE(st) << c.line << ": " << err;
  EXPECT_EQ(st->verb, c.verb);
  EXPECT_EQ(st->text, c.text);
  EXPECT_DOUBLE_EQ(st->ms, c.ms);
  EXPECT_EQ(st->index, c.index);
  EXPECT_FLOAT_EQ(st->x, c.x);
  EXPECT_FLOAT_EQ(st->y, c.y);
  EXPECT_EQ(st->line, 7);
}

// The cases fix the finer rules: a # starts a comment outside quotes but is kept inside them, a
// backslash escapes a quote, a time-out or an index left out parses as 0, and an empty quoted text
// is valid for type.
INSTANTIATE_TEST_SUITE_P(
    Verbs, ScenarioLine,
    ::testing::Values(
        LineCase{"wait 250", Verb::Wait, "", 250, 0, 0, 0},
        LineCase{"  wait 16.5   # a frame", Verb::Wait, "", 16.5, 0, 0, 0},
        LineCase{"wait-for text \"Ingresar\"", Verb::WaitForText, "Ingresar", 0, 0, 0, 0},
        LineCase{"wait-for text \"Mis productos\" 8000", Verb::WaitForText, "Mis productos", 8000, 0, 0, 0},
        LineCase{"wait-for no-text \"Cargando\" 300", Verb::WaitForNoText, "Cargando", 300, 0, 0, 0},
        LineCase{"wait-for screen inicio", Verb::WaitForScreen, "inicio", 0, 0, 0, 0},
        LineCase{"wait-for screen inicio 8000", Verb::WaitForScreen, "inicio", 8000, 0, 0, 0},
        LineCase{"tap text \"Olvidé mi clave\"", Verb::TapText, "Olvidé mi clave", 0, 0, 0, 0},
        LineCase{"tap text \"ver más\" 2", Verb::TapText, "ver más", 0, 2, 0, 0},
        LineCase{"tap image enviar.png", Verb::TapImage, "enviar.png", 0, 0, 0, 0},
        LineCase{"tap image \"boton azul.png\"", Verb::TapImage, "boton azul.png", 0, 0, 0, 0},
        LineCase{"tap 384 512.5", Verb::TapPoint, "", 0, 0, 384, 512.5f},
        LineCase{"type \"12345\"", Verb::Type, "12345", 0, 0, 0, 0},
        LineCase{"type \"clave \\\"segura\\\"\" into 2", Verb::Type, "clave \"segura\"", 0, 2, 0, 0},
        LineCase{"type \"\"", Verb::Type, "", 0, 0, 0, 0}, LineCase{"focus 1", Verb::Focus, "", 0, 1, 0, 0},
        LineCase{"key back", Verb::Key, "back", 0, 0, 0, 0},
        LineCase{"push \"Tiene un mensaje # nuevo\"", Verb::Push, "Tiene un mensaje # nuevo", 0, 0, 0, 0},
        LineCase{"alert 2", Verb::Alert, "", 0, 2, 0, 0},
        LineCase{"expect text \"Bienvenido\"", Verb::ExpectText, "Bienvenido", 0, 0, 0, 0},
        LineCase{"expect no-text \"Error\"", Verb::ExpectNoText, "Error", 0, 0, 0, 0},
        LineCase{"expect screen menu", Verb::ExpectScreen, "menu", 0, 0, 0, 0},
        LineCase{"expect opened \"play.example\"", Verb::ExpectOpened, "play.example", 0, 0, 0, 0},
        LineCase{"shot login.png", Verb::Shot, "login.png", 0, 0, 0, 0},
        LineCase{"dump login.txt", Verb::Dump, "login.txt", 0, 0, 0, 0}));

// A line the parser must refuse, with a piece of the message rather than its full wording, so
// messages can be reworded around that piece.
struct BadLine {
  const char* line;
  const char* because;  // part of the message
};

class ScenarioBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScenarioBadLine, IsRefusedWithItsLineNumber) {
  // The bad line comes fourth, after a comment, a blank line and a good step, so the expected
  // number is right only if lines that give no step are counted too.
  std::string script = "# a comment\n\nwait 10\n" + std::string(GetParam().line) + "\nwait 10\n";
  auto res = engine::scenario::parse(script);
  ASSERT_TRUE(res.error) << GetParam().line;
  EXPECT_EQ(res.errorLine, 4);
  // rfind with a start of 0 looks at the beginning of the string alone, which makes this a prefix
  // check.
  EXPECT_EQ(res.error->rfind("line 4: ", 0), 0u) << *res.error;
  EXPECT_NE(res.error->find(GetParam().because), std::string::npos) << *res.error;
  EXPECT_TRUE(res.steps.empty()) << "nothing of a bad script runs";
}

// Among the rules held here: time-outs must be above zero, indexes start at 1, texts need quotes
// while screen names must not have them, and shot and dump take a plain file name with no
// directory and with their own extension.
INSTANTIATE_TEST_SUITE_P(
    Refused, ScenarioBadLine,
    ::testing::Values(
        BadLine{"jump 3", "unknown verb 'jump'"}, BadLine{"wait", "usage: wait"},
        BadLine{"wait soon", "usage: wait"}, BadLine{"wait -5", "usage: wait"},
        BadLine{"wait-for text Hola", "usage: wait-for"}, BadLine{"wait-for text \"Hola\" 0", "time-out"},
        BadLine{"wait-for text \"Hola", "unterminated quote"}, BadLine{"wait-for screen", "usage: wait-for"},
        BadLine{"wait-for screen \"inicio\"", "usage: wait-for"},
        BadLine{"wait-for screen inicio -1", "time-out"}, BadLine{"tap text Hola", "usage: tap text"},
        BadLine{"tap text \"Hola\" 0", "usage: tap text"},
        BadLine{"tap text \"Hola\" dos", "usage: tap text"}, BadLine{"tap 10", "usage: tap"},
        BadLine{"tap 10 abc", "usage: tap"}, BadLine{"type \"x\" into 0", "usage: type"},
        BadLine{"type \"x\" onto 1", "usage: type"}, BadLine{"focus", "usage: focus"},
        BadLine{"key home", "usage: key back"}, BadLine{"push hola", "usage: push"},
        BadLine{"alert first", "usage: alert"}, BadLine{"expect nothing \"x\"", "usage: expect"},
        BadLine{"shot ../escape.png", "a file name"}, BadLine{"shot sub/dir.png", "a file name"},
        BadLine{"shot picture.jpg", "NAME.png"}, BadLine{"dump tree.png", "NAME.txt"}));

TEST(ScenarioScript, KeepsStepsInOrderWithTheirLines) {
  auto res = engine::scenario::parse("wait 5\r\n# note\n\ntap 1 2\nshot a.png");
  // The error is dereferenced only when the assertion fails, which is when it holds a message.
  ASSERT_FALSE(res.error) << *res.error;
  ASSERT_EQ(res.steps.size(), 3u);
  EXPECT_EQ(res.steps[0].line, 1);
  EXPECT_EQ(res.steps[1].line, 4);
  EXPECT_EQ(res.steps[2].line, 5);
  EXPECT_EQ(res.steps[0].source, "wait 5");
}

// ---- the driver, on the virtual clock ----

class ScenarioDriver : public enginetest::EngineFixture {
 protected:
  ScenarioDriver() : driver(e(), engine::scenario::Driver::Options{}) {}

  // A rectangle that counts taps, with a label drawn over it.
  std::shared_ptr<engine::Rect> button(float x, float y, const std::string& label, int* taps) {
    // The rectangle is created before its label, so the label lies above it. The label has no tap
    // listener, which is why a tap on the text ends at the rectangle. The counter is kept by
    // pointer and must outlive the taps.
    auto r = engine::newRect(&root(), x, y, 200, 80);
    r->addTap("count", [taps](const engine::TapEvent&) {
      ++*taps;
      // Returning true marks the tap as handled.
      return true;
    });
    engine::TextOptions o;
    o.text = label;
    o.x = x;
    o.y = y;
    engine::newText(&root(), o);
    return r;
  }
  engine::scenario::Driver driver;
};

TEST_F(ScenarioDriver, TapsALabelThroughToTheObjectBeneath) {
  int taps = 0;
  button(384, 300, "Aceptar", &taps);
  auto out = driver.tapText("Aceptar");
  EXPECT_TRUE(out.ok) << out.message;
  EXPECT_EQ(taps, 1);
}

TEST_F(ScenarioDriver, ACoveredButtonCannotBeTapped) {
  int taps = 0, coverTaps = 0;
  button(384, 300, "Aceptar", &taps);
  // Created last and with a listener, so a touch on the label would land here. The driver has to
  // notice this before it sends the tap, which is why neither counter may move.
  auto cover = engine::newRect(&root(), 384, 512, 768, 1024);
  cover->paint.fill = engine::Color::rgb(0, 0, 0, 128);
  cover->addTap("swallow", [&](const engine::TapEvent&) {
    ++coverTaps;
    return true;
  });
  auto out = driver.tapText("Aceptar");
  EXPECT_FALSE(out.ok);
  EXPECT_NE(out.message.find("covered"), std::string::npos) << out.message;
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(coverTaps, 0) << "a refused tap must not reach anything";

  // A dim overlay without listeners lets taps through: then the button takes it.
  cover->removeTap("swallow");
  out = driver.tapText("Aceptar");
  EXPECT_TRUE(out.ok) << out.message;
  EXPECT_EQ(taps, 1);
}

TEST_F(ScenarioDriver, PrefersTheMatchThatIsNotCovered) {
  int below = 0, above = 0;
  button(384, 300, "Aceptar", &below);
  // Spans y 200 to 400, so it blocks the first button and leaves the one at 700 free. With no
  // index given, the driver may pass over the first match and take the second.
  auto cover = engine::newRect(&root(), 384, 300, 400, 200);
  cover->addTap("swallow", [](const engine::TapEvent&) { return true; });
  button(384, 700, "Aceptar", &above);
  auto out = driver.tapText("Aceptar");
  EXPECT_TRUE(out.ok) << out.message;
  EXPECT_EQ(below, 0);
  EXPECT_EQ(above, 1);
}

// A control drawn into a group: a face, a label and a clear hit area over them (of `hitW` x
// `hitH`) that takes the taps; `otherTextY`, when not 0, puts another text into the same group.
struct HitAreaCase {
  // The expected result depends on where the hit area lies, whether it is shown, and which texts
  // of the group fall inside it.
  const char* what;
  float hitW, hitH;
  bool hitShown;
  float otherTextY;
  bool tappable;
};

class ScenarioHitArea : public enginetest::EngineFixture,
                        public ::testing::WithParamInterface<HitAreaCase> {};

TEST_P(ScenarioHitArea, ALabelReachesOnlyItsOwnControlsHitArea) {
  const HitAreaCase& c = GetParam();
  engine::scenario::Driver driver(e(), engine::scenario::Driver::Options{});
  auto control = engine::newGroup(&root());
  auto face = engine::newRect(control.get(), 384, 400, 300, 80);
  face->paint.fill = engine::Color::rgb(200, 200, 0);
  engine::TextOptions o;
  o.text = "Estado de cuenta";
  o.x = 384;
  o.y = 400;
  engine::newText(control.get(), o);
  // The options are reused, so the second text has the same x and differs in wording and y. At 420
  // it falls inside the hit area, which spans y 360 to 440; at 600 it is outside.
  if (c.otherTextY != 0) {
    o.text = "Movimientos";
    o.y = c.otherTextY;
    engine::newText(control.get(), o);
  }
  // Created after the texts, so it lies above the label and would count as covering it, unless the
  // driver recognises it as the label's own control.
  auto hit = engine::newRect(control.get(), 384, 400, c.hitW, c.hitH);
  hit->isVisible = c.hitShown;
  hit->paint.fill = engine::Color::rgb(0, 0, 0, 0);
  // Lets the area take touches even while it is not visible.
  hit->isHitTestable = true;
  int taps = 0;
  hit->addTap("count", [&](const engine::TapEvent&) {
    ++taps;
    return true;
  });
  auto out = driver.tapText("Estado de cuenta");
  EXPECT_EQ(out.ok, c.tappable) << c.what << ": " << out.message;
  // A refusal must also leave the counter alone: a message saying covered after the tap went out
  // would still be wrong.
  EXPECT_EQ(taps, c.tappable ? 1 : 0) << c.what;
  if (!c.tappable) {
    EXPECT_NE(out.message.find("covered"), std::string::npos) << out.message;
  }
}

// With two texts inside one area the label cannot be tied to it, so the tap is refused. A shown
// object is refused even though its fill is fully clear. Test names are built from the index
// because the descriptions contain spaces, which are not valid there.
INSTANTIATE_TEST_SUITE_P(
    Controls, ScenarioHitArea,
    ::testing::Values(HitAreaCase{"a hidden hit area spanning the control", 300, 80, false, 0, true},
                      HitAreaCase{"a hidden hit area around the label alone", 120, 40, false, 0, true},
                      HitAreaCase{"another control's text outside the hit area", 300, 80, false, 600, true},
                      HitAreaCase{"a clear area over two texts", 300, 80, false, 420, false},
                      HitAreaCase{"a shown object above the label", 300, 80, true, 0, false}),
    [](const ::testing::TestParamInfo<HitAreaCase>& i) { return "case" + std::to_string(i.index); });

TEST_F(ScenarioDriver, TapsTheNthOfTheSameTextsInDrawingOrder) {
  int first = 0, second = 0, third = 0;
  button(384, 300, "ver más", &first);
  button(384, 500, "ver más", &second);
  button(384, 700, "ver más", &third);
  // The index counts from 1 in the order the texts were created, so 2 taps the button at y 500.
  auto out = driver.tapText("ver más", 2);
  EXPECT_TRUE(out.ok) << out.message;
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(third, 0);
  out = driver.tapText("ver más", 1);
  EXPECT_TRUE(out.ok) << out.message;
  EXPECT_EQ(first, 1);
  // An index past the last match fails and reports how many there are. The sum below stays at 2,
  // which shows that the failed request tapped nothing.
  out = driver.tapText("ver más", 4);
  EXPECT_FALSE(out.ok);
  EXPECT_NE(out.message.find("shows 3 times"), std::string::npos) << out.message;
  EXPECT_EQ(first + second + third, 2);
}

TEST_F(ScenarioDriver, MissingAndOffScreenTextsFail) {
  int taps = 0;
  // The rectangle runs from -70 to 130 and is partly visible, but its label is centred on 30,
  // outside the screen. The refusal goes by the label, with a different message from that for a
  // text that does not exist.
  button(30, 300, "Lejos", &taps);  // the phone shows content x 96..672 only
  auto out = driver.tapText("Lejos");
  EXPECT_FALSE(out.ok);
  EXPECT_NE(out.message.find("off screen"), std::string::npos) << out.message;
  out = driver.tapText("Nada");
  EXPECT_FALSE(out.ok);
  EXPECT_NE(out.message.find("no text"), std::string::npos) << out.message;
  EXPECT_EQ(taps, 0);
}

TEST_F(ScenarioDriver, WaitForGivesUpAfterItsTimeOut) {
  const engine::Millis start = rt().now();
  // Time here is the virtual clock, which moves on as the driver waits. The wait must last the
  // full 300 ms and may overshoot by less than 40.
  auto out = driver.waitForText("Listo", 300);
  EXPECT_FALSE(out.ok);
  EXPECT_NE(out.message.find("within 300 ms"), std::string::npos) << out.message;
  EXPECT_GE(rt().now() - start, 300);
  EXPECT_LT(rt().now() - start, 340);

  // Scheduled before the wait begins, because waitForText holds the test until it returns. The
  // wait has to run the loop for this timer to fire, 200 ms into the 1000 allowed.
  rt().after(200, [this] {
    engine::TextOptions o;
    o.text = "Listo";
    o.x = 384;
    o.y = 512;
    engine::newText(&root(), o);
  });
  out = driver.waitForText("Listo", 1000);
  EXPECT_TRUE(out.ok) << out.message;
}

TEST_F(ScenarioDriver, RunAllNamesTheLineThatFailed) {
  auto script = engine::scenario::parse("wait 10\nexpect text \"Hola\"\n");
  ASSERT_FALSE(script.error);
  auto out = driver.runAll(script.steps);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.message.rfind("line 2: expect text \"Hola\"", 0), 0u) << out.message;
}

// A field the app shows once its box is tapped: the box (a clear hit area in a group of its own)
// and the hidden field in one group.
TEST_F(ScenarioDriver, TapsAHiddenFieldThroughItsOwnBoxOnly) {
  auto control = engine::newGroup(&root());
  // The hit area sits in a nested group, so it is not a direct sibling of the field. What links
  // the two is the outer group they share.
  auto face = engine::newGroup(control.get());
  auto hit = engine::newRect(face.get(), 384, 500, 400, 60);
  hit->isVisible = false;
  hit->isHitTestable = true;
  auto field = engine::newTextField(control.get(), 384, 500, 380, 50);
  field->id = "cupoUtilizar";
  // A hidden field cannot take the tap itself; the listener on the box below is what makes it
  // visible.
  field->isVisible = false;
  int opened = 0;
  hit->addTap("open", [&](const engine::TapEvent&) {
    ++opened;
    field->isVisible = true;
    return true;
  });
  // An id that no field has is refused.
  EXPECT_FALSE(driver.tapField("otroCampo").ok);

  // Something else that takes the touch over the box: refused, and nothing is tapped.
  auto blocker = engine::newRect(&root(), 384, 512, 768, 1024);
  // The fill is clear, so nothing on screen changes; what blocks the tap is the listener on an
  // object above the box, outside the control's group.
  blocker->paint.fill = engine::Color::rgb(0, 0, 0, 0);
  blocker->addTap("swallow", [](const engine::TapEvent&) { return true; });
  auto out = driver.tapField("cupoUtilizar");
  EXPECT_FALSE(out.ok);
  EXPECT_NE(out.message.find("covered"), std::string::npos) << out.message;
  EXPECT_EQ(opened, 0);

  blocker->removeSelf();
  out = driver.tapField("cupoUtilizar");
  EXPECT_TRUE(out.ok) << out.message;
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(field->isVisible);
}

TEST_F(ScenarioDriver, TypesIntoTheChosenFieldAndChecksTheScreenHook) {
  auto a = engine::newTextField(&root(), 384, 200, 300, 50);
  auto b = engine::newTextField(&root(), 384, 300, 300, 50);
  std::vector<std::string> phases;
  // Set before typing, so that the first phase is recorded.
  b->setUserInputListener(
      [&](const engine::TextInputEvent& ev) { phases.push_back(engine::inputPhaseName(ev.phase)); });
  // Fields count from 1 in creation order, so 2 is the lower one. The other field is checked too,
  // to catch text going to the wrong place.
  auto out = driver.type("1234", 2);
  EXPECT_TRUE(out.ok) << out.message;
  e().step();  // input events arrive through the loop
  EXPECT_EQ(b->text(), "1234");
  EXPECT_EQ(a->text(), "");
  ASSERT_FALSE(phases.empty());
  EXPECT_EQ(phases.front(), "began");

  // The provider is set through a free function and not on this test's engine, so it is cleared at
  // the end to keep it out of the tests that follow.
  engine::setScreenIdProvider([] { return std::string("login"); });
  EXPECT_TRUE(driver.expectScreen("login").ok);
  auto wrong = driver.expectScreen("menu");
  EXPECT_FALSE(wrong.ok);
  // The message must name the screen that is showing, not just the one that was expected.
  EXPECT_NE(wrong.message.find("'login'"), std::string::npos);
  engine::setScreenIdProvider(nullptr);
}

// A screen reported later, as a reply would build it, is waited for; one that never comes fails
// after the time-out with the screen that stands.
TEST_F(ScenarioDriver, WaitsForTheScreenTheAppReports) {
  std::string screen = "login";
  engine::setScreenIdProvider([&] { return screen; });
  // The change comes from a timer, so it happens only while waitForScreen runs the loop. Reaching
  // 300 ms on the clock shows that the wait did not return early.
  e().runtime().after(300, [&] { screen = "inicio"; });
  auto came = driver.waitForScreen("inicio", 1000);
  EXPECT_TRUE(came.ok) << came.message;
  EXPECT_GE(e().runtime().now(), 300);

  // The screen changed during the first wait, so the one standing at this time-out is inicio, and
  // the message must give that instead of login.
  auto never = driver.waitForScreen("menu", 500);
  EXPECT_FALSE(never.ok);
  EXPECT_NE(never.message.find("'inicio'"), std::string::npos) << never.message;
  // The provider holds a reference to the local string above and must be removed before that
  // string goes out of scope.
  engine::setScreenIdProvider(nullptr);
}

}  // namespace
