// A frame is drawn again only when its signature changes. Each case changes one drawn property of
// a scene holding every kind of object and checks that the next frame shows it: the pixels must
// differ from the frame before, as the changed scene drawn from scratch does (so the change is one
// that shows).
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/native.hpp"
#include "engine/render.hpp"
#include "engine/render/shapes.hpp"
#include "engine/widgets.hpp"
#include "tests/engine/render_compare.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::Color;

using enginetest::firstDifference;
using enginetest::smallDevice;

// Holds one handle per kind of drawn object, filled by build() and handed to a case's change
// function, which alters one of them between two frames. The shapes, text and image hang from the
// group, while the field and the web view hang from the root, so moving or fading the group leaves
// those two alone.
struct Scene {
  std::shared_ptr<engine::Rect> rect;
  std::shared_ptr<engine::Circle> circle;
  std::shared_ptr<engine::Line> line;
  std::shared_ptr<engine::Polygon> polygon;
  std::shared_ptr<engine::Text> text;
  std::shared_ptr<engine::Image> image;
  std::shared_ptr<engine::TextField> field;
  std::shared_ptr<engine::WebView> web;
  engine::GroupPtr group;
};

// The name ends up in the test's name through the generator at the end of the list, so it must be
// unique and use only characters gtest accepts there. The part-painting test calls change twice on
// one scene: a case must either bear being repeated, go further each time, or take a second step
// when it finds its first one done.
struct SignatureCase {
  std::string name;
  std::function<void(Scene&, engine::Engine&)> change;
};

class RenderSignature : public enginetest::EngineFixture,
                        public ::testing::WithParamInterface<SignatureCase> {
 protected:
  RenderSignature() : EngineFixture(smallDevice()) {}

  // The background comes first, so what is built later lies over it. It is centred on (384, 512)
  // and 768 by 1024, so it spans 0 to 768 across and 0 to 1024 down.
  Scene build() {
    Scene s;
    auto bg = engine::newRect(&root(), 384, 512, 768, 1024);
    bg->paint.fill = Color::rgb(240, 240, 240);
    s.group = engine::newGroup(&root());
    s.rect = engine::newRect(s.group.get(), 150, 100, 200, 100);
    s.rect->paint.fill = Color::rgb(0, 128, 128);
    s.circle = engine::newCircle(s.group.get(), 500, 100, 60);
    s.circle->paint.fill = Color::rgb(200, 0, 0);
    s.line = engine::newLine(s.group.get(), 50, 250, 700, 250);
    s.line->strokeWidth = 8;
    s.polygon = engine::newPolygon(s.group.get(), 150, 400, {{0, -60}, {80, 60}, {-80, 60}});
    s.polygon->anchorX = 0;
    s.polygon->paint.fill = Color::rgb(0, 0, 200);
    engine::TextOptions o;
    o.text = "Aporte mensual";
    o.x = 500;
    o.y = 400;
    o.width = 300;
    o.fontSize = 40;
    s.text = engine::newText(s.group.get(), o);
    s.image = engine::newImage(s.group.get(), "Vista/Imagenes/logo.png");
    // The image may come back null. It is skipped here, and both tests assert it straight after
    // build(), so no case gets to dereference a null image.
    if (s.image) {
      s.image->x = 384;
      s.image->y = 600;
      s.image->setSize(300, 150);
    }
    s.field = engine::newTextField(&root(), 200, 800, 300, 80);
    s.field->setText("1020304050");
    s.web = engine::newWebView(&root(), 600, 850, 300, 250);
    return s;
  }

  // Reads the target row by row, so pixel (x, y) is at y * pixelWidth() + x. Comparing two of
  // these vectors also tells apart targets of different sizes.
  std::vector<Color> pixels(engine::Renderer& r) {
    std::vector<Color> out;
    for (int y = 0; y < r.pixelHeight(); ++y) {
      for (int x = 0; x < r.pixelWidth(); ++x) out.push_back(r.pixel(x, y));
    }
    return out;
  }
};

TEST_P(RenderSignature, AChangedPropertyIsDrawnOnTheNextFrame) {
  Scene s = build();
  ASSERT_TRUE(s.image) << "the test image did not load";
  // This renderer lives through both frames, so its second one is where a signature that misses
  // the change would leave the old pixels.
  engine::Renderer shown(e(), engine::Renderer::Mode::Headless);
  shown.renderFrame();
  const std::vector<Color> before = pixels(shown);

  GetParam().change(s, e());
  shown.renderFrame();
  // Made only after the change, so it has no earlier frame to reuse and has to draw the scene as
  // it now stands.
  engine::Renderer fresh(e(), engine::Renderer::Mode::Headless);
  fresh.renderFrame();

  // Checked first, because a change that alters no pixel would make the next check fail even with
  // a correct signature.
  ASSERT_TRUE(pixels(fresh) != before) << "the change does not show at all: not a useful case";
  // Asks only that the frame moved on from the old one. Whether it is right pixel by pixel is left
  // to the next test.
  EXPECT_TRUE(pixels(shown) != before) << "the frame on screen is stale";
}

// The next frame paints again only the part of the target that changed: the pixels must be those of
// the changed scene painted whole, everywhere. The frame painted whole comes from a renderer that
// saw the same frames, so that both caches went through the same states.
TEST_P(RenderSignature, ThePartPaintedAgainMatchesTheScenePaintedWhole) {
  Scene s = build();
  ASSERT_TRUE(s.image) << "the test image did not load";
  engine::Renderer shown(e(), engine::Renderer::Mode::Headless);
  engine::Renderer whole(e(), engine::Renderer::Mode::Headless);
  shown.renderFrame();
  whole.renderFrame();
  // A mark in a corner, away from everything: it moves on the second round, so that frame is drawn
  // even where the change itself is already made; what the first left must then be drawn as a frame
  // drawn whole draws it.
  auto mark = engine::newRect(&root(), 20, 1000, 8, 8);
  mark->paint.fill = Color::rgb(0, 0, 0);
  // Both renderers draw the mark before any change is made, so it belongs to the frame that the
  // first round starts from.
  shown.renderFrame();
  whole.renderFrame();
  // For a plain setter the second round changes nothing more, and only the mark moves. Cases that
  // add to a value go further, and those that build a list or menu first scroll or slide it now.
  for (int round = 0; round < 2; ++round) {
    GetParam().change(s, e());
    // The mark is 8 wide and moves from 20 to 32, so its old and new places do not touch: one has
    // to be cleared and the other drawn.
    if (round == 1) mark->x += 12;
    frames(1);
    shown.renderFrame();
    // Makes this renderer paint everything. Without it, both would be free to paint only a part,
    // and the same mistake in both would go unseen.
    whole.invalidate();
    whole.renderFrame();
    // An empty string means no pixel differs. As this is an EXPECT, the second round still runs
    // after a mismatch in the first.
    EXPECT_EQ(firstDifference(shown, whole), "") << "round " << round;
  }
}

// Sets `field` on `obj` to `value`.
template <class Held, class Owner, class T, class V>
SignatureCase set(std::string name, std::shared_ptr<Held> Scene::*obj, T Owner::*field, V value) {
  // Held and Owner are deduced separately so that a field of a base can be set through a derived
  // handle, as with DisplayObject::x on the Rect; the cast goes up to the base that owns the
  // field. The value is captured by copy because the function outlives this call. It writes the
  // field directly, so properties changed through a method need a case of their own.
  return {std::move(name), [=](Scene& s, engine::Engine&) { static_cast<Owner&>(*(s.*obj)).*field = value; }};
}

// build() gives this colour to nothing, so a case that sets it replaces a different one.
const Color kOrange = Color::rgb(255, 140, 0);

// Each entry runs through both tests above. A newly drawn property needs an entry here, or a
// signature that leaves it out goes unnoticed.
INSTANTIATE_TEST_SUITE_P(
    EveryDrawnProperty, RenderSignature,
    ::testing::Values(
        // where an object is and how much of it shows
        set("x", &Scene::rect, &engine::DisplayObject::x, 300.0f),
        set("y", &Scene::rect, &engine::DisplayObject::y, 160.0f),
        set("anchor", &Scene::rect, &engine::DisplayObject::anchorX, 0.0f),
        set("rotation", &Scene::rect, &engine::DisplayObject::rotation, 30.0f),
        set("xScale", &Scene::rect, &engine::DisplayObject::xScale, 2.0f),
        set("yScale", &Scene::rect, &engine::DisplayObject::yScale, 0.5f),
        set("alpha", &Scene::rect, &engine::DisplayObject::alpha, 0.3f),
        set("isVisible", &Scene::rect, &engine::DisplayObject::isVisible, false),
        SignatureCase{"groupMoves", [](Scene& s, engine::Engine&) { s.group->x = 40; }},
        SignatureCase{"removed", [](Scene& s, engine::Engine&) { s.circle->removeSelf(); }},
        SignatureCase{"inserted",
                      [](Scene& s, engine::Engine&) {
                        // Called again, this adds a second rectangle at the same place and of the
                        // same size, so the group grows while the new one covers the first
                        // exactly.
                        engine::newRect(s.group.get(), 600, 500, 100, 100)->paint.fill = kOrange;
                      }},
        SignatureCase{"reordered", [](Scene& s, engine::Engine&) { s.group->toFront(s.rect); s.rect->x = 450; }},
        // rectangles
        SignatureCase{"rectSize", [](Scene& s, engine::Engine&) { s.rect->setSize(300, 140); }},
        set("cornerRadius", &Scene::rect, &engine::Rect::cornerRadius, 40.0f),
        SignatureCase{"rectFill", [](Scene& s, engine::Engine&) { s.rect->paint.fill = kOrange; }},
        SignatureCase{"rectStroke",
                      [](Scene& s, engine::Engine&) {
                        s.rect->paint.stroke = Color::rgb(0, 0, 0);
                        s.rect->paint.strokeWidth = 8;
                      }},
        // circles
        SignatureCase{"circleSize", [](Scene& s, engine::Engine&) { s.circle->setSize(160, 160); }},
        SignatureCase{"circleFill", [](Scene& s, engine::Engine&) { s.circle->paint.fill = kOrange; }},
        SignatureCase{"circleStroke",
                      [](Scene& s, engine::Engine&) {
                        s.circle->paint.stroke = Color::rgb(0, 0, 0);
                        s.circle->paint.strokeWidth = 12;
                      }},
        // lines
        SignatureCase{"linePoint", [](Scene& s, engine::Engine&) { s.line->append(700, 350); }},
        set("lineColor", &Scene::line, &engine::Line::color, kOrange),
        set("lineWidth", &Scene::line, &engine::Line::strokeWidth, 24.0f),
        // polygons
        SignatureCase{"polygonVertex", [](Scene& s, engine::Engine&) { s.polygon->vertices[0] = {0, -120}; }},
        SignatureCase{"polygonSize", [](Scene& s, engine::Engine&) { s.polygon->setSize(400, 120); }},
        SignatureCase{"polygonFill", [](Scene& s, engine::Engine&) { s.polygon->paint.fill = kOrange; }},
        // texts
        SignatureCase{"text", [](Scene& s, engine::Engine&) { s.text->setText("Crédito rotativo"); }},
        SignatureCase{"font", [](Scene& s, engine::Engine&) { s.text->setFont("Ubuntu-B", 40); }},
        SignatureCase{"fontSize", [](Scene& s, engine::Engine&) { s.text->setFont("Ubuntu-R", 60); }},
        SignatureCase{"wrapWidth", [](Scene& s, engine::Engine&) { s.text->setWrapWidth(120); }},
        SignatureCase{"fixedHeight",
                      [](Scene& s, engine::Engine&) {
                        // The text is wrapped at 120 instead of the 300 from build() before its
                        // height is fixed at 30, which is less than the font size of 40.
                        s.text->setWrapWidth(120);
                        s.text->setFixedHeight(30);
                      }},
        set("textAlign", &Scene::text, &engine::Text::align, engine::TextAlign::Right),
        set("textColor", &Scene::text, &engine::Text::color, kOrange),
        // images
        set("tint", &Scene::image, &engine::Image::tint, Color::rgb(255, 0, 0)),
        SignatureCase{"imageSize", [](Scene& s, engine::Engine&) { s.image->setSize(200, 200); }},
        SignatureCase{"imageFrame",
                      [](Scene& s, engine::Engine&) {
                        // The list is filled before the index is set, so the index does not refer
                        // to an empty list.
                        s.image->frames = {{0, 0, 40, 40}, {40, 40, 40, 40}};
                        s.image->frame = 1;
                      }},
        // native text fields
        SignatureCase{"fieldText", [](Scene& s, engine::Engine&) { s.field->setText("99"); }},
        SignatureCase{"fieldPlaceholder",
                      [](Scene& s, engine::Engine&) {
                        // build() left digits in the field; they are cleared because a placeholder
                        // stands in for missing text.
                        s.field->setText("");
                        s.field->placeholder = "Documento";
                      }},
        set("fieldSecure", &Scene::field, &engine::TextField::isSecure, true),
        set("fieldBackground", &Scene::field, &engine::TextField::hasBackground, false),
        set("fieldFont", &Scene::field, &engine::TextField::font, std::string("Ubuntu-B")),
        set("fieldFontSize", &Scene::field, &engine::TextField::fontSize, 60.0f),
        set("fieldColor", &Scene::field, &engine::TextField::textColor, kOrange),
        set("fieldAlign", &Scene::field, &engine::TextField::align, engine::TextAlign::Right),
        SignatureCase{"fieldFocus", [](Scene& s, engine::Engine& e) { e.stage().setKeyboardFocus(s.field.get()); }},
        SignatureCase{"fieldSize", [](Scene& s, engine::Engine&) { s.field->setSize(500, 120); }},
        // web views
        SignatureCase{"webRequest", [](Scene& s, engine::Engine&) { s.web->request("https://example.org/pqrsf"); }},
        SignatureCase{"webSize", [](Scene& s, engine::Engine&) { s.web->setSize(200, 100); }},
        // above the scene
        SignatureCase{"alert",
                      [](Scene&, engine::Engine& e) { e.ui().showAlert("Aviso", "Sin conexión", {"Aceptar"}, nullptr); }},
        SignatureCase{"busy", [](Scene&, engine::Engine& e) { e.ui().setActivityIndicator(true); }},
        // what a frame painted in part must still show whole
        SignatureCase{"scrolled",
                      [](Scene& s, engine::Engine& e) {
                        // Tells the rounds apart by the group's last child. At first that is the
                        // image, so the list is built; next time it is the list itself, which is
                        // scrolled. The count is checked first so that child() is not asked for
                        // index -1.
                        if (s.group->numChildren() > 0 && dynamic_cast<engine::ScrollView*>(
                                                              s.group->child(s.group->numChildren() - 1).get())) {
                          auto* sv = static_cast<engine::ScrollView*>(s.group->child(s.group->numChildren() - 1).get());
                          // Two rows of 60 and 10 more: row 2, centred at 150 and 50 high, starts
                          // at 125, so its top 5 are cut off by the view's edge.
                          sv->scrollToY(-130);
                          return;
                        }
                        engine::ScrollViewOptions so;
                        so.x = 384, so.y = 700, so.width = 500, so.height = 300;
                        auto sv = engine::newScrollView(s.group.get(), so);
                        // Centres run from 30 to 2370 in steps of 60, far beyond the view's height
                        // of 300, so most rows are out of sight at first.
                        for (int i = 0; i < 40; ++i) {
                          auto row = engine::newRoundedRect(&e.stage().root(), 250, 30 + 60.0f * static_cast<float>(i), 460, 50, 10);
                          // Green goes from 100 to 217, which stays below 255 and gives each row
                          // its own shade, so a row painted in another's place shows up in the
                          // comparison.
                          row->paint.fill = Color::rgb(0, 100 + i * 3, 128);
                          sv->insertContent(row);
                          engine::TextOptions o;
                          o.text = "Fila " + std::to_string(i);
                          o.x = 120, o.y = 30 + 60.0f * static_cast<float>(i), o.fontSize = 30;
                          sv->insertContent(engine::newText(&e.stage().root(), o));
                        }
                      }},
        SignatureCase{"picturesFarDownAList",
                      [](Scene& s, engine::Engine& e) {
                        // Built, then scrolled to rows whose scaled pictures were not prepared with it.
                        if (s.group->numChildren() > 0 && dynamic_cast<engine::ScrollView*>(
                                                              s.group->child(s.group->numChildren() - 1).get())) {
                          auto* sv = static_cast<engine::ScrollView*>(s.group->child(s.group->numChildren() - 1).get());
                          // The view then covers 2210 to 2510 of the list: the pictures centred at
                          // 2250, 2350 and 2450, numbers 22 to 24. None of them was in sight when
                          // the list was built.
                          sv->scrollToY(-2210);
                          return;
                        }
                        engine::ScrollViewOptions so;
                        so.x = 384, so.y = 700, so.width = 500, so.height = 300;
                        auto sv = engine::newScrollView(s.group.get(), so);
                        for (int i = 0; i < 30; ++i) {
                          auto pic = engine::newImage(&e.stage().root(), "Vista/Imagenes/logo.png");
                          if (!pic) return;
                          sv->insertContent(pic);
                          // Shifts neighbouring rows by 7, starting over after five, so a picture
                          // painted in another row's place would not line up.
                          pic->x = 150 + 7.0f * static_cast<float>(i % 5);
                          pic->y = 50 + 100.0f * static_cast<float>(i);
                          pic->setSize(250, 75);
                        }
                      }},
        SignatureCase{"picturesSlideIntoSight",
                      [](Scene& s, engine::Engine& e) {
                        // Built with its pictures above the target (their copies not prepared),
                        // then moved down into sight, as a menu slides in.
                        if (s.group->numChildren() > 0) {
                          auto* menu = dynamic_cast<engine::Group*>(
                              s.group->child(s.group->numChildren() - 1).get());
                          // The name is checked as well as the type, since another kind of group
                          // could be the last child.
                          if (menu && menu->name == "menu") {
                            // Takes the pictures from -600, -470, -340 and -210 to 100, 230, 360
                            // and 490, all within sight, and the bar from 40 to 740.
                            menu->y += 700;
                            return;
                          }
                        }
                        auto menu = engine::newGroup(s.group.get());
                        menu->name = "menu";
                        // The bar is the one part of the menu in sight when it is built. Without
                        // it the first change would show nothing, and the first test would reject
                        // the case.
                        auto edge = engine::newRect(menu.get(), 384, 40, 768, 80);
                        edge->paint.fill = Color::rgb(90, 30, 120);
                        for (int i = 0; i < 4; ++i) {
                          auto pic = engine::newImage(menu.get(), "Vista/Imagenes/logo.png");
                          if (!pic) return;
                          pic->x = 300 + 11.0f * static_cast<float>(i);
                          pic->y = -600 + 130.0f * static_cast<float>(i);
                          // Widths of 250, 259, 268 and 277 make each picture need a scaled copy
                          // of its own.
                          pic->setSize(250 + 9.0f * static_cast<float>(i), 75);
                        }
                      }},
        SignatureCase{"fadedGroup",
                      [](Scene& s, engine::Engine&) { s.group->alpha = s.group->alpha > 0.6f ? 0.5f : 0.8f; }},
        SignatureCase{"rotatedImage",
                      [](Scene& s, engine::Engine&) {
                        // Adds to the current values, so the two rounds give 15 and then 30
                        // degrees, with x at 377 and then 370.
                        s.image->rotation += 15;
                        s.image->x -= 7;
                      }},
        SignatureCase{"imageGrows",
                      [](Scene& s, engine::Engine&) { s.image->setSize(s.image->width() + 37, s.image->height() + 9); }},
        SignatureCase{"smallMoves",
                      [](Scene& s, engine::Engine&) {
                        // Old and new places overlap almost wholly. The text goes from 400 to
                        // 401.5 and then 403, so both a fractional and a whole position are drawn.
                        s.circle->x += 3;
                        s.text->y += 1.5f;
                        s.line->strokeWidth += 1;
                      }},
        SignatureCase{"busyTurns",
                      [](Scene&, engine::Engine& e) {
                        e.ui().setActivityIndicator(true);
                        // The indicator is already on in the second round, so it is the time
                        // passing that gives it something new to show.
                        e.advance(85);
                      }}),
    [](const ::testing::TestParamInfo<SignatureCase>& info) { return info.param.name; });

}  // namespace

// A translucent fill blended straight into the target gives the pixels SDL's own software renderer
// gives, over every kind of pixel below (random colours and alphas).
namespace {

// Needs no engine or scene: the parameter is the fill colour, and the test makes its own surfaces.
class BlendFill : public ::testing::TestWithParam<SDL_Color> {};

TEST_P(BlendFill, MatchesTheSoftwareRenderersFill) {
  const SDL_Color c = GetParam();
  const int w = 64, h = 48;
  SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(ours && sdl);
  // A fixed seed gives the same pixels on every run, so a failure can be repeated. The unsigned
  // arithmetic wraps around, which is well defined.
  std::uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // Row 0 alternates clear black and opaque white, and it lies inside the filled rectangle, so
      // both get blended over.
      const std::uint32_t v = y == 0 ? (x % 2 ? 0xffffffffu : 0u) : seed;  // the extremes too
      // The pitch is in bytes, hence the division by 4 to count pixels; a row may be longer than
      // w.
      static_cast<std::uint32_t*>(ours->pixels)[y * ours->pitch / 4 + x] = v;
      static_cast<std::uint32_t*>(sdl->pixels)[y * sdl->pitch / 4 + x] = v;
    }
  }
  // Covers columns 3 to 52 and rows 0 to 39. The pixels left around it are compared too, so a fill
  // that strays outside the rectangle is caught.
  const SDL_Rect rc{3, 0, 50, 40};
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(sdl);
  ASSERT_TRUE(r);
  // SDL's draw blend mode starts as none, which would overwrite the pixels instead of blending the
  // colour over them.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(r, &rc);
  // SDL may queue drawing commands, so they are carried out here, before the surface's pixels are
  // read.
  SDL_RenderFlush(r);
  engine::render::blendFill(ours, rc, c);
  // Counts every differing pixel rather than stopping at the first, so a failure tells a stray
  // rounding from a wholly wrong fill.
  int differing = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      differing += static_cast<std::uint32_t*>(ours->pixels)[y * ours->pitch / 4 + x] !=
                   static_cast<std::uint32_t*>(sdl->pixels)[y * sdl->pitch / 4 + x];
    }
  }
  EXPECT_EQ(differing, 0);
  // The renderer draws into the sdl surface, so it goes before that surface is freed.
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(ours);
  SDL_FreeSurface(sdl);
}

// Alphas 1 and 254 sit right beside the ends of the range, where rounding slips show most easily;
// the others lie between, over black and over mixed channels.
INSTANTIATE_TEST_SUITE_P(Colours, BlendFill,
                         ::testing::Values(SDL_Color{0, 0, 0, 110}, SDL_Color{0, 0, 0, 150},
                                           SDL_Color{0, 0, 0, 1}, SDL_Color{255, 255, 255, 254},
                                           SDL_Color{12, 200, 77, 128}, SDL_Color{250, 3, 99, 37}));

}  // namespace
