/*
 * Draws the text fields and web views that Painter::drawTree set aside in p.natives, using the
 * transform and combined alpha it noted for each. drawNatives passes over items whose painted area
 * does not show, turns the local boxes of the others into device rectangles and hands them to
 * drawField or drawWeb. Both set the renderer's clip to the item's rectangle for their contents
 * and call restoreClip before returning.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/impl.hpp"
#include "engine/web_page.hpp"

namespace engine {

using render::FieldLook;
using render::mulAlpha;
using render::NodeLook;
using render::Overload;
using render::Painter;
using render::WebLook;

namespace {

void drawField(Painter& p, const FieldLook& f, const Painter::NativeItem& item, const SDL_Rect& rc, float s) {
  if (f.hasBackground) {
    p.deviceRoundRect(static_cast<float>(rc.x), static_cast<float>(rc.y), static_cast<float>(rc.w),
                      static_cast<float>(rc.h), 4 * s, Color::rgb(255, 255, 255, mulAlpha(255, item.alpha)),
                      f.focused ? Color::rgb(0, 120, 215) : Color::rgb(150, 150, 150), std::max(1.0f, s));
  }
  // The text follows the object's own transform, while padding, border and caret follow the
  // display scale s. A font size of 16 under a scale of 1.5 gives 24; the floor of 1 keeps a tiny
  // scale from asking for size 0.
  int px = std::max(1, static_cast<int>(std::lround(f.fontSize * item.m.scaleY())));
  // Secure fields show one "*" per byte.
  std::string shown = f.isSecure ? std::string(f.text.size(), '*') : std::string(f.text);
  bool placeholder = shown.empty() && !f.placeholder.empty();
  Color col = placeholder ? Color::rgb(160, 160, 160) : f.textColor;
  const std::string txt = placeholder ? std::string(f.placeholder) : shown;
  const std::string font(f.font);
  int fh = p.fontHeight(font, px);
  int pad = static_cast<int>(6 * s);
  int tw = txt.empty() ? 0 : p.textWidth(font, px, txt);
  float tx = static_cast<float>(rc.x + pad);
  // Centring ignores the padding, but the overflow test below still applies to it. In a box 100
  // wide at x 0 with a pad of 6, text 96 wide starts at 2, would end at 98, past 94, and so moves
  // to -2.
  if (f.align == TextAlign::Center) tx = static_cast<float>(rc.x) + static_cast<float>(rc.w - tw) / 2;
  if (f.align == TextAlign::Right) tx = static_cast<float>(rc.x + rc.w - pad - tw);
  // Long entries scroll left so the end (and the caret) stays in view.
  if (tx + static_cast<float>(tw) > static_cast<float>(rc.x + rc.w - pad))
    tx = static_cast<float>(rc.x + rc.w - pad - tw);
  float ty = static_cast<float>(rc.y) + static_cast<float>(rc.h - fh) / 2;
  SDL_RenderSetClipRect(p.renderer(), &rc);
  if (!txt.empty()) p.drawDeviceText(font, px, col, txt, tx, ty, item.alpha);
  if (f.caretShown) {
    // Over a placeholder the caret stands at its start, as nothing has been typed yet. Otherwise
    // it follows the text, and overflowing text ends at the padding, which leaves the caret room
    // inside the clip.
    float cx = placeholder || shown.empty() ? tx : tx + static_cast<float>(tw);
    p.deviceFill(cx + 1, ty, std::max(2.0f, s), static_cast<float>(fh), Color::rgb(0, 120, 215));
  }
  p.restoreClip();
}

void drawWeb(Painter& p, const AppSettings& app, const WebLook& wv, const Painter::NativeItem& item,
             const SDL_Rect& rc, float s) {
  float x = static_cast<float>(rc.x), y = static_cast<float>(rc.y), fw = static_cast<float>(rc.w),
        fh = static_cast<float>(rc.h);
  SDL_RenderSetClipRect(p.renderer(), &rc);
  if (wv.page && !wv.loading) {
    // The page as laid out, clipped to the view, within the screen: a view wider than the screen
    // has its page laid out in the part that shows.
    int sw = 0, sh = 0;
    SDL_RenderGetLogicalSize(p.renderer(), &sw, &sh);
    // The logical size is 0 by 0 when none has been set, so the output size stands in.
    if (sw <= 0 || sh <= 0) SDL_GetRendererOutputSize(p.renderer(), &sw, &sh);
    const SDL_Rect screen{0, 0, sw, sh};
    SDL_Rect shown = rc;
    // With no overlap the intersection is empty, so the view's full rectangle is used again.
    if (!SDL_IntersectRect(&rc, &screen, &shown)) shown = rc;
    // PageView::draw asks for a picture as wide as this rectangle: a view at x -50, 300 wide, gets
    // a page laid out 250 wide from x 0.
    p.pages().draw(p.renderer(), p.target(), *wv.page, shown, static_cast<int>(std::lround(wv.scroll)),
                   p.frame());
    p.restoreClip();
    return;
  }
  // Reached while loading or when there is no page; only loading adds the message.
  p.deviceFill(x, y, fw, fh, Color::rgb(255, 255, 255), item.alpha);
  if (wv.loading) {
    int bpx = std::max(1, static_cast<int>(24 * s));
    const std::string& msg = app.loadingText;
    int tw = p.textWidth(app.defaultFont, bpx, msg);
    p.drawDeviceText(app.defaultFont, bpx, Color::rgb(90, 90, 90), msg, x + (fw - static_cast<float>(tw)) / 2,
                     y + fh / 2 - static_cast<float>(bpx) / 2, item.alpha);
  }
  p.restoreClip();
}

}  // namespace

void Renderer::Impl::drawNatives(Painter& p) {
  const float s = eng.metrics().scale();
  for (const auto& item : p.natives) {
    const DisplayObject& o = *item.obj;
    const NodeLook n = render::nodeLook(o);
    // Each sets a clip of its own: one that lies outside what this frame paints again is left as
    // it is (one that reaches into it is painted again whole, see Damage).
    bool shows = true;
    render::visitLook(o, p.context(),
                      [&](const auto& look) { shows = p.shows(render::paintedRect(look, n, item.m)); });
    if (!shows) continue;
    auto box = [&](float w, float h) {
      // The anchor is a fraction of the size: 0.5 on a width of 200 spans -100 to 100 before the
      // transform.
      float l = -n.anchorX * w, t = -n.anchorY * h;
      return render::deviceRect(item.m, l, t, l + w, t + h);
    };
    render::visitLook(o, p.context(),
                      Overload{[](const auto&) {},
                               [&](const FieldLook& f) {
                                 SDL_Rect rc = box(f.width, f.height);
                                 if (rc.w > 0 && rc.h > 0) drawField(p, f, item, rc, s);
                               },
                               [&](const WebLook& wv) {
                                 SDL_Rect rc = box(wv.width, wv.height);
                                 if (rc.w > 0 && rc.h > 0) drawWeb(p, eng.appSettings(), wv, item, rc, s);
                               }});
  }
}

}  // namespace engine
