#pragma once

// A small software painter for the app's artwork: shapes are filled from signed
// distance functions, which gives clean anti-aliased edges at any size without
// a display or a GPU.

#include <functional>
#include <string>
#include <vector>

namespace drawassets {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;  // 0..1, not premultiplied
  static Color rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
  Color alpha(float a2) const { return {r, g, b, a * a2}; }
};

// The app's palette.
inline const Color kTeal = Color::rgb(1, 176, 184);
inline const Color kTealDark = Color::rgb(0, 128, 135);
inline const Color kTealLight = Color::rgb(178, 232, 235);
inline const Color kPurple = Color::rgb(128, 57, 140);
inline const Color kPurpleDark = Color::rgb(92, 36, 102);
inline const Color kYellow = Color::rgb(255, 204, 27);
inline const Color kWhite = Color::rgb(255, 255, 255);
inline const Color kGrey = Color::rgb(179, 179, 179);
inline const Color kGreyDark = Color::rgb(96, 96, 96);
inline const Color kInk = Color::rgb(40, 40, 40);

enum class Font { Regular, Bold, Light, Medium };

// Signed distance, in pixels, from a point to a shape's edge: negative inside.
using Sdf = std::function<float(float x, float y)>;

namespace sdf {
Sdf box(float cx, float cy, float w, float h, float radius);
Sdf circle(float cx, float cy, float r);
Sdf ring(float cx, float cy, float r, float thickness);
Sdf segment(float ax, float ay, float bx, float by, float thickness);
Sdf polygon(std::vector<std::pair<float, float>> points);
Sdf outline(const Sdf& shape, float thickness);  // a band of the given width centred on the edge
Sdf unite(const Sdf& a, const Sdf& b);
Sdf subtract(const Sdf& a, const Sdf& b);
}  // namespace sdf

class Canvas {
 public:
  Canvas(int w, int h);

  int width() const { return w_; }
  int height() const { return h_; }

  void clear(Color c);
  void fill(const Sdf& shape, Color c);
  // Vertical gradient from top to bottom colour, clipped to the shape.
  void fillGradient(const Sdf& shape, Color top, Color bottom);
  // Draws UTF-8 text centred at (cx, cy); shrinks the size until it fits maxWidth.
  void text(const std::string& s, Font font, int size, Color c, float cx, float cy, float maxWidth = 0);
  // Draws another canvas over this one with its top-left corner at (x, y).
  void paste(const Canvas& other, int x, int y);
  void underline(float x0, float x1, float y, float thickness, Color c);

  // Writes PNG (keeps transparency) or, for names ending in .jpg/.JPG, JPEG.
  bool save(const std::string& path) const;

 private:
  void blend(int x, int y, Color c, float coverage);

  int w_, h_;
  std::vector<float> px_;  // premultiplied RGBA
};

// Where the fonts are found; falls back to DejaVu when the Ubuntu fonts are missing.
void setFontDir(const std::string& dir);
void closeFonts();

}  // namespace drawassets
