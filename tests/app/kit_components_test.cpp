// The kit's lowest pieces: geometry, texts, backgrounds, buttons and hit areas, dates in words.

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/util.hpp"
#include "tests/app/kit_fixture.hpp"

namespace kittest {
namespace {

using velmora::componente;
using velmora::texto;

// ---- text factory ----

struct SizeCase {
  double code;
  // Sizes are given as a multiple of fs(), so the same case holds whatever the base font size of
  // the profile is.
  double perFontsize;  // 0: the code itself, in content units
};
// GoogleTest finds this by argument lookup and uses it in the names and messages of cases, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << "code " << c.code; }

// KitTest is itself a fixture, so the parameter comes in through WithParamInterface. TestWithParam
// would bring in a second Test base.
class KitTextSize : public KitTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(KitTextSize, CodeGivesItsSize) {
  const auto c = GetParam();
  auto t =
      app->texto->crear("Mis puntos", geo().centerX(), 300, 0, 0, "center", c.code, "B", "blanco", nullptr);
  const double want = c.perFontsize > 0 ? c.perFontsize * fs() : c.code;
  EXPECT_NEAR(t->fontSize(), want, 1e-3);
}

// 1, 2, 3 and 5 are codes for a share of the base size; other numbers are taken as the size
// itself. Code 5 gives 0.9 times fs(), whereas 4, though it lies between codes, gives a text of
// size 4.
INSTANTIATE_TEST_SUITE_P(Codes, KitTextSize,
                         ::testing::Values(SizeCase{1, 0.5}, SizeCase{2, 0.43}, SizeCase{3, 0.36},
                                           SizeCase{5, 0.9}, SizeCase{4, 0}, SizeCase{27, 0}));

struct LookCase {
  const char* font;
  const char* expectFont;  // "" : the default font
  const char* colour;
  engine::Color expectColour;
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.font << " " << c.colour; }

class KitTextLook : public KitTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(KitTextLook, FontCodeAndColourName) {
  const auto c = GetParam();
  auto t = app->texto->crear("Texto", 300, 300, 0, 0, "center", 2, c.font, c.colour, nullptr);
  // An empty expectation is replaced by the engine's own default font, so the case follows that
  // default if it changes.
  EXPECT_EQ(t->font(), *c.expectFont ? c.expectFont : engine::TextOptions{}.font);
  EXPECT_EQ(t->color.r, c.expectColour.r);
  EXPECT_EQ(t->color.g, c.expectColour.g);
  EXPECT_EQ(t->color.b, c.expectColour.b);
}

// The last two cases cover unknown values: font code "X" falls back to the default font, and the
// colour name "verde" falls back to black, as an empty colour does.
INSTANTIATE_TEST_SUITE_P(Codes, KitTextLook,
                         ::testing::Values(LookCase{"R", "Ubuntu-R", "", engine::colors::black},
                                           LookCase{"M", "Ubuntu-M", "negro", engine::colors::black},
                                           LookCase{"B", "Ubuntu-B", "blanco", engine::colors::white},
                                           LookCase{"L", "Ubuntu-L", "grisOscuro",
                                                    engine::Color::rgb(77, 77, 77)},
                                           LookCase{"X", "", "morado", engine::Color::rgb(128, 57, 140)},
                                           LookCase{"B", "Ubuntu-B", "verde", engine::colors::black}));

// The x passed is the edge the text is aligned to, not its centre: the left edge for "left" and
// the right edge for "right". Both are checked on the drawn bounds.
TEST_F(KitTest, AlignedTextsKeepOneFontsizeFromTheEdges) {
  const double w = 4 * fs();
  auto left = app->texto->crear("Puntos", geo().left() + fs(), 300, w, 0, "left", 2, "R", "", nullptr);
  auto right = app->texto->crear("Puntos", geo().right() - fs(), 400, w, 0, "right", 2, "R", "", nullptr);
  EXPECT_NEAR(left->contentBounds().xMin, geo().left() + fs(), 0.01);
  EXPECT_NEAR(right->contentBounds().xMax, geo().right() - fs(), 0.01);
  EXPECT_EQ(left->align, engine::TextAlign::Left);
  EXPECT_EQ(right->align, engine::TextAlign::Right);
}

// A width of 0 asks for the default wrap, 0.81 of the visible width. Thirty words are enough to
// need several lines, and the 0.01 allows for rounding in each measured line.
TEST_F(KitTest, TextWithoutWidthWrapsAtFourFifthsOfTheVisibleWidth) {
  std::string longText;
  for (int i = 0; i < 30; ++i) longText += "palabra ";
  auto t = app->texto->crear(longText, geo().centerX(), 300, 0, 0, "center", 2, "R", "", nullptr);
  EXPECT_NEAR(t->wrapWidth(), 0.81 * geo().width(), 0.01);
  EXPECT_GT(t->lines().size(), 1u);
  for (float lw : t->lineWidths()) EXPECT_LE(lw, 0.81 * geo().width() + 0.01);
}

// The order is the point: the field is built first with size code 2, then the title with code 5.
// The title must still come out at 0.9 times fs(), untouched by the field's settings.
TEST_F(KitTest, TitlesKeepTheirFontAfterATextFieldWasBuilt) {
  auto form = kitScreen();
  auto scroll = app->componente->scrollView(100, geo().left(), geo().width(), 600);
  form->insert(scroll);
  app->componente->textField(scroll, geo().centerX(), 200, fs(), 0.8 * geo().width(), 2, "", "B", false,
                             "campo", "", "money", velmora::Valor::iValor, "", scroll);
  auto title = app->texto->crear("Mis puntos", geo().centerX(), 150, 0, 0, "center", 5, "B", "blanco", form);
  EXPECT_NEAR(title->fontSize(), 0.9 * fs(), 1e-3);
  EXPECT_EQ(title->font(), "Ubuntu-B");
  EXPECT_EQ(app->componente->textFieldText("campo")->font(), "Ubuntu-B");
}

// ---- geometry and backgrounds ----

struct GeoCase {
  const char* profile;
  bool statusInset;
};
void PrintTo(const GeoCase& c, std::ostream* os) { *os << c.profile; }

class KitGeometry : public KitTest, public ::testing::WithParamInterface<GeoCase> {
 protected:
  // The profile has to reach the base constructor, because the app and its screen already exist
  // when the test body starts.
  KitGeometry() : KitTest(GetParam().profile) {}
};

TEST_P(KitGeometry, EdgesAndStatusInset) {
  const auto& m = h.engine().metrics();
  EXPECT_DOUBLE_EQ(geo().right() - geo().left(), m.visibleWidth());
  EXPECT_DOUBLE_EQ(geo().centerX(), 384);
  EXPECT_DOUBLE_EQ(geo().bottom() - geo().top(), m.visibleHeight());
  if (GetParam().statusInset) {
    EXPECT_GT(geo().barraSup(), 0);
  } else {
    EXPECT_EQ(geo().barraSup(), 0);
  }
  // The translucent picture grows to the visible height without stretching.
  auto img = app->panel->fondo_transparente(nullptr);
  ASSERT_NE(img, nullptr);
  // The longer side is made equal to the visible height and the other follows from the natural
  // proportions, so the check holds for upright and for wide pictures.
  EXPECT_NEAR(std::max(img->width(), img->height()), m.visibleHeight(), 0.01);
  EXPECT_NEAR(img->width() / img->height(), img->naturalWidth / img->naturalHeight, 1e-3);
  // The back button sits 0.8 fontsize below the inset.
  auto back = app->boton->boton_volver(geo().left() + fs(), geo().barraSup() + 0.8 * fs(), nullptr, nullptr,
                                       "volver");
  // Child 0 of the button's group is centred on the y that was passed in. Without a status inset
  // that is 0.8 times fs() from zero; with one, it moves down by the inset.
  EXPECT_NEAR(engine::centreOf(*back->child(0)).y, geo().barraSup() + 0.8 * fs(), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Profiles, KitGeometry,
                         ::testing::Values(GeoCase{"phone", false}, GeoCase{"tablet", false},
                                           GeoCase{"iphone", true}));

// The third argument of despliegue has no effect on the drawing: 1 and 500 give the same width,
// about 0.2 times fs(). Callers cannot use it to enlarge the marker.
TEST_F(KitTest, LogoIsTenToThreeAndTheMarkerIgnoresItsSize) {
  auto logo = app->icono->logo(geo().centerX(), 100, 0.4 * geo().width(), nullptr);
  ASSERT_NE(logo, nullptr);
  EXPECT_NEAR(logo->height(), 0.3 * logo->width(), 1e-3);
  auto g1 = engine::newGroup(&h.stage().root());
  auto g2 = engine::newGroup(&h.stage().root());
  app->icono->despliegue(100, 100, 1, g1);
  app->icono->despliegue(100, 100, 500, g2);
  EXPECT_EQ(g1->contentBounds().width(), g2->contentBounds().width());
  EXPECT_NEAR(g1->contentBounds().width(), 0.2 * fs(), 0.1 * fs());
}

// ---- buttons and hit areas ----

struct WidthCase {
  std::string label;
  double base;  // of the visible width, for 20 bytes or fewer
  double wide;  // expected width / visible width
};
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.label.size() << " bytes, base " << c.base; }

class KitYellowWidth : public KitTest, public ::testing::WithParamInterface<WidthCase> {};

// The base width tells which factory to call: 0.45 belongs to boton_amarillo and 0.5 to
// boton_amarillo1. Comparing doubles with == works because both sides come from the same literal.
TEST_P(KitYellowWidth, GrowsByTheLabelsBytes) {
  const auto c = GetParam();
  auto g = c.base == 0.45 ? app->boton->boton_amarillo(400, 400, nullptr, nullptr, c.label)
                          : app->boton->boton_amarillo1(400, 400, nullptr, nullptr, c.label, 7);
  EXPECT_NEAR(g->child(0)->width(), c.wide * geo().width(), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Labels, KitYellowWidth,
                         ::testing::Values(WidthCase{std::string(20, 'a'), 0.45, 0.45},
                                           WidthCase{std::string(21, 'a'), 0.45, 0.66},
                                           WidthCase{std::string(21, 'a'), 0.5, 0.71},
                                           // "á" is two bytes: 18 letters and one accent make 20, 19 make 21.
                                           WidthCase{std::string(18, 'a') + "á", 0.45, 0.45},
                                           WidthCase{std::string(19, 'a') + "á", 0.45, 0.66},
                                           WidthCase{"Aceptar", 0.45, 0.45}));

// The button group holds the shape, the label and the touch area, in that order. A tap on the
// label must count once per phase, so the label may not report it in addition to the area.
TEST_F(KitTest, TouchAnywhereOnAColouredButtonReachesItsHandlerOncePerPhase) {
  Toques seen;
  auto g = app->boton->boton_morado_largo(geo().centerX(), 500, kitScreen(), seen.handler(), "Movimientos");
  const auto shape = g->child(0)->contentBounds();
  // On the label.
  tapOn(*g->child(1));
  EXPECT_EQ(seen.began, 1);
  EXPECT_EQ(seen.ended, 1);
  // Near the shape's edge, then just outside it.
  tap(shape.xMax - 1, 500);
  EXPECT_EQ(seen.ended, 2);
  // These two taps fall 2 units outside the shape, to the right and below. The counts must stay at
  // 2, so the touch area does not reach beyond what is drawn.
  tap(shape.xMax + 2, 500);
  tap(geo().centerX(), shape.yMax + 2);
  EXPECT_EQ(seen.began, 2);
  EXPECT_EQ(seen.ended, 2);
  // The label object stands for the id.
  auto* area = dynamic_cast<velmora::AreaToque*>(g->child(2).get());
  ASSERT_NE(area, nullptr);
  // The area refers to its label through a weak pointer, which has to be locked before it can be
  // compared.
  EXPECT_EQ(area->etiqueta.lock(), g->child(1));
}

// The finger goes down on the button and comes up 300 units lower. The handler then gets Cancelled
// in place of Ended, so code that acts on Ended does nothing.
TEST_F(KitTest, ReleaseOutsideTheAreaIsNoPress) {
  Toques seen;
  app->boton->boton_amarillo(geo().centerX(), 500, kitScreen(), seen.handler(), "Continuar");
  auto& s = h.stage();
  s.touchBegan(static_cast<float>(geo().centerX()), 500);
  s.touchEnded(static_cast<float>(geo().centerX()), 800);
  h.settle();
  EXPECT_EQ(seen.ended, 0);
  EXPECT_EQ(seen.cancelled, 1);
}

TEST_F(KitTest, CatalogueButtonCarriesItsIdAndShieldsStopTouches) {
  nlohmann::json seenId;
  auto screen = kitScreen();
  app->boton->boton_amarillo1(
      geo().centerX(), 300, screen,
      [&](const velmora::Toque& t) {
        // Reads the id on Ended alone, from the target of the touch, which is how a shared handler
        // can tell catalogue entries apart.
        if (t.phase == engine::TouchPhase::Ended) seenId = t.target->ident;
      },
      "Catálogo navideño", 42);
  tap(geo().centerX(), 300);
  EXPECT_EQ(seenId, 42);
  // A shield laid over the whole area above it: nothing below hears the touch.
  seenId = nullptr;
  // The shield is added last and so lies on top. It has no handler, yet it still consumes the
  // touch; being invisible does not let taps through.
  auto shield = app->boton->boton_invisible(nullptr, geo().centerX(), geo().centerY(), geo().width(),
                                            geo().height(), nullptr);
  tap(geo().centerX(), 300);
  // The id was reset before the shield went up, so a null here means that the tap did not arrive,
  // not that an old 42 was left over.
  EXPECT_TRUE(seenId.is_null());
  shield->removeSelf();
  // The same tap works again once the shield is removed, which shows that the shield had blocked
  // it and that the button was still in order.
  tap(geo().centerX(), 300);
  EXPECT_EQ(seenId, 42);
}

// Twelve words make a label of 96 bytes. The wrapping affects the lines but not the stored text,
// which must still equal the label, and the block stays centred on the button's x.
TEST_F(KitTest, LongLabelWrapsCentredOnItsButton) {
  std::string label;
  for (int i = 0; i < 12; ++i) label += "Redimir ";
  auto g = app->boton->boton_azul(geo().centerX(), 500, nullptr, nullptr, label);
  auto* text = dynamic_cast<engine::Text*>(g->child(1).get());
  ASSERT_NE(text, nullptr);
  EXPECT_GT(text->lines().size(), 1u);
  EXPECT_EQ(text->text(), label);
  EXPECT_NEAR(engine::centreOf(*text).x, geo().centerX(), 0.01);
}

// ---- pictures from the documents folder ----

struct PictureCase {
  const char* stem;
  const char* contents;  // null: no file; "png": a real picture
  bool drawn;
  const char* logPart;
};
// Prints the stem as a quoted string, which keeps names with slashes readable in the test output.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.stem)); }

class KitDocumentsPicture : public KitTest, public ::testing::WithParamInterface<PictureCase> {};

// A picture that cannot be drawn gives null and exactly one log line stating the reason; the
// caller gets no exception. A drawn one has its longer side fitted to the size asked for.
TEST_P(KitDocumentsPicture, DrawsOnlyAPictureOfTheFolder) {
  const auto c = GetParam();
  const std::string path = h.documentsDir() + "/" + c.stem + ".png";
  if (c.contents && std::string(c.contents) == "png") {
    std::filesystem::copy_file(std::string(VELMORA_RESOURCE_DIR) + "/Images/dinero.png", path);
  } else if (c.contents) {
    std::ofstream(path) << c.contents;
  }
  // Taken just before the call, so lines logged while the app started are not counted.
  const auto before = h.logLines().size();
  auto img = app->icono->cargarImagenDocuments(c.stem, 200, 300, 2 * fs(), nullptr);
  EXPECT_EQ(img != nullptr, c.drawn);
  if (img) {
    EXPECT_NEAR(std::max(img->width(), img->height()), 2 * fs(), 1e-3);
    EXPECT_NEAR(img->width() / img->height(), img->naturalWidth / img->naturalHeight, 1e-3);
  } else {
    EXPECT_EQ(h.logLines().size(), before + 1);
    EXPECT_EQ(logCount(c.logPart), 1);
  }
}

// The last two stems are refused for their form, before any file is looked for: their log line
// speaks of the name, not of a missing file. A path that climbs out of the folder and an absolute
// one are treated alike.
INSTANTIATE_TEST_SUITE_P(
    Files, KitDocumentsPicture,
    ::testing::Values(PictureCase{"seccionCatalogo7", "png", true, ""},
                      PictureCase{"productoSeleccion9", nullptr, false, "no such file"},
                      PictureCase{"productoSeleccion10", "<html>Error 500</html>", false, "cannot decode"},
                      PictureCase{"../../etc/passwd", nullptr, false, "picture name refused"},
                      PictureCase{"/tmp/x", nullptr, false, "picture name refused"}));

// The first call fails because there is no file yet. The second must succeed with the same name,
// so a failed lookup may not be remembered.
TEST_F(KitTest, DocumentsPictureIsReadAfreshAfterADownload) {
  const std::string path = h.documentsDir() + "/seccionCatalogo3.png";
  EXPECT_EQ(app->icono->cargarImagenDocuments("seccionCatalogo3", 200, 300, fs(), nullptr), nullptr);
  std::filesystem::copy_file(std::string(VELMORA_RESOURCE_DIR) + "/Images/dinero.png", path);
  EXPECT_NE(app->icono->cargarImagenDocuments("seccionCatalogo3", 200, 300, fs(), nullptr), nullptr);
}

// ---- dates in words ----

struct DateCase {
  const char* in;
  const char* out;
};
// One case holds bytes that are not valid UTF-8; PrintToString escapes them, so the test output
// stays readable.
void PrintTo(const DateCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.in)); }

class KitDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(KitDate, ConvertirFecha) { EXPECT_EQ(componente::convertirfecha(GetParam().in), GetParam().out); }

// Input is month first: "03/15/1990" gives "15 de Marzo de 1990". Dashes work like slashes and a
// time at the end is dropped. What does not fit comes back unchanged: a one-digit month, months 00
// and 13, a two-digit year, or bytes that are no digits.
INSTANTIATE_TEST_SUITE_P(
    Dates, KitDate,
    ::testing::Values(DateCase{"03/15/1990", "15 de Marzo de 1990"},
                      DateCase{"12/01/1990", "01 de Diciembre de 1990"},
                      DateCase{"01/31/2027 10:45:00", "31 de Enero de 2027"},
                      DateCase{"09-05-2026", "05 de Septiembre de 2026"}, DateCase{"N/A", "N/A"},
                      DateCase{"", ""}, DateCase{"3/15/1990", "3/15/1990"},
                      DateCase{"13/01/1990", "13/01/1990"}, DateCase{"00/10/1990", "00/10/1990"},
                      DateCase{"03/15/19", "03/15/19"}, DateCase{"\xff\xfe/15/1990", "\xff\xfe/15/1990"}));

}  // namespace
}  // namespace kittest
