#pragma once

#include <SDL.h>

#include <vector>

#include "engine/render/clip_blend.hpp"
#include "engine/render/gfx.hpp"
#include "engine/render/look.hpp"
#include "engine/render/texture_cache.hpp"

namespace engine::render {

// Opaque objects hide what was drawn before them. Before a frame, the scene is searched from the
// top for objects that paint a whole device rectangle opaquely, down to the first that covers the
// whole target (what lies below it cannot show: drawing starts with it). Until each is reached,
// what is drawn is clipped to the part of the target that the later ones leave open, when that
// part is a rectangle (a menu sliding over the screen).
class Occlusion {
 public:
  Occlusion(TextureCache& cache, ClipBlend& clip, int targetW, int targetH)
      : cache_(cache), clip_(clip), targetW_(targetW), targetH_(targetH) {
    occluders_.reserve(kMaxOccluders);
  }

  // Returns whether the target is covered whole.
  bool find(const DisplayObject& root, const Xf& m, const LookContext& ctx);
  bool active() const { return !occluders_.empty(); }
  // Called for each drawable object as the scene is drawn, in order: whether it is hidden (under
  // the cover, or under the occluders ahead of it).
  bool hides(const DisplayObject& o);
  // After the scene: nothing is ahead any more.
  void end();

  // The device rectangle a look paints opaquely in full, if it is one.
  bool opaqueRect(const RectLook& rc, const NodeLook& n, const Xf& m, float alpha, SDL_Rect* out);
  bool opaqueRect(const ImageLook& img, const NodeLook& n, const Xf& m, float alpha, SDL_Rect* out);
  template <class Other>
  bool opaqueRect(const Other&, const NodeLook&, const Xf&, float, SDL_Rect*) {
    return false;
  }

 private:
  // `viewClip`: the scroll views' clip around `o` (as drawing computes it), or null outside them.
  void find(const DisplayObject& o, const Xf& parent, float parentAlpha, const SDL_Rect* viewClip,
            const LookContext& ctx);
  // The part of the target that the occluders still ahead leave open, as a clip.
  void updateVisible();

  struct Occluder {
    const DisplayObject* obj;
    SDL_Rect rc;
  };
  static constexpr std::size_t kMaxOccluders = 8;
  TextureCache& cache_;
  ClipBlend& clip_;
  int targetW_, targetH_;
  std::vector<Occluder> occluders_;  // the next one to be drawn last
  const DisplayObject* cover_ = nullptr;
  bool hiddenAll_ = false;
};

}  // namespace engine::render
