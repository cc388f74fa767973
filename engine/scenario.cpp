// The scenario driver: the steps a script runs against the app on display (taps, typing, waits,
// expectations, screenshots), as a member would at the phone.
#include "engine/scenario.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/assets.hpp"
#include "engine/query.hpp"
#include "engine/render.hpp"
#include "engine/scenario_scene.hpp"
#include "engine/wrap.hpp"

namespace engine {

namespace {
// A static inside the function is built on first use, so a provider can be set even while other
// files' globals are still being initialized.
std::function<std::string()>& screenProvider() {
  static std::function<std::string()> fn;
  return fn;
}
}  // namespace

void setScreenIdProvider(std::function<std::string()> provider) { screenProvider() = std::move(provider); }

std::string currentScreenId() {
  auto& fn = screenProvider();
  // Without a provider the screen id is empty, and "expect screen" then fails with an empty name
  // in its message.
  return fn ? fn() : std::string();
}

namespace scenario {

namespace scene {

// Strict: an object is not its own ancestor, and a null object has none. The walk starts at the
// parent for that reason.
bool isAncestor(const DisplayObject* maybeAncestor, const DisplayObject* obj) {
  for (const DisplayObject* p = obj ? obj->parent() : nullptr; p; p = p->parent()) {
    if (p == maybeAncestor) return true;
  }
  return false;
}

// True along one line of the tree only. Two children of the same group are not related, so one of
// them can cover the other.
bool related(const DisplayObject* a, const DisplayObject* b) {
  return a == b || isAncestor(a, b) || isAncestor(b, a);
}

// A control drawn into a group: its label (a text or a picture), maybe a face below it and, drawn
// over them (in the group or in a group of its own beside the label), a clear hit area around the
// label and no other text. A finger on the label lands on that hit area, the control's own; a
// clear area over several texts (a blocker laid over a whole screen) still covers them.
bool ownHitArea(const DisplayObject* hit, const DisplayObject* label) {
  const Group* control = label->parent();
  if (!control || !hit->parent()) return false;
  if (hit->parent() != control && hit->parent()->parent() != control) return false;
  if (!hit->isHitTestable || (hit->isVisible && hit->alpha > 0)) return false;
  const Bounds area = hit->contentBounds();
  for (const Group* g : {control, static_cast<const Group*>(hit->parent())}) {
    for (const auto& c : g->children()) {
      if (!c || c.get() == label || c->kind() != ObjectKind::Text || !c->isVisible || c->alpha <= 0) continue;
      const Point p = centreOf(*c);
      if (area.contains(p.x, p.y)) return false;
    }
  }
  return true;
}

bool isNative(const DisplayObject* o) {
  return o && (o->kind() == ObjectKind::TextField || o->kind() == ObjectKind::WebView);
}

// Position in drawing order (pre-order); native controls come after every display object.
long drawOrder(const Group& root, const DisplayObject* target) {
  // Counts objects from 0 at the root, a parent before its children and siblings in list order.
  // For a root with a group holding A, followed by B, the group is 1, A is 2 and B is 3. A target
  // that is not in the tree gives -1.
  long index = 0, found = -1;
  std::function<void(const DisplayObject&)> walk = [&](const DisplayObject& o) {
    if (found >= 0) return;
    if (&o == target) {
      found = index;
      return;
    }
    ++index;
    if (isGroupKind(o.kind())) {
      for (const auto& c : static_cast<const Group&>(o).children()) {
        if (c) walk(*c);
      }
    }
  };
  walk(root);
  // Moves native controls past all counts a scene will reach while keeping their order among
  // themselves. coverOf adds the same amount, and the two must stay equal for their numbers to
  // compare.
  if (found >= 0 && isNative(target)) found += 1'000'000'000L;
  return found;
}

std::string describe(const DisplayObject& o) {
  std::string s = kindName(o.kind());
  if (!o.name.empty()) s += " '" + o.name + "'";
  if (!o.id.empty()) s += " id=" + o.id;
  if (o.kind() == ObjectKind::Text) s += " \"" + static_cast<const Text&>(o).text() + "\"";
  if (o.kind() == ObjectKind::Image) s += " " + static_cast<const Image&>(o).file;
  if (o.kind() == ObjectKind::Button) s += " " + static_cast<const Button&>(o).defaultFile();
  return s;
}

// The alpha of an image's file (or sheet frame) at a content point: 255 for a file without an alpha
// channel, -1 when the point is off the image or the file is not loaded.
int imageAlphaAt(const Image& img, float x, float y, Assets& assets) {
  SDL_Surface* s = img.valid() && !img.path.empty() ? assets.image(img.path) : nullptr;
  if (!s) return -1;
  if (!s->format->Amask) return 255;
  const float w = img.width(), h = img.height();
  if (w <= 0 || h <= 0) return -1;
  const Point l = img.contentToLocal(x, y);
  int fx = 0, fy = 0, fw = s->w, fh = s->h;
  if (!img.frames.empty()) {
    // An out-of-range frame number is clamped to the nearest frame, so the index holds whatever
    // `frame` says.
    const auto& fr = img.frames[static_cast<std::size_t>(
        std::clamp(img.frame, 0, static_cast<int>(img.frames.size()) - 1))];
    fx = fr.x, fy = fr.y, fw = fr.w, fh = fr.h;
  }
  // The local point is measured from the anchor, so adding the anchor gives the fraction from the
  // left edge. With width 100, anchor 0.5 and a 200-pixel file, a local x of 25 gives 0.25 + 0.5 =
  // 0.75, which is pixel 150.
  const int px = fx + static_cast<int>((l.x / w + img.anchorX) * static_cast<float>(fw));
  const int py = fy + static_cast<int>((l.y / h + img.anchorY) * static_cast<float>(fh));
  if (px < 0 || py < 0 || px >= s->w || py >= s->h) return -1;
  // Some surfaces, such as run-length encoded ones, have readable pixels only while locked. A
  // failed lock counts as no image.
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return -1;
  std::uint32_t pixel = 0;
  const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(py) * s->pitch;
  // Copies just the bytes one pixel has, at most 4, so the last pixel of a row is not read past
  // its end. memcpy also spares a cast to a pointer that may be unaligned.
  std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(px) * s->format->BytesPerPixel,
              std::min<std::size_t>(4, s->format->BytesPerPixel));
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
  return a;
}

// Whether `o` paints the content point opaquely (its own pixels; not its children's).
bool paintsOpaquely(const DisplayObject& o, float x, float y, Assets& assets) {
  // The limit a little under 1 allows for rounding in an alpha that should be 1. Anything more
  // transparent lets the target show through and does not count.
  if (!o.hitTest(x, y) || !o.isEffectivelyVisible() || o.effectiveAlpha() < 0.999f) return false;
  // A scroll view shows its content only within its view.
  for (const Group* g = o.parent(); g; g = g->parent()) {
    if (g->kind() == ObjectKind::ScrollView || g->kind() == ObjectKind::TableView) {
      const auto& sv = static_cast<const ScrollView&>(*g);
      const Point l = sv.contentToLocal(x, y);
      // The view's left and top edges in its own coordinates, measured from the anchor: 200 wide
      // with anchor 0.5 spans -100 to 100. All enclosing views are checked, so a nested one must
      // pass each.
      const float l0 = -sv.anchorX * sv.viewWidth(), t0 = -sv.anchorY * sv.viewHeight();
      if (l.x < l0 || l.x > l0 + sv.viewWidth() || l.y < t0 || l.y > t0 + sv.viewHeight()) return false;
    }
  }
  switch (o.kind()) {
    case ObjectKind::Rect:
      // The fill alone decides; a stroke is not looked at.
      return static_cast<const Rect&>(o).paint.fill.a == 255;
    case ObjectKind::Circle:
      return static_cast<const Circle&>(o).paint.fill.a == 255;
    case ObjectKind::Image:
      // The tint's alpha is tested first, so the file's pixel is not read for an image that is
      // faded anyway.
      return static_cast<const Image&>(o).tint.a == 255 &&
             imageAlphaAt(static_cast<const Image&>(o), x, y, assets) == 255;
    case ObjectKind::WebView:
      return true;
    case ObjectKind::TextField:
      return static_cast<const TextField&>(o).hasBackground;
    default:
      // Other kinds, texts and groups among them, never count as a cover themselves. coverOf still
      // visits a group's children and judges each by its own pixels.
      return false;
  }
}

// The topmost object drawn above `target` that hides the content point from view, if any: what a
// member sees there is not the target. Parts of the target and what holds it do not count.
const DisplayObject* coverOf(const Group& root, const DisplayObject& target, float x, float y,
                             Assets& assets) {
  // A hit area that shows nothing (a clear image over a picture, to be tapped through it) is not
  // seen either way: the finger lands on what is drawn there.
  const DisplayObject* shown = &target;
  // A button is judged by its first child, taken as the picture it shows. One without children has
  // nothing to test and goes on to the cover search.
  if (target.kind() == ObjectKind::Button) {
    const auto& kids = static_cast<const Group&>(target).children();
    shown = kids.empty() ? nullptr : kids.front().get();
  }
  if (shown && shown->kind() == ObjectKind::Image &&
      imageAlphaAt(static_cast<const Image&>(*shown), x, y, assets) == 0)
    return nullptr;
  const long at = drawOrder(root, &target);
  const DisplayObject* cover = nullptr;
  long coverOrder = -1;
  long index = 0;
  std::function<void(const DisplayObject&)> walk = [&](const DisplayObject& o) {
    // Counted as drawOrder counts.
    long order = index++;
    if (isNative(&o)) order += 1'000'000'000L;
    // The order tests and the family test come first because paintsOpaquely may read an image's
    // pixels. Asking for more than coverOrder leaves the topmost cover at the end, which is the
    // one named in messages.
    if (order > at && order > coverOrder && !related(&o, &target) && paintsOpaquely(o, x, y, assets)) {
      cover = &o;
      coverOrder = order;
    }
    if (isGroupKind(o.kind())) {
      for (const auto& c : static_cast<const Group&>(o).children()) {
        if (c) walk(*c);
      }
    }
  };
  walk(root);
  return cover;
}

// Rounds to one decimal for messages: 12.34 becomes 123.4, then 123, then 12.3. A whole number
// prints without a decimal point.
std::string fmt(float v) {
  std::ostringstream o;
  o << std::round(v * 10) / 10;
  return o.str();
}

}  // namespace scene

using namespace scene;

Driver::Driver(Engine& engine, Options options) : eng_(engine), opts_(std::move(options)) {}
Driver::~Driver() = default;

// The caller's renderer is used when given. Otherwise a headless one is made on first need and
// kept, so a script that takes no shot never creates one.
Renderer& Driver::renderer() {
  if (opts_.renderer) return *opts_.renderer;
  if (!ownRenderer_) ownRenderer_ = std::make_unique<Renderer>(eng_, Renderer::Mode::Headless);
  return *ownRenderer_;
}

std::string Driver::pathFor(const std::string& fileName) const {
  if (opts_.shotsDir.empty()) return fileName;
  return opts_.shotsDir + "/" + fileName;
}

void Driver::waitMs(Millis ms) {
  // A caller that runs its own loop supplies `advance`, and it then replaces the engine's advance
  // entirely.
  if (opts_.advance) {
    opts_.advance(ms);
  } else {
    eng_.advance(ms);
  }
}

bool Driver::textVisible(const std::string& text) { return textVisible(text, nullptr); }

bool Driver::textVisible(const std::string& text, std::string* hiddenBy) {
  // A text shows when it is drawn and nothing opaque drawn above hides it (judged at its centre).
  Group& root = eng_.stage().root();
  // One uncovered match is enough, so a covered copy of the text does not hide another that shows.
  for (DisplayObject* o : findByText(root, text, false)) {
    if (!o->isEffectivelyVisible()) continue;
    if (o->kind() != ObjectKind::Text) return true;  // a native field: above the scene
    Point c = centreOf(*o);
    const DisplayObject* cover = coverOf(root, *o, c.x, c.y, eng_.assets());
    if (!cover) return true;
    // Holds the last covered match and may be set even when the answer turns out true, so read it
    // only after a false result.
    if (hiddenBy) *hiddenBy = describe(*cover) + " at (" + fmt(c.x) + ", " + fmt(c.y) + ")";
  }
  // An alert's title, message and buttons match on any part of the text, and no cover is looked
  // for over them.
  if (const AlertState* a = eng_.ui().currentAlert()) {
    if (a->title.find(text) != std::string::npos || a->message.find(text) != std::string::npos) return true;
    for (const auto& b : a->buttons) {
      if (b.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

bool Driver::waitUntil(const std::function<bool()>& met, Millis& timeout) {
  if (timeout <= 0) timeout = opts_.defaultTimeout;
  const Millis start = eng_.runtime().now();
  while (!met()) {
    if (eng_.runtime().now() - start >= timeout) return false;
    waitMs(1000.0 / Runtime::kFps);
  }
  return true;
}

Outcome Driver::waitForText(const std::string& text, Millis timeout, bool present) {
  if (waitUntil([&] { return textVisible(text) == present; }, timeout)) return Outcome::pass();
  return Outcome::failure(
      std::string(present ? "\"" + text + "\" did not appear" : "\"" + text + "\" did not go") + " within " +
      fmt(static_cast<float>(timeout)) + " ms");
}

Outcome Driver::waitForScreen(const std::string& id, Millis timeout) {
  if (waitUntil([&] { return currentScreenId() == id; }, timeout)) return Outcome::pass();
  return Outcome::failure("the screen is still '" + currentScreenId() + "', not '" + id + "', after " +
                          fmt(static_cast<float>(timeout)) + " ms");
}

Outcome Driver::tapObjects(const std::vector<DisplayObject*>& found, const std::string& what,
                           const std::string& pageText) {
  const DisplayMetrics& dm = eng_.metrics();
  Bounds screen{dm.screenOriginX(), dm.screenOriginY(), dm.screenOriginX() + dm.visibleWidth(),
                dm.screenOriginY() + dm.visibleHeight()};
  std::string why = what + " is not on screen";
  Group& root = eng_.stage().root();
  // Topmost first: the last drawn match is the one a finger would hit.
  std::vector<DisplayObject*> order(found.begin(), found.end());
  std::stable_sort(order.begin(), order.end(), [&](DisplayObject* a, DisplayObject* b) {
    return drawOrder(root, a) > drawOrder(root, b);
  });
  for (DisplayObject* obj : order) {
    if (!obj->isEffectivelyVisible()) continue;
    Point c = centreOf(*obj);
    // Within a page, the line that was looked for.
    if (obj->kind() == ObjectKind::WebView && !pageText.empty()) {
      const auto& view = static_cast<const WebView&>(*obj);
      auto at = pageTextPoint(view, pageText, true);
      if (!at) at = pageTextPoint(view, pageText, false);
      if (at) c = *at;
    }
    if (!screen.contains(c.x, c.y)) {
      why = what + " is off screen at (" + fmt(c.x) + ", " + fmt(c.y) + ")";
      continue;
    }
    DisplayObject* hit = eng_.stage().topmostAt(c.x, c.y, true);
    if (!hit) {
      why = what + " at (" + fmt(c.x) + ", " + fmt(c.y) + ") takes no touch";
      continue;
    }
    // Whatever a finger would hit, an opaque object drawn above hides the target from the member.
    if (const DisplayObject* cover = coverOf(root, *obj, c.x, c.y, eng_.assets())) {
      why = what + " is hidden under " + describe(*cover) + " at (" + fmt(c.x) + ", " + fmt(c.y) + ")";
      continue;
    }
    // The hit may be the object, a part of it, the button that holds it, what lies beneath a
    // label or its control's clear hit area; anything else drawn above it covers it.
    if (!related(hit, obj) && !ownHitArea(hit, obj) && drawOrder(root, hit) > drawOrder(root, obj)) {
      why = what + " is covered by " + describe(*hit) + " at (" + fmt(c.x) + ", " + fmt(c.y) + ")";
      continue;
    }
    eng_.runtime().runCaught([&] { eng_.stage().tap(c.x, c.y); });
    return Outcome::pass();
  }
  return Outcome::failure(why);
}

Outcome Driver::tapText(const std::string& text, int nth) {
  auto found = findByText(eng_.stage().root(), text, true);
  if (found.empty()) found = findByText(eng_.stage().root(), text, false);
  if (found.empty()) return Outcome::failure("no text \"" + text + "\" on screen");
  if (nth <= 0) return tapObjects(found, "text \"" + text + "\"", text);
  // The N-th shown in drawing order (the first item of a list is usually drawn first).
  std::erase_if(found, [](const DisplayObject* o) { return !o->isEffectivelyVisible(); });
  Group& root = eng_.stage().root();
  std::stable_sort(found.begin(), found.end(), [&](DisplayObject* a, DisplayObject* b) {
    return drawOrder(root, a) < drawOrder(root, b);
  });
  if (static_cast<std::size_t>(nth) > found.size()) {
    return Outcome::failure("text \"" + text + "\" shows " + std::to_string(found.size()) + " times, not " +
                            std::to_string(nth));
  }
  return tapObjects({found[static_cast<std::size_t>(nth) - 1]},
                    "text \"" + text + "\" (" + std::to_string(nth) + ")", text);
}

Outcome Driver::tapImage(const std::string& name) {
  auto found = findByImage(eng_.stage().root(), name);
  if (found.empty()) return Outcome::failure("no image " + name + " on screen");
  return tapObjects(found, "image " + name);
}

Outcome Driver::tapField(const std::string& id) {
  // A field the app shows only once its box is tapped is hidden until then: look at every field.
  DisplayObject* field = nullptr;
  std::function<void(DisplayObject&)> walk = [&](DisplayObject& o) {
    if (field) return;
    if (o.kind() == ObjectKind::TextField && o.id == id) {
      field = &o;
      return;
    }
    if (isGroupKind(o.kind())) {
      for (const auto& c : static_cast<Group&>(o).children()) {
        if (c) walk(*c);
      }
    }
  };
  walk(eng_.stage().root());
  const std::string what = "field " + id;
  if (!field) return Outcome::failure("no " + what + " on screen");
  if (field->isEffectivelyVisible()) return tapObjects({field}, what);
  Group* box = field->parent();
  if (!box || !box->isEffectivelyVisible()) return Outcome::failure(what + " is not shown");
  const DisplayMetrics& dm = eng_.metrics();
  const Point c = centreOf(*field);
  if (c.x < dm.screenOriginX() || c.x > dm.screenOriginX() + dm.visibleWidth() || c.y < dm.screenOriginY() ||
      c.y > dm.screenOriginY() + dm.visibleHeight()) {
    return Outcome::failure(what + " is off screen at (" + fmt(c.x) + ", " + fmt(c.y) + ")");
  }
  // Only the field's own box, drawn with it, may take the tap that opens it.
  DisplayObject* hit = eng_.stage().topmostAt(c.x, c.y, true);
  if (!hit || !isAncestor(box, hit)) {
    return Outcome::failure(what + " at (" + fmt(c.x) + ", " + fmt(c.y) + ")" +
                            (hit ? " is covered by " + describe(*hit) : std::string(" takes no touch")));
  }
  if (const DisplayObject* cover = coverOf(eng_.stage().root(), *hit, c.x, c.y, eng_.assets())) {
    return Outcome::failure(what + " is hidden under " + describe(*cover) + " at (" + fmt(c.x) + ", " +
                            fmt(c.y) + ")");
  }
  eng_.runtime().runCaught([&] { eng_.stage().tap(c.x, c.y); });
  return Outcome::pass();
}

Outcome Driver::tapAt(float x, float y) {
  eng_.runtime().runCaught([&] { eng_.stage().tap(x, y); });
  return Outcome::pass();
}

Outcome Driver::drag(float x, float y, float x2, float y2) {
  constexpr int kSteps = 10;
  eng_.runtime().runCaught([&] { eng_.stage().touchBegan(x, y); });
  for (int i = 1; i <= kSteps; ++i) {
    waitMs(16);
    const float k = static_cast<float>(i) / kSteps;
    eng_.runtime().runCaught([&] { eng_.stage().touchMoved(x + (x2 - x) * k, y + (y2 - y) * k); });
  }
  eng_.runtime().runCaught([&] { eng_.stage().touchEnded(x2, y2); });
  return Outcome::pass();
}

// Lists the fields in tree order, which is what the numbers of "focus" and "type into" count.
// Hiding or adding a field earlier in the tree therefore renumbers those after it.
std::vector<TextField*> Driver::textFields() {
  std::vector<TextField*> out;
  std::function<void(DisplayObject&)> walk = [&](DisplayObject& o) {
    // Leaving here skips the whole subtree, so fields inside a hidden or removed group are not
    // counted.
    if (o.removed() || !o.isVisible) return;
    if (o.kind() == ObjectKind::TextField) {
      if (o.isEffectivelyVisible()) out.push_back(static_cast<TextField*>(&o));
      return;
    }
    if (isGroupKind(o.kind())) {
      for (const auto& c : static_cast<Group&>(o).children()) {
        if (c) walk(*c);
      }
    }
  };
  walk(eng_.stage().root());
  return out;
}

Outcome Driver::focus(int fieldIndex) {
  auto fields = textFields();
  if (fieldIndex < 1 || static_cast<std::size_t>(fieldIndex) > fields.size()) {
    return Outcome::failure("there is no text field " + std::to_string(fieldIndex) + " (" +
                            std::to_string(fields.size()) + " on screen)");
  }
  TextField* f = fields[static_cast<std::size_t>(fieldIndex) - 1];
  if (eng_.stage().keyboardFocus() != f) eng_.runtime().runCaught([&] { f->focusByUser(); });
  return Outcome::pass();
}

Outcome Driver::type(const std::string& text, int fieldIndex) {
  if (fieldIndex > 0) {
    Outcome o = focus(fieldIndex);
    if (!o.ok) return o;
  }
  TextField* f = eng_.stage().keyboardFocus();
  if (!f) return Outcome::failure("no text field has the keyboard focus");
  if (!f->isEditable) return Outcome::failure("the focused text field is not editable");
  eng_.runtime().runCaught([&] { f->typeText(text); });
  return Outcome::pass();
}

Outcome Driver::key(const std::string& name) {
  Runtime& rt = eng_.runtime();
  rt.runCaught([&] {
    rt.dispatchKey(KeyEvent{name, "down"});
    rt.dispatchKey(KeyEvent{name, "up"});
  });
  return Outcome::pass();
}

Outcome Driver::push(const std::string& body) {
  NotificationEvent ev;
  ev.type = "remote";
  ev.alert = body;
  ev.applicationState = eng_.device().inBackground ? "background" : "active";
  eng_.device().deliverNotification(ev);
  return Outcome::pass();
}

Outcome Driver::answerAlert(int index) {
  const AlertState* a = eng_.ui().currentAlert();
  if (!a) return Outcome::failure("no alert is showing");
  // Buttons count from 1. Checking here lets the message name the alert and how many buttons it
  // has.
  if (index < 1 || static_cast<std::size_t>(index) > a->buttons.size()) {
    return Outcome::failure("the alert \"" + a->title + "\" has " + std::to_string(a->buttons.size()) +
                            " buttons");
  }
  if (!eng_.ui().answerAlert(index)) return Outcome::failure("the alert could not be answered");
  return Outcome::pass();
}

Outcome Driver::expectText(const std::string& text, bool present) {
  std::string hiddenBy;
  if (textVisible(text, &hiddenBy) == present) return Outcome::pass();
  // When the text exists but lies under something, the message names the cover, which tells this
  // case from a text that is missing.
  if (present && !hiddenBy.empty()) return Outcome::failure("\"" + text + "\" is hidden under " + hiddenBy);
  return Outcome::failure(present ? "\"" + text + "\" is not on screen" : "\"" + text + "\" is on screen");
}

Outcome Driver::expectScreen(const std::string& id) {
  std::string now = currentScreenId();
  if (now == id) return Outcome::pass();
  return Outcome::failure("the screen is '" + now + "', not '" + id + "'");
}

Outcome Driver::expectOpened(const std::string& urlPart) {
  const auto& opened = eng_.device().openedUrls();
  for (const auto& u : opened) {
    if (u.find(urlPart) != std::string::npos) return Outcome::pass();
  }
  std::string list;
  // Lists what was opened instead, so a failed check shows the near misses.
  for (const auto& u : opened) list += (list.empty() ? "" : ", ") + u;
  return Outcome::failure("no opened address contains \"" + urlPart +
                          "\" (opened: " + (list.empty() ? "none" : list) + ")");
}

Outcome Driver::expectBusy(bool on) {
  if (eng_.ui().activityIndicator() == on) return Outcome::pass();
  return Outcome::failure(on ? "the busy indicator is off" : "the busy indicator is still on");
}

Outcome Driver::shot(const std::string& fileName) {
  Renderer& r = renderer();
  // Drawn anew for the shot, so the picture shows the state after the previous steps and not an
  // older frame.
  r.renderFrame();
  std::string path = pathFor(fileName);
  if (!r.savePng(path)) return Outcome::failure("could not write " + path);
  return Outcome::pass();
}

Outcome Driver::dump(const std::string& fileName) {
  std::string path = pathFor(fileName);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << dumpScene(eng_.stage().root());
  // What lies above the scene: the busy indicator and the native alerts, the top one last.
  out << "busy " << (eng_.ui().activityIndicator() ? "on" : "off") << "\n";
  for (const AlertState& a : eng_.ui().alerts()) {
    out << "alert \"" << a.title << "\" \"" << a.message << "\"";
    for (const auto& b : a.buttons) out << " [" << b << "]";
    out << "\n";
  }
  // Closed before the test below, because buffered output may fail only when it is flushed. A
  // folder that does not exist also ends up there, since the failed open leaves the stream in
  // error.
  out.close();
  if (!out) return Outcome::failure("could not write " + path);
  return Outcome::pass();
}

// Steps run in script order, and the first failure ends the run with the line number and the
// source text in front of its message. The steps after it are not tried.
Outcome Driver::runAll(const std::vector<Step>& steps) {
  for (const auto& st : steps) {
    Outcome o = run(st);
    if (!o.ok)
      return Outcome::failure("line " + std::to_string(st.line) + ": " + st.source + ": " + o.message);
    // Let what the step started (a tap's handler, an answered alert) reach the loop.
    if (opts_.advance) {
      opts_.advance(0);
    } else {
      eng_.step();
    }
  }
  return Outcome::pass();
}

Outcome Driver::finish() {
  if (layoutReport_.empty()) return Outcome::pass();
  std::string lines;
  for (const auto& l : layoutReport_) lines += "\n  " + l;
  return Outcome::failure("the layout check found " + std::to_string(layoutReport_.size()) +
                          " faults (layout-report.txt):" + lines);
}

}  // namespace scenario
}  // namespace engine