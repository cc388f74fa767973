// Headless renders whose pixels are read back: placement, colour, alpha, images and their frames,
// text alignment, clipping by scroll views and native controls above the scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/query.hpp"
#include "engine/render.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::Color;

constexpr Color kTeal = Color::rgb(0, 128, 128);
constexpr Color kRed = Color::rgb(255, 0, 0);
constexpr Color kGreen = Color::rgb(0, 255, 0);
constexpr Color kBlue = Color::rgb(0, 0, 255);
constexpr Color kWhite = Color::rgb(255, 255, 255);

// Compares the three colour channels one by one with an inclusive tolerance and leaves alpha out.
// The default of 3 absorbs rounding in scaling and blending; checks on blended colours pass a
// wider value.
bool near(Color a, Color b, int tol = 3) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string str(Color c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A 24-bit BMP of `size` x `size` pixels in four quadrants: red, green / blue, white.
void writeQuadrantBmp(const std::string& path, int size) {
  // BMP rows are padded to a multiple of four bytes. A size of 20 needs 60 bytes and stays at 60,
  // while a size of 10 would need 30 and become 32.
  const int rowBytes = (size * 3 + 3) & ~3;
  const std::uint32_t dataSize = static_cast<std::uint32_t>(rowBytes * size);
  // 54 is the 14-byte file header plus the 40-byte info header. Filling with zeros also sets the
  // fields not written below, such as compression (0 means uncompressed), and the row padding.
  std::vector<std::uint8_t> f(54 + dataSize, 0);
  // Writes a value low byte first, as BMP stores its numbers, whatever the byte order of the host.
  // 54 becomes the bytes 54, 0, 0, 0.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, static_cast<std::uint32_t>(f.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(size));
  // A positive height tells readers that the rows run from the bottom up, which the loop below
  // relies on.
  put32(22, static_cast<std::uint32_t>(size));
  // One colour plane, and 24 bits per pixel just below. Both are 16-bit fields whose high bytes
  // stay zero from the fill.
  f[26] = 1;
  f[28] = 24;
  put32(34, dataSize);
  for (int y = 0; y < size; ++y) {
    // For a size of 20, file row 0 is picture row 19, so the first rows written hold the blue and
    // white half.
    const int top = size - 1 - y;  // rows are stored bottom-up
    for (int x = 0; x < size; ++x) {
      Color c = top < size / 2 ? (x < size / 2 ? kRed : kGreen) : (x < size / 2 ? kBlue : kWhite);
      std::size_t at = 54 + static_cast<std::size_t>(y * rowBytes + x * 3);
      // A 24-bit BMP pixel is stored blue, green, red. In the opposite order the red and blue
      // quadrants would swap.
      f[at] = c.b;
      f[at + 1] = c.g;
      f[at + 2] = c.r;
    }
  }
  // The stream is a temporary, so it is flushed and closed when this statement ends and the file
  // can be read as soon as the function returns.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
}

// Tests draw one frame and then read pixels by content position. The engine belongs to the base
// class, so it exists before the renderer is built on it and outlives it.
class RenderPixels : public enginetest::EngineFixture {
 protected:
  RenderPixels() : renderer(e(), engine::Renderer::Mode::Headless) {}

  // The device pixel under a content point.
  Color at(float cx, float cy) {
    // The phone shows 576 content units across 1080 pixels, 1.875 pixels per unit, so content
    // (384, 512) is pixel (540, 960). Fractions are cut off: content x 290 gives 363.75 and reads
    // column 363.
    engine::Point p = e().metrics().contentToDevice(cx, cy);
    return renderer.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  // Covers the whole 768 x 1024 content area from its centre. Call it before creating the other
  // objects, since later objects are drawn above earlier ones.
  std::shared_ptr<engine::Rect> background(Color c) {
    auto bg = engine::newRect(&root(), 384, 512, 768, 1024);
    bg->paint.fill = c;
    return bg;
  }
  // Dark pixels of a content row between x0 and x1, as content x positions.
  std::vector<float> darkAlongRow(float cy, float x0, float x1) {
    // Samples go from left to right, so front() is the leftmost ink and back() the rightmost. A
    // step of one unit is nearly two pixels, which gives edges to about a unit, and pale
    // antialiased pixels do not count as ink.
    std::vector<float> xs;
    for (float x = x0; x <= x1; x += 1) {
      Color c = at(x, cy);
      if (c.r < 100 && c.g < 100 && c.b < 100) xs.push_back(x);
    }
    return xs;
  }

  engine::Renderer renderer;
};

TEST_F(RenderPixels, RectangleLandsWhereTheContentAreaPutsIt) {
  // The position is the centre: this rectangle spans x 284 to 484 and y 462 to 562. The points
  // checked below lie 6 or more units inside an edge, or 6 units outside one.
  auto r = engine::newRect(&root(), 384, 512, 200, 100);
  r->paint.fill = kTeal;
  renderer.renderFrame();
  EXPECT_EQ(renderer.pixelWidth(), 1080);
  EXPECT_EQ(renderer.pixelHeight(), 1920);
  // The phone cuts 96 units from each side: content x 384 is device x 540.
  EXPECT_TRUE(near(renderer.pixel(540, 960), kTeal)) << str(renderer.pixel(540, 960));
  EXPECT_TRUE(near(at(290, 470), kTeal));
  EXPECT_TRUE(near(at(478, 555), kTeal));
  EXPECT_TRUE(near(at(278, 512), engine::colors::black)) << "left of the rectangle";
  EXPECT_TRUE(near(at(384, 568), engine::colors::black)) << "below the rectangle";
}

// Half-opaque black over white gives 128 in each channel. The second rectangle's own 0.5 times its
// group's 0.5 makes 0.25, so red over white keeps 255 * 0.75 = 191 of green and blue. The white
// background is what makes these sums come out.
TEST_F(RenderPixels, AlphaMultipliesDownTheTree) {
  background(kWhite);
  auto half = engine::newRect(&root(), 200, 300, 100, 100);
  half->paint.fill = engine::colors::black;
  half->alpha = 0.5f;
  auto g = engine::newGroup(&root());
  g->alpha = 0.5f;
  auto quarter = engine::newRect(g.get(), 500, 300, 100, 100);
  quarter->paint.fill = kRed;
  quarter->alpha = 0.5f;
  auto hidden = engine::newRect(&root(), 384, 700, 100, 100);
  hidden->paint.fill = kRed;
  hidden->isVisible = false;
  renderer.renderFrame();
  EXPECT_TRUE(near(at(200, 300), Color::rgb(128, 128, 128), 4)) << str(at(200, 300));
  EXPECT_TRUE(near(at(500, 300), Color::rgb(255, 191, 191), 4)) << str(at(500, 300));
  EXPECT_TRUE(near(at(384, 700), kWhite)) << "an invisible object draws nothing";
}

TEST_F(RenderPixels, ImageQuadrantsScaledRotatedAndFramed) {
  // The picture is written before the images that name it are created. At 200 x 200 around (250,
  // 300) its quadrants meet in the centre, and the points checked are 50 units from there.
  writeQuadrantBmp(e().device().documentsDir() + "/quad.bmp", 20);
  auto img = engine::newImageRect(&root(), "quad.bmp", 200, 200, engine::BaseDir::Documents);
  ASSERT_TRUE(img);
  img->x = 250;
  img->y = 300;
  auto turned = engine::newImageRect(&root(), "quad.bmp", 200, 200, engine::BaseDir::Documents);
  ASSERT_TRUE(turned);
  turned->x = 520;
  turned->y = 300;
  turned->rotation = 90;  // clockwise: the top-left quadrant goes to the top right
  // Frames of 10 x 20 split the 20 x 20 picture into two columns, counted from 0. Frame 1 is drawn
  // from y 600 to 800, so its green and white halves meet at 700.
  engine::ImageSheet sheet{"quad.bmp", 10, 20, 2, engine::BaseDir::Documents};
  auto frame = engine::newSheetImage(&root(), sheet, 1);
  ASSERT_TRUE(frame);
  frame->x = 384;
  frame->y = 700;
  frame->setSize(100, 200);
  renderer.renderFrame();

  EXPECT_TRUE(near(at(200, 250), kRed)) << str(at(200, 250));
  EXPECT_TRUE(near(at(300, 250), kGreen)) << str(at(300, 250));
  EXPECT_TRUE(near(at(200, 350), kBlue)) << str(at(200, 350));
  EXPECT_TRUE(near(at(300, 350), kWhite)) << str(at(300, 350));

  EXPECT_TRUE(near(at(570, 250), kRed)) << str(at(570, 250));
  EXPECT_TRUE(near(at(470, 250), kBlue)) << str(at(470, 250));
  EXPECT_TRUE(near(at(570, 350), kGreen)) << str(at(570, 350));

  // Frame 1 of a two-frame sheet is the right half: green over white.
  EXPECT_TRUE(near(at(384, 650), kGreen)) << str(at(384, 650));
  EXPECT_TRUE(near(at(384, 750), kWhite)) << str(at(384, 750));
}

struct AlignCase {
  engine::TextAlign align;
  float minX, maxX;  // where the ink must fall, in content units (the box spans 184..584)
};

class RenderTextAlign : public RenderPixels, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(RenderTextAlign, LinesAlignWithinTheBox) {
  // Unpainted screen is black and would count as ink in the scan, so the text needs this white
  // ground.
  background(kWhite);
  engine::TextOptions o;
  o.text = "Hola";
  o.x = 384;
  o.y = 512;
  o.width = 400;
  o.fontSize = 40;
  o.align = GetParam().align;
  auto t = engine::newText(&root(), o);
  renderer.renderFrame();
  // The scan starts 34 units before the box and ends 36 after it, so ink that spills out on either
  // side is caught too.
  auto ink = darkAlongRow(512, 150, 620);
  ASSERT_FALSE(ink.empty()) << "no text drawn";
  EXPECT_GE(ink.front(), GetParam().minX);
  EXPECT_LE(ink.back(), GetParam().maxX);
}

// The three ranges do not overlap, so text aligned one way cannot pass as another. The right-hand
// limit of 585 leaves one unit for rounding beyond the box edge at 584.
INSTANTIATE_TEST_SUITE_P(Align, RenderTextAlign,
                         ::testing::Values(AlignCase{engine::TextAlign::Left, 184, 300},
                                           AlignCase{engine::TextAlign::Center, 320, 450},
                                           AlignCase{engine::TextAlign::Right, 470, 585}));

TEST_F(RenderPixels, ScrollViewClipsItsContentToTheViewport) {
  background(kWhite);
  engine::ScrollViewOptions so;
  so.x = 384;
  so.y = 512;
  so.width = 400;
  so.height = 200;
  auto sv = engine::newScrollView(&root(), so);
  // Far larger than the viewport, which spans x 184 to 584 and y 412 to 612, so without clipping
  // the teal would reach both points checked outside it.
  auto big = engine::newRect(&root(), 0, 0, 3000, 3000);
  big->paint.fill = kTeal;
  sv->insertContent(big);
  renderer.renderFrame();
  EXPECT_TRUE(near(at(384, 512), kTeal)) << str(at(384, 512));
  EXPECT_TRUE(near(at(384, 400), kWhite)) << "above the viewport: " << str(at(384, 400));
  EXPECT_TRUE(near(at(170, 512), kWhite)) << "left of the viewport: " << str(at(170, 512));
}

TEST_F(RenderPixels, NativeFieldDrawsAboveLaterObjects) {
  background(kTeal);
  auto field = engine::newTextField(&root(), 384, 300, 400, 60);
  // Created after the field and larger than it, so by drawing order alone it would hide the field.
  // The field spans y 270 to 330, which leaves y 380 to the rectangle.
  auto cover = engine::newRect(&root(), 384, 300, 600, 200);
  cover->paint.fill = kRed;
  renderer.renderFrame();
  EXPECT_TRUE(near(at(384, 300), kWhite)) << str(at(384, 300));
  EXPECT_TRUE(near(at(384, 380), kRed)) << "the rectangle outside the field";
}

TEST_F(RenderPixels, AnUnchangedSceneKeepsItsPixelsAndAChangeShows) {
  auto r = engine::newRect(&root(), 384, 512, 200, 100);
  r->paint.fill = kTeal;
  renderer.renderFrame();
  // The second frame has nothing new to draw and must still hold the first one's pixels.
  renderer.renderFrame();
  EXPECT_TRUE(near(at(384, 512), kTeal));
  r->paint.fill = kRed;
  renderer.renderFrame();
  EXPECT_TRUE(near(at(384, 512), kRed)) << "a changed colour must be drawn";
  // The rectangle now spans x 100 to 300, so its old place must be cleared as well as the new one
  // drawn.
  r->x = 200;
  renderer.renderFrame();
  EXPECT_TRUE(near(at(384, 512), engine::colors::black)) << "a moved object must be drawn";
}

TEST_F(RenderPixels, SavesPngAndJpegFiles) {
  auto r = engine::newRect(&root(), 384, 512, 200, 100);
  r->paint.fill = kTeal;
  renderer.renderFrame();
  const std::string png = e().device().temporaryDir() + "/frame.png";
  ASSERT_TRUE(renderer.savePng(png));
  std::ifstream in(png, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  // A PNG file starts with one non-ASCII byte followed by the letters PNG, hence the comparison
  // from the second byte.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");

  ASSERT_TRUE(e().device().saveJpeg(*r, "snap.jpg", engine::BaseDir::Documents));
  std::ifstream jpg(e().device().documentsDir() + "/snap.jpg", std::ios::binary);
  unsigned char soi[2] = {};
  jpg.read(reinterpret_cast<char*>(soi), 2);
  // FF D8 is the marker every JPEG file begins with. The permissions below are compared for
  // equality, so one extra bit for the group or for others fails the test.
  EXPECT_EQ(soi[0], 0xFF);
  EXPECT_EQ(soi[1], 0xD8);
  // The member's photo is kept for the owner's eyes only.
  EXPECT_EQ(std::filesystem::status(e().device().documentsDir() + "/snap.jpg").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace

// What lies under a cover must be skipped only when the cover really hides it: an opaque cover
// hides, a faded or rounded or rotated one lets the object below show through or around it.
struct CoverCase {
  const char* name;
  float alpha;
  float cornerRadius;
  float rotation;
  bool underShows;  // the red object under the cover's middle
};

class RenderCover : public RenderPixels, public ::testing::WithParamInterface<CoverCase> {};

// The cover has the same size and place as the red rectangle, so what shows of the red depends on
// the cover's alpha and shape alone.
TEST_P(RenderCover, ObjectsUnderACoverShowOnlyWhereItLetsThemThrough) {
  const auto& c = GetParam();
  background(kWhite);
  auto under = engine::newRect(&root(), 384, 512, 768, 1024);
  under->paint.fill = kRed;
  auto cover = engine::newRect(&root(), 384, 512, 768, 1024);
  cover->paint.fill = kBlue;
  cover->alpha = c.alpha;
  cover->cornerRadius = c.cornerRadius;
  cover->rotation = c.rotation;
  renderer.renderFrame();
  const Color mid = at(384, 512);
  if (c.underShows) {
    // Half-opaque blue over red leaves about 128 of red, well above 40, while a solid cover leaves
    // none.
    EXPECT_GT(mid.r, 40) << c.name << ": the red object under a faded cover must show " << str(mid);
  } else {
    EXPECT_TRUE(near(mid, kBlue)) << c.name << " " << str(mid);
  }
  // With a radius of 200 the sample near (98, 2) is about 223 units from the corner circle's
  // centre at (200, 200), so it falls outside the cover. Turned by 30 degrees, the cover misses
  // that point too.
  if (c.cornerRadius > 0 || c.rotation != 0) {
    // Near the corner the cover leaves the screen open: the red object is drawn there.
    const float cx = e().metrics().screenOriginX() + 2;
    const float cy = e().metrics().screenOriginY() + 2;
    EXPECT_TRUE(near(at(cx, cy), kRed, 60)) << c.name << " corner " << str(at(cx, cy));
  }
}

// The rounded and rotated covers still hide the middle, so they expect no red there; what they
// uncover is tested at the corner.
INSTANTIATE_TEST_SUITE_P(Covers, RenderCover,
                         ::testing::Values(CoverCase{"opaque", 1.0f, 0, 0, false},
                                           CoverCase{"faded", 0.5f, 0, 0, true},
                                           CoverCase{"rounded", 1.0f, 200, 0, false},
                                           CoverCase{"rotated", 1.0f, 0, 30, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderPixels, AFieldInsideAScrollViewUnderAnOpaqueStripStillShowsAboveIt) {
  background(kTeal);
  engine::ScrollViewOptions so;
  so.x = 384;
  so.y = 512;
  so.width = 600;
  so.height = 400;
  auto sv = engine::newScrollView(&root(), so);
  // Once inserted, the field's position counts from the viewport's top-left corner at (84, 312),
  // so it stands at (384, 512), right under the strip.
  auto field = engine::newTextField(&root(), 300, 200, 300, 60);
  sv->insertContent(field);
  auto strip = engine::newRect(&root(), 384, 512, 768, 1024);
  strip->paint.fill = kRed;
  renderer.renderFrame();
  // Native controls draw above every display object, covers included.
  const engine::Point p = engine::centreOf(*field);
  EXPECT_TRUE(near(at(p.x, p.y), kWhite)) << str(at(p.x, p.y));
}

TEST_F(RenderPixels, AnImageScaledAcrossTheScreenEdgeKeepsItsQuadrants) {
  writeQuadrantBmp(e().device().documentsDir() + "/quad.bmp", 20);
  // 1200 units around 384 run from -216 to 984, past both sides of the visible 96 to 672, so only
  // part of the picture is on screen.
  auto img = engine::newImageRect(&root(), "quad.bmp", 1200, 1200, engine::BaseDir::Documents);
  ASSERT_TRUE(img);
  img->x = 384;
  img->y = 512;
  for (int i = 0; i < 3; ++i) renderer.renderFrame();  // the second frame builds the scaled copy
  img->x = 385;                                        // and a changed frame draws from it
  renderer.renderFrame();
  EXPECT_TRUE(near(at(300, 400), kRed)) << str(at(300, 400));
  EXPECT_TRUE(near(at(470, 400), kGreen)) << str(at(470, 400));
  EXPECT_TRUE(near(at(300, 620), kBlue)) << str(at(300, 620));
  EXPECT_TRUE(near(at(470, 620), kWhite)) << str(at(470, 620));
}

// Opaque content of a scroll view hides what lies below only inside the viewport, and only where
// the content is after scrolling.
TEST_F(RenderPixels, OpaqueScrollContentHidesOnlyInsideTheViewport) {
  background(kRed);
  engine::ScrollViewOptions so;
  so.x = 384;
  so.y = 512;
  so.width = 400;
  so.height = 200;
  // Content taller than the 200-unit viewport leaves room for the scroll by 150 below.
  so.scrollHeight = 1000;
  auto sv = engine::newScrollView(&root(), so);
  auto block = engine::newRect(&root(), 200, 100, 400, 200);  // fills the viewport at offset 0
  block->paint.fill = kBlue;
  sv->insertContent(block);
  renderer.renderFrame();
  EXPECT_TRUE(near(at(384, 512), kBlue)) << str(at(384, 512));
  EXPECT_TRUE(near(at(384, 380), kRed)) << "above the viewport: " << str(at(384, 380));
  // The content moves up by 150, so the block's lower edge goes from y 612 to 462. The point at
  // 460 is just inside it, and 590 is in the part it has left.
  sv->scrollToPosition(-150);
  renderer.renderFrame();
  EXPECT_TRUE(near(at(384, 460), kBlue)) << "still covered near the top: " << str(at(384, 460));
  EXPECT_TRUE(near(at(384, 590), kRed)) << "scrolled away, the red shows again: " << str(at(384, 590));
}
