#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/measure_cache.hpp"
#include "engine/types.hpp"

struct _TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name for its font
struct SDL_Surface;
struct SDL_Thread;

namespace engine {

// Decoded images and opened fonts, shared by layout (sizes, text metrics) and the renderer.
class Assets {
 public:
  explicit Assets(std::string resourceDir, std::string documentsDir, std::string temporaryDir);
  ~Assets();

  const std::string& resourceDir() const { return resourceDir_; }
  void setFonts(std::string defaultFont, std::map<std::string, std::string> aliases) {
    defaultFont_ = std::move(defaultFont);
    fontAliases_ = std::move(aliases);
    measures_.clear();
  }
  std::string resolve(const std::string& file, BaseDir dir) const;

  // A decoded image, or null when the file is missing or does not decode. It is kept in the
  // renderer's own pixel format (ARGB8888), so that this one copy is what gets drawn and scaled.
  SDL_Surface* image(const std::string& path);
  // The image decoded without an alpha channel (a JPEG): every pixel is opaque, known without
  // looking at them. False for a file not decoded (yet) and for one that may have alpha.
  bool opaque(const std::string& path) const;
  void forget(const std::string& path);  // a file that changed on disk (a downloaded photo)
  // Starts decoding the file at `path` (a picture just downloaded) on a worker thread: the next
  // image(path) takes the result, waiting for the worker if it has not finished, and it replaces
  // what was kept of an older file at that path. forget(path) leaves it alone, as it is the newer.
  void decodeAhead(const std::string& path);
  // A decode of `path` started by decodeAhead is still running.
  bool decodingAhead(const std::string& path) const;
  // The pictures the screen on display may lead to (at start-up, those of the first screens): each
  // not decoded yet is decoded, in the order named, on one worker thread, so that the screen which
  // shows it decodes nothing (one asked for before the worker reached it is decoded at once). They
  // stay decoded, shown or let go, within kLikelyBudget bytes (the earliest named first), until a
  // later call names others.
  void expectImages(const std::vector<std::string>& paths);
  // Waits until the worker has decoded every expected picture queued (benchmarks: the member's tap
  // comes after the screen on display was looked at).
  void settleExpected();
  static constexpr std::size_t kLikelyBudget = std::size_t{12} << 20;
  // Bytes of pixels held for expected pictures no screen shows: the renderer counts them in the
  // budget its scaled copies share with the images let go, as the dearer ones to make again.
  std::size_t expectedIdleBytes() const;
  // Decodes the image now and keeps it for the run, shown or not: the pictures of what may come up
  // at any moment (a dialog's panel and buttons), decoded at start-up rather than when first shown.
  SDL_Surface* keepImage(const std::string& path);
  // Lets go the decoded images whose path is not in `inUse` (no screen shows them any more). The
  // ones let go most recently are kept within kRetiredBudget bytes, so that a screen shown again
  // soon after (a menu opened, closed and opened again) finds them decoded; the others are freed,
  // and one of them asked for again is decoded again. Files that failed stay remembered.
  void releaseImagesExcept(const std::set<std::string_view>& inUse);
  static constexpr std::size_t kRetiredBudget = std::size_t{4} << 20;
  // Bytes of pixels held by images let go but kept.
  std::size_t retiredBytes() const;
  // Frees the images let go, the earliest first, until they hold at most `bytes`: the renderer's
  // scaled copies and these share one budget.
  void trimRetired(std::size_t bytes);

  // Fonts by name (a file of the resource folder's fonts, less ".ttf"), by another name the app
  // gave it, or by a file name; an empty name is the app's default font. A missing font falls
  // back to DejaVu Sans with one console line.
  // The font stays open at least until the next closeUnusedFonts(); one who keeps it for longer
  // (a laid-out page drawn later) holds it with sharedFont.
  _TTF_Font* font(const std::string& name, int pixelSize);
  // The same font, held open for as long as the holder keeps it.
  std::shared_ptr<_TTF_Font> sharedFont(const std::string& name, int pixelSize);
  // Closes the sizes no one asked for over the last kFontRounds calls (one a screen built) and no
  // one holds: each size opened keeps its own glyphs and tables, and texts that animate their size
  // open many of them for a moment. The sizes prepared ahead stay open. One asked for again is
  // opened again.
  void closeUnusedFonts();
  static constexpr std::uint64_t kFontRounds = 3;
  // Sizes open now.
  std::size_t openFontCount() const { return openFonts_.size(); }
  // Width of a UTF-8 run at a size in content units, measured with the real font.
  float measure(const std::string& fontName, float size, const std::string& text);
  float lineHeight(const std::string& fontName, float size);
  // Opens a font at the size a text of `size` content units is measured with and at the one it is
  // drawn with at `scale` device pixels per unit, and loads the glyphs of `sample` into both: the
  // first text set in it then costs what later ones do.
  void prepareFont(const std::string& fontName, float size, float scale, const std::string& sample);
  // The letters, figures and signs most of the app's texts are made of, for prepareFont.
  static const std::string& commonGlyphs();

 private:
  // What decoding a file gives: the image in the renderer's format, or why there is none. Touches
  // nothing of the assets, so that a worker can run it.
  struct Outcome {
    SDL_Surface* surface = nullptr;
    bool opaque = false;
    std::string error;
  };
  static Outcome decodeFile(const std::string& path);
  // A decode on a worker: an SDL thread, whose per-thread state SDL frees as it ends.
  struct Ahead {
    std::string path;
    Outcome outcome;
    std::atomic<bool> done{false};
    SDL_Thread* thread = nullptr;
    // Queued by expectImages for a file not decoded before (not a newer file at a known path):
    // decoded by the queue's worker, or by whoever claims it first.
    bool likely = false;
    std::atomic<bool> claimed{false};
  };
  static int runAhead(void* ahead);
  // Waits for the worker and hands its outcome over.
  Outcome finish(Ahead& a);
  // The worker of the expected pictures: takes the queue in order until the assets go.
  struct Queue;
  std::unique_ptr<Queue> queue_;
  static int runQueue(void* queue);
  void dropAhead(const std::string& path);
  std::map<std::string, std::unique_ptr<Ahead>, std::less<>> ahead_;
  std::string fontPath(const std::string& name);
  std::string resourceDir_, documentsDir_, temporaryDir_;
  struct Decoded {
    SDL_Surface* surface = nullptr;
    bool opaque = false;
    // When the image was let go (a count of releases), 0 while a screen shows it.
    std::uint64_t retired = 0;
    // Kept for the run (keepImage): never let go.
    bool kept = false;
  };
  std::uint64_t releases_ = 0;
  std::map<std::string, Decoded, std::less<>> images_;
  // What expectImages named last, in its order, and the ones of them within kLikelyBudget.
  std::vector<std::string> likelyOrder_;
  std::set<std::string, std::less<>> likely_;
  void fitLikely();
  // Each opened once by file and size in openFonts_, which holds them; fonts_ finds them by the
  // name asked for. A file that does not open is remembered as a null font.
  struct OpenFont {
    std::shared_ptr<_TTF_Font> font;
    // The round (of closeUnusedFonts) it was last asked for in.
    std::uint64_t used = 0;
    // Prepared ahead (prepareFont): never closed.
    bool prepared = false;
  };
  std::map<std::pair<std::string, int>, OpenFont> openFonts_;
  std::map<std::pair<std::string, int>, OpenFont*> fonts_;
  std::uint64_t fontRound_ = 0;
  OpenFont* openFontEntry(const std::string& name, int pixelSize);
  // Each font file mapped once, read from memory by every size opened from it.
  struct FontFile {
    void* data = nullptr;
    std::size_t size = 0;
  };
  std::map<std::string, FontFile, std::less<>> fontFiles_;
  _TTF_Font* openFont(const std::string& path, int pixelSize);
  std::map<std::string, std::string> fontPaths_;
  std::string defaultFont_;
  std::map<std::string, std::string> fontAliases_;
  MeasureCache measures_;
};

}  // namespace engine
