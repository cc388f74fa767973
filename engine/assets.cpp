#include "engine/assets.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/log.hpp"
#include "engine/surfaces.hpp"

namespace engine {

namespace {
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool ttfReady() {
  // Once per process: fonts outlive any one engine in a test run.
  static const bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    log(std::string("fonts: cannot initialise the font library: ") + TTF_GetError());
    return false;
  }();
  return ok;
}

std::size_t pixelBytes(const SDL_Surface* s) {
  return static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h);
}

bool isFile(const std::string& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// The decoder's surface in the renderer's format. A JPEG comes as packed RGB: widened here row by
// row, the same pixels the general conversion gives at a fraction of its cost.
SDL_Surface* toArgb(SDL_Surface* raw) {
  if (raw->format->format != SDL_PIXELFORMAT_RGB24)
    return SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  // Every pixel is written below.
  SDL_Surface* out = unclearedSurface(raw->w, raw->h);
  if (!out) return nullptr;
  // As the general conversion leaves it: a source without alpha gives a copy that is not blended.
  SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_NONE);
  for (int y = 0; y < raw->h; ++y) {
    const auto* in =
        static_cast<const std::uint8_t*>(raw->pixels) + static_cast<std::ptrdiff_t>(y) * raw->pitch;
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * out->pitch);
    for (int x = 0; x < raw->w; ++x, in += 3)
      row[x] = 0xff000000u | (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
  }
  return out;
}

// Every image the app draws is a raster one. The image library would also take an SVG document,
// and its SVG loader leaks on one it cannot parse; a downloaded photo or advert can be anything.
bool isVectorDocument(const std::string& p) {
  SDL_RWops* rw = SDL_RWFromFile(p.c_str(), "rb");
  if (!rw) return false;
  const bool svg = IMG_isSVG(rw) != 0;
  SDL_RWclose(rw);
  return svg;
}
}  // namespace

Assets::Assets(std::string resourceDir, std::string documentsDir, std::string temporaryDir)
    : resourceDir_(std::move(resourceDir)),
      documentsDir_(std::move(documentsDir)),
      temporaryDir_(std::move(temporaryDir)) {}

struct Assets::Queue {
  std::mutex m;
  // Told when work is queued, when the assets go, and when a decode is done.
  std::condition_variable cv;
  std::deque<Ahead*> work;
  // Decodes the worker has taken and not finished.
  int running = 0;
  bool stop = false;
  SDL_Thread* thread = nullptr;
  // Takes `a` off the queue for the caller, unless the worker took it first.
  bool claim(Ahead& a) {
    std::lock_guard lock(m);
    bool unclaimed = false;
    if (!a.claimed.compare_exchange_strong(unclaimed, true)) return false;
    work.erase(std::remove(work.begin(), work.end(), &a), work.end());
    return true;
  }
  void waitFor(const Ahead& a) {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return a.done.load(std::memory_order_acquire); });
  }
};

int Assets::runQueue(void* queue) {
  auto& q = *static_cast<Queue*>(queue);
  std::unique_lock lock(q.m);
  for (;;) {
    q.cv.wait(lock, [&] { return q.stop || !q.work.empty(); });
    if (q.stop) return 0;
    Ahead* a = q.work.front();
    q.work.pop_front();
    bool unclaimed = false;
    if (!a->claimed.compare_exchange_strong(unclaimed, true)) continue;
    ++q.running;
    lock.unlock();
    a->outcome = decodeFile(a->path);
    lock.lock();
    --q.running;
    // Past this the worker no longer touches `a`: its owner may free it once it sees it done.
    a->done.store(true, std::memory_order_release);
    q.cv.notify_all();
  }
}

Assets::~Assets() {
  if (queue_ && queue_->thread) {
    {
      std::lock_guard lock(queue_->m);
      queue_->stop = true;
    }
    queue_->cv.notify_all();
    SDL_WaitThread(queue_->thread, nullptr);
    queue_->thread = nullptr;
  }
  while (!ahead_.empty()) dropAhead(ahead_.begin()->first);
  for (auto& [path, d] : images_)
    if (d.surface) SDL_FreeSurface(d.surface);
  // Fonts still held elsewhere read from the mapped files: they go first.
  fonts_.clear();
  openFonts_.clear();
  for (auto& [path, file] : fontFiles_)
    if (file.data) munmap(file.data, file.size);
}

std::string Assets::resolve(const std::string& file, BaseDir dir) const {
  if (!file.empty() && file.front() == '/') return file;
  const std::string* base = &resourceDir_;
  if (dir == BaseDir::Documents) base = &documentsDir_;
  if (dir == BaseDir::Temporary) base = &temporaryDir_;
  if (base->empty()) return file;
  // As the device names a downloaded file, so that a picture decoded ahead is found by its path.
  return base->back() == '/' ? *base + file : *base + "/" + file;
}

Assets::Outcome Assets::decodeFile(const std::string& path) {
  Outcome o;
  if (!isFile(path)) {
    o.error = "image: no such file: " + path;
  } else if (isVectorDocument(path)) {
    o.error = "image: not a raster image: " + path;
  } else if (SDL_Surface* raw = IMG_Load(path.c_str()); !raw) {
    o.error = "image: cannot decode " + path + ": " + IMG_GetError();
  } else {
    // Without an alpha channel, a palette or a colour key, no pixel can be transparent.
    const SDL_PixelFormat* f = raw->format;
    const bool opaque = !f->Amask && !f->palette && !SDL_HasColorKey(raw);
    // The decoder's surface is freed at once: the converted one is the only copy kept.
    o.surface = toArgb(raw);
    SDL_FreeSurface(raw);
    if (!o.surface) o.error = "image: cannot convert " + path + ": " + SDL_GetError();
    o.opaque = opaque && o.surface;
  }
  return o;
}

int Assets::runAhead(void* ahead) {
  auto* a = static_cast<Ahead*>(ahead);
  a->outcome = decodeFile(a->path);
  a->done.store(true, std::memory_order_release);
  return 0;
}

Assets::Outcome Assets::finish(Ahead& a) {
  if (a.likely) {
    // Not reached by the worker yet (or the worker is gone): decoded here rather than waited for.
    if (queue_->claim(a)) {
      a.outcome = decodeFile(a.path);
    } else {
      queue_->waitFor(a);
    }
    return std::move(a.outcome);
  }
  if (a.thread) SDL_WaitThread(a.thread, nullptr);
  a.thread = nullptr;
  return std::move(a.outcome);
}

void Assets::decodeAhead(const std::string& path) {
  // The decoders are loaded here, on this thread, before any worker uses them.
  static const bool decoders = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
  (void)decoders;
  dropAhead(path);
  auto a = std::make_unique<Ahead>();
  a->path = path;
  a->thread = SDL_CreateThread(&Assets::runAhead, "decode", a.get());
  // Without a worker, decoded here and now.
  if (!a->thread) runAhead(a.get());
  ahead_.emplace(path, std::move(a));
}

bool Assets::decodingAhead(const std::string& path) const {
  auto it = ahead_.find(path);
  return it != ahead_.end() && !it->second->done.load(std::memory_order_acquire);
}

void Assets::dropAhead(const std::string& path) {
  auto it = ahead_.find(path);
  if (it == ahead_.end()) return;
  // An expected picture the worker has not reached is not decoded just to be freed.
  if (it->second->likely && queue_->claim(*it->second)) {
    ahead_.erase(it);
    return;
  }
  Outcome o = finish(*it->second);
  if (o.surface) SDL_FreeSurface(o.surface);
  ahead_.erase(it);
}

void Assets::expectImages(const std::vector<std::string>& paths) {
  static const bool decoders = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
  (void)decoders;
  if (!queue_) {
    queue_ = std::make_unique<Queue>();
    queue_->thread = SDL_CreateThread(&Assets::runQueue, "decode-next", queue_.get());
  }
  // Without a worker the pictures are left to their first use, as before.
  if (!queue_->thread) return;
  // Pictures no longer expected: dropped if the worker has not reached them or is done with them;
  // one being decoded is left to finish and taken by its first use or a later call.
  std::vector<std::string> gone;
  for (const auto& [path, a] : ahead_) {
    if (!a->likely || std::find(paths.begin(), paths.end(), path) != paths.end()) continue;
    if (!a->claimed.load(std::memory_order_acquire) || a->done.load(std::memory_order_acquire))
      gone.push_back(path);
  }
  for (const auto& path : gone) dropAhead(path);
  likelyOrder_ = paths;
  {
    std::lock_guard lock(queue_->m);
    for (const std::string& path : paths) {
      if (images_.contains(path) || ahead_.contains(path)) continue;
      auto a = std::make_unique<Ahead>();
      a->path = path;
      a->likely = true;
      queue_->work.push_back(a.get());
      ahead_.emplace(path, std::move(a));
    }
  }
  queue_->cv.notify_all();
  fitLikely();
}

void Assets::settleExpected() {
  if (!queue_ || !queue_->thread) return;
  std::unique_lock lock(queue_->m);
  queue_->cv.wait(lock, [&] { return queue_->work.empty() && queue_->running == 0; });
}

void Assets::fitLikely() {
  likely_.clear();
  std::size_t total = 0;
  for (const std::string& path : likelyOrder_) {
    auto it = images_.find(path);
    // Not decoded yet (or on a worker): its room is taken when it comes.
    if (it == images_.end() || !it->second.surface) {
      likely_.insert(path);
      continue;
    }
    const std::size_t size = pixelBytes(it->second.surface);
    if (total + size > kLikelyBudget) continue;
    total += size;
    likely_.insert(path);
  }
}

std::size_t Assets::expectedIdleBytes() const {
  std::size_t total = 0;
  for (const auto& path : likely_)
    if (auto it = images_.find(path); it != images_.end() && it->second.surface && it->second.retired)
      total += pixelBytes(it->second.surface);
  return total;
}

SDL_Surface* Assets::image(const std::string& path) {
  Outcome o;
  bool expected = false;
  if (auto ahead = ahead_.find(path); ahead != ahead_.end()) {
    // Decoded on a worker since the file was written: that result replaces what was kept of an
    // older file at the same path. One expected ahead is the first decode of its file.
    expected = ahead->second->likely;
    o = finish(*ahead->second);
    ahead_.erase(ahead);
    forget(path);
  } else if (auto it = images_.find(path); it != images_.end()) {
    it->second.retired = 0;
    return it->second.surface;
  } else {
    o = decodeFile(path);
  }
  if (!o.error.empty()) log(o.error);
  // A failure is remembered too, so a broken file costs one console line, not one per frame.
  images_[path] = Decoded{o.surface, o.opaque};
  if (expected) fitLikely();
  return o.surface;
}

SDL_Surface* Assets::keepImage(const std::string& path) {
  SDL_Surface* s = image(path);
  if (auto it = images_.find(path); it != images_.end() && s) {
    it->second.kept = true;
    it->second.retired = 0;
  }
  return s;
}

bool Assets::opaque(const std::string& path) const {
  auto it = images_.find(path);
  return it != images_.end() && it->second.opaque;
}

void Assets::forget(const std::string& path) {
  auto it = images_.find(path);
  if (it == images_.end()) return;
  if (it->second.surface) SDL_FreeSurface(it->second.surface);
  images_.erase(it);
}

void Assets::releaseImagesExcept(const std::set<std::string_view>& inUse) {
  ++releases_;
  for (auto& [path, d] : images_) {
    if (!d.surface || d.kept) continue;
    if (inUse.contains(path)) {
      d.retired = 0;
    } else if (!d.retired) {
      d.retired = releases_;
    }
  }
  trimRetired(kRetiredBudget);
}

void Assets::trimRetired(std::size_t bytes) {
  std::vector<decltype(images_)::iterator> retired;
  std::size_t total = 0;
  // The pictures expected next have their own budget.
  for (auto it = images_.begin(); it != images_.end(); ++it)
    if (it->second.surface && !it->second.kept && it->second.retired && !likely_.contains(it->first))
      retired.push_back(it);
  if (retired.empty()) return;
  // Newest first; within one release, the larger images first, as the dearer ones to decode again.
  std::sort(retired.begin(), retired.end(), [](const auto& a, const auto& b) {
    if (a->second.retired != b->second.retired) return a->second.retired > b->second.retired;
    return pixelBytes(a->second.surface) > pixelBytes(b->second.surface);
  });
  for (auto it : retired) {
    const std::size_t size = pixelBytes(it->second.surface);
    if (total + size <= bytes) {
      total += size;
      continue;
    }
    SDL_FreeSurface(it->second.surface);
    images_.erase(it);
  }
}

std::size_t Assets::retiredBytes() const {
  std::size_t total = 0;
  for (const auto& [path, d] : images_)
    if (d.surface && d.retired && !likely_.contains(path)) total += pixelBytes(d.surface);
  return total;
}

std::string Assets::fontPath(const std::string& name) {
  if (auto it = fontPaths_.find(name); it != fontPaths_.end()) return it->second;
  std::string base = name.empty() ? defaultFont_ : name;
  if (auto alias = fontAliases_.find(base); alias != fontAliases_.end()) base = alias->second;
  const std::string fontsDir = resourceDir_ + "/Vista/Librerias/Fuentes/";
  std::vector<std::string> tries;
  const bool hasExt = base.size() > 4 && (base.ends_with(".ttf") || base.ends_with(".otf"));
  if (!base.empty() && base.front() == '/') tries.push_back(base);
  if (hasExt) {
    tries.push_back(fontsDir + base);
    tries.push_back(resourceDir_ + "/" + base);
  } else {
    tries.push_back(fontsDir + base + ".ttf");
  }
  std::string found;
  for (auto& t : tries)
    if (isFile(t)) {
      found = t;
      break;
    }
  if (found.empty()) {
    if (isFile(kFallbackFont)) {
      log("fonts: " + name + " not found, using DejaVu Sans");
      found = kFallbackFont;
    } else {
      log("fonts: " + name + " not found and no fallback font; texts are estimated");
    }
  }
  fontPaths_[name] = found;
  return found;
}

Assets::OpenFont* Assets::openFontEntry(const std::string& name, int pixelSize) {
  if (pixelSize < 1) pixelSize = 1;
  const auto key = std::make_pair(name, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second->used = fontRound_;
    return it->second;
  }
  std::string path;
  if (ttfReady()) path = fontPath(name);
  // Names of one file (the default font's empty name, another name for it, a fallback) share one
  // opened font and its glyphs.
  auto [it, fresh] = openFonts_.try_emplace(std::make_pair(path, pixelSize));
  OpenFont& open = it->second;
  if (fresh && !path.empty()) {
    if (TTF_Font* f = openFont(path, pixelSize)) {
      open.font = std::shared_ptr<TTF_Font>(f, TTF_CloseFont);
    } else {
      log("fonts: cannot open " + path + ": " + TTF_GetError());
    }
  }
  open.used = fontRound_;
  fonts_[key] = &open;
  return &open;
}

_TTF_Font* Assets::font(const std::string& name, int pixelSize) {
  return openFontEntry(name, pixelSize)->font.get();
}

std::shared_ptr<_TTF_Font> Assets::sharedFont(const std::string& name, int pixelSize) {
  return openFontEntry(name, pixelSize)->font;
}

void Assets::closeUnusedFonts() {
  ++fontRound_;
  auto unused = [&](const OpenFont& f) {
    // A null font (a file that does not open) stays remembered: it costs nothing.
    return f.font && !f.prepared && f.font.use_count() == 1 && f.used + kFontRounds < fontRound_;
  };
  std::erase_if(fonts_, [&](const auto& kv) { return unused(*kv.second); });
  std::erase_if(openFonts_, [&](const auto& kv) { return unused(kv.second); });
}

_TTF_Font* Assets::openFont(const std::string& path, int pixelSize) {
  // Read through a file stream, the font library seeks and reads the file in small pieces for every
  // glyph and table it loads: most of what opening a font costs. Mapped, those are plain copies, and
  // only the pages of the tables and glyphs used are read in.
  auto it = fontFiles_.find(path);
  if (it == fontFiles_.end()) {
    FontFile file;
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
      struct stat st {};
      if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT_MAX) {
        void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) file = FontFile{p, static_cast<std::size_t>(st.st_size)};
      }
      ::close(fd);
    }
    it = fontFiles_.emplace(path, file).first;
  }
  if (!it->second.data) return TTF_OpenFont(path.c_str(), pixelSize);
  SDL_RWops* rw = SDL_RWFromConstMem(it->second.data, static_cast<int>(it->second.size));
  return rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
}

// Content units are font pixels: a text of size 20 is measured with the font opened at 20 px.
float Assets::measure(const std::string& fontName, float size, const std::string& text) {
  if (text.empty()) return 0;
  const int px = std::max(1, static_cast<int>(std::lround(size)));
  if (auto known = measures_.find(fontName, px, text)) return *known;
  if (TTF_Font* f = font(fontName, px)) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0) {
      measures_.store(fontName, px, text, static_cast<float>(w));
      return static_cast<float>(w);
    }
  }
  return 0.5f * static_cast<float>(px) * static_cast<float>(text.size());
}

void Assets::prepareFont(const std::string& fontName, float size, float scale, const std::string& sample) {
  if (sample.empty()) return;
  const int measured = std::max(1, static_cast<int>(std::lround(size)));
  const int drawn = std::max(1, static_cast<int>(std::lround(size * scale)));
  // Layout measures with the one: its glyphs' metrics are what it needs.
  OpenFont* m = openFontEntry(fontName, measured);
  m->prepared = true;
  if (TTF_Font* f = m->font.get()) {
    int w = 0, h = 0;
    TTF_SizeUTF8(f, sample.c_str(), &w, &h);
  }
  // The painter draws with the other: a line drawn once leaves its glyphs' images in the cache.
  OpenFont* d = openFontEntry(fontName, drawn);
  d->prepared = true;
  if (TTF_Font* f = d->font.get()) {
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, sample.c_str(), SDL_Color{0, 0, 0, 255}))
      SDL_FreeSurface(s);
  }
}

const std::string& Assets::commonGlyphs() {
  // Capitals and rarer signs are left to their first use: a few of them load in no time, and every
  // glyph loaded is memory held while its font is open.
  static const std::string glyphs = "abcdefghijklmnopqrstuvwxyz 0123456789 áéíóúñ .,:;¿?-$";
  return glyphs;
}

float Assets::lineHeight(const std::string& fontName, float size) {
  const int px = std::max(1, static_cast<int>(std::lround(size)));
  if (TTF_Font* f = font(fontName, px)) return static_cast<float>(TTF_FontLineSkip(f));
  return std::ceil(static_cast<float>(px) * 1.2f);
}

}  // namespace engine
