/*
 * Builds the pictures as closures: a factory such as button() or icon() takes its label, colours
 * or glyph and returns a Painter, and nothing is drawn until that Painter is called with a Canvas.
 * The painter then reads the canvas size, derives its coordinates from it with y growing
 * downwards, and issues fills and texts that stack in call order, so shadows and backgrounds come
 * first. Painters share no mutable state; what passes between them is the canvas, as when picker()
 * runs field() on its own canvas or dock() runs icon() on a small one and pastes the result.
 * Labels go through Canvas::text, and main.cpp sets the font folder before the first paint and
 * closes the fonts after the last.
 */
#include "styles.hpp"

#include <algorithm>
#include <cmath>

namespace drawassets {

namespace {

constexpr float kPi = 3.14159265f;
// Black at 22% opacity. It is filled before the shape that casts it, a few pixels lower, so only
// the strip sticking out below that shape stays visible.
const Color kShadow = Color::rgb(0, 0, 0, 0.22f);

// Moves each channel the fraction t of its remaining way to white and keeps alpha: t = 0 returns
// c, t = 1 gives white, and a channel at 0.5 with t = 0.18 becomes 0.59. A t outside 0..1 would
// leave the colour range.
Color lighter(Color c, float t) {
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

// A rounded card with a soft shadow under it, inset so the shadow stays on the canvas.
void card(Canvas& c, float inset, float radius, Color fill, Color top) {
  const float w = c.width(), h = c.height();
  // The shadow box is as large as the card but 3 px lower. With inset 3 the card ends at h - 4 and
  // the shadow at h - 1; an inset below 2 would push the shadow past the bottom of the canvas.
  c.fill(sdf::box(w / 2, h / 2 + 2, w - 2 * inset, h - 2 * inset, radius), kShadow);
  // The card sits 1 px above the canvas centre, which is why callers put their labels and outlines
  // at h / 2 - 1 as well.
  c.fillGradient(sdf::box(w / 2, h / 2 - 1, w - 2 * inset, h - 2 * inset, radius), top, fill);
}

// The shorter side is the scale for shapes that must keep their proportions on a canvas that isn't
// square.
float minSide(const Canvas& c) { return static_cast<float>(std::min(c.width(), c.height())); }

}  // namespace

// The [=] capture copies the label although it arrives by reference, so the painter stays valid
// after the caller's string is gone. Capturing by reference here would leave it dangling.
Painter button(const std::string& label, Color fill, Color ink) {
  return [=](Canvas& c) {
    const float w = c.width(), h = c.height();
    const float r = h * 0.32f;
    card(c, 3, r, fill, lighter(fill, 0.18f));
    // The rim follows a box half a pixel inside the card's edge on each side, hence w - 7 against
    // the card's w - 6, and a slightly smaller radius so the corners stay parallel.
    c.fill(sdf::outline(sdf::box(w / 2, h / 2 - 1, w - 7, h - 7, r - 1), 1.5f), kWhite.alpha(0.45f));
    // The text size is truncated to whole units, so h = 50 asks for 21. The width limit leaves 0.3
    // h free at each end, about the corner radius, to keep long labels off the rounded ends.
    c.text(label, Font::Bold, static_cast<int>(h * 0.42f), ink, w / 2, h / 2 - 1, w - h * 0.6f);
  };
}

Painter link(const std::string& label, Color ink, int size) {
  return [=](Canvas& c) {
    const float w = c.width(), h = c.height();
    c.text(label, Font::Regular, size, ink, w / 2, h / 2 - 3, w - 8);
    // The line spans 84% of the canvas whatever the label's length, so the canvas width decides
    // how long it is. Its distance below the centre follows the requested size, not a size reduced
    // to fit: size 20 puts it 11 px down.
    c.underline(w * 0.08f, w * 0.92f, h / 2 + size * 0.55f, 1.5f, ink.alpha(0.85f));
  };
}

Painter title(const std::string& label, Color ink) {
  return [=](Canvas& c) {
    const float w = c.width(), h = c.height();
    c.text(label, Font::Bold, static_cast<int>(h * 0.5f), ink, w / 2, h * 0.42f, w - 16);
    // The accent bar is 6% of the height but at least 4 px thick; the minimum applies up to a
    // height of about 66 px.
    c.fill(sdf::box(w / 2, h * 0.85f, w * 0.3f, std::max(4.0f, h * 0.06f), 3), kYellow);
  };
}

Painter caption(const std::string& label, Color ink, Font font) {
  return [=](Canvas& c) {
    const float w = c.width(), h = c.height();
    c.text(label, font, static_cast<int>(h * 0.55f), ink, w / 2, h / 2, w - 12);
  };
}

Painter menuEntry(const std::string& label) {
  return [=](Canvas& c) {
    const float w = c.width(), h = c.height();
    // Fill and top colour are the same, so the gradient comes out as plain white and only the
    // shadow sets the card off.
    card(c, 4, 14, kWhite, kWhite);
    // The marker covers x 16 to 24 and stops 9 px short of the card's top and bottom. The widest
    // label starts at x = 55, well clear of it.
    c.fill(sdf::box(20, h / 2 - 1, 8, h - 26, 4), kTeal);
    // The section triangle sits 150 right of the centre, so the label keeps left of it.
    c.text(label, Font::Bold, static_cast<int>(h * 0.36f), kPurple, w / 2 - 20, h / 2 - 1, w - 150);
  };
}

Painter subEntry(const std::string& label) {
  return [=](Canvas& c) {
    const float w = c.width(), h = c.height();
    c.fill(sdf::box(w / 2, h / 2, w - 8, h - 8, 12), kPurple.alpha(0.9f));
    c.fill(sdf::circle(26, h / 2, 5), kYellow);
    // Shifted 8 px right and limited to w - 90, the label can start no further left than x = 53,
    // while the dot ends at x = 31. Change offset and limit together.
    c.text(label, Font::Medium, static_cast<int>(h * 0.4f), kWhite, w / 2 + 8, h / 2, w - 90);
  };
}

Painter bar(const std::string& label, Color fill, Color ink) {
  return [=](Canvas& c) {
    const float w = c.width(), h = c.height();
    card(c, 3, 10, fill, lighter(fill, 0.12f));
    // The limit and the 16 px shift to the left keep the label between x = 29 and w - 61, leaving
    // more room on the right than on the left.
    c.text(label, Font::Bold, static_cast<int>(h * 0.42f), ink, w / 2 - 16, h / 2 - 1, w - 90);
  };
}

Painter field() {
  return [](Canvas& c) {
    const float w = c.width(), h = c.height();
    c.fill(sdf::box(w / 2, h / 2, w - 4, h - 4, h * 0.25f), kWhite);
    // The border straddles the edge of the white box, 1 px to each side. The box is inset by 2 px,
    // so the border still ends 1 px inside the canvas.
    c.fill(sdf::outline(sdf::box(w / 2, h / 2, w - 4, h - 4, h * 0.25f), 2), kGrey);
  };
}

Painter picker() {
  return [](Canvas& c) {
    // Builds the plain field painter and runs it at once on this canvas. It has to come before the
    // arrow, which its white fill would cover.
    field()(c);
    const float w = c.width(), h = c.height();
    const float s = h * 0.16f, x = w - h * 0.55f;
    // Two strokes meeting at (x, h / 2 + s / 2) form an arrow pointing down. For a 300 x 50 canvas
    // s is 8 and x is 272.5, so it spans x 264.5 to 280.5 and y 21 to 29.
    c.fill(sdf::segment(x - s, h / 2 - s / 2, x, h / 2 + s / 2, 3), kPurple);
    c.fill(sdf::segment(x, h / 2 + s / 2, x + s, h / 2 - s / 2, 3), kPurple);
  };
}

Painter hollowField() {
  return [](Canvas& c) {
    const float w = c.width(), h = c.height();
    // Same box as field() but with no fill, so whatever lies behind the picture shows through the
    // middle.
    c.fill(sdf::outline(sdf::box(w / 2, h / 2, w - 4, h - 4, h * 0.25f), 2), kWhite.alpha(0.9f));
  };
}

Painter translucentField() {
  return [](Canvas& c) {
    const float w = c.width(), h = c.height();
    c.fill(sdf::box(w / 2, h / 2, w - 2, h - 2, h * 0.45f), kWhite.alpha(0.28f));
  };
}

Painter pickerRow(bool pressed) {
  return [=](Canvas& c) {
    const float w = c.width(), h = c.height();
    // Clearing comes first because it covers the whole row; the separator and the pressed marker
    // are drawn on top.
    c.clear(pressed ? kTealLight : kWhite);
    // Centred at h - 1 and 2 px high, this covers the bottom two pixel rows at full width, so
    // stacked rows are divided by a single line.
    c.fill(sdf::box(w / 2, h - 1, w, 2, 0), kGrey);
    if (pressed) c.fill(sdf::box(3, h / 2, 6, h, 0), kTeal);
  };
}

Painter panel() {
  return [](Canvas& c) {
    const float w = c.width(), h = c.height();
    card(c, 5, 26, kWhite, kWhite);
    // Repeats the box that card() uses for inset 5, so the 4 px border lies centred on the card's
    // edge. Changing the inset means changing w - 10 and h - 10 too.
    c.fill(sdf::outline(sdf::box(w / 2, h / 2 - 1, w - 10, h - 10, 26), 4), kTeal);
    c.fill(sdf::box(w / 2, 22, w * 0.25f, 6, 3), kYellow);
  };
}

Painter memberCard() {
  return [](Canvas& c) {
    const float w = c.width(), h = c.height();
    card(c, 6, 24, kWhite, kWhite);
    // The w - 12 and h - 12 match the inset of 6 passed to card(), which keeps the border on the
    // card's edge.
    c.fill(sdf::outline(sdf::box(w / 2, h / 2 - 1, w - 12, h - 12, 24), 3), kTeal);
    // Photo well on the left; the photo itself is laid over it by the screen.
    // Photo well where the screen lays the photo (level with the centre, 138 left of it).
    c.fill(sdf::box(w / 2 - 138, h / 2, 172, 180, 14), kTealLight.alpha(0.6f));
  };
}

// Paints two square frames side by side, unticked on the left and ticked on the right. The canvas
// height is the frame side, so the width has to be twice the height: at 80 x 40 the centres are x
// = 20 and x = 60.
Painter checkSheet(Color box, Color tick) {
  return [=](Canvas& c) {
    const float s = c.height();
    for (int f = 0; f < 2; ++f) {
      const float cx = s * f + s / 2, cy = s / 2;
      c.fill(sdf::box(cx, cy, s * 0.8f, s * 0.8f, s * 0.16f), kWhite);
      // The border reaches 0.44 s from the frame's centre, short of the 0.5 s where the next frame
      // begins, so neither frame bleeds into the other.
      c.fill(sdf::outline(sdf::box(cx, cy, s * 0.8f, s * 0.8f, s * 0.16f), s * 0.08f), box);
      if (f == 1) {
        // The two strokes share the point (cx - 0.05 s, cy + 0.17 s), the low corner of the tick.
        // Move it in both calls or the tick comes apart.
        c.fill(sdf::segment(cx - s * 0.2f, cy, cx - s * 0.05f, cy + s * 0.17f, s * 0.11f), tick);
        c.fill(sdf::segment(cx - s * 0.05f, cy + s * 0.17f, cx + s * 0.24f, cy - s * 0.2f, s * 0.11f), tick);
      }
    }
  };
}

// Uses the same two-frame layout as checkSheet(): off on the left, on on the right, on a canvas
// twice as wide as it is high.
Painter radioSheet(Color ring, Color dot) {
  return [=](Canvas& c) {
    const float s = c.height();
    for (int f = 0; f < 2; ++f) {
      const float cx = s * f + s / 2, cy = s / 2;
      c.fill(sdf::circle(cx, cy, s * 0.42f), kWhite);
      c.fill(sdf::ring(cx, cy, s * 0.4f, s * 0.08f), ring);
      if (f == 1) c.fill(sdf::circle(cx, cy, s * 0.22f), dot);
    }
  };
}

// Draws one state per picture, centred and scaled by the shorter side, where checkSheet() puts
// both states on one canvas. When off, only the white outline is painted and the inside is left
// alone.
Painter checkBox(bool on) {
  return [=](Canvas& c) {
    const float s = minSide(c), cx = c.width() / 2.0f, cy = c.height() / 2.0f;
    c.fill(sdf::outline(sdf::box(cx, cy, s * 0.8f, s * 0.8f, s * 0.16f), s * 0.08f), kWhite);
    if (on) {
      c.fill(sdf::box(cx, cy, s * 0.6f, s * 0.6f, s * 0.1f), kYellow);
      c.fill(sdf::segment(cx - s * 0.18f, cy, cx - s * 0.04f, cy + s * 0.15f, s * 0.09f), kPurple);
      c.fill(sdf::segment(cx - s * 0.04f, cy + s * 0.15f, cx + s * 0.2f, cy - s * 0.17f, s * 0.09f), kPurple);
    }
  };
}

Painter radioDot(bool on) {
  return [=](Canvas& c) {
    const float s = minSide(c), cx = c.width() / 2.0f, cy = c.height() / 2.0f;
    c.fill(sdf::ring(cx, cy, s * 0.38f, s * 0.09f), kWhite);
    if (on) c.fill(sdf::circle(cx, cy, s * 0.22f), kYellow);
  };
}

Painter spinner() {
  return [](Canvas& c) {
    const float s = minSide(c), cx = c.width() / 2.0f, cy = c.height() / 2.0f;
    // Eight dots fading round the circle; the engine turns the frame in 45 degree steps.
    for (int i = 0; i < 8; ++i) {
      const float a = i * kPi / 4;
      // Dividing by 7, the last index, lets the final dot reach the full values: the radius goes
      // from 0.06 s to 0.11 s and the opacity from 0.25 to 1. The largest dot ends 0.47 s from the
      // centre, still on the canvas.
      const float r = s * (0.06f + 0.05f * i / 7.0f);
      c.fill(sdf::circle(cx + std::cos(a) * s * 0.36f, cy + std::sin(a) * s * 0.36f, r),
             kWhite.alpha(0.25f + 0.75f * i / 7.0f));
    }
  };
}

Painter homeBackground() {
  return [](Canvas& c) {
    const float w = c.width(), h = c.height();
    // Deep enough for the white texts and outlined fields of the personal data laid straight on
    // it; the home screen's purple texts sit on its white card instead.
    c.fillGradient(sdf::box(w / 2, h / 2, w * 2, h * 2, 0), kTealDark, Color::rgb(0, 84, 96));
    c.fill(sdf::circle(w * 0.95f, h * 0.05f, w * 0.42f), kWhite.alpha(0.06f));
    c.fill(sdf::circle(w * 0.02f, h * 0.98f, w * 0.5f), kPurple.alpha(0.18f));
    c.fill(sdf::ring(w * 0.12f, h * 0.2f, w * 0.2f, 10), kYellow.alpha(0.14f));
  };
}

Painter menuBackground() {
  return [](Canvas& c) {
    const float w = c.width(), h = c.height();
    c.fillGradient(sdf::box(w / 2, h / 2, w * 2, h * 2, 0), kTeal, kTealDark);
    c.fill(sdf::circle(w * 0.9f, h * 0.9f, w * 0.45f), kWhite.alpha(0.06f));
    c.fill(sdf::circle(w * 0.05f, h * 0.3f, w * 0.25f), kPurple.alpha(0.10f));
  };
}

Painter contentBackground() {
  return [](Canvas& c) {
    const float w = c.width(), h = c.height();
    // Drawn on the teal the content screens lay under it, so the picture is opaque: a frame then
    // copies it instead of blending a full screen of translucent circles over the teal.
    c.clear(kTeal);
    // The two circles are centred on the right and left borders, so only the halves that fall on
    // the canvas are seen. Being translucent over an opaque fill, they leave the picture opaque.
    c.fill(sdf::circle(w * 1.0f, h * 0.12f, w * 0.45f), kWhite.alpha(0.08f));
    c.fill(sdf::circle(w * 0.0f, h * 0.85f, w * 0.55f), kWhite.alpha(0.07f));
    c.fill(sdf::ring(w * 0.85f, h * 0.7f, w * 0.18f, 8), kYellow.alpha(0.12f));
  };
}

Painter translucentBackground() {
  return [](Canvas& c) {
    const float w = c.width(), h = c.height();
    c.fill(sdf::box(w / 2, h / 2, w - 40, h - 40, 40), kWhite.alpha(0.12f));
    c.fill(sdf::circle(w * 0.9f, h * 0.1f, w * 0.3f), kWhite.alpha(0.06f));
  };
}

// Paints nothing and leaves the canvas as it was handed over. It is a separate function from
// Canvas::clear, which the painters call through c.
Painter clear() {
  return [](Canvas&) {};
}

Painter logo(bool small) {
  return [=](Canvas& c) {
    const float w = c.width(), h = c.height();
    const float mark = small ? h * 0.8f : h * 0.62f;
    // The small logo centres the emblem vertically; the large one raises it to leave a line free
    // underneath. There the emblem ends at 0.73 h and the lower text is centred at 0.88 h.
    const float mx = small ? mark / 2 + 4 : mark / 2 + 8, my = small ? h / 2 : h * 0.42f;
    // Emblem: a white disc holding two joined hands as two overlapping leaves.
    c.fill(sdf::circle(mx, my, mark / 2), kWhite);
    // Each leaf is 0.28 of the mark in radius and shifted by 0.12, so both cross the centre and
    // overlap, yet end at 0.40, inside the white disc's 0.5.
    c.fill(sdf::circle(mx - mark * 0.12f, my, mark * 0.28f), kPurple);
    c.fill(sdf::circle(mx + mark * 0.12f, my, mark * 0.28f), kYellow.alpha(0.9f));
    c.fill(sdf::circle(mx, my, mark * 0.1f), kWhite);
    // Centres the name in the space right of the emblem. For a small logo of 200 x 50 the emblem
    // ends at x = 44, so tx is 122 and the width limit 146, leaving 5 px on either side.
    const float tx = mx + mark / 2 + (w - (mx + mark / 2)) / 2;
    const float tw = w - (mx + mark / 2) - 10;
    if (small) {
      c.text("Velmora", Font::Bold, static_cast<int>(h * 0.52f), kWhite, tx, h / 2, tw);
    } else {
      c.text("Velmora", Font::Bold, static_cast<int>(h * 0.4f), kWhite, tx, h * 0.34f, tw);
      c.text("COOPERATIVA", Font::Medium, static_cast<int>(h * 0.16f), kYellow, tx, h * 0.62f, tw);
      // This line runs below the emblem, so it is centred on the whole canvas instead of on tx.
      // Canvas::text expects UTF-8, so the file must keep that encoding for the accented letter.
      c.text("Ahorro y crédito", Font::Light, static_cast<int>(h * 0.13f), kWhite, w / 2, h * 0.88f, w - 10);
    }
  };
}

Painter icon(Glyph g) {
  return [=](Canvas& c) {
    const float w = c.width(), h = c.height(), s = minSide(c), cx = w / 2, cy = h / 2;
    // The floor of 2 px keeps strokes visible on canvases whose shorter side is under 20 px.
    const float t = std::max(2.0f, s * 0.1f);  // stroke
    // Cases that declare variables have their own braces, because C++ rejects a jump to a later
    // case label past an initialised variable in the same scope.
    switch (g) {
      case Glyph::Menu:
        for (int i = -1; i <= 1; ++i)
          c.fill(sdf::segment(cx - s * 0.3f, cy + i * s * 0.22f, cx + s * 0.3f, cy + i * s * 0.22f, t),
                 kWhite);
        break;
      case Glyph::Back:
        c.fill(sdf::segment(cx - s * 0.3f, cy, cx + s * 0.3f, cy, t), kWhite);
        c.fill(sdf::segment(cx - s * 0.3f, cy, cx - s * 0.05f, cy - s * 0.26f, t), kWhite);
        c.fill(sdf::segment(cx - s * 0.3f, cy, cx - s * 0.05f, cy + s * 0.26f, t), kWhite);
        break;
      case Glyph::Power: {
        // Cuts a wedge out of the ring, with its tip at the ring's centre and opening upwards
        // about 29 degrees to each side. Its far edge lies 0.54 s above that centre, beyond the
        // ring, so the gap goes right through; the upright stroke then fills the middle of it.
        auto arc = sdf::subtract(
            sdf::ring(cx, cy + s * 0.04f, s * 0.3f, t),
            sdf::polygon(
                {{cx, cy + s * 0.04f}, {cx - s * 0.3f, cy - s * 0.5f}, {cx + s * 0.3f, cy - s * 0.5f}}));
        c.fill(arc, kWhite);
        c.fill(sdf::segment(cx, cy - s * 0.36f, cx, cy - s * 0.02f, t), kWhite);
        break;
      }
      case Glyph::TriangleDown:
      case Glyph::TriangleUp: {
        // The sign mirrors the triangle vertically. At h = 50, TriangleDown has its base at y = 10
        // and its tip at y = 42, while TriangleUp has them at 40 and 8.
        const float d = g == Glyph::TriangleDown ? 1.0f : -1.0f;
        auto tri = sdf::polygon({{cx - w * 0.4f, cy - d * h * 0.3f},
                                 {cx + w * 0.4f, cy - d * h * 0.3f},
                                 {cx, cy + d * h * 0.34f}});
        c.fill(tri, kYellow);
        c.fill(sdf::outline(tri, 1.5f), kPurpleDark.alpha(0.8f));
        break;
      }
      case Glyph::BackDisc:
        c.fill(sdf::circle(cx, cy + 1, s * 0.46f), kShadow);
        c.fill(sdf::circle(cx, cy, s * 0.46f), kYellow);
        c.fill(sdf::segment(cx - s * 0.22f, cy, cx + s * 0.22f, cy, s * 0.09f), kPurple);
        c.fill(sdf::segment(cx - s * 0.22f, cy, cx - s * 0.03f, cy - s * 0.19f, s * 0.09f), kPurple);
        c.fill(sdf::segment(cx - s * 0.22f, cy, cx - s * 0.03f, cy + s * 0.19f, s * 0.09f), kPurple);
        break;
      case Glyph::Door:
      case Glyph::KitDoor: {
        // KitDoor is the same drawing at half scale around the same centre. With s = 60 the stroke
        // drops from 6 to 3, and it has its own 2 px floor.
        const float k = g == Glyph::KitDoor ? s * 0.5f : s;
        const float tk = g == Glyph::KitDoor ? std::max(2.0f, k * 0.1f) : t;
        c.fill(sdf::outline(sdf::box(cx - k * 0.1f, cy, k * 0.42f, k * 0.7f, k * 0.04f), tk), kWhite);
        c.fill(sdf::circle(cx + k * 0.02f, cy, tk * 0.6f), kWhite);
        c.fill(sdf::segment(cx + k * 0.05f, cy, cx + k * 0.4f, cy, tk), kYellow);
        c.fill(sdf::segment(cx + k * 0.4f, cy, cx + k * 0.26f, cy - k * 0.14f, tk), kYellow);
        c.fill(sdf::segment(cx + k * 0.4f, cy, cx + k * 0.26f, cy + k * 0.14f, tk), kYellow);
        break;
      }
      case Glyph::Pin: {
        // The triangle's top corners lie 0.22 s from the axis, where the circle is still about
        // 0.24 s wide, so they stay hidden inside it and the outline runs on without a step.
        auto pin = sdf::unite(
            sdf::circle(cx, cy - s * 0.1f, s * 0.26f),
            sdf::polygon(
                {{cx - s * 0.22f, cy - s * 0.0f}, {cx + s * 0.22f, cy - s * 0.0f}, {cx, cy + s * 0.38f}}));
        // The hole is subtracted from the shape, not painted over it, so the background shows
        // through whatever its colour.
        c.fill(sdf::subtract(pin, sdf::circle(cx, cy - s * 0.1f, s * 0.1f)), kTeal);
        break;
      }
      case Glyph::Form:
        c.fill(sdf::box(cx, cy, s * 0.56f, s * 0.7f, s * 0.06f), kTeal);
        for (int i = 0; i < 3; ++i)
          c.fill(sdf::segment(cx - s * 0.16f, cy - s * 0.16f + i * s * 0.16f, cx + s * 0.16f,
                              cy - s * 0.16f + i * s * 0.16f, s * 0.06f),
                 kWhite);
        break;
      case Glyph::Chat: {
        // The tail starts 0.05 s above the bubble's lower edge, and both are filled as one shape,
        // which leaves no seam between them.
        auto bubble = sdf::unite(sdf::box(cx, cy - s * 0.05f, s * 0.7f, s * 0.5f, s * 0.14f),
                                 sdf::polygon({{cx - s * 0.2f, cy + s * 0.15f},
                                               {cx - s * 0.02f, cy + s * 0.15f},
                                               {cx - s * 0.24f, cy + s * 0.36f}}));
        c.fill(bubble, kPurple);
        for (int i = -1; i <= 1; ++i)
          c.fill(sdf::circle(cx + i * s * 0.17f, cy - s * 0.05f, s * 0.05f), kWhite);
        break;
      }
      case Glyph::Info:
        c.fill(sdf::ring(cx, cy, s * 0.32f, s * 0.07f), kTeal);
        c.text("i", Font::Bold, static_cast<int>(s * 0.5f), kTeal, cx, cy + s * 0.02f);
        break;
      case Glyph::Megaphone: {
        c.fill(sdf::polygon({{cx - s * 0.3f, cy - s * 0.1f},
                             {cx + s * 0.2f, cy - s * 0.32f},
                             {cx + s * 0.2f, cy + s * 0.32f},
                             {cx - s * 0.3f, cy + s * 0.1f}}),
               kTeal);
        c.fill(sdf::box(cx - s * 0.3f, cy, s * 0.12f, s * 0.26f, s * 0.03f), kTeal);
        c.fill(sdf::segment(cx - s * 0.2f, cy + s * 0.1f, cx - s * 0.12f, cy + s * 0.32f, s * 0.09f), kTeal);
        break;
      }
      case Glyph::Alert: {
        auto tri = sdf::polygon(
            {{cx, cy - s * 0.4f}, {cx + s * 0.44f, cy + s * 0.36f}, {cx - s * 0.44f, cy + s * 0.36f}});
        c.fill(tri, kYellow);
        c.fill(sdf::segment(cx, cy - s * 0.14f, cx, cy + s * 0.12f, s * 0.08f), kPurple);
        c.fill(sdf::circle(cx, cy + s * 0.25f, s * 0.05f), kPurple);
        break;
      }
      case Glyph::StoreUpdate:
        c.fill(sdf::circle(cx, cy + 3, s * 0.46f), kShadow);
        // The screen writes "Actualizar" in white across the middle: keep the middle clear and
        // dark enough for it, with a small download mark above and a bar below.
        c.fill(sdf::circle(cx, cy, s * 0.46f), kPurple);
        // The smaller yellow disc leaves a purple rim 0.06 s wide.
        c.fill(sdf::circle(cx, cy, s * 0.40f), kYellow);
        // The band for the screen's text covers 0.1 s above and below the centre. The arrow's tip
        // is at 0.15 s above and the lower bar at 0.22 s below: with s = 100 the band is y 40 to
        // 60, the tip 35 and the bar 72.
        c.fill(sdf::box(cx, cy, s * 0.72f, s * 0.2f, s * 0.06f), kPurple);
        c.fill(sdf::segment(cx, cy - s * 0.33f, cx, cy - s * 0.17f, s * 0.05f), kPurple);
        c.fill(sdf::segment(cx, cy - s * 0.15f, cx - s * 0.08f, cy - s * 0.23f, s * 0.05f), kPurple);
        c.fill(sdf::segment(cx, cy - s * 0.15f, cx + s * 0.08f, cy - s * 0.23f, s * 0.05f), kPurple);
        c.fill(sdf::segment(cx - s * 0.14f, cy + s * 0.22f, cx + s * 0.14f, cy + s * 0.22f, s * 0.04f),
               kPurple);
        break;
      case Glyph::Card:
        c.fill(sdf::box(cx, cy, s * 0.8f, s * 0.54f, s * 0.08f), kWhite);
        // The stripe has square ends and the card's full width. It fits because it starts 0.11 s
        // below the card's top, past the 0.08 s corner rounding; higher up, its ends would stick
        // out.
        c.fill(sdf::box(cx, cy - s * 0.11f, s * 0.8f, s * 0.1f, 0), kPurple);
        c.fill(sdf::box(cx - s * 0.2f, cy + s * 0.12f, s * 0.24f, s * 0.07f, s * 0.02f), kYellow);
        break;
      case Glyph::Barcode: {
        c.fill(sdf::box(cx, cy, s * 0.84f, s * 0.6f, s * 0.06f), kWhite);
        const float widths[] = {2, 1, 3, 1, 1, 2, 1, 3, 2, 1, 1, 2};
        float x = cx - s * 0.32f;
        const float unit = s * 0.64f / 26.0f;
        for (int i = 0; i < 12; ++i) {
          const float bw = widths[i] * unit;
          // Even entries are painted as bars and odd ones only move x on, with one extra unit
          // added after every entry. The first bar covers units 0 to 2 and the next starts at 5, a
          // gap of 1 + 1 + 1.
          if (i % 2 == 0) c.fill(sdf::box(x + bw / 2, cy, bw, s * 0.42f, 0), kInk);
          x += bw + unit;
        }
        break;
      }
      case Glyph::Pdf: {
        // Five points instead of four: the top right corner is cut off at 45 degrees, 0.16 s along
        // each side.
        auto page = sdf::polygon({{cx - s * 0.28f, cy - s * 0.38f},
                                  {cx + s * 0.12f, cy - s * 0.38f},
                                  {cx + s * 0.28f, cy - s * 0.22f},
                                  {cx + s * 0.28f, cy + s * 0.38f},
                                  {cx - s * 0.28f, cy + s * 0.38f}});
        c.fill(page, kWhite);
        c.fill(sdf::box(cx, cy + s * 0.1f, s * 0.5f, s * 0.24f, s * 0.04f), Color::rgb(214, 48, 49));
        c.text("PDF", Font::Bold, static_cast<int>(s * 0.18f), kWhite, cx, cy + s * 0.1f);
        break;
      }
      case Glyph::Money:
        c.fill(sdf::box(cx, cy, s * 0.86f, s * 0.5f, s * 0.06f), kWhite);
        c.fill(sdf::outline(sdf::box(cx, cy, s * 0.74f, s * 0.38f, s * 0.04f), s * 0.02f), kTeal);
        c.fill(sdf::circle(cx, cy, s * 0.14f), kYellow);
        c.text("$", Font::Bold, static_cast<int>(s * 0.2f), kPurple, cx, cy);
        break;
      case Glyph::Envelope:
        c.fill(sdf::box(cx, cy, s * 0.8f, s * 0.54f, s * 0.05f), kWhite);
        c.fill(sdf::segment(cx - s * 0.36f, cy - s * 0.22f, cx, cy + s * 0.04f, s * 0.05f), kTeal);
        c.fill(sdf::segment(cx + s * 0.36f, cy - s * 0.22f, cx, cy + s * 0.04f, s * 0.05f), kTeal);
        break;
      case Glyph::User:
        // Clearing makes this glyph a filled square, so it replaces anything already on the
        // canvas.
        c.clear(Color::rgb(224, 224, 224));
        c.fill(sdf::circle(cx, cy - s * 0.12f, s * 0.2f), Color::rgb(150, 150, 150));
        // The shoulders reach 0.65 s below the centre. On a square canvas the bottom edge is at
        // 0.5 s, so the lower rounding is cut off and only the curved top is seen.
        c.fill(sdf::box(cx, cy + s * 0.4f, s * 0.72f, s * 0.5f, s * 0.25f), Color::rgb(150, 150, 150));
        break;
      case Glyph::ContactColumn: {
        // Five lines 23 apart: address, phone, two mobile lines, e-mail.
        const float step = h / 5.0f, r = std::min(w, step) * 0.42f;
        // Gives the vertical middle of row i. With h = 115 the step is 23, so row 0 is at 11.5 and
        // row 2 at 57.5. Marks are drawn in rows 0, 1, 2 and 4.
        auto at = [&](int i) { return step * i + step / 2; };
        c.fill(
            sdf::subtract(
                sdf::unite(sdf::circle(cx, at(0) - r * 0.25f, r * 0.6f),
                           sdf::polygon({{cx - r * 0.5f, at(0)}, {cx + r * 0.5f, at(0)}, {cx, at(0) + r}})),
                sdf::circle(cx, at(0) - r * 0.25f, r * 0.22f)),
            kWhite);
        c.fill(sdf::segment(cx - r * 0.5f, at(1) - r * 0.5f, cx + r * 0.5f, at(1) + r * 0.5f, r * 0.5f),
               kWhite);
        c.fill(sdf::outline(sdf::box(cx, at(2), r * 0.9f, r * 1.6f, r * 0.2f), r * 0.2f), kWhite);
        c.fill(sdf::box(cx, at(4), r * 1.7f, r * 1.2f, r * 0.15f), kWhite);
        c.fill(sdf::segment(cx - r * 0.8f, at(4) - r * 0.5f, cx, at(4) + r * 0.1f, r * 0.18f), kTeal);
        c.fill(sdf::segment(cx + r * 0.8f, at(4) - r * 0.5f, cx, at(4) + r * 0.1f, r * 0.18f), kTeal);
        break;
      }
      case Glyph::ScrollThumb:
        // A radius of half the box's width rounds the ends completely, giving a pill on a canvas
        // taller than it is wide.
        c.fill(sdf::box(cx, cy, w - 4, h - 2, (w - 4) / 2), kWhite.alpha(0.9f));
        break;
      case Glyph::ScrollCapTop:
      case Glyph::ScrollCapBottom: {
        // The disc's centre lies on the canvas border, so only half of it shows: the top cap has
        // it on the lower border and shows the upper half, the bottom cap the reverse.
        const float yy = g == Glyph::ScrollCapTop ? h : 0;
        c.fill(sdf::circle(cx, yy, w / 2 - 1), kWhite.alpha(0.55f));
        break;
      }
      case Glyph::Box:
        c.fill(sdf::box(cx, cy, w - 2, h - 2, h * 0.3f), kTeal);
        break;
    }
  };
}

Painter dock(Glyph g, const std::string& label, Color disc) {
  return [=](Canvas& c) {
    const float w = c.width(), h = c.height();
    // Reserves 22 px at the bottom for the label, then 2 px around the disc. An 80 x 100 canvas
    // gives r = 37: the disc covers y 1 to 75 and the label pill starts at 80.5. The radius is
    // positive only if both w and h - 22 exceed 4.
    const float r = std::min(w, h - 22) / 2 - 2;
    c.fill(sdf::circle(w / 2, r + 3, r), kShadow);
    c.fill(sdf::circle(w / 2, r + 1, r), disc);
    // The side of 1.6 r makes the glyph canvas's corners reach about 1.13 r from the centre, past
    // the disc. Glyphs that keep to the middle fit, but one that fills its whole canvas, as User
    // does, would show corners outside it.
    Canvas glyph(static_cast<int>(r * 1.6f), static_cast<int>(r * 1.6f));
    icon(g)(glyph);
    // Copy the glyph into the disc (a small canvas keeps the icon code size-free).
    const int ox = static_cast<int>(w / 2 - glyph.width() / 2.0f),
              oy = static_cast<int>(r + 1 - glyph.height() / 2.0f);
    c.paste(glyph, ox, oy);
    // The label rides on a purple pill so it reads on the teal and on the light screens alike.
    c.fill(sdf::box(w / 2, h - 10, w - 2, 19, 9), kPurple.alpha(0.92f));
    // The size is fixed at 14 because the pill is always 19 px high; a label wider than w - 8 is
    // shrunk by Canvas::text.
    c.text(label, Font::Bold, 14, kWhite, w / 2, h - 10, w - 8);
  };
}

Painter figureBox(Color fill) {
  return [=](Canvas& c) {
    const float w = c.width(), h = c.height();
    c.fill(sdf::box(w / 2, h / 2, w - 4, h - 4, h * 0.3f), fill);
    // The outline reuses the filled box, so its 1.5 px band covers the fill's edge. The 2 px inset
    // leaves room for the outer half of the band.
    c.fill(sdf::outline(sdf::box(w / 2, h / 2, w - 4, h - 4, h * 0.3f), 1.5f), kGrey.alpha(0.8f));
  };
}

}  // namespace drawassets
