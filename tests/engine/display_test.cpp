/*
 * Checks the scene tree, hit testing, image loading and text layout against values worked out by
 * hand or measured separately. Most tests hang objects under the fixture's root() and read back
 * geometry, parents or laid-out lines; two go straight to the engine's Assets to compare decoded
 * pixels and to follow which images stay in memory. Image tests first write their files into the
 * device's documents folder and then load them by name. Failure cases also read the fixture's
 * captured log lines, because a bad file or font has to be reported once and not on every use.
 */
#include "engine/display.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/util.hpp"
#include "tests/engine/test_images.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

class DisplayTest : public enginetest::EngineFixture {
 protected:
  // Gives the full path of a file in the folder that BaseDir::Documents lookups search, so a file
  // written to docs("pic.bmp") is found by newImage as plain "pic.bmp".
  std::string docs(const std::string& name) { return e().device().documentsDir() + "/" + name; }
};

TEST_F(DisplayTest, InsertionOrderIsZOrderAndReinsertMoves) {
  auto g1 = newGroup(&root());
  auto g2 = newGroup(&root());
  auto a = newRect(g1.get(), 0, 0, 1, 1);
  auto b = newRect(g1.get(), 0, 0, 1, 1);
  auto c = newRect(g1.get(), 0, 0, 1, 1);
  // The children start as a, b, c. Bringing a to the front gives b, c, a, and sending c to the
  // back then gives c, b, a.
  g1->toFront(a);
  EXPECT_EQ(g1->child(2), a);
  g1->toBack(c);
  EXPECT_EQ(g1->child(0), c);
  // Inserting b elsewhere takes it out of g1, which is left with c and a.
  g2->insert(b);
  EXPECT_EQ(b->parent(), g2.get());
  EXPECT_EQ(g1->numChildren(), 2u);
  // A group cannot be put inside its own child.
  g2->insert(g1);
  // g1 is inside g2 by now, so this insert would close a loop in the tree. It is refused and g2
  // keeps its old parent.
  g1->insert(g2);
  EXPECT_EQ(g2->parent(), &root());
}

TEST_F(DisplayTest, RemovingTwiceAndUsingARemovedObjectIsHarmless) {
  auto g = newGroup(&root());
  // The local shared pointers keep g and r allocated after removal, so the calls below reach live
  // objects that are merely marked as removed.
  auto r = newRect(g.get(), 5, 5, 10, 10);
  r->addTap("t", [](const TapEvent&) { return true; });
  g->removeSelf();
  EXPECT_TRUE(g->removed());
  EXPECT_TRUE(r->removed());  // children go with their group
  g->removeSelf();
  r->removeSelf();
  g->insert(std::make_shared<Rect>());
  EXPECT_EQ(g->numChildren(), 0u);
  r->addTouch("late", [](const TouchEvent&) { return true; });
  EXPECT_FALSE(r->hasTouchListeners());
  // (5, 5) is the centre of the rect, so only its removal can make this miss.
  EXPECT_FALSE(r->hitTest(5, 5));
  EXPECT_FALSE(r->isEffectivelyVisible());
  root().insert(r);  // a removed object stays off the stage
  EXPECT_EQ(r->parent(), nullptr);
  EXPECT_EQ(root().numChildren(), 0u);
}

TEST_F(DisplayTest, AHandlerMayRemoveTheScreenItRunsIn) {
  std::weak_ptr<DisplayObject> weak;
  {
    auto screen = newGroup(&root());
    auto button = newRect(screen.get(), 100, 100, 50, 50);
    // The handler captures raw pointers on purpose: a shared pointer to the button, stored in the
    // button's own listener, would keep it alive for good and weak would never expire.
    button->addTap("close", [s = screen.get(), b = button.get()](const TapEvent& ev) {
      s->removeSelf();
      // Still alive while the handler runs.
      EXPECT_EQ(ev.target, b);
      EXPECT_TRUE(b->removed());
      return true;
    });
    // When this block ends the test holds no strong reference, so until the tap only the tree and
    // the engine keep the button alive.
    weak = button;
  }
  tapAt(100, 100);
  // Whatever kept the button alive during its handler must have let go by the time tapAt returns.
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(root().numChildren(), 0u);
}

struct TransformCase {
  const char* name;
  // x and y are relative to a group placed at (100, 50), so 200, 200 means content point (300,
  // 250).
  float x, y, rotation, xScale, yScale, anchorX, anchorY;
  float px, py;  // a content point
  bool hits;
};

// Takes WithParamInterface and not TestWithParam, because the fixture already brings in the test
// base class and a second one would make it ambiguous.
class HitTestTest : public enginetest::EngineFixture, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(HitTestTest, PointsFallOnTransformedBoxesAndMapBack) {
  const auto& c = GetParam();
  auto g = newGroup(&root());
  // The offset group makes the conversions go through two levels, so a parent transform that is
  // skipped shows up as a wrong point.
  g->x = 100;
  g->y = 50;
  auto r = newRect(g.get(), c.x, c.y, 100, 20);
  r->rotation = c.rotation;
  r->xScale = c.xScale;
  r->yScale = c.yScale;
  r->anchorX = c.anchorX;
  r->anchorY = c.anchorY;
  EXPECT_EQ(r->hitTest(c.px, c.py), c.hits);
  // localToContent and contentToLocal are inverse.
  const Point l = r->contentToLocal(c.px, c.py);
  const Point back = r->localToContent(l.x, l.y);
  EXPECT_NEAR(back.x, c.px, 1e-3);
  EXPECT_NEAR(back.y, c.py, 1e-3);
  // The anchor sits at (x, y) in the parent.
  const Point anchor = r->localToContent(0, 0);
  EXPECT_NEAR(anchor.x, 100 + c.x, 1e-3);
  EXPECT_NEAR(anchor.y, 50 + c.y, 1e-3);
}

// Positive rotation turns clockwise on screen. At 45 degrees the point (330, 280) lies 42.4 along
// the long axis, within its half length of 50, while (340, 210) lies 56.6 across it, far beyond
// the half height of 10. In the last case the box turns 180 degrees about its top left corner and
// covers x 200 to 300 and y 230 to 250, so (210, 240) hits.
INSTANTIATE_TEST_SUITE_P(
    Transforms, HitTestTest,
    ::testing::Values(
        // a 100x20 box centred at content (300, 250)
        TransformCase{"plain_inside", 200, 200, 0, 1, 1, .5f, .5f, 345, 255, true},
        TransformCase{"plain_outside_below", 200, 200, 0, 1, 1, .5f, .5f, 300, 265, false},
        // turned a quarter: now 20 wide and 100 tall
        TransformCase{"rotated_tall_inside", 200, 200, 90, 1, 1, .5f, .5f, 300, 290, true},
        TransformCase{"rotated_old_extent_outside", 200, 200, 90, 1, 1, .5f, .5f, 340, 250, false},
        TransformCase{"rotated_45_corner_outside", 200, 200, 45, 1, 1, .5f, .5f, 340, 210, false},
        TransformCase{"rotated_45_along_inside", 200, 200, 45, 1, 1, .5f, .5f, 330, 280, true},
        TransformCase{"scaled_twice_inside", 200, 200, 0, 2, 2, .5f, .5f, 395, 268, true},
        TransformCase{"scaled_half_outside", 200, 200, 0, .5f, .5f, .5f, .5f, 330, 250, false},
        TransformCase{"top_left_anchor_inside", 200, 200, 0, 1, 1, 0, 0, 395, 265, true},
        TransformCase{"top_left_anchor_left_of_it", 200, 200, 0, 1, 1, 0, 0, 295, 255, false},
        TransformCase{"anchor_and_rotation", 200, 200, 180, 1, 1, 0, 0, 210, 240, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayTest, ContentBoundsOfARotatedScaledObject) {
  auto r = newRect(&root(), 100, 100, 40, 20);
  r->rotation = 90;
  // Scale applies along the object's own axes, before rotation: 40x20 becomes 80x20, then stands
  // 20 wide and 80 tall around (100, 100), from (90, 60) to (110, 140). Rotating first would give
  // 40x40.
  r->xScale = 2;
  const Bounds b = r->contentBounds();
  EXPECT_NEAR(b.width(), 20, 1e-3);
  EXPECT_NEAR(b.height(), 80, 1e-3);
  EXPECT_NEAR(b.xMin, 90, 1e-3);
  EXPECT_NEAR(b.yMin, 60, 1e-3);
}

TEST_F(DisplayTest, CircleHitsInsideItsRadiusOnly) {
  auto c = newCircle(&root(), 100, 100, 10);
  // The distance is 9.9 for an offset of (7, 7) and 12.7 for (9, 9), against a radius of 10.
  EXPECT_TRUE(c->hitTest(107, 107));
  EXPECT_FALSE(c->hitTest(109, 109));  // inside the box, outside the circle
}

TEST_F(DisplayTest, ImageHasItsNaturalSizeAndRectSizeScales) {
  enginetest::writeBmp(docs("pic.bmp"), 30, 12);
  auto img = newImage(&root(), "pic.bmp", BaseDir::Documents);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->naturalWidth, 30);
  EXPECT_EQ(img->width(), 30);
  EXPECT_EQ(img->height(), 12);
  // The requested 60x60 changes only the shown size; the natural size still tells the file's
  // 30x12.
  auto sized = newImageRect(&root(), "pic.bmp", 60, 60, BaseDir::Documents);
  ASSERT_NE(sized, nullptr);
  EXPECT_EQ(sized->width(), 60);
  EXPECT_EQ(sized->naturalHeight, 12);
}

TEST_F(DisplayTest, SheetFramesAreLaidOutLeftToRight) {
  enginetest::writeBmp(docs("sheet.bmp"), 40, 20);
  auto img = newSheetImage(&root(), ImageSheet{"sheet.bmp", 20, 20, 2, BaseDir::Documents}, 1);
  ASSERT_NE(img, nullptr);
  ASSERT_EQ(img->frames.size(), 2u);
  EXPECT_EQ(img->frames[1].x, 20);
  EXPECT_EQ(img->frame, 1);
  // The object is as wide as one frame, not as the 40 pixel sheet.
  EXPECT_EQ(img->width(), 20);
}

TEST_F(DisplayTest, AnUndecodableImageIsNoImageWithOneConsoleLine) {
  // The file exists and starts with the PNG signature, so it is the decoding that fails and not
  // the lookup.
  enginetest::writeBytes(docs("broken.png"), "\x89PNG\r\n\x1a\n definitely not a picture");
  EXPECT_EQ(newImage(&root(), "broken.png", BaseDir::Documents), nullptr);
  EXPECT_EQ(newImage(&root(), "broken.png", BaseDir::Documents), nullptr);
  // A sheet made from the same file adds no second line either: the report is per file, not per
  // call or kind of object.
  EXPECT_EQ(newSheetImage(&root(), ImageSheet{"broken.png", 10, 10, 2, BaseDir::Documents}), nullptr);
  int lines = 0;
  for (auto& l : logLines) lines += l.find("broken.png") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(newImage(&root(), "missing.png", BaseDir::Documents), nullptr);
  EXPECT_TRUE(logged("missing.png"));
  EXPECT_EQ(root().numChildren(), 0u);
}

// A JPEG decodes to packed RGB and is widened to the renderer's format by a loop of our own: the
// very pixels, and the blend mode, the image library's general conversion gives.
TEST_F(DisplayTest, AJpegDecodesToTheSamePixelsAsTheGeneralConversion) {
  SDL_Surface* art = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(art, nullptr);
  for (int y = 0; y < art->h; ++y) {
    // Rows are stepped by pitch because they may be padded: 37 pixels take 111 bytes, which is not
    // a multiple of four. The values below wrap at 256, so 1056 is stored as 32.
    auto* row = static_cast<std::uint8_t*>(art->pixels) + y * art->pitch;
    for (int x = 0; x < art->w * 3; ++x) row[x] = static_cast<std::uint8_t>(x * 7 + y * 13);
  }
  const std::string path = docs("photo.jpg");
  ASSERT_EQ(IMG_SaveJPG(art, path.c_str(), 90), 0);
  SDL_FreeSurface(art);
  // JPEG is lossy, so the reference is made from the decoded file and not from the art drawn
  // above.
  SDL_Surface* raw = IMG_Load(path.c_str());
  ASSERT_NE(raw, nullptr);
  // The comparison covers the RGB widening only if the library decodes to this format, so another
  // format stops the test here.
  ASSERT_EQ(raw->format->format, SDL_PIXELFORMAT_RGB24);
  SDL_Surface* want = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  SDL_Surface* got = e().assets().image(path);
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(got->format->format, want->format->format);
  ASSERT_EQ(got->w, want->w);
  ASSERT_EQ(got->h, want->h);
  // Compares row by row, 148 bytes each with alpha included, since the two surfaces may differ in
  // pitch and their padding means nothing.
  for (int y = 0; y < got->h; ++y)
    ASSERT_EQ(std::memcmp(static_cast<std::uint8_t*>(got->pixels) + y * got->pitch,
                          static_cast<std::uint8_t*>(want->pixels) + y * want->pitch, got->w * 4u),
              0)
        << "row " << y;
  SDL_BlendMode gotMode, wantMode;
  SDL_GetSurfaceBlendMode(got, &gotMode);
  SDL_GetSurfaceBlendMode(want, &wantMode);
  EXPECT_EQ(gotMode, wantMode);
  EXPECT_TRUE(e().assets().opaque(path));
  SDL_FreeSurface(want);
}

// Images no screen shows any more stay decoded within the budget, those let go last kept first;
// one kept is given back as it is, without reading its file again (removed here to tell).
TEST_F(DisplayTest, ImagesLetGoLastStayDecodedWithinTheBudget) {
  Assets& assets = e().assets();
  // 600 x 600 pixels are 1.4 MB: two of them fit the budget, three do not.
  const int side = 600;
  const std::size_t bytes = std::size_t{side} * side * 4;
  // These two checks hold the budget between 2,880,000 and 4,320,000 bytes; the counts below rely
  // on exactly two images fitting.
  ASSERT_LT(2 * bytes, Assets::kRetiredBudget);
  ASSERT_GT(3 * bytes, Assets::kRetiredBudget);
  std::vector<std::string> paths;
  std::vector<SDL_Surface*> decoded;
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "shown.bmp"}) {
    paths.push_back(docs(name));
    enginetest::writeBmp(paths.back(), side, side);
    decoded.push_back(assets.image(paths.back()));
    ASSERT_NE(decoded.back(), nullptr);
  }
  // A view into the vector's string, taken only after the last push_back because growth could move
  // the strings.
  const std::string_view shown = paths[3];
  // The screens showing a, then b, then c taken down one after the other.
  assets.releaseImagesExcept({paths[1], paths[2], shown});
  EXPECT_EQ(assets.retiredBytes(), bytes);
  assets.releaseImagesExcept({paths[2], shown});
  EXPECT_EQ(assets.retiredBytes(), 2 * bytes);
  // c is the third image let go and does not fit beside a and b, so a, the oldest, is freed and
  // the total stays at two.
  assets.releaseImagesExcept({shown});
  EXPECT_EQ(assets.retiredBytes(), 2 * bytes);
  // With the files gone, a surface returned below can only come from memory; the equal pointers
  // show it was not decoded anew.
  for (const auto& p : paths) std::remove(p.c_str());
  EXPECT_EQ(assets.image(paths[0]), nullptr) << "the one let go first is freed";
  EXPECT_EQ(assets.image(paths[1]), decoded[1]);
  EXPECT_EQ(assets.image(paths[2]), decoded[2]);
  EXPECT_EQ(assets.image(paths[3]), decoded[3]);
  // Asked for again, b and c are shown again and count against the budget no more.
  EXPECT_EQ(assets.retiredBytes(), 0u);
  // A screen that shows none of them lets all three go at once: the budget keeps two.
  assets.releaseImagesExcept({});
  EXPECT_EQ(assets.retiredBytes(), 2 * bytes);
  // The room the renderer's scaled copies leave shrinks: what no longer fits is freed.
  assets.trimRetired(bytes + bytes / 2);
  EXPECT_EQ(assets.retiredBytes(), bytes);
  assets.trimRetired(0);
  EXPECT_EQ(assets.retiredBytes(), 0u);
  EXPECT_EQ(assets.image(paths[3]), nullptr) << "freed, and its file is gone";
}

// ---- text layout ----

class TextTest : public enginetest::EngineFixture {
 protected:
  // The default font and size have to match what newText uses when they are left out, as the
  // wrapping tests compare its line widths with this.
  float measure(const std::string& s, float size = 20) { return e().assets().measure("Ubuntu-R", size, s); }
};

TEST_F(TextTest, MeasuredWidthComesFromTheFont) {
  auto t = newText(&root(), {.text = "Saldo disponible", .fontSize = 24});
  EXPECT_FLOAT_EQ(t->width(), measure("Saldo disponible", 24));
  EXPECT_GT(t->width(), measure("Saldo", 24));
  EXPECT_FLOAT_EQ(t->height(), t->lineHeight());
  EXPECT_GT(t->lineHeight(), 20);
}

TEST_F(TextTest, WrapsAtBlanksWithinTheWidthAndKeepsEveryWord) {
  const std::string text = "Su solicitud de crédito fue recibida y será revisada por un asesor en breve";
  auto t = newText(&root(), {.text = text, .width = 200});
  const auto& lines = t->lines();
  ASSERT_GT(lines.size(), 2u);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(measure(lines[i]), 200) << lines[i];
    EXPECT_FLOAT_EQ(t->lineWidths()[i], measure(lines[i]));
    EXPECT_NE(lines[i].back(), ' ');
    // Greedy: the next word would not have fitted.
    if (i + 1 < lines.size()) {
      // If the next line is a single word, find returns npos and substr takes the whole line.
      const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
      EXPECT_GT(measure(lines[i] + " " + next), 200) << lines[i];
    }
    // The blank at a break belongs to neither line, so one is put back to rebuild the text.
    joined += (i ? " " : "") + lines[i];
  }
  EXPECT_EQ(joined, text);
  // A wrapped text reports the width it was given, not that of its longest line.
  EXPECT_EQ(t->width(), 200);
  EXPECT_FLOAT_EQ(t->height(), t->lineHeight() * static_cast<float>(lines.size()));
}

TEST_F(TextTest, HardBreaksStartNewLinesEvenWithoutWrapping) {
  // The doubled newline has to survive as an empty line of its own.
  auto t = newText(&root(), {.text = "uno\ndos\n\ntres"});
  EXPECT_EQ(t->lines(), (std::vector<std::string>{"uno", "dos", "", "tres"}));
}

TEST_F(TextTest, AWordLongerThanTheLineIsCutAtCharacterBoundaries) {
  // These letters take two bytes in UTF-8 and the euro sign three, so a cut by byte count would
  // leave invalid text.
  const std::string word = "ÁÉÍÓÚñüáéíóúÑÜ€ÁÉÍÓÚñüáéíóú";
  auto t = newText(&root(), {.text = "x " + word, .width = 60});
  const auto& lines = t->lines();
  ASSERT_GT(lines.size(), 2u);
  // The long word starts on a fresh line and does not fill the room left after "x".
  EXPECT_EQ(lines[0], "x");
  std::string rebuilt;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_TRUE(isValidUtf8(lines[i])) << i;
    EXPECT_LE(measure(lines[i]), 60);
    rebuilt += lines[i];
  }
  EXPECT_EQ(rebuilt, word);
}

TEST_F(TextTest, ALineTooNarrowForOneCharacterStillShowsIt) {
  // Each line takes at least one character even when it overflows, so the layout always moves
  // forward.
  auto t = newText(&root(), {.text = "WW", .width = 1});
  EXPECT_EQ(t->lines(), (std::vector<std::string>{"W", "W"}));
}

TEST_F(TextTest, FixedHeightCutsTheLinesBelowIt) {
  // Serves only to learn the line height that the next text is sized by.
  auto t = newText(&root(), {.text = "a\nb\nc\nd", .height = 0});
  const float lh = t->lineHeight();
  // Two and a half lines of room show two whole lines; the half line is dropped, yet height()
  // still reports the full fixed height.
  auto cut = newText(&root(), {.text = "a\nb\nc\nd", .height = lh * 2.5f});
  EXPECT_EQ(cut->lines(), (std::vector<std::string>{"a", "b"}));
  EXPECT_FLOAT_EQ(cut->height(), lh * 2.5f);
}

struct AlignCase {
  const char* name;
  TextAlign align;
  float expectedFactor;  // of the free room on the line
};

class TextAlignTest : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, LinesSitInTheBoxByAlignment) {
  auto t = newText(&root(), {.text = "corto\nuna línea más larga", .width = 300, .align = GetParam().align});
  ASSERT_EQ(t->lines().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const float room = 300 - t->lineWidths()[i];
    EXPECT_NEAR(t->lineX(i), room * GetParam().expectedFactor, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignTest,
                         ::testing::Values(AlignCase{"left", TextAlign::Left, 0},
                                           AlignCase{"center", TextAlign::Center, 0.5f},
                                           AlignCase{"right", TextAlign::Right, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTest, AMissingFontFallsBackWithOneConsoleLine) {
  auto a = newText(&root(), {.text = "hola", .font = "NoSuchFont"});
  // A different size of the same missing font must not log again, so the miss is remembered by
  // name and not by name and size.
  auto b = newText(&root(), {.text = "hola otra vez", .font = "NoSuchFont", .fontSize = 30});
  EXPECT_GT(a->width(), 0);
  EXPECT_GT(b->width(), 0);
  int lines = 0;
  for (auto& l : logLines) lines += l.find("NoSuchFont") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(TextTest, ChangingTheTextLaysItOutAgain) {
  auto t = newText(&root(), {.text = "a"});
  const float w = t->width();
  // The width read earlier was already laid out, so a result kept from before the change would
  // fail here.
  t->setText("a mucho más ancho");
  EXPECT_GT(t->width(), w);
}

}  // namespace
