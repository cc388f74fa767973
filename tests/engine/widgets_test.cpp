/*
 * Drives buttons, scroll views, table views, switches and spinners through a running engine, then
 * checks the callbacks they fired and the state they were left in. Input arrives as simulated
 * touches in stage coordinates and as advanced time, and callbacks append to vectors that are
 * compared as whole sequences, so an extra or misordered event fails a test. The base fixture
 * writes the images the widgets load, and the scroll and table fixtures build on it with a factory
 * and the vectors their callbacks fill. Objects are placed by their centre, while scroll content
 * counts from the viewport's top left corner, and scrolling down makes the offset negative.
 */
#include "engine/widgets.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/query.hpp"
#include "tests/engine/test_images.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

class WidgetTest : public enginetest::EngineFixture {
 protected:
  // Runs before each test body, so the images exist in the documents directory by the time a
  // widget names them with BaseDir::Documents.
  WidgetTest() {
    enginetest::writeBmp(docs("btn.bmp"), 120, 40);
    enginetest::writeBmp(docs("btn_over.bmp"), 120, 40, 10, 10, 200);
    enginetest::writeBmp(docs("check.bmp"), 60, 30);  // two 30x30 frames
    enginetest::writeBmp(docs("spin.bmp"), 32, 32);
  }
  std::string docs(const std::string& name) { return e().device().documentsDir() + "/" + name; }

  // Builds a button whose two callbacks write to the caller's log. The log is captured by
  // reference, so it must outlive every touch the button can still receive.
  std::shared_ptr<Button> button(Group* parent, float x, float y, std::vector<std::string>& log,
                                 const std::string& id = "ok") {
    ButtonOptions o;
    o.id = id;
    o.defaultFile = "btn.bmp";
    o.overFile = "btn_over.bmp";
    o.dir = BaseDir::Documents;
    o.x = x;
    o.y = y;
    o.onPress = [&log](const ButtonEvent& ev) {
      log.push_back("press " + ev.id);
      return true;
    };
    o.onRelease = [&log](const ButtonEvent& ev) {
      log.push_back("release " + ev.id);
      return true;
    };
    return newButton(parent, o);
  }
};

// ---- button ----

TEST_F(WidgetTest, ButtonFiresOnReleaseOverItselfWithItsId) {
  std::vector<std::string> log;
  auto b = button(&root(), 200, 200, log, "enviar");
  EXPECT_EQ(b->width(), 120);
  EXPECT_EQ(b->id, "enviar");
  tapAt(200, 200);
  EXPECT_EQ(log, (std::vector<std::string>{"press enviar", "release enviar"}));
}

// Focus and pressed state are separate: sliding off clears the pressed state, but the button still
// owns the touch, so the object under the finger hears nothing.
TEST_F(WidgetTest, ButtonKeepsTheFocusWhilePressedAndShowsItsOverImage) {
  std::vector<std::string> log;
  auto b = button(&root(), 200, 200, log);
  auto other = newRect(&root(), 500, 200, 100, 100);
  bool otherTouched = false;
  other->addTouch("o", [&](const TouchEvent&) { return otherTouched = true; });
  stage().touchBegan(200, 200);
  EXPECT_TRUE(b->pressed());
  EXPECT_EQ(stage().focus(), b.get());
  stage().touchMoved(500, 200);  // slides off onto another object
  EXPECT_FALSE(b->pressed());
  stage().touchEnded(500, 200);  // released elsewhere: no release event
  EXPECT_FALSE(otherTouched);
  EXPECT_EQ(log, (std::vector<std::string>{"press ok"}));
}

TEST_F(WidgetTest, ACoveredButtonCannotBeTapped) {
  std::vector<std::string> log;
  button(&root(), 200, 200, log);
  auto cover = newRect(&root(), 200, 200, 300, 300);
  // Returning true claims the touch, which is what keeps it from reaching the button underneath.
  cover->addTouch("modal", [](const TouchEvent&) { return true; });
  tapAt(200, 200);
  EXPECT_TRUE(log.empty());
  cover->removeTouch("modal");  // a dim overlay with no listener lets it through
  tapAt(200, 200);
  // One press and one release, both from the second tap, as the log was still empty after the
  // first.
  EXPECT_EQ(log.size(), 2u);
}

// The release handler takes down the group that holds the button while the button's own event is
// being delivered. The button has to last until that call ends and be freed afterwards.
TEST_F(WidgetTest, AButtonThatRemovesItsScreenOnReleaseIsSafe) {
  auto screen = newGroup(&root());
  ButtonOptions o;
  o.defaultFile = "btn.bmp";
  o.dir = BaseDir::Documents;
  o.x = 100;
  o.y = 100;
  int released = 0;
  // The screen is captured as a raw pointer because a shared one would form a cycle, screen to
  // button to callback to screen, and the weak pointer below would never expire.
  o.onRelease = [&, s = screen.get()](const ButtonEvent&) {
    ++released;
    s->removeSelf();
    return true;
  };
  // Only a weak pointer is kept and the local screen handle is dropped next, so the test itself
  // keeps neither object alive.
  std::weak_ptr<Button> weak = newButton(screen.get(), o);
  screen.reset();
  tapAt(100, 100);
  tapAt(100, 100);
  EXPECT_EQ(released, 1);
  EXPECT_TRUE(weak.expired());
}

// ---- scroll view ----

class ScrollTest : public WidgetTest {
 protected:
  // With a scroll height of 1200 in a view 400 high, the offset runs from 0 down to 400 - 1200 =
  // -800.
  std::shared_ptr<ScrollView> makeScroll(bool locked) {
    ScrollViewOptions o;
    o.x = 384;
    o.y = 500;
    o.width = 400;
    o.height = 400;  // viewport 184..584 x 300..700
    o.scrollHeight = 1200;
    o.isLocked = locked;
    o.listener = [this](const ScrollEvent& ev) { offsets.push_back(ev.contentY); };
    return newScrollView(&root(), o);
  }
  std::vector<float> offsets;
};

TEST_F(ScrollTest, DraggingScrollsWithoutBounce) {
  auto sv = makeScroll(false);
  dragFrom(384, 650, 384, 450);
  EXPECT_FLOAT_EQ(sv->contentY(), -200);
  dragFrom(384, 650, 384, 50);  // further than the end
  EXPECT_FLOAT_EQ(sv->contentY(), sv->maxScroll());
  EXPECT_FLOAT_EQ(sv->maxScroll(), -800);
  // Three drags of 380 add up to 1140, more than the 800 available, so the offset has to be
  // stopped at 0.
  for (int i = 0; i < 3; ++i) dragFrom(384, 310, 384, 690);
  EXPECT_FLOAT_EQ(sv->contentY(), 0);  // never past the top
  EXPECT_FALSE(offsets.empty());
}

// The lock applies to dragging alone; scrolling from code still works, both at once and over time,
// and is still held to the range.
TEST_F(ScrollTest, ALockedViewIgnoresDragsButScrollsFromCode) {
  auto sv = makeScroll(true);
  dragFrom(384, 650, 384, 450);
  EXPECT_FLOAT_EQ(sv->contentY(), 0);
  sv->scrollToPosition(-300);
  EXPECT_FLOAT_EQ(sv->contentY(), -300);
  bool done = false;
  // The move takes 400 ms: after 200 the offset must lie strictly between its two ends, and after
  // 450 in total it has arrived and the completion callback has run.
  sv->scrollToPosition(-600, 400, [&] { done = true; });
  advance(200);
  EXPECT_LT(sv->contentY(), -300);
  EXPECT_GT(sv->contentY(), -600);
  EXPECT_FALSE(done);
  advance(250);
  EXPECT_FLOAT_EQ(sv->contentY(), -600);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(offsets.back(), -600);
  sv->scrollToPosition(-5000);
  EXPECT_FLOAT_EQ(sv->contentY(), -800);
}

TEST_F(ScrollTest, ContentMovesWithTheOffsetAndIsCutAtTheViewport) {
  auto sv = makeScroll(false);
  auto item = newRect(sv.get(), 200, 500, 100, 50);  // inserted into the content
  EXPECT_EQ(item->parent(), &sv->content());
  bool tapped = false;
  item->addTap("t", [&](const TapEvent&) { return tapped = true; });
  // Content (200, 500) is at stage (384 - 200 + 200, 300 + 500) = (384, 800): below the viewport.
  tapAt(384, 800);
  EXPECT_FALSE(tapped);
  sv->scrollToPosition(-300);
  // The item was at stage y 800, so an offset of -300 brings it to 500, inside the viewport, where
  // a tap now reaches it.
  EXPECT_NEAR(centreOf(*item).y, 500, 1e-3);
  tapAt(384, 500);
  EXPECT_TRUE(tapped);
  const Bounds vp = sv->viewportBounds();
  EXPECT_FLOAT_EQ(vp.yMin, 300);
  EXPECT_FLOAT_EQ(vp.xMax, 584);
}

// The view lets the button keep small movements and takes the touch once it has gone far enough: 5
// units leave the focus alone, 40 move it to the view. The button then gets a cancel in place of a
// release.
TEST_F(ScrollTest, ADragThatStartsOnAButtonIsTakenOverAndTheButtonCancelled) {
  auto sv = makeScroll(false);
  std::vector<std::string> log;
  ButtonOptions o;
  o.defaultFile = "btn.bmp";
  o.dir = BaseDir::Documents;
  o.x = 200;
  o.y = 300;  // stage (384, 600)
  o.onRelease = [&](const ButtonEvent&) {
    log.push_back("release");
    return true;
  };
  o.onEvent = [&](const ButtonEvent& ev) {
    if (ev.phase == TouchPhase::Cancelled) log.push_back("cancelled");
    return true;
  };
  auto b = newButton(sv.get(), o);
  stage().touchBegan(384, 600);
  stage().touchMoved(384, 595);  // within the slop: still the button's
  EXPECT_EQ(stage().focus(), b.get());
  stage().touchMoved(384, 560);
  EXPECT_EQ(stage().focus(), sv.get());
  stage().touchMoved(384, 500);
  stage().touchEnded(384, 500);
  EXPECT_EQ(log, (std::vector<std::string>{"cancelled"}));
  // The distance counts from where the touch began, 500 - 600 = -100, so the part travelled before
  // the takeover is not lost.
  EXPECT_FLOAT_EQ(sv->contentY(), -100);
  // A small wiggle stays a press.
  log.clear();
  // The button has scrolled with the content, so its position is asked for again instead of
  // reusing y 600.
  const Point c = centreOf(*b);
  stage().touchBegan(c.x, c.y);
  stage().touchMoved(c.x, c.y + 8);
  stage().touchEnded(c.x, c.y + 8);
  EXPECT_EQ(log, (std::vector<std::string>{"release"}));
}

TEST_F(ScrollTest, AHandlerCanHandItsTouchToAScrollView) {
  auto sv = makeScroll(false);
  auto handle = newRect(&root(), 700, 900, 60, 60);  // outside the view
  std::vector<std::string> phases;
  // The phase is recorded before the touch is handed over, so the move is logged ahead of the
  // cancel whenever that cancel is delivered.
  handle->addTouch("h", [&](const TouchEvent& ev) {
    phases.push_back(std::to_string(static_cast<int>(ev.phase)));
    if (ev.phase == TouchPhase::Moved && std::abs(ev.y - ev.yStart) > 10)
      stage().takeOver(sv.get(), ev.touchId);
    return true;
  });
  stage().touchBegan(700, 900);
  stage().touchMoved(700, 880);  // handed over here
  stage().touchMoved(700, 780);
  stage().touchEnded(700, 780);
  EXPECT_EQ(phases, (std::vector<std::string>{"0", "1", "3"}));  // began, moved, cancelled
  // Measured from the touch's start, 780 - 900 = -120, although the view took over only at 880 and
  // the touch began outside it.
  EXPECT_FLOAT_EQ(sv->contentY(), -120);
}

// A locked view has no use for the drag, so 20 units of movement do not cost the button its focus,
// and lifting the finger over it counts as a release.
TEST_F(ScrollTest, ALockedViewLeavesADragOnAButtonToTheButton) {
  auto sv = makeScroll(true);
  std::vector<std::string> log;
  auto b = button(sv.get(), 200, 300, log);
  stage().touchBegan(384, 600);
  stage().touchMoved(384, 580);
  EXPECT_EQ(stage().focus(), b.get());
  stage().touchEnded(384, 600);
  EXPECT_EQ(log, (std::vector<std::string>{"press ok", "release ok"}));
}

// A view without a scroll height of its own ends at the lowest edge of what it holds, as the
// content's bounds on the stage put it, whatever lies between the view and the stage.
struct ContentEndCase {
  // Becomes the test's name suffix, so it must be unique in the list and use only characters that
  // are valid in a test name.
  const char* name;
  float rotation, yScale;  // of the group holding the view
  float expected;          // below the content's top on the stage, in the view's units; < 0: not checked
  std::function<void(Group&)> fill;
};

class ScrollContentEnd : public WidgetTest, public ::testing::WithParamInterface<ContentEndCase> {};

TEST_P(ScrollContentEnd, IsTheLowestEdgeOfTheContentOnTheStage) {
  const auto& c = GetParam();
  auto holder = newGroup(&root());
  holder->x = 30;
  holder->y = 20;
  holder->rotation = c.rotation;
  holder->yScale = c.yScale;
  ScrollViewOptions o;
  o.x = 384;
  o.y = 400;
  o.width = 400;
  o.height = 300;
  auto sv = newScrollView(holder.get(), o);
  c.fill(sv->content());
  // Scrolled first to show that the measured height does not depend on the current offset: the
  // content's top and its children shift together.
  sv->scrollToPosition(-37.5f);
  // What the stage says, each object's bounds found on its own.
  float lowest = std::numeric_limits<float>::lowest();
  for (const auto& child : sv->content().children())
    if (!child->removed()) lowest = std::max(lowest, child->contentBounds().yMax);
  const Point top = sv->content().localToContent(0, 0);
  // Only the scales of the view and its content are divided out. The holder's scale stays in the
  // result, so a bottom edge at 640 under a holder scaled by 1.5 gives 960.
  const float sy = sv->content().yScale * sv->yScale;
  const float fromStage = std::max(0.0f, (lowest - top.y) / sy);
  // Compared exactly, not within a tolerance, so a change in how the view rounds its arithmetic
  // can fail here even when the height is right.
  EXPECT_EQ(sv->scrollHeight(), fromStage);
  if (c.expected >= 0) {
    EXPECT_NEAR(sv->scrollHeight(), c.expected, 1e-3);
  }
  // Content shorter than the view cannot scroll: a height of 240 gives 300 - 240 = 60, which is
  // cut to 0, while 550 gives -250.
  EXPECT_EQ(sv->maxScroll(), std::min(0.0f, 300 - fromStage));
}

INSTANTIATE_TEST_SUITE_P(
    Content, ScrollContentEnd,
    ::testing::Values(
        ContentEndCase{"OneRect", 0, 1, 550, [](Group& g) { newRect(&g, 100, 500, 80, 100); }},
        ContentEndCase{"NestedGroups", 0, 1, 750,
                       [](Group& g) {
                         auto row = newGroup(&g);
                         row->y = 300;
                         auto inner = newGroup(row.get());
                         inner->y = 200;
                         inner->yScale = 2;
                         newRect(inner.get(), 50, 100, 40, 50);  // 300 + 200 + 2 * 125
                         newGroup(&g)->y = 20;                   // empty: its origin
                       }},
        ContentEndCase{"ALineDownwards", 0, 1, 710, [](Group& g) { newLine(&g, 10, 10, 60, 710); }},
        ContentEndCase{"ATurnedRect", 0, 1, 500 + 50 * std::sqrt(2.0f),
                       [](Group& g) { newRect(&g, 100, 500, 100, 100)->rotation = 45; }},
        ContentEndCase{"ARemovedChildLeftOut", 0, 1, 240,
                       [](Group& g) {
                         newRect(&g, 100, 200, 80, 80);
                         newRect(&g, 100, 900, 80, 80)->removeSelf();
                       }},
        ContentEndCase{"AnEmptyContent", 0, 1, 0, [](Group&) {}},
        ContentEndCase{"AScaledHolder", 0, 1.5f, 960, [](Group& g) { newRect(&g, 100, 600, 80, 80); }},
        ContentEndCase{"ATurnedHolder", 30, 1, -1, [](Group& g) { newRect(&g, 100, 600, 80, 80); }}),
    [](const ::testing::TestParamInfo<ContentEndCase>& i) { return std::string(i.param.name); });

// ---- table view ----

class TableTest : public WidgetTest {
 protected:
  // Fills a table with rows 100 high and steps the engine once, so the rows in view have been
  // rendered on return. Three rows fit the height of 300.
  std::shared_ptr<TableView> makeTable(std::size_t rows, bool locked = false) {
    TableViewOptions o;
    o.x = 384;
    o.y = 500;
    o.width = 400;
    o.height = 300;  // stage y 350..650
    o.isLocked = locked;
    o.onRowRender = [this](TableRow& row) {
      rendered.push_back(row.index);
      TextOptions t;
      t.text = "fila " + std::to_string(row.index);
      t.x = 100;
      t.y = row.rowHeight / 2;
      newText(&row, t);
    };
    o.onRowTouch = [this](const RowEvent& ev) {
      // Indexed by the numeric value of the row phase, so the order of these names must follow the
      // enum.
      static const char* names[] = {"press", "release", "tap", "swipe", "cancelled"};
      rowEvents.push_back(std::string(names[static_cast<int>(ev.phase)]) + " " + std::to_string(ev.index));
      return true;
    };
    auto tv = newTableView(&root(), o);
    for (std::size_t i = 0; i < rows; ++i) tv->insertRow(100);
    e().step();
    return tv;
  }
  std::vector<std::size_t> rendered;
  std::vector<std::string> rowEvents;
};

TEST_F(TableTest, RowsAreRenderedOnlyAsTheyComeIntoView) {
  auto tv = makeTable(20);
  EXPECT_EQ(rendered, (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_FALSE(tv->rowRendered(4));
  // The view now spans 150 to 450 of the content, which touches rows 2 to 5; rows 2 and 3 are
  // already drawn, so only 4 and 5 are added.
  tv->scrollToPosition(-150);
  EXPECT_EQ(rendered, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
  // Puts the top of row 10 at the top of the view, at 9 * 100 = 900. The span 900 to 1200 holds
  // rows 10 to 12; rows 9 and 13 only meet its edges and do not count.
  tv->scrollToIndex(10);
  EXPECT_FLOAT_EQ(tv->contentY(), -900);
  EXPECT_TRUE(tv->rowRendered(12));
  EXPECT_FALSE(tv->rowRendered(9));
  EXPECT_FALSE(tv->rowRendered(13));
  EXPECT_FALSE(tv->rowRendered(2));  // let go once out of view
  EXPECT_EQ(tv->content().numChildren(), 3u);
  // Back into view: drawn afresh.
  rendered.clear();
  tv->scrollToPosition(-150);
  EXPECT_EQ(rendered, (std::vector<std::size_t>{2, 3, 4, 5}));
  EXPECT_EQ(tv->rowAt(2)->index, 2u);
}

TEST_F(TableTest, RowTouchesCarryTheOneBasedIndex) {
  auto tv = makeTable(20);
  // The table's top is at stage y 350, so 360 is 10 into the content, in row 1, and 560 is 210
  // into it, in row 3.
  tapAt(384, 360);  // row 1
  tapAt(384, 560);  // row 3
  EXPECT_EQ(rowEvents,
            (std::vector<std::string>{"press 1", "release 1", "tap 1", "press 3", "release 3", "tap 3"}));
}

TEST_F(TableTest, ADragOverRowsScrollsAndCancelsTheRowPress) {
  auto tv = makeTable(20);
  dragFrom(384, 600, 384, 400);
  EXPECT_FLOAT_EQ(tv->contentY(), -200);
  EXPECT_EQ(rowEvents, (std::vector<std::string>{"press 3", "cancelled 3"}));
  EXPECT_TRUE(tv->rowRendered(5));
}

TEST_F(TableTest, ALockedTableKeepsStillButItsRowsAnswer) {
  auto tv = makeTable(20, true);
  dragFrom(384, 600, 384, 400);
  EXPECT_FLOAT_EQ(tv->contentY(), 0);
  tapAt(384, 460);
  EXPECT_EQ(rowEvents.back(), "tap 2");
  tv->scrollToIndex(5);
  EXPECT_FLOAT_EQ(tv->contentY(), -400);
}

// A locked table does not swallow the drag: the enclosing view takes it and the pressed row is
// cancelled, as it would be if the table itself had scrolled.
TEST_F(TableTest, ADragOnALockedTableInsideAScrollViewScrollsTheOuterView) {
  ScrollViewOptions so;
  so.x = 384;
  so.y = 512;
  so.width = 768;
  so.height = 1024;
  so.scrollHeight = 3000;
  auto outer = newScrollView(&root(), so);
  auto tv = makeTable(20, true);
  // The outer view fills 0..768 by 0..1024, so its content origin falls on the stage origin and
  // moving the table into it shifts nothing.
  outer->insert(tv);  // the table's centre stays at (384, 500) in the outer content
  dragFrom(384, 600, 384, 400);
  EXPECT_FLOAT_EQ(outer->contentY(), -200);
  EXPECT_FLOAT_EQ(tv->contentY(), 0);
  EXPECT_EQ(rowEvents, (std::vector<std::string>{"press 3", "cancelled 3"}));
}

TEST_F(TableTest, DeleteAllRowsEmptiesTheTable) {
  auto tv = makeTable(20);
  // Scrolls away from the top first, so that the zero offset checked below comes from deleting the
  // rows.
  tv->scrollToIndex(8);
  tv->deleteAllRows();
  EXPECT_EQ(tv->numRows(), 0u);
  EXPECT_FLOAT_EQ(tv->contentY(), 0);
  EXPECT_EQ(tv->content().numChildren(), 0u);
  tapAt(384, 400);
  EXPECT_TRUE(rowEvents.empty());
  rendered.clear();
  // Numbering starts again at 1 after the rows are deleted.
  tv->insertRow(50);
  e().step();
  EXPECT_EQ(rendered, (std::vector<std::size_t>{1}));
}

// ---- switch ----

TEST_F(WidgetTest, RadiosInOneGroupAreExclusiveAndCheckboxesToggle) {
  auto group = newGroup(&root());
  std::vector<std::string> presses;
  auto make = [&](const std::string& id, float x, SwitchOptions::Style style, bool on) {
    SwitchOptions o;
    o.id = id;
    o.style = style;
    o.x = x;
    o.y = 100;
    o.sheet = ImageSheet{"check.bmp", 30, 30, 2, BaseDir::Documents};
    o.initialSwitchState = on;
    o.onPress = [&presses](const SwitchEvent& ev) { presses.push_back(ev.id + (ev.isOn ? " on" : " off")); };
    return newSwitch(group.get(), o);
  };
  auto a = make("a", 100, SwitchOptions::Style::Radio, true);
  auto b = make("b", 200, SwitchOptions::Style::Radio, false);
  auto other = newGroup(&root());
  SwitchOptions co;
  co.id = "c";
  co.x = 300;
  co.y = 100;
  co.sheet = ImageSheet{"check.bmp", 30, 30, 2, BaseDir::Documents};
  co.onPress = [&presses](const SwitchEvent& ev) { presses.push_back(ev.id + (ev.isOn ? " on" : " off")); };
  auto c = newSwitch(other.get(), co);
  // The width is that of one 30 pixel frame, not of the whole 60 pixel sheet.
  EXPECT_EQ(a->width(), 30);
  tapAt(200, 100);
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  tapAt(200, 100);  // pressing the one that is on keeps it on
  EXPECT_TRUE(b->isOn());
  tapAt(300, 100);
  tapAt(300, 100);
  EXPECT_FALSE(c->isOn());
  EXPECT_TRUE(b->isOn());  // a check box elsewhere does not touch the radios
  // The press callback reports only the switch that was tapped: radio a goes off when b is chosen,
  // yet no "a off" appears.
  EXPECT_EQ(presses, (std::vector<std::string>{"b on", "b on", "c on", "c off"}));
}

// ---- spinner ----

TEST_F(WidgetTest, SpinnerStepsByItsAngleAndStopsWhenRemoved) {
  SpinnerOptions o;
  o.x = 100;
  o.y = 100;
  o.sheet = ImageSheet{"spin.bmp", 32, 32, 1, BaseDir::Documents};
  o.deltaAngle = 30;
  o.incrementEvery = 100;
  auto sp = newSpinner(&root(), o);
  ASSERT_EQ(sp->numChildren(), 1u);
  auto img = sp->child(0);
  sp->start();
  // A second timer would double the rate and leave the image at 180 after 300 ms instead of 3 * 30
  // = 90.
  sp->start();  // once is enough
  advance(300);
  EXPECT_FLOAT_EQ(img->rotation, 90);
  sp->stop();
  advance(300);
  EXPECT_FLOAT_EQ(img->rotation, 90);
  EXPECT_EQ(rt().pendingTimers(), 0u);
  sp->start();
  // Removal while spinning must also cancel the timer. The test's own pointer keeps the spinner
  // alive, so its state can still be read.
  sp->removeSelf();
  EXPECT_FALSE(sp->spinning());
  EXPECT_EQ(rt().pendingTimers(), 0u);
}

}  // namespace
