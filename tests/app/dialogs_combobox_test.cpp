// The drop-down pickers on the real stage, driven by taps through the dispatcher.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/App.hpp"
#include "base/properties.hpp"
#include "engine/engine.hpp"
#include "engine/query.hpp"
#include "marco/comboBox.hpp"
#include "marco/navegacion.hpp"
#include "products/certificados.hpp"
#include "products/pago_aportes.hpp"

namespace {

using nlohmann::json;
using velmora::App;

// The payment form as far as its pickers see it: which hide/show operations ran, and what the
// first picker answered when the form was told to show its items again.
class SpyPagoAportes : public velmora::pago_aportes {
 public:
  using velmora::pago_aportes::pago_aportes;
  void Ocultar() override { calls.push_back("Ocultar"); }
  void Visible() override {
    calls.push_back("Visible");
    seenOnVisible = app.comboBox->returnCombo();
  }
  void Ocultar1() override { calls.push_back("Ocultar1"); }
  void Visible1() override { calls.push_back("Visible1"); }
  std::vector<std::string> calls;
  json seenOnVisible;
};

class SpyCertificados : public velmora::certificados {
 public:
  using velmora::certificados::certificados;
  void Ocultar() override { calls.push_back("Ocultar"); }
  void Visible() override { calls.push_back("Visible"); }
  std::vector<std::string> calls;
};

class PickerFixture : public ::testing::Test {
 protected:
  PickerFixture() : engine_(engine::EngineConfig{}), app_(engine_) {
    auto spy = std::make_unique<SpyPagoAportes>(app_);
    form_ = spy.get();
    app_.pago_aportes = std::move(spy);
    auto cert = std::make_unique<SpyCertificados>(app_);
    cert_ = cert.get();
    app_.certificados = std::move(cert);
  }

  // Opens the payment form and puts a product picker on it.
  engine::GroupPtr productPicker(const json& items, int position = 0) {
    app_.properties->Destroy();
    form_->main();
    auto g = app_.comboBox->crearComboBox(items, 150, 30, 400, position, 1);
    form_->group()->insert(g);
    return g;
  }

  void tapBox(const engine::GroupPtr& picker) {
    auto c = engine::centreOf(*picker->child(0));
    engine_.stage().tap(c.x, c.y);
  }

  // The texts of the listed rows, top to bottom.
  std::vector<std::string> listed(const engine::GroupPtr& picker) {
    std::vector<std::string> out;
    for (std::size_t i = 2; i < picker->numChildren(); ++i) {
      if (auto* t = dynamic_cast<engine::Text*>(picker->child(i).get())) out.push_back(t->text());
    }
    return out;
  }

  // Rows take presses once the list has faded in.
  void tapRow(const engine::GroupPtr& picker, const std::string& text) {
    engine_.advance(120);
    for (std::size_t i = 2; i < picker->numChildren(); ++i) {
      auto* t = dynamic_cast<engine::Text*>(picker->child(i).get());
      if (t && t->text() == text) {
        auto c = engine::centreOf(*picker->child(i - 1));
        engine_.stage().tap(c.x, c.y);
        return;
      }
    }
    ADD_FAILURE() << "no row " << text;
  }

  const json items_ = json::array({{{"nombre", "Aportes sociales"}, {"id", 1}},
                                   {{"nombre", "Ahorro"}, {"id", "A7"}},
                                   {{"nombre", "Vivienda"}, {"id", 3}}});
  engine::Engine engine_;
  App app_;
  SpyPagoAportes* form_ = nullptr;
  SpyCertificados* cert_ = nullptr;
};

TEST_F(PickerFixture, ReturnComboBeforeAndAfterAChoice) {
  EXPECT_EQ(app_.comboBox->returnCombo(), 0) << "no picker yet in this run";
  auto picker = productPicker(items_, 2);
  EXPECT_EQ(app_.comboBox->returnCombo(), 2) << "the preselected position";
  tapBox(picker);
  tapRow(picker, "Vivienda");
  EXPECT_EQ(app_.comboBox->returnCombo(), 3);
  engine_.advance(320);
  tapBox(picker);
  tapRow(picker, "Ahorro");
  EXPECT_EQ(app_.comboBox->returnCombo(), "A7") << "the id as the caller gave it";

  // The value outlives the screen, until the next picker.
  app_.properties->Destroy();
  EXPECT_EQ(app_.comboBox->returnCombo(), "A7");
  productPicker(items_);
  EXPECT_EQ(app_.comboBox->returnCombo(), 0);
}

TEST_F(PickerFixture, ListShowsEveryItemButTheOneOnShow) {
  auto picker = productPicker(items_);
  tapBox(picker);
  EXPECT_EQ(listed(picker), (std::vector<std::string>{"Aportes sociales", "Ahorro", "Vivienda"}));
  tapRow(picker, "Ahorro");
  EXPECT_TRUE(listed(picker).empty()) << "rows go at once on closing";
  engine_.advance(320);
  tapBox(picker);
  EXPECT_EQ(listed(picker), (std::vector<std::string>{"Aportes sociales", "Vivienda"}));
}

TEST_F(PickerFixture, RowsStackBelowTheBoxOverlappingByTwo) {
  auto picker = productPicker(items_);
  tapBox(picker);
  std::vector<float> ys;
  for (std::size_t i = 2; i < picker->numChildren(); i += 2) ys.push_back(picker->child(i)->y);
  ASSERT_EQ(ys.size(), 3u);
  const float h = picker->child(2)->height();
  EXPECT_FLOAT_EQ(ys[0], 400 + h);
  EXPECT_FLOAT_EQ(ys[1], ys[0] + h - 2);
  EXPECT_FLOAT_EQ(ys[2], ys[1] + h - 2);
}

// A long list builds the rows the screen can show, and more as the list moves into view: always
// a run of rows in list order, each where the whole list would put it.
class LongPicker : public PickerFixture {
 protected:
  LongPicker() {
    for (int i = 1; i <= 1000; ++i) many_.push_back({{"nombre", "Fila " + std::to_string(i)}, {"id", i}});
  }
  // The built rows' numbers, checked against their places below the box.
  std::vector<int> built(const engine::GroupPtr& picker) {
    std::vector<int> out;
    for (std::size_t i = 2; i + 1 < picker->numChildren(); i += 2) {
      auto* t = dynamic_cast<engine::Text*>(picker->child(i + 1).get());
      if (!t) {
        ADD_FAILURE() << "row without its text";
        return out;
      }
      const int n = std::stoi(t->text().substr(5));
      // Its place in the list, the item on show left out.
      const int k = onShow_ > 0 && n > onShow_ ? n - 2 : n - 1;
      const float h = picker->child(i)->height();
      EXPECT_FLOAT_EQ(picker->child(i)->y, 400 + h + static_cast<float>(k) * (h - 2)) << t->text();
      if (!out.empty()) {
        EXPECT_EQ(n, out.back() + (out.back() + 1 == onShow_ ? 2 : 1)) << "a run in list order";
      }
      out.push_back(n);
    }
    return out;
  }
  json many_ = json::array();
  int onShow_ = 0;
};

TEST_F(LongPicker, BuildsRowsAsTheyComeIntoView) {
  auto picker = productPicker(many_);
  tapBox(picker);
  auto rows = built(picker);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), 1);
  EXPECT_LT(rows.size(), 200u) << "only what the screen shows, not the whole list";
  const float h = picker->child(2)->height();
  const auto& m = engine_.metrics();
  EXPECT_GT(picker->localToContent(0, 400 + h + static_cast<float>(rows.back() - 1) * (h - 2)).y,
            m.screenOriginY() + m.visibleHeight())
      << "the rows reach past the bottom edge";

  // The screen moves the list up: the rows coming into view are there by the next frame.
  picker->y -= 3000;
  engine_.advance(120);
  rows = built(picker);
  ASSERT_GT(rows.size(), 80u);
  tapRow(picker, "Fila 80");
  EXPECT_EQ(app_.comboBox->returnCombo(), 80);
  EXPECT_TRUE(listed(picker).empty());
  onShow_ = 80;

  // Opened while its first rows are out of sight above: those come in above the others as the
  // list moves down again.
  engine_.advance(320);
  tapBox(picker);
  rows = built(picker);
  ASSERT_FALSE(rows.empty());
  EXPECT_GT(rows.front(), 1);
  picker->y += 3000;
  engine_.advance(20);
  rows = built(picker);
  EXPECT_EQ(rows.front(), 1);
  EXPECT_EQ(listed(picker).size(), rows.size());
  for (const auto& name : listed(picker)) {
    EXPECT_NE(name, "Fila 80") << "the item on show is not listed";
  }
}

TEST_F(LongPicker, OpensWithTheRowsInViewAndBuildsTheSpareOnesOverLaterFrames) {
  auto picker = productPicker(many_);
  tapBox(picker);
  const auto& m = engine_.metrics();
  const float bottom = m.screenOriginY() + m.visibleHeight();
  const float h = picker->child(2)->height();
  // The content y of the top edge of the row with number n (none on show).
  auto topOf = [&](int n) {
    return picker->localToContent(0, 400 + h + static_cast<float>(n - 1) * (h - 2) - h / 2).y;
  };
  auto rows = built(picker);
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(topOf(rows.back()), bottom) << "the last row built shows";
  EXPECT_GE(topOf(rows.back() + 1), bottom) << "the next row down would not show yet";
  const std::size_t opened = rows.size();

  engine_.advanceFrames(1);
  rows = built(picker);
  EXPECT_GT(rows.size(), opened) << "spare rows follow";
  EXPECT_LE(rows.size(), opened + 8) << "a few a frame, not all at once";

  engine_.advance(2000);
  rows = built(picker);
  EXPECT_GE(topOf(rows.back()), bottom + m.visibleHeight() / 2 - h) << "half a screen to spare below";
  EXPECT_LT(rows.size(), 200u);
}

TEST_F(LongPicker, OpenedWithTheWholeListAboveTheViewBuildsItsLastRowOnly) {
  // The names are compared as far as the rows in view reach: a view past the list's end still
  // finds the list's true last row, the one on show left out.
  many_.push_back({{"nombre", "Fila 1001"}, {"id", 1001}});
  auto picker = productPicker(many_, 1001);
  picker->y -= 200000;
  app_.comboBox->showCombo();
  ASSERT_TRUE(app_.comboBox->abierto());
  EXPECT_EQ(built(picker), (std::vector<int>{1000}));
}

TEST_F(PickerFixture, SameNameOnShowHidesBothAndEmptyListOpensEmpty) {
  auto twins = json::array(
      {{{"nombre", "NIT"}, {"id", 5}}, {{"nombre", "NIT"}, {"id", 6}}, {{"nombre", "C.C"}, {"id", 1}}});
  auto picker = productPicker(twins, 1);
  tapBox(picker);
  EXPECT_EQ(listed(picker), (std::vector<std::string>{"C.C"}));

  auto empty = productPicker(json::array());
  tapBox(empty);
  EXPECT_TRUE(app_.comboBox->abierto());
  EXPECT_EQ(empty->numChildren(), 2u);
}

TEST_F(PickerFixture, BoxIgnoresTapsForThreeHundredMsAfterEachChange) {
  auto picker = productPicker(items_);
  tapBox(picker);
  ASSERT_TRUE(app_.comboBox->abierto());
  engine_.advance(250);
  tapBox(picker);
  EXPECT_TRUE(app_.comboBox->abierto()) << "too soon to close";
  engine_.advance(70);
  tapBox(picker);
  EXPECT_FALSE(app_.comboBox->abierto());
  tapBox(picker);
  EXPECT_FALSE(app_.comboBox->abierto()) << "too soon to open again";
}

TEST_F(PickerFixture, FadesInOverOneHundredMs) {
  auto picker = productPicker(items_);
  tapBox(picker);
  EXPECT_LT(picker->alpha, 0.2f);
  engine_.advance(120);
  EXPECT_FLOAT_EQ(picker->alpha, 1.0f);
}

TEST_F(PickerFixture, RemoveAndAddCombo) {
  auto picker = productPicker(items_);
  app_.comboBox->Remove_Combo();
  tapBox(picker);
  EXPECT_FALSE(app_.comboBox->abierto());
  app_.comboBox->Add_Combo();
  tapBox(picker);
  EXPECT_TRUE(app_.comboBox->abierto());
  engine_.advance(500);
  EXPECT_TRUE(app_.comboBox->abierto()) << "one tap opens and the list stays open";

  // A covered screen takes no input: rows of a disabled picker do nothing either.
  app_.comboBox->Remove_Combo();
  tapRow(picker, "Vivienda");
  EXPECT_EQ(app_.comboBox->returnCombo(), 0);
  EXPECT_TRUE(app_.comboBox->abierto());
}

TEST_F(PickerFixture, HideAndShowOperationsFollowModuleAndScreen) {
  auto product = productPicker(items_);
  auto kind = app_.comboBox2->crearComboBox(
      json::array({{{"nombre", "Valor"}, {"id", 1}}, {{"nombre", "Cuota"}, {"id", 2}}}), 150, 30, 400, 2, 2);
  form_->group()->insert(kind);
  EXPECT_EQ(app_.comboBox2->returnCombo(), 2);

  tapBox(product);
  tapRow(product, "Vivienda");
  EXPECT_EQ(form_->seenOnVisible, 3) << "the value changes before the form is told to show again";
  tapBox(kind);
  engine_.advance(320);
  tapBox(kind);
  EXPECT_EQ(form_->calls, (std::vector<std::string>{"Ocultar", "Visible", "Ocultar1", "Visible1"}));

  // The year picker hides the certificates' request button; other screens hide nothing.
  app_.properties->Destroy();
  cert_->main();
  auto year =
      app_.comboBox3->crearComboBox(json::array({{{"nombre", "2026"}, {"id", 2026}}}), 300, 40, 400, 0, 0);
  cert_->group()->insert(year);
  tapBox(year);
  engine_.advance(320);
  tapBox(year);
  EXPECT_EQ(cert_->calls, (std::vector<std::string>{"Ocultar", "Visible"}));
  form_->calls.clear();
  auto other = app_.comboBox->crearComboBox(items_, 150, 30, 400, 0, 1);
  cert_->group()->insert(other);
  tapBox(other);
  EXPECT_TRUE(form_->calls.empty());
  EXPECT_EQ(cert_->calls.size(), 2u);
}

TEST_F(PickerFixture, LooksFollowVariant) {
  productPicker(items_);
  auto doc = app_.comboBox->crearComboBox(items_, 380, 30, 380, 0, 0);
  auto* label = dynamic_cast<engine::Text*>(doc->child(1).get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Tipo de Documento");
  EXPECT_FLOAT_EQ(label->fontSize(), 22);
  EXPECT_FLOAT_EQ(doc->child(0)->x, 384);
  auto kind = app_.comboBox2->crearComboBox(items_, 150, 30, 400, 0, 2);
  EXPECT_EQ(dynamic_cast<engine::Text&>(*kind->child(1)).text(), "Pago");
  EXPECT_FLOAT_EQ(kind->child(0)->x, 484);
  auto year = app_.comboBox3->crearComboBox(items_, 300, 40, 400, 0, 0);
  EXPECT_EQ(dynamic_cast<engine::Text&>(*year->child(1)).text(), "Selecciona un año");
  EXPECT_FLOAT_EQ(dynamic_cast<engine::Text&>(*year->child(1)).fontSize(), 32);
}

TEST_F(PickerFixture, BoxOfAReplacedPickerDrivesNothing) {
  // The credit form builds its picker empty and again once the credits arrive; the first box may
  // still lie on the form.
  auto first = productPicker(json::array());
  auto second = app_.comboBox->crearComboBox(items_, 150, 30, 600, 0, 1);
  form_->group()->insert(second);
  tapBox(first);
  EXPECT_FALSE(app_.comboBox->abierto());
  tapBox(second);
  EXPECT_TRUE(app_.comboBox->abierto());
}

// The label and the row texts must read as inside their boxes: level with the box's middle and
// clear of its left edge, before and after a choice, for every look.
struct InsideCase {
  const char* name;
  int module;  // 1, 2 or 3
  int variant;
  float width, height, y;
};
void PrintTo(const InsideCase& c, std::ostream* os) { *os << c.name; }

class PickerTextPlacement : public PickerFixture, public ::testing::WithParamInterface<InsideCase> {
 protected:
  velmora::comboBox& module(int which) {
    return which == 3 ? *app_.comboBox3 : which == 2 ? *app_.comboBox2 : *app_.comboBox;
  }

  static void expectInside(const engine::DisplayObject& text, const engine::DisplayObject& box,
                           const std::string& what) {
    // Lines are drawn from the top of a text box, so what shows is the top of its bounds down by
    // its lines, whatever room the box leaves under them.
    auto t = text.contentBounds();
    const auto& lines = dynamic_cast<const engine::Text&>(text);
    t.yMax = t.yMin + lines.lineHeight() * static_cast<float>(lines.lines().size());
    const auto b = box.contentBounds();
    ASSERT_FALSE(t.empty()) << what;
    EXPECT_NEAR((t.yMin + t.yMax) / 2, (b.yMin + b.yMax) / 2, 0.5f) << what << ": centred on the box";
    EXPECT_GE(t.yMin, b.yMin) << what;
    EXPECT_LE(t.yMax, b.yMax) << what;
    EXPECT_GE(t.xMin, b.xMin + 10) << what << ": a margin from the left edge";
    EXPECT_LE(t.xMin, b.xMin + 40) << what << ": still left-aligned";
    EXPECT_LE(t.xMax, b.xMax) << what;
  }
};

TEST_P(PickerTextPlacement, TextsSitInsideTheirBoxes) {
  const auto& c = GetParam();
  app_.properties->Destroy();
  form_->main();
  auto& picker = module(c.module);
  auto g = picker.crearComboBox(items_, c.width, c.height, c.y, 0, c.variant);
  form_->group()->insert(g);
  expectInside(*g->child(1), *g->child(0), "placeholder");

  tapBox(g);
  ASSERT_EQ(g->numChildren(), 2 + 2 * items_.size());
  for (std::size_t i = 2; i < g->numChildren(); i += 2) {
    expectInside(*g->child(i + 1), *g->child(i), dynamic_cast<engine::Text&>(*g->child(i + 1)).text());
  }
  tapRow(g, "Aportes sociales");
  expectInside(*g->child(1), *g->child(0), "chosen name");
}

INSTANTIATE_TEST_SUITE_P(Looks, PickerTextPlacement,
                         ::testing::Values(InsideCase{"document_type", 1, 0, 420, 50, 380},
                                           InsideCase{"product", 1, 1, 150, 30, 400},
                                           InsideCase{"payment_kind", 2, 2, 170, 35, 400},
                                           InsideCase{"year", 3, 0, 360, 40, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening and closing a picker leaves the stage as it found it: nothing of the list may stay
// behind at the stage's root, drawn over the next screens and taking their touches.
TEST_P(PickerTextPlacement, OpeningAndClosingLeaveNothingOnTheStage) {
  const auto& c = GetParam();
  app_.properties->Destroy();
  form_->main();
  auto& picker = module(c.module);
  auto g = picker.crearComboBox(items_, c.width, c.height, c.y, 0, c.variant);
  form_->group()->insert(g);
  const auto before = engine_.stage().root().children();

  for (int round = 0; round < 3; ++round) {
    tapBox(g);
    ASSERT_TRUE(picker.abierto());
    EXPECT_EQ(engine_.stage().root().children(), before) << "open, round " << round;
    if (round % 2 == 0) {
      tapRow(g, round == 0 ? "Vivienda" : "Ahorro");
    } else {
      engine_.advance(320);
      tapBox(g);
    }
    ASSERT_FALSE(picker.abierto());
    EXPECT_EQ(engine_.stage().root().children(), before) << "closed, round " << round;
    EXPECT_EQ(g->numChildren(), 2u) << "box and label only";
    engine_.advance(320);
  }
}

// A name the box cannot hold at the picker's size still shows whole, in the label and in its row,
// inside the box and centred on it: names that differ only in their last words must not read the
// same.
// Both of the forms' looks use size 18.
struct LongName {
  const char* name;
  int module;
  int variant;
  float width, height;
  std::vector<std::string> names;
};
void PrintTo(const LongName& c, std::ostream* os) { *os << c.name; }

// The words a text shows, over all its lines.
std::string shownWords(const engine::Text& text) {
  std::string out;
  for (const auto& line : text.lines()) {
    for (char ch : line) {
      if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
      out += ch;
    }
    if (!out.empty() && out.back() != ' ') out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

class WholeNames : public PickerFixture, public ::testing::WithParamInterface<LongName> {
 protected:
  velmora::comboBox& module(int which) {
    return which == 3 ? *app_.comboBox3 : which == 2 ? *app_.comboBox2 : *app_.comboBox;
  }
  static void expectWhole(const engine::DisplayObject& object, const engine::DisplayObject& box,
                          const std::string& name, float height, bool label = false) {
    const auto& text = dynamic_cast<const engine::Text&>(object);
    EXPECT_EQ(shownWords(text), name) << "every word shows";
    const float tall = text.lineHeight() * static_cast<float>(text.lines().size());
    EXPECT_LE(tall, height + 0.5f) << name << ": the lines fit the text area";
    auto t = text.contentBounds();
    t.yMax = t.yMin + tall;
    const auto b = box.contentBounds();
    EXPECT_NEAR((t.yMin + t.yMax) / 2, (b.yMin + b.yMax) / 2, 0.5f) << name << ": centred on the box";
    for (std::size_t i = 0; i < text.lines().size(); ++i)
      EXPECT_LE(t.xMin + text.lineX(i) + text.lineWidths()[i], b.xMax - (label ? box.height() : 0) + 0.5f)
          << name << (label ? ": clear of the box's arrow" : ": inside the row");
  }
};

TEST_P(WholeNames, ShowInTheLabelAndInTheirRows) {
  const auto& c = GetParam();
  app_.properties->Destroy();
  form_->main();
  json items = json::array();
  for (std::size_t i = 0; i < c.names.size(); ++i) items.push_back({{"nombre", c.names[i]}, {"id", i + 1}});
  auto& picker = module(c.module);
  auto g = picker.crearComboBox(items, c.width, c.height, 400, 1, c.variant);
  form_->group()->insert(g);
  expectWhole(*g->child(1), *g->child(0), c.names[0], c.height, true);

  tapBox(g);
  ASSERT_EQ(g->numChildren(), 2 + 2 * (c.names.size() - 1));
  for (std::size_t i = 2; i < g->numChildren(); i += 2)
    expectWhole(*g->child(i + 1), *g->child(i), c.names[1 + (i - 2) / 2], c.height);
  tapRow(g, c.names[1]);
  expectWhole(*g->child(1), *g->child(0), c.names[1], c.height, true);
  // A short name after a long one takes the picker's own size again.
  engine_.advance(320);
  tapBox(g);
  tapRow(g, c.names.back());
  EXPECT_FLOAT_EQ(dynamic_cast<engine::Text&>(*g->child(1)).fontSize(), 18);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WholeNames,
    ::testing::Values(
        LongName{"contribution_lines", 1, 1, 170, 35, {"AHORRO PERMANENTE", "AHORRO PROGRAMADO", "Vivienda"}},
        LongName{"long_product",
                 1,
                 1,
                 150,
                 30,
                 {"Certificado de depósito a término fijo", "Ahorro a la vista de largo plazo", "Vivienda"}},
        LongName{
            "payment_kind", 2, 2, 170, 35, {"Pago total de la obligación", "Valor de la cuota", "Otro"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
