// What a display object belongs to: the scene of the group it was made in, handed down from the
// stage's root or an offstage group; never a scene in use for the whole process.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/display.hpp"
#include "engine/native.hpp"
#include "engine/widgets.hpp"
#include "tests/engine/test_images.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

// Services that reach nothing: none at all, or those of an engine that has ended.
bool noServices(const DisplayObject& o) {
  const SceneServices* s = o.scene();
  return !s || (!s->runtime && !s->stage && !s->assets && !s->pages);
}

struct Factory {
  const char* name;
  std::function<ObjectPtr(Group*)> make;
};

const Factory kFactories[] = {
    {"group", [](Group* p) { return newGroup(p); }},
    {"rect", [](Group* p) { return newRect(p, 10, 10, 20, 20); }},
    {"rounded_rect", [](Group* p) { return newRoundedRect(p, 10, 10, 20, 20, 4); }},
    {"circle", [](Group* p) { return newCircle(p, 10, 10, 5); }},
    {"line", [](Group* p) { return newLine(p, 0, 0, 10, 10); }},
    {"polygon",
     [](Group* p) {
       return newPolygon(p, 10, 10, {{0, -5}, {5, 5}, {-5, 5}});
     }},
    {"text", [](Group* p) { return newText(p, {.text = "Saldo"}); }},
    {"button",
     [](Group* p) {
       ButtonOptions o;
       o.label = "Aceptar";
       o.width = 100;
       o.height = 40;
       return newButton(p, o);
     }},
    {"scroll_view",
     [](Group* p) {
       ScrollViewOptions o;
       o.width = o.height = 100;
       return newScrollView(p, o);
     }},
    {"table_view",
     [](Group* p) {
       TableViewOptions o;
       o.width = o.height = 100;
       return newTableView(p, o);
     }},
    {"text_field", [](Group* p) { return newTextField(p, 100, 100, 200, 40); }},
    {"web_view", [](Group* p) { return newWebView(p, 100, 100, 200, 200); }},
};

// A factory given no parent, while an engine lives or with none at all: the caller's mistake is
// said on the console and the object is made on no stage and of no scene, so nothing crashes and
// nothing lands on a stage the caller did not name.
class NoParent : public ::testing::TestWithParam<std::tuple<Factory, bool>> {
 protected:
  NoParent() {
    setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
    if (std::get<1>(GetParam())) eng = std::make_unique<Engine>(EngineConfig{});
  }
  ~NoParent() override {
    eng.reset();
    setLogSink({});
  }
  bool logged(const std::string& part) const {
    for (const auto& l : logLines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> logLines;
  std::unique_ptr<Engine> eng;
};

TEST_P(NoParent, MakesAnObjectOfNoSceneOnNoStageAndSaysSo) {
  auto obj = std::get<0>(GetParam()).make(nullptr);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->parent(), nullptr);
  EXPECT_FALSE(obj->onStage());
  EXPECT_EQ(obj->scene(), nullptr);
  EXPECT_TRUE(logged("made with no group to go into belongs to no scene"));
  if (eng) {
    EXPECT_EQ(eng->stage().root().numChildren(), 0u);
  }
  // Still harmless to use and to remove.
  obj->addTap("t", [](const TapEvent&) { return true; });
  obj->removeSelf();
}

TEST_P(NoParent, AnImageFindsNoPictureAndIsNotMade) {
  if (eng) enginetest::writeBmp(eng->device().documentsDir() + "/pic.bmp", 8, 8);
  EXPECT_EQ(newImage(nullptr, "pic.bmp", BaseDir::Documents), nullptr);
  EXPECT_EQ(newSheetImage(nullptr, ImageSheet{"pic.bmp", 4, 4, 4, BaseDir::Documents}), nullptr);
  EXPECT_TRUE(logged("no scene to load the image pic.bmp"));
}

INSTANTIATE_TEST_SUITE_P(Factories, NoParent,
                         ::testing::Combine(::testing::ValuesIn(kFactories), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_engine_lives" : "_no_engine");
                         });

class SceneTest : public enginetest::EngineFixture {
 protected:
  std::string docs(const std::string& name) { return e().device().documentsDir() + "/" + name; }
};

TEST_F(SceneTest, EveryObjectMadeOnTheStageBelongsToItsEngine) {
  const SceneServices* s = root().scene();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->runtime, &rt());
  EXPECT_EQ(s->stage, &stage());
  EXPECT_EQ(s->assets, &e().assets());
  for (const auto& f : kFactories) {
    SCOPED_TRACE(f.name);
    auto obj = f.make(&root());
    EXPECT_TRUE(obj->onStage());
    EXPECT_EQ(obj->scene(), s);
  }
}

// What is built off stage finds its pictures and its fonts there, and each part keeps its scene
// when the holder goes: the part goes to its screen later, already made and measured.
TEST_F(SceneTest, AnOffstageGroupLendsItsSceneToWhatIsBuiltInIt) {
  enginetest::writeBmp(docs("pic.bmp"), 30, 12);
  auto holder = newOffstageGroup(e().scene());
  EXPECT_FALSE(holder->onStage());
  auto img = newImage(holder.get(), "pic.bmp", BaseDir::Documents);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width(), 30);
  ButtonOptions bo;
  bo.defaultFile = "pic.bmp";
  bo.dir = BaseDir::Documents;
  auto button = newButton(holder.get(), bo);
  EXPECT_EQ(button->width(), 30);  // its picture was found before it went anywhere
  auto text = newText(holder.get(), {.text = "Saldo disponible", .fontSize = 24});
  auto onStage = newText(&root(), {.text = "Saldo disponible", .fontSize = 24});
  holder.reset();
  EXPECT_EQ(text->parent(), nullptr);
  EXPECT_EQ(text->scene(), root().scene());
  EXPECT_FLOAT_EQ(text->width(), onStage->width());
  root().insert(text);
  EXPECT_TRUE(text->onStage());
  EXPECT_EQ(root().numChildren(), 2u);
}

TEST_F(SceneTest, AnOffstageGroupOfNoSceneSaysSoAndLoadsNothing) {
  enginetest::writeBmp(docs("pic.bmp"), 30, 12);
  auto holder = newOffstageGroup(nullptr);
  EXPECT_TRUE(logged("an offstage group made for no scene"));
  EXPECT_EQ(newImage(holder.get(), "pic.bmp", BaseDir::Documents), nullptr);
  EXPECT_EQ(newRect(holder.get(), 0, 0, 1, 1)->scene(), nullptr);
}

// A group made by hand has no scene of its own: what is in it finds one once the group is placed.
TEST_F(SceneTest, AGroupMadeByHandTakesTheSceneOfWhereItIsPlaced) {
  auto bare = std::make_shared<Group>();
  auto r = newRect(bare.get(), 0, 0, 1, 1);
  EXPECT_EQ(r->scene(), nullptr);
  root().insert(bare);
  EXPECT_EQ(r->scene(), root().scene());
}

// What outlives its engine (a handle a screen or a test kept) finds no services rather than
// services that are gone; ending it, removing it and measuring it stay harmless.
TEST(SceneAfterTheEngine, WhatOutlivesItsEngineFindsNoServices) {
  setLogSink([](std::string_view) {});
  auto eng = std::make_unique<Engine>(EngineConfig{});
  auto rect = newRect(&eng->stage().root(), 0, 0, 10, 10);
  auto field = newTextField(&eng->stage().root(), 100, 100, 200, 40);
  auto holder = newOffstageGroup(eng->scene());
  auto text = newText(holder.get(), {.text = "Saldo"});
  eng->stage().setKeyboardFocus(field.get());
  eng.reset();
  const std::vector<ObjectPtr> kept = {rect, field, holder, text};
  for (const auto& o : kept) EXPECT_TRUE(noServices(*o)) << kindName(o->kind());
  EXPECT_GE(text->width(), 0);
  EXPECT_TRUE(noServices(*newRect(holder.get(), 0, 0, 1, 1)));
  field->removeSelf();
  holder->removeSelf();
  setLogSink({});
}

}  // namespace
