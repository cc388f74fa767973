#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/types.hpp"

struct SDL_Surface;

namespace engine {

class Assets;

// How a page is set in type: the app's fonts by weight (names as Assets::font takes them), and
// how many device pixels a CSS pixel is.
struct PageFonts {
  std::string regular, medium, bold;
};

// One HTML page laid out at a width in CSS pixels and drawn into a picture of its own, in device
// pixels. The layout records what it draws (a list of operations in CSS pixels); the picture is
// painted from that list, so the same page gives the same pixels every time. Links are found by
// the point a finger lands on; images are asked for by address and handed in once downloaded.
class WebPage {
 public:
  // `url`: where the page came from (relative addresses resolve against it, or the page's base).
  WebPage(Assets& assets, const std::string& html, std::string url, float pixelRatio, PageFonts fonts);
  ~WebPage();
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  // Lays the page out at `cssWidth` CSS pixels, for a view `cssHeight` high.
  void layout(int cssWidth, int cssHeight);
  int width() const { return width_; }
  int height() const { return height_; }  // CSS pixels, at least the view's height
  float pixelRatio() const { return ratio_; }
  const std::string& url() const { return url_; }
  const std::string& title() const { return title_; }

  // What the layout drew, in drawing order, in CSS pixels.
  struct Op {
    enum class Kind { Fill, Text, Image, Disc } kind = Kind::Fill;
    int x = 0, y = 0, w = 0, h = 0;
    int radius = 0;    // Fill: rounded corners
    Color color{};     // Fill, Text, Disc
    std::string text;  // Text: the run; Image: the address
    int font = -1;     // Text: index into the page's fonts
    bool clipped = false;
    int cx = 0, cy = 0, cw = 0, ch = 0;  // the clip in force
  };
  const std::vector<Op>& ops() const { return ops_; }

  // The page's text as lines: runs drawn on one line, next to each other, joined by a blank.
  struct Line {
    std::string text;
    int x = 0, y = 0, w = 0, h = 0;  // CSS pixels
    // Where each run drawn starts in `text`, and its place across.
    struct Run {
      std::size_t at = 0;
      int x = 0, w = 0;
    };
    std::vector<Run> runs;
    // The span across (CSS pixels) of text[at, at + n), runs cut in proportion to their bytes.
    std::pair<float, float> span(std::size_t at, std::size_t n) const;
  };
  const std::vector<Line>& lines() const { return lines_; }

  // The address of the link at a point of the page (CSS pixels), resolved against the page's
  // address; nothing when no link is there.
  std::optional<std::string> linkAt(int x, int y);
  // The addresses (resolved) of the images the page asked for since the last call, each once.
  std::vector<std::string> takeImageRequests();
  // An image arrived in the file at `path` (empty: it failed): the page is laid out again.
  void imageArrived(const std::string& url, const std::string& path);

  // The longest picture of a page, in device pixels; what lies below is cut.
  static constexpr int kMaxPictureHeight = 12000;
  // The page drawn at `deviceWidth` device pixels wide (the view's), as tall as the page; made
  // again after a layout. Owned by the page.
  SDL_Surface* picture(int deviceWidth) const;
  // Paints the picture at `deviceWidth` ahead, a step at each call: the runs of text are set here
  // (the fonts belong to this thread), for about `budgetMs` a call; once all are set, a worker
  // thread maps the picture's rows and paints it. picture() takes the result, waiting for the worker
  // if it has not finished (and painting at once what was not handed to it).
  void paintAhead(int deviceWidth, double budgetMs);
  // The painting paintAhead started has ended: picture() now costs nothing.
  bool pictureReady() const;
  // Changes whenever what the page shows changes (a layout, an image); never the same for two
  // pages or two layouts.
  std::uint64_t stamp() const { return stamp_; }
  // The colour the page stands on (its root's background, else white).
  Color background() const { return background_; }

  // Resolves `ref` against `base` as a browser does.
  static std::string resolve(const std::string& base, const std::string& ref);

 private:
  class Container;
  friend class Container;
  void buildLines();
  void paint(SDL_Surface* s) const;
  // What painting takes from this thread's fonts and images, set before the pixels are written.
  struct Prepared;
  Prepared prepare(const Op& o) const;
  static void release(std::vector<Prepared>& prepared);
  static void compose(SDL_Surface* s, float ratio, Color background, const std::vector<Op>& ops,
                      const std::vector<Prepared>& prepared);
  // A picture being painted on a worker.
  struct Painting;
  static int runPainting(void* painting);
  // Waits for the worker and takes its picture when it is still the one wanted.
  void finishPainting() const;

  Assets& assets_;
  std::string url_, title_;
  float ratio_;
  PageFonts fonts_;
  std::unique_ptr<Container> container_;
  int width_ = 0, height_ = 0, viewHeight_ = 0;
  std::vector<Op> ops_;
  std::vector<Line> lines_;
  Color background_ = colors::white;
  std::uint64_t stamp_ = 0;
  // Made when first drawn after a layout.
  mutable SDL_Surface* picture_ = nullptr;
  mutable std::uint64_t pictureStamp_ = 0;
  mutable std::unique_ptr<Painting> painting_;
};

}  // namespace engine
