// While a dialog's dim fades over a screen, frames start from what lies below it, composed once.
// Each case runs a dialog through its frames over a screen (and changes what lies below, above or
// around it on the way); every frame must hold the pixels of the same scene painted whole by a
// renderer that saw the same frames.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/native.hpp"
#include "engine/render.hpp"
#include "engine/widgets.hpp"
#include "tests/engine/render_compare.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::Color;

using enginetest::firstDifference;
using enginetest::smallDevice;

// A screen, and the dialogs over it: each a group of a full-screen dim, a box and a text.
struct Screen {
  std::shared_ptr<engine::Circle> circle;
  std::shared_ptr<engine::Image> picture;
  std::shared_ptr<engine::Rect> strip;  // opaque, along the top, above the dialogs when there is one
  engine::GroupPtr dialog, second;
  std::shared_ptr<engine::Text> message;
  std::shared_ptr<engine::Rect> box;
  engine::Group* top = nullptr;  // the stage's root, where dialogs open
};

engine::GroupPtr newDialog(engine::Group& top, const std::string& text, Screen* s = nullptr) {
  auto g = engine::newGroup(&top);
  g->alpha = 0.1f;
  auto dim = engine::newRect(g.get(), 384, 512, 768, 1024);
  dim->paint.fill = Color::rgb(0, 0, 0);
  dim->alpha = 0.7f;
  auto box = engine::newRoundedRect(g.get(), 384, 500, 500, 300, 30);
  box->paint.fill = Color::rgb(0, 128, 128);
  engine::TextOptions o;
  o.text = text;
  o.x = 384;
  o.y = 480;
  o.fontSize = 40;
  auto t = engine::newText(g.get(), o);
  if (s) s->message = t, s->box = box;
  return g;
}

struct BackdropCase {
  std::string name;
  bool field = false;  // a native text field on the screen
  bool strip = false;  // an opaque strip above everything
  bool busy = false;   // the busy indicator shown before the dialog opens
  // In the cases built with fade() it is two more than the number of alphas, so the screen is also
  // compared after the dialog has gone.
  int steps;
  std::function<void(Screen&, engine::Engine&, int)> step;
  bool striped = false;    // stripes a device pixel wide below: too many runs, kept as a copy
  bool statusBar = false;  // a device with a status bar
  bool tilted = false;     // the picture turned, across the middle of the screen: resampled whole
};

void PrintTo(const BackdropCase& c, std::ostream* os) { *os << c.name; }

class RenderBackdrop : public enginetest::EngineFixture, public ::testing::WithParamInterface<BackdropCase> {
 protected:
  // gtest sets the parameter before it constructs the fixture, so GetParam() already works here,
  // and the base class needs the profile in its constructor.
  RenderBackdrop() : EngineFixture(device(GetParam())) {}

  // Static because it runs before the base class is built, when no member of the fixture may be
  // used yet.
  static engine::DeviceProfile device(const BackdropCase& c) {
    engine::DeviceProfile p = smallDevice();
    if (c.statusBar) p.statusBarPixels = 14;
    return p;
  }

  Screen build(const BackdropCase& c) {
    Screen s;
    s.top = &root();
    auto bg = engine::newRect(&root(), 384, 512, 768, 1024);
    bg->paint.fill = Color::rgb(240, 240, 240);
    s.circle = engine::newCircle(&root(), 500, 200, 80);
    s.circle->paint.fill = Color::rgb(200, 0, 0);
    s.picture = engine::newImage(&root(), "Vista/Imagenes/logo.png");
    if (s.picture) {
      s.picture->x = 384, s.picture->y = 700;
      s.picture->setSize(400, 200);
      if (c.tilted) s.picture->y = 540, s.picture->rotation = 20;
    }
    engine::TextOptions o;
    o.text = "Aporte mensual";
    o.x = 300, o.y = 400, o.fontSize = 40;
    engine::newText(&root(), o);
    if (c.striped) {
      for (int i = 0; i < 96; ++i) {
        auto r = engine::newRect(&root(), 2 + 8.0f * static_cast<float>(i), 512, 4, 1024);
        r->paint.fill = Color::rgb(static_cast<std::uint8_t>(i * 2), 60, 90);
      }
    }
    if (c.field) engine::newTextField(&root(), 384, 900, 400, 80)->setText("1020304050");
    if (c.strip) {
      s.strip = engine::newRect(&root(), 384, 0, 768, 400);
      s.strip->anchorY = 0;
      s.strip->paint.fill = Color::rgb(20, 20, 120);
    }
    return s;
  }
};

// `shown` goes from frame to frame with whatever it keeps, while `whole` is invalidated before
// each comparison. A step after which kept pixels no longer fit the scene makes the two differ.
TEST_P(RenderBackdrop, EveryFrameOfTheFadeMatchesTheScenePaintedWhole) {
  const BackdropCase& c = GetParam();
  Screen s = build(c);
  // Set before either renderer draws, so the frame before the dialog already has the indicator.
  if (c.busy) e().ui().setActivityIndicator(true);
  engine::Renderer shown(e(), engine::Renderer::Mode::Headless);
  engine::Renderer whole(e(), engine::Renderer::Mode::Headless);
  // Both draw the bare screen once, so that step 0 is a change to a frame already shown and not a
  // first frame.
  shown.renderFrame();
  whole.renderFrame();
  for (int i = 0; i < c.steps; ++i) {
    c.step(s, e(), i);
    // A dialog made in this step was added after the strip and would cover it; lifting the strip
    // at each step keeps it above.
    if (s.strip) root().toFront(s.strip);
    // The engine advances before either renderer draws, so both see the same state of the scene.
    frames(1);
    shown.renderFrame();
    whole.invalidate();
    whole.renderFrame();
    // An ASSERT ends the case at the first wrong frame, because later frames may build on its
    // pixels.
    ASSERT_EQ(firstDifference(shown, whole), "") << "step " << i;
  }
}

// A dialog whose dim lies over an invisible button as wide as the screen, both come at once (an
// advert over a screen): the button draws nothing.
engine::GroupPtr newShieldedDialog(engine::Group& top, const std::string& text) {
  auto g = engine::newGroup(&top);
  engine::newImageRect(g.get(), "Vista/Imagenes/boton_invisible.png", 768, 1024);
  auto inner = newDialog(top, text);
  inner->alpha = 1;
  g->insert(inner);
  return g;
}

// The dialog opens at step 0, its alpha goes through `alphas`, and it goes after the last.
std::function<void(Screen&, engine::Engine&, int)> fade(
    std::vector<float> alphas, std::function<void(Screen&, engine::Engine&, int)> also = {}) {
  return [alphas, also](Screen& s, engine::Engine& e, int i) {
    if (i == 0) s.dialog = newDialog(*s.top, "Sin puntos", &s);
    if (static_cast<std::size_t>(i) < alphas.size()) {
      s.dialog->alpha = alphas[static_cast<std::size_t>(i)];
    } else if (s.dialog) {
      s.dialog->removeSelf();
    }
    if (also) also(s, e, i);
  };
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, RenderBackdrop,
    ::testing::Values(BackdropCase{"fadesInAndOut", false, false, false, 9,
                                   fade({0.1f, 0.4f, 0.8f, 1.0f, 1.0f, 0.6f, 0.2f})},
                      BackdropCase{"belowChangesWhileFading", false, false, false, 7,
                                   fade({0.2f, 0.5f, 0.7f, 0.9f, 0.5f},
                                        [](Screen& s, engine::Engine&, int i) {
                                          if (i == 2) s.circle->x += 40;
                                          if (i == 3 && s.picture) s.picture->setSize(437, 209);
                                        })},
                      BackdropCase{"aboveChangesInPart", false, false, false, 6,
                                   fade({1.0f, 1.0f, 1.0f, 1.0f},
                                        [](Screen& s, engine::Engine&, int i) {
                                          if (i == 1) s.message->setText("Otro texto");
                                          if (i == 2) s.box->y += 30;
                                          if (i == 3) s.box->paint.fill = Color::rgb(200, 120, 0);
                                        })},
                      BackdropCase{"withANativeField", true, false, false, 6, fade({0.3f, 0.6f, 0.9f, 0.4f})},
                      BackdropCase{"underAnOpaqueStripThatShrinks", false, true, false, 7,
                                   fade({0.2f, 0.5f, 0.8f, 0.8f, 0.3f},
                                        [](Screen& s, engine::Engine&, int i) {
                                          s.strip->setSize(768, 400 - 50 * static_cast<float>(i));
                                        })},
                      BackdropCase{"withTheBusyIndicator", false, false, true, 6,
                                   fade({0.3f, 0.6f, 0.9f, 0.4f},
                                        [](Screen&, engine::Engine& e, int i) {
                                          e.ui().setActivityIndicator(i < 2 || i == 4);
                                        })},
                      BackdropCase{"opensAsTheBusyIndicatorGoes", false, false, true, 6,
                                   fade({1.0f, 1.0f, 1.0f, 0.5f},
                                        [](Screen&, engine::Engine& e, int i) {
                                          if (i == 0) e.ui().setActivityIndicator(false);
                                        }),
                                   false, false, true},
                      BackdropCase{"opensUnderTheBusyIndicatorAndTheStatusBar", false, false, true, 6,
                                   fade({0.4f, 0.8f, 1.0f, 0.5f},
                                        [](Screen&, engine::Engine& e, int i) {
                                          if (i == 2) e.ui().setActivityIndicator(false);
                                          if (i == 3) e.metrics().statusBarHidden = true;
                                        }),
                                   false, true},
                      BackdropCase{"overAnInvisibleButtonAsTheBusyIndicatorGoes", false, false, true, 6,
                                   [](Screen& s, engine::Engine& e, int i) {
                                     if (i == 0) {
                                       e.ui().setActivityIndicator(false);
                                       s.dialog = newShieldedDialog(*s.top, "Publicidad");
                                     }
                                     if (i == 2) s.dialog->alpha = 0.5f;
                                     if (i == 4) s.dialog->removeSelf();
                                   },
                                   false, true},
                      BackdropCase{"overStripes", false, false, false, 7,
                                   fade({0.2f, 0.5f, 0.8f, 1.0f, 0.4f}), true},
                      BackdropCase{"opensAgainOverAnotherScreen", false, false, false, 9,
                                   [](Screen& s, engine::Engine& e, int i) {
                                     // The second dialog reuses the first one's pixels, over what changed
                                     // since.
                                     if (i == 0) s.dialog = newDialog(*s.top, "Primero");
                                     if (i == 1) s.dialog->alpha = 0.8f;
                                     if (i == 2) s.dialog->removeSelf();
                                     if (i == 3) s.circle->paint.fill = Color::rgb(0, 90, 200);
                                     if (i == 5) s.dialog = newDialog(*s.top, "Segundo");
                                     if (i == 6) s.dialog->alpha = 0.5f;
                                     if (i == 7) s.dialog->alpha = 0.9f;
                                   }},
                      BackdropCase{"aSecondDialogOverTheFirst", false, false, false, 8,
                                   fade({1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f},
                                        [](Screen& s, engine::Engine&, int i) {
                                          if (i == 1) s.second = newDialog(*s.top, "Segundo");
                                          if (i == 2) s.second->alpha = 0.6f;
                                          if (i == 3) s.second->alpha = 1.0f;
                                          if (i == 4) s.second->removeSelf();
                                        })}),
    [](const ::testing::TestParamInfo<BackdropCase>& info) { return info.param.name; });

}  // namespace
