#pragma once

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/render.hpp"
#include "engine/render/backdrop.hpp"
#include "engine/render/damage.hpp"
#include "engine/render/frame_pixels.hpp"
#include "engine/render/look.hpp"
#include "engine/render/painter.hpp"

namespace engine {

// The renderer's state: the SDL target, the painter of the frame, and what the simulator's window
// needs between events.
struct Renderer::Impl {
  Engine& eng;
  Mode mode;
  float windowScale;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;     // headless target
  render::FramePixels surfacePixels;  // its pixels, ours
  std::unique_ptr<render::Painter> painter;
  int w = 0, h = 0;
  bool videoStarted = false;
  bool haveFrame = false;
  bool forceRedraw = true;
  bool mouseDown = false;
  // Where the alert's buttons were drawn (device pixels), for clicks in the window.
  std::vector<SDL_Rect> alertButtons;
  int pressedAlertButton = -1;
  std::vector<std::string> wrapped;

  Impl(Engine& e, Mode m, float s) : eng(e), mode(m), windowScale(s) {}
  ~Impl();

  render::Xf rootTransform() const {
    const DisplayMetrics& dm = eng.metrics();
    Point o = dm.contentToDevice(0, 0);
    float s = dm.scale();
    return render::Xf{s, 0, 0, s, o.x, o.y};
  }
  render::LookContext lookContext();
  render::OverlayLook overlayLook();

  // What each object of the scene paints, its look hashed, for the damage of the next frame.
  // Returns the scene's signature: every object's look, shown or not.
  std::uint64_t record();
  void recordTree(const DisplayObject& o, const render::Xf& parent, float parentAlpha, const SDL_Rect* views,
                  bool live, const render::LookContext& ctx);
  render::Hasher scene;
  std::uint64_t lastScene = 0;
  // The overlays' parts hashed apart: each changes a part of the target of its own.
  struct OverlayParts {
    std::uint64_t statusBar = 0, busy = 0, alerts = 0;
  };
  OverlayParts overlayParts();
  render::Damage damage;
  OverlayParts lastOverlay;
  // What lies below a dim fading over the screen (headless targets only).
  render::Backdrop backdrop;
  // What the last frame drew over the scene: native controls or an alert (anywhere on it), and the
  // status bar and the busy indicator (within these rectangles; empty when not drawn).
  struct DrawnOver {
    bool natives = true, alerts = false;
    SDL_Rect statusBar{}, busy{};
  };
  DrawnOver drawnOver;
  // Where the status bar and the busy indicator draw.
  SDL_Rect statusBarRect() const {
    const float sb = eng.metrics().profile().statusBarPixels;
    return SDL_Rect{0, 0, w, static_cast<int>(std::ceil(sb)) + 1};
  }
  SDL_Rect busyRect() const {
    const int half = static_cast<int>(std::ceil(70 * eng.metrics().scale())) + 2;
    return SDL_Rect{w / 2 - half, h / 2 - half, 2 * half, 2 * half};
  }
  // Its pixels are freed once no dim was drawn for this long.
  static constexpr Millis kBackdropKept = 2000;
  Millis dimSeenAt = 0;
  // How this frame uses the backdrop: drawing starts from it at `first` (`restore`: its pixels put
  // back first; else the target holds them already), or it is taken before `takeAt` is drawn.
  // `dim`: `first` is a dim blended as the backdrop is put back, not drawn again.
  // `repaint`: where the last frame drew overlays over the objects now below `first`, painted
  // again without them before the target is taken (`takeNow`).
  struct BackdropPlan {
    bool use = false, restore = false, takeNow = false, releaseAfter = false, dim = false;
    SDL_Color dimColour{};
    const DisplayObject* first = nullptr;
    const DisplayObject* takeAt = nullptr;
    SDL_Rect repaint[2]{};
  };
  // Decided from the frame recorded and the last one painted, before Damage::finish.
  BackdropPlan planBackdrop();
  // `part`: the part of the target to paint again, null for all of it.
  void drawFrame(const SDL_Rect* part, const BackdropPlan& plan);
  void drawFrame(const SDL_Rect* part = nullptr);
  // Paints `rc` of the target again with the scene's objects below `stop`.
  void repaintBelow(const SDL_Rect& rc, const DisplayObject* stop);
  // Hidden when the app hid it through either the device or the display metrics.
  bool statusBarShown() const {
    return eng.metrics().profile().statusBarPixels > 0 && !eng.device().statusBarHidden() &&
           !eng.metrics().statusBarHidden;
  }
  void draw(render::Painter& p, const DisplayObject* only);
  // Native controls (text fields, web views), above every display object.
  void drawNatives(render::Painter& p);
  // The status bar, the busy indicator and the alert on top.
  void drawOverlays(render::Painter& p, const render::OverlayLook& look);
  // Scaled copies of images just made (a screen built), ready before the frame that draws them.
  void prescale(const std::vector<std::weak_ptr<Image>>& made);
  // The simulator's window: mouse and keys become touches, keys and text.
  bool handleEvent(const SDL_Event& ev);
  Point toContent(int wx, int wy) const {
    // The renderer's logical size is the device's: SDL hands mouse positions over in device pixels.
    float px = static_cast<float>(wx), py = static_cast<float>(wy);
    return eng.metrics().deviceToContent(px, py);
  }
};

}  // namespace engine
