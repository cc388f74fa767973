#pragma once

#include <memory>
#include <string>

#include "engine/engine.hpp"

namespace engine {

// Draws the stage with SDL2: into a window (the desktop simulator) or into an off-screen surface
// (headless), at the device profile's pixel size. Rendered texts are cached; an unchanged frame
// allocates nothing.
class Renderer {
 public:
  enum class Mode { Window, Headless };
  Renderer(Engine& engine, Mode mode, float windowScale = 0.5f);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Paints what changed since the last frame (off-screen, only the part of the target it touched).
  // False when nothing had changed and nothing was drawn.
  bool renderFrame();
  // The next frame is painted whole, changed or not.
  void invalidate();
  bool savePng(const std::string& path);
  // Window mode: translate SDL events into touches, keys and text. False once the window closed.
  bool pumpEvents();
  int pixelWidth() const;
  int pixelHeight() const;
  // RGBA of one device pixel of the last frame (tests).
  Color pixel(int x, int y) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
