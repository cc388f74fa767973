#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "engine/display.hpp"
#include "engine/native.hpp"
#include "engine/transform.hpp"
#include "engine/types.hpp"
#include "engine/widgets.hpp"

struct SDL_Surface;

namespace engine {
class Assets;
}

namespace engine::render {

// What an object looks like, as far as drawing goes. The painter reads an object only through its
// look, and the frame signature hashes the very same looks: whatever is drawn is hashed, so a
// changed property can never leave a stale frame on screen. Each look's fields are listed once
// (the FIELDS lists below), which declares them and hashes them alike. Looks are views into the
// objects: building one allocates nothing.

// FNV-1a over the values that decide what a frame looks like, eight bytes a step.
struct Hasher {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    const auto* s = static_cast<const unsigned char*>(p);
    for (; n >= 8; n -= 8, s += 8) {
      std::uint64_t w;
      std::memcpy(&w, s, 8);
      mix(w);
    }
    if (n > 0) {
      std::uint64_t w = 0;
      std::memcpy(&w, s, n);
      mix(w ^ (static_cast<std::uint64_t>(n) << 56));
    }
  }
  void mix(std::uint64_t w) {
    h ^= w;
    h *= 1099511628211ull;
    h ^= h >> 29;
  }
  template <class T>
  requires std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>
  // A pointer adds its own value: the address is what tells two looks apart.
  void add(T v) { bytes(&v, sizeof v); }  // NOLINT(bugprone-sizeof-expression)
  void add(std::string_view s) {
    add(s.size());
    bytes(s.data(), s.size());
  }
  void add(Color c) { add(c.r), add(c.g), add(c.b), add(c.a); }
  void add(const Paint& p) {
    add(p.fill);
    add(p.stroke.has_value());
    if (p.stroke) add(*p.stroke);
    add(p.strokeWidth);
  }
  void add(std::span<const Point> pts) {
    add(pts.size());
    for (const auto& p : pts) add(p.x), add(p.y);
  }
  void add(std::span<const Image::FrameRect> frames) {
    add(frames.size());
    for (const auto& f : frames) add(f.x), add(f.y), add(f.w), add(f.h);
  }
  void add(std::span<const std::string> list) {
    add(list.size());
    for (const auto& s : list) add(std::string_view(s));
  }
  void add(std::span<const AlertState> alerts) {
    add(alerts.size());
    for (const auto& a : alerts) {
      add(a.id.value);
      add(std::string_view(a.title));
      add(std::string_view(a.message));
      add(std::span<const std::string>(a.buttons));
    }
  }
};

#define VELMORA_LOOK_MEMBER(type, name) type name{};
#define VELMORA_LOOK_HASH(type, name) h.add(name);
#define VELMORA_LOOK(Name, FIELDS)                               \
  struct Name {                                                  \
    FIELDS(VELMORA_LOOK_MEMBER)                                  \
    void hashInto(Hasher& h) const { FIELDS(VELMORA_LOOK_HASH) } \
  };

// The field lists are laid out by hand: the formatter does not settle on one layout for them.
// clang-format off

// Every object: where it is and how much of it shows.
#define VELMORA_NODE_FIELDS(F) \
  F(float, x)                  \
  F(float, y)                  \
  F(float, anchorX) F(float, anchorY) F(float, rotation) F(float, xScale) F(float, yScale) F(float, alpha)
VELMORA_LOOK(NodeLook, VELMORA_NODE_FIELDS)

#define VELMORA_IMAGE_FIELDS(F)                                                                       \
  F(float, width)                                                                                     \
  F(float, height)                                                                                    \
  F(std::string_view, path) F(bool, valid) F(int, frame) F(std::span<const Image::FrameRect>, frames) \
      F(Color, tint) /* the decoded file: a reload shows */                                           \
      F(SDL_Surface*, source)
VELMORA_LOOK(ImageLook, VELMORA_IMAGE_FIELDS)

// `layout` gives the laid-out lines and the box (width, height, line height), which follow from
// the fields hashed beside it.
#define VELMORA_TEXT_FIELDS(F)                                                                               \
  F(std::string_view, text)                                                                                  \
  F(std::string_view, font) F(float, fontSize) F(float, wrapWidth) F(float, fixedHeight) F(TextAlign, align) \
      F(Color, color) F(const Text*, layout)
VELMORA_LOOK(TextLook, VELMORA_TEXT_FIELDS)

#define VELMORA_RECT_FIELDS(F) F(float, width) F(float, height) F(float, cornerRadius) F(Paint, paint)
VELMORA_LOOK(RectLook, VELMORA_RECT_FIELDS)

#define VELMORA_CIRCLE_FIELDS(F) F(float, width) F(float, height) F(Paint, paint)
VELMORA_LOOK(CircleLook, VELMORA_CIRCLE_FIELDS)

#define VELMORA_LINE_FIELDS(F) F(std::span<const Point>, points) F(Color, color) F(float, strokeWidth)
VELMORA_LOOK(LineLook, VELMORA_LINE_FIELDS)

#define VELMORA_POLYGON_FIELDS(F) \
  F(float, width) F(float, height) F(std::span<const Point>, vertices) F(Paint, paint)
VELMORA_LOOK(PolygonLook, VELMORA_POLYGON_FIELDS)

#define VELMORA_FIELD_FIELDS(F)                                                                             \
  F(float, width)                                                                                           \
  F(float, height)                                                                                          \
  F(std::string_view, text) F(std::string_view, placeholder) F(bool, isSecure) F(bool, hasBackground)       \
      F(std::string_view, font) F(float, fontSize) F(TextAlign, align) F(Color, textColor) F(bool, focused) \
          F(bool, caretShown)
VELMORA_LOOK(FieldLook, VELMORA_FIELD_FIELDS)

// `page`: what the view shows once loaded, `pageStamp` counting its changes, `scroll` in device pixels.
#define VELMORA_WEB_FIELDS(F)                                                         \
  F(float, width) F(float, height) F(std::string_view, url) F(bool, loading)          \
      F(const WebPage*, page) F(std::uint64_t, pageStamp) F(float, scroll)
VELMORA_LOOK(WebLook, VELMORA_WEB_FIELDS)

// Scroll views clip their content to the view.
#define VELMORA_VIEW_FIELDS(F) F(float, viewWidth) F(float, viewHeight)
VELMORA_LOOK(ViewLook, VELMORA_VIEW_FIELDS)

// What lies above the scene: the status bar, the busy indicator and the native alerts.
#define VELMORA_OVERLAY_FIELDS(F) \
  F(bool, statusBar)              \
  F(std::int64_t, clockMinute)    \
  F(bool, busy) F(std::int64_t, busyStep) F(std::span<const AlertState>, alerts) F(int, pressedAlertButton)
VELMORA_LOOK(OverlayLook, VELMORA_OVERLAY_FIELDS)

// clang-format on

#undef VELMORA_LOOK

// What a look depends on beyond the object: the decoded images, the keyboard focus, the clock.
// The caret of a focused field blinks at this period (ms a phase).
inline constexpr Millis kCaretPhase = 500;

// Lambdas in one overload set, for visitLook.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

struct LookContext {
  Assets* assets = nullptr;
  const TextField* keyboardFocus = nullptr;
  Millis now = 0;
};

// The decoded surface behind an image path (null when it does not load).
SDL_Surface* imageSource(const LookContext& ctx, const std::string& path);
inline NodeLook nodeLook(const DisplayObject& o) {
  return {o.x, o.y, o.anchorX, o.anchorY, o.rotation, o.xScale, o.yScale, o.alpha};
}
inline Affine affineOf(const NodeLook& n) { return affineFrom(n.x, n.y, n.rotation, n.xScale, n.yScale); }

// The look of a drawable object, handed to `fn` as its own type (ImageLook, TextLook ...); groups
// and widgets built of children hand a ViewLook when they clip (scroll views) and nothing
// otherwise. Returns whether `fn` was called.
template <class Fn>
bool visitLook(const DisplayObject& o, const LookContext& ctx, Fn&& fn) {
  switch (o.kind()) {
    case ObjectKind::Image: {
      const auto& img = static_cast<const Image&>(o);
      fn(ImageLook{img.width(), img.height(), img.path, img.valid(), img.frame, img.frames, img.tint,
                   imageSource(ctx, img.path)});
      return true;
    }
    case ObjectKind::Text: {
      const auto& t = static_cast<const Text&>(o);
      fn(TextLook{t.text(), t.font(), t.fontSize(), t.wrapWidth(), t.fixedHeight(), t.align, t.color, &t});
      return true;
    }
    case ObjectKind::Rect: {
      const auto& r = static_cast<const Rect&>(o);
      fn(RectLook{r.width(), r.height(), r.cornerRadius, r.paint});
      return true;
    }
    case ObjectKind::Circle: {
      const auto& c = static_cast<const Circle&>(o);
      fn(CircleLook{c.width(), c.height(), c.paint});
      return true;
    }
    case ObjectKind::Line: {
      const auto& l = static_cast<const Line&>(o);
      fn(LineLook{l.points, l.color, l.strokeWidth});
      return true;
    }
    case ObjectKind::Polygon: {
      const auto& pg = static_cast<const Polygon&>(o);
      fn(PolygonLook{pg.width(), pg.height(), pg.vertices, pg.paint});
      return true;
    }
    case ObjectKind::TextField: {
      const auto& f = static_cast<const TextField&>(o);
      const bool focused = ctx.keyboardFocus == &f;
      const bool caret = focused && static_cast<std::int64_t>(ctx.now / kCaretPhase) % 2 == 0;
      fn(FieldLook{f.width(), f.height(), f.text(), f.placeholder, f.isSecure, f.hasBackground, f.font,
                   f.fontSize, f.align, f.textColor, focused, caret});
      return true;
    }
    case ObjectKind::WebView: {
      const auto& wv = static_cast<const WebView&>(o);
      fn(WebLook{wv.width(), wv.height(), wv.url(), wv.loading(), wv.page().get(), wv.pageStamp(),
                 wv.scroll()});
      return true;
    }
    case ObjectKind::ScrollView:
    case ObjectKind::TableView: {
      const auto& sv = static_cast<const ScrollView&>(o);
      fn(ViewLook{sv.viewWidth(), sv.viewHeight()});
      return true;
    }
    default:
      return false;
  }
}

}  // namespace engine::render
