#pragma once

// The looks shared by the app's artwork: each returns a painter that fills a
// canvas of whatever size the asset table gives it.

#include <functional>
#include <string>

#include "canvas.hpp"

namespace drawassets {

using Painter = std::function<void(Canvas&)>;

// A rounded, lightly shaded push button with a centred label.
Painter button(const std::string& label, Color fill, Color ink);
// A text link: label with an underline, on a transparent ground.
Painter link(const std::string& label, Color ink, int size);
// A heading picture: bold label with a short yellow rule under it.
Painter title(const std::string& label, Color ink = kWhite);
// A plain caption on a transparent ground (empty-state texts, greetings).
Painter caption(const std::string& label, Color ink, Font font = Font::Bold);
// Main-menu entry (white card, purple label) and its sub-entry (translucent, white label).
Painter menuEntry(const std::string& label);
Painter subEntry(const std::string& label);
// A bar with a label on the left, for toggles and headers of lists.
Painter bar(const std::string& label, Color fill, Color ink);
// Input frames: white field, a field with a drop-down marker, a hollow outline.
Painter field();
Painter picker();
Painter hollowField();
Painter translucentField();
// Picker rows: normal and pressed.
Painter pickerRow(bool pressed);
// The dialog panel.
Painter panel();
// The member card of the home screen.
Painter memberCard();
// Two-frame switch sheets (off, on) laid side by side; each frame is square.
Painter checkSheet(Color box, Color tick);
Painter radioSheet(Color ring, Color dot);
// Single-state check box and radio pictures.
Painter checkBox(bool on);
Painter radioDot(bool on);
// The busy spinner: one frame, turned by the engine.
Painter spinner();
// Backgrounds.
Painter homeBackground();
Painter menuBackground();
Painter contentBackground();
Painter translucentBackground();
Painter clear();
// The cooperative's logo; `small` leaves out the tag line.
Painter logo(bool small);
// Icons, drawn on a transparent ground.
enum class Glyph {
  Menu,
  Back,
  Power,
  TriangleDown,
  TriangleUp,
  BackDisc,
  Door,
  // The door of the kit screens, drawn small in its square: the screens size that picture to 2.6
  // of their text unit and the glyph must still sit clear of the screen edge and header line.
  KitDoor,
  Pin,
  Form,
  Chat,
  Info,
  Megaphone,
  Alert,
  StoreUpdate,
  Card,
  Barcode,
  Pdf,
  Money,
  Envelope,
  User,
  ContactColumn,
  ScrollThumb,
  ScrollCapTop,
  ScrollCapBottom,
  Box
};
Painter icon(Glyph g);
// A bottom-bar button: a white disc holding a glyph, the label under it.
Painter dock(Glyph g, const std::string& label, Color disc = kWhite);
// A box for a figure (white, rounded), e.g. quota figures and member code.
Painter figureBox(Color fill);

}  // namespace drawassets
