/*
 * Paints what lies over the scene: the status bar with its clock, the busy ring and the newest
 * alert, in that order, so the alert covers the others. overlayLook gathers the state that changes
 * from frame to frame, and drawOverlays paints from that look in device pixels, taking fonts and
 * scale from the engine. Drawing an alert also records its button rectangles in alertButtons.
 */
#include <cmath>
#include <cstdio>

#include "engine/render/impl.hpp"
#include "engine/util.hpp"
#include "engine/wrap.hpp"

namespace engine {

using render::Painter;

render::OverlayLook Renderer::Impl::overlayLook() {
  const NativeUi& ui = eng.ui();
  render::OverlayLook o;
  o.statusBar = statusBarShown();
  // Whole minutes keep the look the same until the shown time changes. With the bar hidden it
  // stays 0, so passing time does not alter the look.
  if (o.statusBar) o.clockMinute = static_cast<std::int64_t>(eng.runtime().clock().epochSeconds() / 60);
  o.busy = ui.activityIndicator();
  // The ring of dots turns one step every 80 ms.
  if (o.busy) o.busyStep = static_cast<std::int64_t>(eng.runtime().now() / 80);
  // The look only views the alerts, so it must be used before that list changes.
  o.alerts = ui.alerts();
  o.pressedAlertButton = pressedAlertButton;
  return o;
}

void Renderer::Impl::drawOverlays(Painter& p, const render::OverlayLook& look) {
  const DisplayMetrics& dm = eng.metrics();
  const AppSettings& app = eng.appSettings();
  const float s = dm.scale();
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  // The status bar of profiles that have one, unless the app hid it.
  float sb = dm.profile().statusBarPixels;
  if (sb > 0 && look.statusBar) {
    p.deviceFill(0, 0, W, sb, Color::rgb(20, 20, 20));
    CalendarFields cf = localFields(static_cast<double>(look.clockMinute) * 60);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%d:%02d", cf.hour, cf.minute);
    int px = std::max(1, static_cast<int>(sb * 0.45f));
    int tw = p.textWidth(app.mediumFont, px, clock);
    p.drawDeviceText(app.mediumFont, px, colors::white, clock, (W - static_cast<float>(tw)) / 2,
                     (sb - static_cast<float>(p.fontHeight(app.mediumFont, px))) / 2);
  }
  if (look.busy) {
    // A ring of dots, one brighter, turning with the clock.
    float cx = W / 2, cy = H / 2, r = 40 * s;
    p.deviceRoundRect(cx - 70 * s, cy - 70 * s, 140 * s, 140 * s, 16 * s, Color::rgb(0, 0, 0, 150),
                      std::nullopt, 0);
    // Twelve steps of 80 ms make a full turn in 960 ms.
    int lead = static_cast<int>(look.busyStep % 12);
    for (int i = 0; i < 12; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / 12.0f;
      // Counts how many steps a dot trails the lead; adding 12 keeps the remainder from going
      // negative. With the lead at 2, dot 5 has age 9 and alpha 93, and the oldest, at 11, still
      // has 57.
      int age = (lead - i + 12) % 12;
      Color c = Color::rgb(255, 255, 255, 255 - age * 18);
      float dx = cx + r * std::cos(a), dy = cy + r * std::sin(a);
      p.deviceRoundRect(dx - 5 * s, dy - 5 * s, 10 * s, 10 * s, 5 * s, c, std::nullopt, 0);
    }
  }
  // Emptied even when no alert is up, so the rectangles of a closed one do not linger.
  alertButtons.clear();
  if (!look.alerts.empty()) {
    const AlertState* a = &look.alerts.back();
    p.deviceFill(0, 0, W, H, Color::rgb(0, 0, 0, 110));
    // At scale 1, a target 600 wide gives a box of 480 and 440 for text; from 700 on the box stays
    // at 560.
    float bw = std::min(W * 0.8f, 560 * s);
    int tpx = std::max(1, static_cast<int>(26 * s)), mpx = std::max(1, static_cast<int>(22 * s)),
        bpx = std::max(1, static_cast<int>(22 * s));
    float pad = 20 * s;
    int maxW = static_cast<int>(bw - 2 * pad);
    wrapped.clear();
    // Measured with the font and pixel size used for drawing below, so that the wrapped lines fit
    // the box.
    wrapText(
        a->message, static_cast<float>(maxW),
        [&](const std::string& run) { return static_cast<float>(p.textWidth(app.defaultFont, mpx, run)); },
        wrapped);
    int mh = p.fontHeight(app.defaultFont, mpx), th = p.fontHeight(app.boldFont, tpx);
    float buttonH = 56 * s;
    // One or two buttons share a row; three or more each take a full-width row.
    bool stacked = a->buttons.size() > 2;
    float buttonsH =
        a->buttons.empty() ? 0 : (stacked ? buttonH * static_cast<float>(a->buttons.size()) : buttonH);
    // Adds up the same steps that y takes below, so a change to one needs the other. At scale 1, a
    // title 30 high, two lines of 26 and one row of buttons give 20 + 40 + 52 + 20 + 56 = 188.
    float bh = pad + (a->title.empty() ? 0 : static_cast<float>(th) + pad / 2) +
               static_cast<float>(mh) * static_cast<float>(wrapped.size()) + pad + buttonsH;
    float bx = (W - bw) / 2, by = (H - bh) / 2;
    p.deviceRoundRect(bx, by, bw, bh, 12 * s, Color::rgb(250, 250, 250), Color::rgb(180, 180, 180),
                      std::max(1.0f, s));
    float y = by + pad;
    if (!a->title.empty()) {
      int tw = p.textWidth(app.boldFont, tpx, a->title);
      p.drawDeviceText(app.boldFont, tpx, Color::rgb(20, 20, 20), a->title,
                       bx + (bw - static_cast<float>(tw)) / 2, y);
      y += static_cast<float>(th) + pad / 2;
    }
    for (const auto& line : wrapped) {
      int tw = line.empty() ? 0 : p.textWidth(app.defaultFont, mpx, line);
      p.drawDeviceText(app.defaultFont, mpx, Color::rgb(50, 50, 50), line,
                       bx + (bw - static_cast<float>(tw)) / 2, y);
      y += static_cast<float>(mh);
    }
    y += pad;
    std::size_t n = a->buttons.size();
    for (std::size_t i = 0; i < n; ++i) {
      SDL_Rect rc;
      if (stacked) {
        rc = SDL_Rect{static_cast<int>(bx), static_cast<int>(y + buttonH * static_cast<float>(i)),
                      static_cast<int>(bw), static_cast<int>(buttonH)};
      } else {
        float cw = bw / static_cast<float>(n);
        rc = SDL_Rect{static_cast<int>(bx + cw * static_cast<float>(i)), static_cast<int>(y),
                      static_cast<int>(cw), static_cast<int>(buttonH)};
      }
      // Pushed in button order, so an index here is the same as in the alert's buttons and in
      // pressedAlertButton.
      alertButtons.push_back(rc);
      p.deviceFill(static_cast<float>(rc.x), static_cast<float>(rc.y), static_cast<float>(rc.w),
                   std::max(1.0f, s), Color::rgb(200, 200, 200));
      if (static_cast<int>(i) == look.pressedAlertButton) {
        // Starts a pixel lower to spare the top of the separator, and comes before the label so as
        // not to cover it.
        p.deviceFill(static_cast<float>(rc.x), static_cast<float>(rc.y) + 1, static_cast<float>(rc.w),
                     static_cast<float>(rc.h) - 1, Color::rgb(225, 225, 225));
      }
      int tw = p.textWidth(app.mediumFont, bpx, a->buttons[i]);
      p.drawDeviceText(
          app.mediumFont, bpx, Color::rgb(0, 110, 200), a->buttons[i],
          static_cast<float>(rc.x) + (static_cast<float>(rc.w) - static_cast<float>(tw)) / 2,
          static_cast<float>(rc.y) +
              (static_cast<float>(rc.h) - static_cast<float>(p.fontHeight(app.mediumFont, bpx))) / 2);
    }
  }
}

}  // namespace engine
