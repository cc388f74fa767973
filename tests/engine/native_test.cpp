/*
 * Acts on text fields, a web view and alerts as a user or the platform would, then checks which
 * events come out and when. Typing, page loads and alert answers reach their listeners in the next
 * e().step(), so a test acts, steps, then compares. Text field events collect as strings in
 * phases, shared by the fields of a test.
 */
#include "engine/native.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/query.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

class NativeTest : public enginetest::EngineFixture {
 protected:
  // Each event becomes one string such as "user editing [an]". The name is captured by value
  // because the listener outlives this call.
  std::shared_ptr<TextField> field(float y, const std::string& name) {
    auto f = newTextField(&root(), 384, y, 400, 50);
    f->setUserInputListener([this, name](const TextInputEvent& ev) {
      phases.push_back(name + " " + inputPhaseName(ev.phase) + " [" + ev.text + "]");
    });
    return f;
  }
  std::vector<std::string> phases;
};

TEST_F(NativeTest, TextFieldPhasesArriveThroughTheLoopInOrder) {
  auto user = field(200, "user");
  auto pass = field(300, "pass");
  tapAt(384, 200);
  user->typeText("ana");
  user->backspace();
  user->submit();
  EXPECT_EQ(phases.size(), 1u);  // began came with the tap's pass; the rest waits for the loop
  e().step();
  tapAt(384, 300);  // the focus moves: the first field ends, the second begins
  EXPECT_EQ(stage().keyboardFocus(), pass.get());
  // typeText("ana") gives one editing event, not three, and [ana] still arrives although the field
  // holds "an" by the time the loop runs.
  EXPECT_EQ(phases, (std::vector<std::string>{"user began []", "user editing [ana]", "user editing [an]",
                                              "user submitted [an]", "user ended [an]", "pass began []"}));
}

TEST_F(NativeTest, ProgramWritesFireNothingAndSecureFieldsShowOneStarPerByte) {
  auto f = field(200, "f");
  f->setText("clave");
  f->isSecure = true;
  EXPECT_EQ(f->displayText(), "*****");
  f->setText("año");  // ñ is two bytes
  EXPECT_EQ(f->displayText(), "****");
  EXPECT_EQ(f->text(), "año");
  e().step();
  EXPECT_TRUE(phases.empty());
  EXPECT_TRUE(findByText(root(), "año").empty());  // a secure field never shows its text
}

TEST_F(NativeTest, BackspaceRemovesAWholeCharacter) {
  auto f = field(200, "f");
  // In UTF-8 ñ is two bytes; dropping only the last would leave the text non-empty.
  f->typeText("ñ");
  f->backspace();
  EXPECT_EQ(f->text(), "");
}

TEST_F(NativeTest, ARemovedFieldLosesTheFocusAndGetsNoLaterEvents) {
  auto f = field(200, "f");
  tapAt(384, 200);
  f->typeText("x");
  // The editing event for "x" is still waiting here; removal drops it, and no ended event takes
  // its place.
  f->removeSelf();
  e().step();
  EXPECT_EQ(stage().keyboardFocus(), nullptr);
  EXPECT_EQ(phases, (std::vector<std::string>{"f began []"}));
  f->typeText("y");
  f->focusByUser();
  e().step();
  EXPECT_EQ(phases.size(), 1u);
}

TEST_F(NativeTest, CancellingClearsTheFocusWithACancelledPhase) {
  auto f = field(200, "f");
  stage().setKeyboardFocus(f.get());
  f->cancelEditing();
  e().step();
  EXPECT_EQ(stage().keyboardFocus(), nullptr);
  EXPECT_EQ(phases, (std::vector<std::string>{"f began []", "f cancelled []"}));
}

TEST_F(NativeTest, WebViewReportsLoadsAndErrorsForTheRequestedAddress) {
  auto v = newWebView(&root(), 384, 512, 600, 800);
  std::vector<UrlRequestEvent> got;
  v->setUrlListener([&](const UrlRequestEvent& ev) { got.push_back(ev); });
  v->request("https://example.test/a");
  EXPECT_TRUE(v->loading());
  v->finishLoad();
  v->request("https://example.test/b");
  v->finishLoad(-1009, "sin conexión");
  e().step();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].type, "loaded");
  // Both events come in one step, after the view moved on to /b, so each must carry its own
  // request's address.
  EXPECT_EQ(got[0].url, "https://example.test/a");
  EXPECT_EQ(got[1].errorCode, -1009);
  EXPECT_EQ(got[1].errorMessage, "sin conexión");
  EXPECT_EQ(got[1].url, "https://example.test/b");
  EXPECT_FALSE(v->loading());
  v->back();
  EXPECT_EQ(v->url(), "https://example.test/a");
  EXPECT_EQ(v->history.size(), 1u);
}

TEST_F(NativeTest, AlertButtonsAnswerWithTheirOneBasedIndexThroughTheLoop) {
  std::vector<int> answers;
  e().ui().showAlert("Aviso", "¿Desea salir?", {"Sí", "No"}, [&](int i) { answers.push_back(i); });
  // Adding 10 tells the two listeners apart: the 10 expected below is this alert cancelled with
  // index 0, the 2 is the first alert's second button.
  auto second = e().ui().showAlert("Otro", "", {"OK"}, [&](int i) { answers.push_back(10 + i); });
  ASSERT_NE(e().ui().currentAlert(), nullptr);
  EXPECT_EQ(e().ui().currentAlert()->title, "Otro");
  EXPECT_FALSE(e().ui().answerAlert(2));  // no such button
  e().ui().cancelAlert(second);
  EXPECT_EQ(e().ui().currentAlert()->buttons, (std::vector<std::string>{"Sí", "No"}));
  EXPECT_TRUE(e().ui().answerAlert(2));
  EXPECT_TRUE(answers.empty());
  e().step();
  EXPECT_EQ(answers, (std::vector<int>{10, 2}));
  EXPECT_EQ(e().ui().currentAlert(), nullptr);
}

}  // namespace
