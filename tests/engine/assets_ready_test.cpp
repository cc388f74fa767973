// What is made ready at start-up: images kept for the run survive the screens' releases; a font
// prepared ahead measures and draws exactly as one opened on first use, names of one file share it,
// and a missing one still falls back.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.hpp"
#include "tests/engine/test_images.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

class KeptImages : public enginetest::EngineFixture {
 protected:
  std::string file(const char* name) {
    const std::string p = e().device().temporaryDir() + "/" + name;
    enginetest::writeBmp(p, 16, 16);
    return p;
  }
  engine::Assets& assets() { return e().assets(); }
  static std::size_t bytesOf(SDL_Surface* s) { return static_cast<std::size_t>(s->pitch) * s->h; }
};

TEST_F(KeptImages, AKeptImageOutlivesTheScreensThatLetItGo) {
  const std::string kept = file("kept.bmp"), shown = file("shown.bmp");
  SDL_Surface* k = assets().keepImage(kept);
  ASSERT_NE(k, nullptr);
  ASSERT_NE(assets().image(shown), nullptr);
  assets().releaseImagesExcept({});
  assets().trimRetired(0);
  EXPECT_EQ(assets().image(kept), k) << "decoded again";
  EXPECT_EQ(assets().retiredBytes(), 0u)
      << "the image let go was freed, the kept one is not counted as let go";
}

// The screens' images let go keep their own budget: one kept for the run takes none of it.
TEST_F(KeptImages, KeptImagesLeaveTheBudgetToTheImagesLetGo) {
  const std::string kept = file("kept.bmp"), a = file("a.bmp"), b = file("b.bmp");
  SDL_Surface* k = assets().keepImage(kept);
  ASSERT_NE(k, nullptr);
  ASSERT_NE(assets().image(a), nullptr);
  ASSERT_NE(assets().image(b), nullptr);
  const std::size_t one = bytesOf(k);
  assets().releaseImagesExcept({});
  assets().trimRetired(2 * one);
  EXPECT_EQ(assets().retiredBytes(), 2 * one);
  assets().trimRetired(one);
  EXPECT_EQ(assets().retiredBytes(), one);
  EXPECT_EQ(assets().image(kept), k);
}

TEST_F(KeptImages, KeepingAnImageAlreadyLetGoKeepsIt) {
  const std::string p = file("late.bmp");
  SDL_Surface* s = assets().image(p);
  assets().releaseImagesExcept({});
  EXPECT_EQ(assets().keepImage(p), s);
  assets().trimRetired(0);
  EXPECT_EQ(assets().image(p), s);
}

TEST_F(KeptImages, AMissingFileIsNotKept) {
  EXPECT_EQ(assets().keepImage(e().device().temporaryDir() + "/none.png"), nullptr);
  EXPECT_TRUE(logged("no such file"));
}

// Two engines' assets, one with its font prepared, the other opening it on first use.
class PreparedFont : public enginetest::EngineFixture {
 protected:
  static constexpr float kScale = 1.875f;
  engine::Assets fresh{VELMORA_RESOURCE_DIR, "", ""};
  engine::Assets& prepared() { return e().assets(); }

  static SDL_Surface* draw(engine::Assets& a, const std::string& font, int px, const std::string& text) {
    TTF_Font* f = a.font(font, px);
    return f ? TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{64, 64, 64, 255}) : nullptr;
  }
  static bool samePixels(SDL_Surface* x, SDL_Surface* y) {
    if (!x || !y || x->w != y->w || x->h != y->h || x->format->format != y->format->format) return false;
    for (int row = 0; row < x->h; ++row)
      if (std::memcmp(static_cast<std::uint8_t*>(x->pixels) + row * x->pitch,
                      static_cast<std::uint8_t*>(y->pixels) + row * y->pitch,
                      static_cast<std::size_t>(x->w) * 4))
        return false;
    return true;
  }
};

TEST_F(PreparedFont, MeasuresAndDrawsAsAFontOpenedOnFirstUse) {
  prepared().prepareFont("Ubuntu-R", 23, kScale, engine::Assets::commonGlyphs());
  // Glyphs of the sample and others it lacks (the cache holds both kinds after this).
  for (const std::string text : {"Su solicitud fue enviada, ¿desea continuar?", "Ñandú €ŧ 1.250.000", "x"}) {
    EXPECT_EQ(prepared().measure("Ubuntu-R", 23, text), fresh.measure("Ubuntu-R", 23, text)) << text;
    EXPECT_EQ(prepared().lineHeight("Ubuntu-R", 23), fresh.lineHeight("Ubuntu-R", 23));
    SDL_Surface* a = draw(prepared(), "Ubuntu-R", 43, text);
    SDL_Surface* b = draw(fresh, "Ubuntu-R", 43, text);
    EXPECT_TRUE(samePixels(a, b)) << text;
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
  }
}

// The default font's empty name, its own name and another name for it are one file: one opened font,
// whose glyphs a prepared name leaves ready for the others.
TEST_F(PreparedFont, NamesOfOneFileShareOneFont) {
  engine::Assets& a = prepared();
  EXPECT_EQ(a.font("", 22), a.font("Ubuntu-R", 22));
  EXPECT_EQ(a.font("Ubuntu", 22), a.font("Ubuntu-R", 22));
  EXPECT_NE(a.font("Ubuntu-R", 23), a.font("Ubuntu-R", 22));
  EXPECT_NE(a.font("Ubuntu-B", 22), a.font("Ubuntu-R", 22));
}

TEST_F(PreparedFont, AMissingFontPreparedStillFallsBack) {
  prepared().prepareFont("NoSuchFont", 20, kScale, engine::Assets::commonGlyphs());
  EXPECT_TRUE(logged("fonts: NoSuchFont not found"));
  const std::string text = "Mensaje recibido";
  EXPECT_EQ(prepared().measure("NoSuchFont", 20, text), fresh.measure("NoSuchFont", 20, text));
  SDL_Surface* a = draw(prepared(), "NoSuchFont", 38, text);
  SDL_Surface* b = draw(fresh, "NoSuchFont", 38, text);
  EXPECT_EQ(a != nullptr, b != nullptr);
  if (a && b) {
    EXPECT_TRUE(samePixels(a, b));
  }
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
}

}  // namespace

namespace {

// A picture decoded ahead on a worker is the one image() gives, with the pixels and opacity of a
// decode on first use; it replaces what was kept of an older file at that path, forget() leaves
// it alone, and a file that does not decode gives null and one console line, as on first use.
class DecodedAhead : public KeptImages {
 protected:
  static std::uint32_t firstPixel(SDL_Surface* s) { return *static_cast<const std::uint32_t*>(s->pixels); }
};

TEST_F(DecodedAhead, GivesWhatADecodeOnFirstUseGives) {
  const std::string ahead = e().device().temporaryDir() + "/ahead.bmp";
  const std::string plain = e().device().temporaryDir() + "/plain.bmp";
  enginetest::writeBmp(ahead, 20, 12, 10, 200, 30);
  enginetest::writeBmp(plain, 20, 12, 10, 200, 30);
  assets().decodeAhead(ahead);
  SDL_Surface* a = assets().image(ahead);
  SDL_Surface* b = assets().image(plain);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(assets().decodingAhead(ahead));
  EXPECT_EQ(a->w, b->w);
  EXPECT_EQ(a->h, b->h);
  EXPECT_EQ(a->format->format, b->format->format);
  for (int y = 0; y < a->h; ++y)
    EXPECT_EQ(std::memcmp(static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch,
                          static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch,
                          static_cast<std::size_t>(a->w) * 4),
              0);
  EXPECT_EQ(assets().opaque(ahead), assets().opaque(plain));
  EXPECT_EQ(assets().image(ahead), a) << "taken once, then kept as any image";
}

TEST_F(DecodedAhead, ReplacesTheOlderFileAndOutlivesForget) {
  const std::string p = e().device().temporaryDir() + "/advert.jpg";
  enginetest::writeBmp(p, 8, 8, 255, 0, 0);
  const std::uint32_t red = firstPixel(assets().image(p));
  enginetest::writeBmp(p, 8, 8, 0, 0, 255);
  assets().decodeAhead(p);
  assets().forget(p);
  SDL_Surface* now = assets().image(p);
  ASSERT_TRUE(now);
  EXPECT_NE(firstPixel(now), red);
  EXPECT_EQ(firstPixel(now) & 0xffffffu, 0x0000ffu);
}

TEST_F(DecodedAhead, AFileThatDoesNotDecodeGivesNullAndOneLine) {
  const std::string p = e().device().temporaryDir() + "/broken.png";
  std::ofstream(p) << "this is no picture";
  assets().decodeAhead(p);
  EXPECT_EQ(assets().image(p), nullptr);
  EXPECT_TRUE(logged("cannot decode"));
  const auto lines = logLines.size();
  EXPECT_EQ(assets().image(p), nullptr);
  EXPECT_EQ(logLines.size(), lines);
}

}  // namespace

namespace {

// A folder given with its closing slash names a file as the device names a download there, so that
// a picture decoded ahead under the download's path is the one the screen asks for.
TEST(AssetsPaths, ResolveNamesAFileAsTheDeviceDoes) {
  engine::Assets slash("/res/", "/docs/", "/tmp/x/");
  engine::Assets bare("/res", "/docs", "/tmp/x");
  EXPECT_EQ(slash.resolve("publicidad.jpg", engine::BaseDir::Documents), "/docs/publicidad.jpg");
  EXPECT_EQ(bare.resolve("publicidad.jpg", engine::BaseDir::Documents), "/docs/publicidad.jpg");
  EXPECT_EQ(slash.resolve("Images/a.png", engine::BaseDir::Resource), "/res/Images/a.png");
  EXPECT_EQ(slash.resolve("/abs/b.png", engine::BaseDir::Temporary), "/abs/b.png");
}

}  // namespace

namespace {

// Pictures the screen on display leads to are decoded on the queue's worker: the screen that shows
// one gets the pixels a decode on first use gives, they stay decoded when let go while they are
// expected, and they go back to the images let go once a later call names others.
class ExpectedImages : public KeptImages {
 protected:
  static bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y)
      if (std::memcmp(static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch,
                      static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch,
                      static_cast<std::size_t>(a->w) * 4) != 0)
        return false;
    return true;
  }
};

TEST_F(ExpectedImages, GiveWhatADecodeOnFirstUseGives) {
  const std::string a = e().device().temporaryDir() + "/a.bmp", b = e().device().temporaryDir() + "/b.bmp";
  const std::string plain = e().device().temporaryDir() + "/plain.bmp";
  enginetest::writeBmp(a, 30, 10, 10, 200, 30);
  enginetest::writeBmp(b, 7, 9, 1, 2, 3);
  enginetest::writeBmp(plain, 30, 10, 10, 200, 30);
  assets().expectImages({a, b});
  SDL_Surface* got = assets().image(a);
  EXPECT_TRUE(samePixels(got, assets().image(plain)));
  EXPECT_EQ(assets().opaque(a), assets().opaque(plain));
  EXPECT_EQ(assets().image(a), got) << "taken once, then kept as any image";
  SDL_Surface* second = assets().image(b);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->w, 7);
}

TEST_F(ExpectedImages, StayDecodedWhileExpectedAndGoWhenOthersAre) {
  const std::string a = file("a.bmp"), other = file("other.bmp");
  assets().expectImages({a});
  SDL_Surface* s = assets().image(a);
  ASSERT_NE(s, nullptr);
  assets().releaseImagesExcept({});
  assets().trimRetired(0);
  EXPECT_EQ(assets().image(a), s) << "decoded again while still expected";
  assets().releaseImagesExcept({});
  EXPECT_EQ(assets().expectedIdleBytes(), bytesOf(s));
  EXPECT_EQ(assets().retiredBytes(), 0u) << "an expected picture takes none of the let-go budget";
  assets().expectImages({other});
  EXPECT_EQ(assets().expectedIdleBytes(), 0u);
  EXPECT_EQ(assets().retiredBytes(), bytesOf(s));
  assets().trimRetired(0);
  EXPECT_EQ(assets().retiredBytes(), 0u);
}

TEST_F(ExpectedImages, AShownOneIsNotIdle) {
  const std::string a = file("a.bmp");
  assets().expectImages({a});
  ASSERT_NE(assets().image(a), nullptr);
  EXPECT_EQ(assets().expectedIdleBytes(), 0u);
  assets().releaseImagesExcept({a});
  EXPECT_EQ(assets().expectedIdleBytes(), 0u);
}

TEST_F(ExpectedImages, AFileThatDoesNotDecodeGivesNullAndOneLine) {
  const std::string p = e().device().temporaryDir() + "/broken.png";
  std::ofstream(p) << "this is no picture";
  assets().expectImages({p, e().device().temporaryDir() + "/missing.png"});
  EXPECT_EQ(assets().image(p), nullptr);
  EXPECT_TRUE(logged("cannot decode"));
  const auto lines = logLines.size();
  EXPECT_EQ(assets().image(p), nullptr);
  EXPECT_EQ(logLines.size(), lines);
}

// Named again and again, faster than the worker decodes, then left with work queued: the assets
// go without waiting for pictures nobody will show, and free what the worker made (LeakSanitizer).
TEST(ExpectedImagesLifetime, AssetsGoWithWorkQueued) {
  const auto dir = std::filesystem::temp_directory_path() / "velmora-expected-images";
  std::filesystem::create_directories(dir);
  std::vector<std::string> many;
  for (int i = 0; i < 40; ++i) {
    many.push_back((dir / ("p" + std::to_string(i) + ".bmp")).string());
    enginetest::writeBmp(many.back(), 300, 200);
  }
  for (int round = 0; round < 20; ++round) {
    engine::Assets assets("/res", dir.string(), dir.string());
    assets.expectImages(many);
    assets.expectImages({many.begin() + round, many.end()});
    if (round % 2) {
      EXPECT_NE(assets.image(many.back()), nullptr);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
