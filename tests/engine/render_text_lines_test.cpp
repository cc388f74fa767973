// Text lines drawn onto a surface are blended from the line as the font library drew it, without a
// texture: they must give the pixels the software renderer gives for the line's texture copied,
// plain and faded, at whole and at fractional places, across the target's edge and within a clip.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/painter.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

struct LineCase {
  const char* name;
  float alpha;
  float x, y;     // device pixels of the text's top left
  SDL_Rect clip;  // w 0: none
};

class TextLinesOnASurface : public enginetest::EngineFixture, public ::testing::WithParamInterface<LineCase> {
 protected:
  // Random pixels, opaque and clear ones among them, for the lines to be blended over.
  static SDL_Surface* noise(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::uint32_t seed = 4242;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        seed = seed * 1664525u + 1013904223u;
        std::uint32_t v = seed;
        if (x % 5 == 0) v |= 0xff000000u;
        if (x % 5 == 1) v &= 0x00ffffffu;
        static_cast<std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = v;
      }
    }
    return s;
  }
};

TEST_P(TextLinesOnASurface, GiveThePixelsOfTheLineTextureCopied) {
  const auto& c = GetParam();
  engine::TextOptions o;
  o.text =
      "Ahorro y cr\xc3\xa9"
      "dito 1002\nAPORTES SOCIALES";
  o.fontSize = 24;
  o.color = engine::Color::rgb(96, 96, 96);
  auto text = engine::newText(&root(), o);
  ASSERT_TRUE(text);
  text->anchorX = 0;
  text->anchorY = 0;

  const int w = 260, h = 90;
  SDL_Surface* ours = noise(w, h);
  SDL_Surface* sdl = SDL_DuplicateSurface(ours);
  SDL_Renderer* ro = SDL_CreateSoftwareRenderer(ours);
  SDL_Renderer* rs = SDL_CreateSoftwareRenderer(sdl);
  ASSERT_TRUE(ours && sdl && ro && rs);
  {
    // With its target a painter blends the lines itself; without, it copies their textures.
    engine::render::Painter blended(e().assets(), ro, ours);
    engine::render::Painter copied(e().assets(), rs, nullptr);
    const engine::render::Xf at{1, 0, 0, 1, c.x, c.y};
    for (auto* p : {&blended, &copied}) {
      p->setContext(engine::render::LookContext{&e().assets(), nullptr, 0});
      p->beginFrame();
      if (c.clip.w > 0) p->setFrameClip(&c.clip);
      p->drawTree(*text, at, c.alpha);
      p->endScene();
      p->setFrameClip(nullptr);
    }
    SDL_RenderFlush(ro);
    SDL_RenderFlush(rs);
  }
  std::string difference;
  for (int y = 0; y < h && difference.empty(); ++y) {
    for (int x = 0; x < w; ++x) {
      const auto a = static_cast<const std::uint32_t*>(ours->pixels)[y * ours->pitch / 4 + x];
      const auto b = static_cast<const std::uint32_t*>(sdl->pixels)[y * sdl->pitch / 4 + x];
      if (a != b) {
        difference = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        break;
      }
    }
  }
  EXPECT_EQ(difference, "");
  // Something was drawn at all.
  SDL_Surface* before = noise(w, h);
  bool drawn = false;
  for (int y = 0; y < h && !drawn; ++y)
    drawn = SDL_memcmp(static_cast<const char*>(ours->pixels) + y * ours->pitch,
                       static_cast<const char*>(before->pixels) + y * before->pitch, w * 4) != 0;
  EXPECT_TRUE(drawn);
  SDL_FreeSurface(before);
  SDL_DestroyRenderer(ro);
  SDL_DestroyRenderer(rs);
  SDL_FreeSurface(ours);
  SDL_FreeSurface(sdl);
}

INSTANTIATE_TEST_SUITE_P(Lines, TextLinesOnASurface,
                         ::testing::Values(LineCase{"Plain", 1.0f, 8, 6, {}},
                                           LineCase{"Faded", 0.17f, 8, 6, {}},
                                           LineCase{"AlmostWhole", 0.99f, 8, 6, {}},
                                           LineCase{"PlainAtAFractionalPlace", 1.0f, 10.4f, 7.6f, {}},
                                           LineCase{"FadedAtAFractionalPlace", 0.5f, 10.6f, 7.4f, {}},
                                           LineCase{"FadedAcrossTheEdges", 0.6f, -30.5f, 60.5f, {}},
                                           LineCase{"FadedWithinAClip", 0.4f, 8, 6, {40, 10, 90, 40}},
                                           LineCase{"PlainWithinAClip", 1.0f, 8, 6, {40, 10, 90, 40}}),
                         [](const ::testing::TestParamInfo<LineCase>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
