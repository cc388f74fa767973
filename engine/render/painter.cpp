#include "engine/render/painter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/turned.hpp"

namespace engine::render {

namespace {
// As TextureCache makes resampled copies only up to this size.
constexpr std::int64_t kMaxCopiedPixels = std::int64_t{4096} * 4096;

SDL_Point targetSize(SDL_Renderer* r) {
  SDL_Point s{0, 0};
  SDL_RenderGetLogicalSize(r, &s.x, &s.y);
  if (s.x <= 0 || s.y <= 0) SDL_GetRendererOutputSize(r, &s.x, &s.y);
  return s;
}
}  // namespace

Painter::Painter(Assets& assets, SDL_Renderer* r, SDL_Surface* target)
    : r_(r),
      target_(target),
      targetW_(targetSize(r).x),
      targetH_(targetSize(r).y),
      cache_(assets, r, target),
      clip_(r),
      shapes_(r, clip_),
      occ_(cache_, clip_, targetW_, targetH_) {
  shapes_.setTarget(target);
}

void Painter::drawTree(const DisplayObject& o, const Xf& parent, float parentAlpha) {
  if (stopped_ || o.removed() || !o.isVisible) return;
  if (&o == stopAt_) {
    stopped_ = true;
    return;
  }
  const NodeLook n = nodeLook(o);
  float alpha = parentAlpha * n.alpha;
  if (alpha <= 0.0f) return;
  Xf m = parent * affineOf(n);
  ObjectKind k = o.kind();
  const bool native = k == ObjectKind::TextField || k == ObjectKind::WebView;
  if (!isGroupKind(k)) {
    const bool hidden = occ_.active() && !native && occ_.hides(o);
    if (skipping_) {
      if (&o == first_) {
        skipping_ = false;
        if (skipFirst_) return;
      } else if (!native) {
        return;
      }
    }
    if (&o == takeAt_) {
      takeAt_ = nullptr;
      if (!hidden && clip_.unclipped() && target_) {
        SDL_RenderFlush(r_);
        backdrop_->take(target_);
      }
    }
    if (hidden) return;
  }
  if (isGroupKind(k)) {
    const auto& g = static_cast<const Group&>(o);
    ClipBlend::SavedView saved;
    bool clipped = false, shown = true;
    visitLook(o, ctx_,
              Overload{[](const auto&) {},
                       [&](const ViewLook& v) {
                         shown = clip_.pushView(viewRect(v, n, m), &saved);
                         clipped = shown;
                       }});
    if (!shown) return;
    for (const auto& child : g.children()) {
      if (child) drawTree(*child, m, alpha);
    }
    if (clipped) clip_.popView(saved);
    return;
  }
  visitLook(o, ctx_,
            Overload{[&](const FieldLook&) {
                       natives.push_back({&o, m, alpha});
                     },
                     [&](const WebLook&) {
                       natives.push_back({&o, m, alpha});
                     },
                     [](const ViewLook&) {},
                     [&](const auto& look) {
                       // What lies outside the clip (off the target, out of its scroll view, away
                       // from what this frame paints again) costs nothing.
                       SDL_Rect rc = paintedRect(look, n, m);
                       if (onTarget(rc) && clip_.shows(rc)) draw(look, n, m, alpha);
                     }});
}

Painter::ImageDraw Painter::imageDraw(const ImageLook& img, const NodeLook& n, const Xf& m) {
  if (!m.axisAligned()) return ImageDraw::Resampled;
  if (!img.valid || img.path.empty() || !img.source) return ImageDraw::Exact;  // draws nothing
  // The cache's entry has the decoded surface's size.
  SDL_Rect src = frameRect(img.source->w, img.source->h, img.frames, img.frame);
  float w = img.width, h = img.height;
  if (w <= 0 || h <= 0) return ImageDraw::Exact;
  float l = -n.anchorX * w, t = -n.anchorY * h;
  Point o = m.apply(l, t);
  float sx = m.scaleX();
  SDL_Rect idst = wholeRect(SDL_FRect{o.x, o.y, w * sx, h * (m.det() / sx)});
  if (std::abs(idst.w - src.w) <= 1 && std::abs(idst.h - src.h) <= 1) return ImageDraw::Exact;
  ImageEntry* e = cache_.imageEntry(img.path, img.source);
  if (!e) return ImageDraw::Exact;
  for (const auto& v : e->scaled) {
    if (v.w == idst.w && v.h == idst.h && sameRect(v.src, src)) return ImageDraw::Exact;
  }
  // See TextureCache::scaledImage: the first size asked for gets its copy at once, and so does a
  // size asked for on the last frame drawn.
  if (e->scaled.empty() && static_cast<std::int64_t>(idst.w) * idst.h <= kMaxCopiedPixels)
    return ImageDraw::Exact;
  if (e->pendingW == idst.w && e->pendingH == idst.h && sameRect(e->pendingSrc, src) &&
      e->pendingFrame == cache_.frame()) {
    return ImageDraw::CopyNext;
  }
  return ImageDraw::Resampled;
}

void Painter::draw(const RectLook& rc, const NodeLook& n, const Xf& m, float alpha) {
  float w = rc.width, h = rc.height;
  float l = -n.anchorX * w, t = -n.anchorY * h;
  shapes_.drawRoundRect(m, l, t, l + w, t + h, rc.cornerRadius, rc.paint, alpha);
}

void Painter::draw(const CircleLook& c, const NodeLook& n, const Xf& m, float alpha) {
  float w = c.width, h = c.height;
  shapes_.drawEllipse(m, (0.5f - n.anchorX) * w, (0.5f - n.anchorY) * h, w / 2, (h > 0 ? h : w) / 2, c.paint,
                      alpha);
}

void Painter::draw(const LineLook& ln, const NodeLook&, const Xf& m, float alpha) {
  shapes_.drawPolyline(m, ln.points, false, ln.strokeWidth, ln.color, alpha);
}

void Painter::draw(const PolygonLook& pg, const NodeLook& n, const Xf& m, float alpha) {
  shapes_.drawPolygon(pg, n.anchorX, n.anchorY, m, alpha);
}

void Painter::blitScaled(ScaledImage& v, const SDL_Rect& dst) {
  SDL_Rect at = dst;
  if (!fillShown(r_, target_, v, at)) return;
  SDL_SetSurfaceBlendMode(v.surf, v.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  blit(v.surf, nullptr, at);
}

const PictureRuns* Painter::runsOf(SDL_Surface* s) {
  // Small pictures cost little either way.
  constexpr std::int64_t kLargest = std::int64_t{256} * 256;
  SDL_BlendMode mode;
  SDL_GetSurfaceBlendMode(s, &mode);
  if (mode != SDL_BLENDMODE_BLEND || static_cast<std::int64_t>(s->w) * s->h < kLargest) return nullptr;
  auto it = runs_.find(s);
  // The mark is a number kept in the pointer-sized user data, never followed.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (it != runs_.end() && s->userdata == reinterpret_cast<void*>(it->second.mark)) {
    it->second.used = frame();
    return it->second.worth ? &it->second.runs : nullptr;
  }
  RunsEntry& e = runs_[s];
  e.mark = nextMark_++;
  e.used = frame();
  e.worth = PictureRuns::make(s, &e.runs);
  // Made once for the picture: no room is kept for another.
  std::vector<std::vector<PictureRuns::Run>>().swap(e.runs.bands);
  s->userdata = reinterpret_cast<void*>(e.mark);  // NOLINT(performance-no-int-to-ptr)
  return e.worth ? &e.runs : nullptr;
}

void Painter::sweep() {
  cache_.sweep();
  pages_.sweep(frame());
  // Runs of pictures not drawn for a while go (their surfaces may be gone).
  constexpr std::uint64_t kUnused = 120;
  std::erase_if(runs_, [&](const auto& kv) { return kv.second.used + kUnused < frame(); });
}

void Painter::blit(SDL_Surface* s, const SDL_Rect* src, const SDL_Rect& dst) {
  const SDL_Rect from = src ? *src : SDL_Rect{0, 0, s->w, s->h};
  if (from.w == dst.w && from.h == dst.h) {
    // Blended by its own alpha at its own size: the widened loop, within the renderer's clip.
    SDL_Rect clip;
    if (!flushedClip(r_, target_, &clip)) return;
    if (blendPixels(s, from, target_, SDL_Point{dst.x, dst.y}, clip, runsOf(s))) return;
  }
  blitOnto(r_, target_, s, src, dst);
}

void Painter::copyTransformed(SDL_Texture* tex, const SDL_Rect* src, const Xf& m, float l, float t, float w,
                              float h) {
  float sx = m.scaleX();
  if (sx <= 0) return;
  float sy = m.det() / sx;
  int flip = SDL_FLIP_NONE;
  Point origin = m.apply(l, t);
  if (sy < 0) {
    // A mirrored transform: draw from the other edge, flipped.
    origin = m.apply(l, t + h);
    sy = -sy;
    flip = SDL_FLIP_VERTICAL;
  }
  SDL_FRect dst{origin.x, origin.y, w * sx, h * sy};
  double angle = m.angleDeg();
  if (std::fabs(angle) < 1e-3 && flip == SDL_FLIP_NONE) {
    // Whole pixels, and the texture's own size when it is within a pixel of it: the software
    // renderer then copies instead of resampling.
    int sw = src ? src->w : 0, sh = src ? src->h : 0;
    if (!src) SDL_QueryTexture(tex, nullptr, nullptr, &sw, &sh);
    SDL_Rect idst = wholeRect(dst);
    if (std::abs(idst.w - sw) <= 1 && std::abs(idst.h - sh) <= 1) {
      idst.w = sw;
      idst.h = sh;
    }
    if (!onTarget(idst)) return;
    SDL_RenderCopy(r_, tex, src, &idst);
  } else {
    SDL_FPoint centre{0, 0};
    SDL_RenderCopyExF(r_, tex, src, &dst, angle, &centre, static_cast<SDL_RendererFlip>(flip));
  }
}

bool Painter::drawTurned(const ImageEntry& e, const SDL_Rect& src, const Xf& m, float l, float t, float w,
                         float h) {
  // The destination copyTransformed gives the renderer, unmirrored.
  const float sx = m.scaleX();
  if (sx <= 0 || m.det() <= 0) return false;
  const Point origin = m.apply(l, t);
  const SDL_FRect dst{origin.x, origin.y, w * sx, h * (m.det() / sx)};
  const double angle = m.angleDeg();
  if (angle != 90.0) return false;
  SDL_Rect clip;
  if (!flushedClip(r_, target_, &clip)) return true;
  return drawTurnedQuarter(target_, clip, e.source, src, dst, angle, e.opaque);
}

void Painter::draw(const ImageLook& img, const NodeLook& n, const Xf& m, float alpha) {
  if (!img.valid || img.path.empty()) return;
  ImageEntry* e = cache_.imageEntry(img.path, img.source);
  if (!e || e->clear) return;
  SDL_Rect src = frameRect(e->w, e->h, img.frames, img.frame);
  float w = img.width, h = img.height;
  if (w <= 0 || h <= 0) return;
  const std::uint8_t a = mulAlpha(img.tint.a, alpha);
  float l = -n.anchorX * w, t = -n.anchorY * h;
  float sx = m.scaleX();
  if (sx > 0 && m.det() > 0 && std::fabs(m.angleDeg()) < 1e-3) {
    Point o = m.apply(l, t);
    SDL_Rect idst = wholeRect(SDL_FRect{o.x, o.y, w * sx, h * (m.det() / sx)});
    if (!onTarget(idst)) return;
    const bool white = img.tint.r == 255 && img.tint.g == 255 && img.tint.b == 255;
    const bool plain = a == 255 && white;
    if (std::abs(idst.w - src.w) > 1 || std::abs(idst.h - src.h) > 1) {
      if (ScaledImage* v = cache_.scaledImage(*e, src, idst.w, idst.h, target_ ? -idst.x : 0,
                                              target_ ? target_->w - idst.x : idst.w)) {
        if (v->runs && white) {
          SDL_Rect clip;
          if (flushedClip(r_, target_, &clip))
            blitRuns(*v->runs, v->w, v->h, target_, SDL_Point{idst.x, idst.y}, clip, v->opaque, a);
          return;
        }
        // Tinted: from pixels of its own.
        if (v->runs) cache_.unpack(*v);
        if (v->surf && plain) {
          blitScaled(*v, idst);
          return;
        }
        // Faded: blended straight from the copy's surface, as its texture would be copied.
        if (v->surf && white) {
          // A copy filled on demand gets the rows shown first; one encoded in runs is read from
          // its unencoded twin.
          if (!SDL_HasSurfaceRLE(v->surf)) {
            SDL_Rect at = idst;
            if (!fillShown(r_, target_, *v, at)) return;
            if (blitFaded(r_, target_, v->surf, nullptr, at, a)) return;
          } else if (SDL_Surface* p = cache_.scaledPlain(*e, *v);
                     p && blitFaded(r_, target_, p, nullptr, idst, a)) {
            return;
          }
        }
        if (!v->tex && v->surf) v->tex = cache_.scaledTexture(*e, *v);
        if (!v->tex) return;
        SDL_SetTextureColorMod(v->tex, img.tint.r, img.tint.g, img.tint.b);
        SDL_SetTextureAlphaMod(v->tex, a);
        SDL_SetTextureBlendMode(v->tex, v->opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(r_, v->tex, nullptr, &idst);
        return;
      }
    }
    if (target_ && plain) {
      // The decoded image itself, blitted as its texture would be copied: no texture copy of it.
      if (std::abs(idst.w - src.w) <= 1 && std::abs(idst.h - src.h) <= 1) idst.w = src.w, idst.h = src.h;
      if (!onTarget(idst)) return;
      SDL_SetSurfaceBlendMode(e->source, e->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      blit(e->source, &src, idst);
      return;
    }
    if (target_ && white && std::abs(idst.w - src.w) <= 1 && std::abs(idst.h - src.h) <= 1) {
      // Faded at its own size: blended straight from the decoded image, as its texture would be.
      idst.w = src.w, idst.h = src.h;
      if (!onTarget(idst)) return;
      if (blitFaded(r_, target_, e->source, &src, idst, a)) return;
    }
  }
  const bool unmodulated = a == 255 && img.tint.r == 255 && img.tint.g == 255 && img.tint.b == 255;
  if (target_ && unmodulated && drawTurned(*e, src, m, l, t, w, h)) return;
  SDL_Texture* tex = cache_.imageTexture(*e);
  if (!tex) return;
  SDL_SetTextureColorMod(tex, img.tint.r, img.tint.g, img.tint.b);
  SDL_SetTextureAlphaMod(tex, a);
  SDL_SetTextureBlendMode(tex, e->opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  copyTransformed(tex, &src, m, l, t, w, h);
}

void Painter::draw(const TextLook& t, const NodeLook& n, const Xf& m, float alpha) {
  const auto& lines = t.layout->lines();
  if (lines.empty()) return;
  const auto& widths = t.layout->lineWidths();
  float sx = m.scaleX(), sy = m.scaleY();
  int px = static_cast<int>(std::lround(t.fontSize * sx));
  if (px <= 0 || sy <= 0) return;
  float w = t.layout->width(), h = t.layout->height();
  float l = -n.anchorX * w, top = -n.anchorY * h;
  float lh = t.layout->lineHeight();
  // Device pixels per texture pixel. The font is opened at a whole pixel size, so this is within
  // a hair of 1 when the text is not scaled: then the texture is copied at its own size rather
  // than resampled (a resampled blit costs several times more).
  float kx = sx * t.fontSize / static_cast<float>(px);
  float ky = sy * t.fontSize / static_cast<float>(px);
  if (std::fabs(kx - 1) < 0.05f && std::fabs(ky - 1) < 0.05f) kx = ky = 1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    float y = top + static_cast<float>(i) * lh;
    if (y + lh > top + h + 0.5f && i > 0) break;  // a fixed height cuts the lines below
    CachedTexture* ct = cache_.lineTexture(t.font, px, t.color, lines[i]);
    if (!ct) continue;
    float lw = i < widths.size() ? widths[i] : static_cast<float>(ct->w) * kx / sx;
    float x = l;
    if (t.align == TextAlign::Center) x = l + (w - lw) / 2;
    if (t.align == TextAlign::Right) x = l + w - lw;
    const std::uint8_t a = mulAlpha(t.color.a, alpha);
    if (kx == 1 && ky == 1 && blendLine(*ct, m, x, y, a)) continue;
    SDL_Texture* tex = cache_.lineTextureOf(*ct);
    if (!tex) continue;
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, a);
    copyTransformed(tex, nullptr, m, x, y, static_cast<float>(ct->w) * kx / sx,
                    static_cast<float>(ct->h) * ky / sy);
  }
}

bool Painter::blendLine(CachedTexture& ct, const Xf& m, float l, float t, std::uint8_t a) {
  if (!target_ || !ct.surf) return false;
  const float sx = m.scaleX();
  if (sx <= 0) return false;
  const float sy = m.det() / sx;
  if (sy < 0 || std::fabs(m.angleDeg()) >= 1e-3) return false;
  // Where copyTransformed puts the line's texture at its own size.
  const Point o = m.apply(l, t);
  const SDL_Rect idst{static_cast<int>(std::lround(o.x)), static_cast<int>(std::lround(o.y)), ct.w, ct.h};
  if (!onTarget(idst)) return true;
  if (a == 255) {
    blit(ct.surf, nullptr, idst);
    return true;
  }
  return blitFaded(r_, target_, ct.surf, nullptr, idst, a);
}

int Painter::drawDeviceText(const std::string& font, int px, Color c, std::string_view line, float x, float y,
                            float alpha) {
  CachedTexture* ct = cache_.lineTexture(font, px, c, line);
  if (!ct) return 0;
  SDL_Texture* tex = cache_.lineTextureOf(*ct);
  if (!tex) return 0;
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, mulAlpha(c.a, alpha));
  SDL_FRect dst{x, y, static_cast<float>(ct->w), static_cast<float>(ct->h)};
  SDL_RenderCopyF(r_, tex, nullptr, &dst);
  return ct->w;
}

}  // namespace engine::render
