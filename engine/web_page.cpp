/*
 * Turns HTML into a picture in stages: litehtml lays the page out through Container, whose drawing
 * callbacks record operations in CSS pixels; buildLines joins the recorded text into lines;
 * compose replays the operations on an SDL surface at the pixel ratio. Each layout takes a new
 * stamp, by which a picture or painting of an earlier layout is known to be stale. picture paints
 * on the spot, while paintAhead prepares fonts and images in slices and leaves the pixels to a
 * worker thread; finishPainting joins the two paths. Images are queued by address, taken by
 * takeImageRequests and handed back through imageArrived, which lays the page out again.
 */
#include "engine/web_page.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <litehtml/litehtml.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/surfaces.hpp"

namespace engine {

namespace {

// What every page starts from before its own style sheets: the usual look of the elements a page
// is made of. Forms and their fields are boxes the page may style; nothing in them works.
constexpr const char* kMasterCss = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, h1, h2, h3, h4, h5, h6, ol, p, ul,
center, hr, menu, pre, header, footer, section, article, nav, main, aside, figure, figcaption, legend,
details, summary { display: block; }
li { display: list-item; }
head, script, style, title, meta, link, template, noscript { display: none; }
body { margin: 8px; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: .83em 0; font-weight: bold; }
h4 { margin: 1.12em 0; font-weight: bold; }
h5 { font-size: .83em; margin: 1.5em 0; font-weight: bold; }
h6 { font-size: .75em; margin: 1.67em 0; font-weight: bold; }
p, blockquote, ul, ol, dl, fieldset, pre, figure { margin: 1em 0; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
ul, ol { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul { list-style-type: circle; margin: 0; }
dd { margin-left: 40px; }
a { color: #0000ee; text-decoration: underline; cursor: pointer; }
b, strong, th, dt, legend, label { font-weight: bold; }
label { font-weight: normal; }
i, em, cite, var, dfn { font-style: italic; }
small { font-size: .83em; }
big { font-size: 1.17em; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; }
hr { border-top: 1px solid #b4b4b4; margin: .5em 0; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
img { display: inline-block; }
input, select, textarea, button { display: inline-block; border: 1px solid #767676; padding: 2px 4px; }
textarea { white-space: pre; }
fieldset { border: 1px solid #c0c0c0; padding: .35em .75em .6em; margin-left: 2px; margin-right: 2px; }
br { display: block; }
)css";

// Built on first use and not deleted, so documents can refer to it until the program ends.
litehtml::context& masterContext() {
  static litehtml::context* ctx = [] {
    auto* c = new litehtml::context;  // for the run: every page shares it
    c->load_master_stylesheet(kMasterCss);
    return c;
  }();
  return *ctx;
}

int roundPx(float v) { return static_cast<int>(std::lround(v)); }

// A run of two-byte Latin letters (á, é, ñ ...) changes case with the one-byte ones.
std::string changeCase(const std::string& s, bool upper) {
  // The letters handled keep their byte length, so the change is made in place and offsets into
  // the text stay good.
  std::string out = s;
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c < 0x80) {
      out[i] = static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // 0xC3 leads U+00C0 to U+00FF, so the second byte alone decides: é is C3 A9, and A9 - 20
      // gives C3 89, É.
      auto d = static_cast<unsigned char>(out[i + 1]);
      // U+00E0..U+00FE (but ÷) and U+00C0..U+00DE (but ×) pair up 0x20 apart.
      if (upper && d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = static_cast<char>(d - 0x20);
      if (!upper && d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 0x20);
      // Steps over the second byte so that it is not taken for a character of its own.
      ++i;
    }
  }
  return out;
}

Color colorOf(const litehtml::web_color& c) { return Color::rgb(c.red, c.green, c.blue, c.alpha); }

std::string lowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

namespace {

// RFC 3986, 5.2.4: "." and ".." segments taken out of a path.
std::string removeDots(const std::string& path) {
  std::vector<std::string> out;
  std::size_t i = 0;
  const bool absolute = !path.empty() && path[0] == '/';
  bool trailing = false;
  // The bound includes the path's end so that the empty segment after a closing slash is seen:
  // "/a/" gives "a" and "", joined back to "/a/".
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    const std::string seg = path.substr(i, j - i);
    trailing = false;
    if (seg == "..") {
      // A ".." with nothing left to remove is dropped, so a path cannot climb above its root.
      if (!out.empty()) out.pop_back();
      trailing = true;
    } else if (seg == ".") {
      trailing = true;
    } else if (!seg.empty() || j == path.size()) {
      out.push_back(seg);
    }
    i = j + 1;
  }
  std::string r = absolute ? "/" : "";
  for (std::size_t k = 0; k < out.size(); ++k) r += (k ? "/" : "") + out[k];
  // A path ending in a dot segment names a directory: "/a/b/.." becomes "/a/", and references
  // resolved against it later stay inside a.
  if (trailing && (r.empty() || r.back() != '/')) r += '/';
  return r;
}

// A scheme starts with a letter and runs to the first colon. Another character ends the search, so
// "/a:b" and "?t=1:2" count as relative.
bool hasScheme(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ':') return i > 0;
    const bool ok =
        std::isalpha(static_cast<unsigned char>(c)) ||
        (i > 0 && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return false;
}

}  // namespace

// Resolves a reference against a base address. For a base with path /a/b and query q, "c" gives
// /a/c, "?x" gives /a/b?x, and "#t" keeps both path and query.
std::string WebPage::resolve(const std::string& base, const std::string& ref) {
  if (hasScheme(ref) || base.empty()) return ref;
  if (ref.empty()) return base.substr(0, base.find('#'));
  // The base's parts: scheme and authority, path, query.
  const std::size_t colon = base.find(':');
  // Without a colon, npos + 1 wraps to 0, so the base is read as a path from its first character.
  std::size_t pathAt = colon + 1;
  if (base.compare(pathAt, 2, "//") == 0) {
    // The authority ends at the first slash, query or fragment; with none of these the path is
    // empty.
    pathAt = base.find_first_of("/?#", pathAt + 2);
    if (pathAt == std::string::npos) pathAt = base.size();
  }
  const std::string origin = base.substr(0, pathAt);
  const std::size_t end = base.find_first_of("?#", pathAt);
  const std::string path = base.substr(pathAt, end == std::string::npos ? std::string::npos : end - pathAt);
  const std::string noFragment = base.substr(0, base.find('#'));
  // This test must come before the one for a single slash, which would also match and keep the
  // base's host.
  if (ref.compare(0, 2, "//") == 0) return base.substr(0, colon + 1) + ref;
  if (ref[0] == '#') return noFragment + ref;
  if (ref[0] == '?') return origin + path + ref;
  const std::size_t refEnd = ref.find_first_of("?#");
  const std::string refPath = ref.substr(0, refEnd);
  const std::string rest = refEnd == std::string::npos ? std::string() : ref.substr(refEnd);
  if (ref[0] == '/') return origin + removeDots(refPath) + rest;
  // The base's last segment is replaced, not extended: /a/b with "c" starts from "/a/". A base
  // without a path counts as the root.
  const std::string dir = path.empty() ? "/" : path.substr(0, path.rfind('/') + 1);
  return origin + removeDots(dir + refPath) + rest;
}

// ---- the container: litehtml's view of our fonts, images and drawing ----

class WebPage::Container final : public litehtml::document_container {
 public:
  explicit Container(WebPage& page) : page_(page) {}
  // Gives up the page's own reference to each image. The document is already gone by then, because
  // the page's destructor resets it first.
  ~Container() {
    for (auto& [url, img] : images_)
      if (img.surface) SDL_FreeSurface(img.surface);
  }

  struct Font {
    TTF_Font* ttf = nullptr;  // opened at the drawn size (device pixels)
    // Held open while the page may lay out or draw with it.
    std::shared_ptr<TTF_Font> hold;
    int css = 16;     // the size asked for, in CSS pixels
    int descent = 0;  // CSS pixels
    unsigned decoration = 0;
  };
  // Handles and recorded operations refer to fonts by position, so entries are appended and not
  // removed.
  std::vector<Font> fonts;
  struct Picture {
    SDL_Surface* surface = nullptr;
    // Set at the first request and kept after a failure, so an address is queued once.
    bool asked = false;
  };
  // Keyed by resolved address, the same string an image operation carries in its text.
  std::map<std::string, Picture> images_;
  std::vector<std::string> wanted;
  // What relative addresses resolve against: the page's own address until the document names
  // another.
  std::string base;
  // Filled by on_anchor_click while linkAt plays a click.
  std::optional<std::string> clicked;
  litehtml::document::ptr doc;

  std::string imageUrl(const char* src, const char* baseurl) const {
    // A style sheet's own base comes first, itself resolved against the page's; otherwise the
    // page's base is used.
    return WebPage::resolve(baseurl && *baseurl ? resolve(base, baseurl) : base, src ? src : "");
  }

  // ---- fonts ----
  litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style,
                                 unsigned int decoration, litehtml::font_metrics* fm) override {
    const std::string face = lowerAscii(faceName ? faceName : "");
    std::string name = weight >= 600   ? page_.fonts_.bold
                       : weight >= 500 ? page_.fonts_.medium
                                       : page_.fonts_.regular;
    // A monospace face replaces the page's font; it has just two weights, so medium text takes the
    // regular one.
    if (face.find("monospace") != std::string::npos || face.find("courier") != std::string::npos)
      name = weight >= 600 ? "DejaVuSansMono-Bold.ttf" : "DejaVuSansMono.ttf";
    Font f;
    f.css = std::max(1, size);
    f.decoration = decoration;
    // Opened in device pixels so that glyphs are drawn without scaling: 16 CSS pixels at ratio 1.5
    // open at 24. The metrics below are divided back, since litehtml lays out in CSS pixels.
    f.hold = page_.assets_.sharedFont(name, std::max(1, roundPx(static_cast<float>(f.css) * page_.ratio_)));
    f.ttf = f.hold.get();
    const float r = page_.ratio_;
    if (fm) {
      if (f.ttf) {
        fm->ascent = roundPx(static_cast<float>(TTF_FontAscent(f.ttf)) / r);
        // SDL_ttf gives the descent as a negative number, litehtml expects a positive one.
        fm->descent = roundPx(static_cast<float>(-TTF_FontDescent(f.ttf)) / r);
        fm->height = roundPx(static_cast<float>(TTF_FontHeight(f.ttf)) / r);
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        fm->x_height = TTF_GlyphMetrics32(f.ttf, 'x', &minx, &maxx, &miny, &maxy, &adv) == 0
                           ? roundPx(static_cast<float>(maxy) / r)
                           : f.css / 2;
      } else {
        // Estimates that keep the layout going without a font: size 16 gives ascent 12, descent 3,
        // height 19 and x-height 8.
        fm->ascent = f.css * 4 / 5;
        fm->descent = f.css / 5;
        fm->height = f.css + f.css / 5;
        fm->x_height = f.css / 2;
      }
      f.descent = fm->descent;
    }
    fonts.push_back(f);
    // The size after the push is the index plus one, which leaves 0 to mean no font.
    return static_cast<litehtml::uint_ptr>(fonts.size());
  }
  void delete_font(litehtml::uint_ptr) override {}  // the fonts belong to the assets
  const Font* font(litehtml::uint_ptr h) const {
    return h >= 1 && h <= fonts.size() ? &fonts[static_cast<std::size_t>(h - 1)] : nullptr;
  }
  int text_width(const char* text, litehtml::uint_ptr hFont) override {
    const Font* f = font(hFont);
    if (!text || !*text) return 0;
    int w = 0, h = 0;
    // Without a usable measure, half the font size is taken for each byte: 4 bytes at 16 make 32.
    if (!f || !f->ttf || TTF_SizeUTF8(f->ttf, text, &w, &h) != 0)
      return static_cast<int>(std::strlen(text)) * (f ? f->css : 16) / 2;
    return roundPx(static_cast<float>(w) / page_.ratio_);
  }
  // An inch is 72 points or 96 pixels: 12 points give 16 pixels, and fractions are dropped, so 10
  // give 13.
  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return 16; }
  const char* get_default_font_name() const override { return "sans-serif"; }

  // ---- drawing: recorded as operations ----
  WebPage::Op op(WebPage::Op::Kind kind, const litehtml::position& p) const {
    WebPage::Op o;
    o.kind = kind;
    o.x = p.x, o.y = p.y, o.w = p.width, o.h = p.height;
    if (!clips_.empty()) {
      o.clipped = true;
      const auto& c = clips_.back();
      o.cx = c.x, o.cy = c.y, o.cw = c.width, o.ch = c.height;
    }
    return o;
  }
  void draw_text(litehtml::uint_ptr, const char* text, litehtml::uint_ptr hFont, litehtml::web_color color,
                 const litehtml::position& pos) override {
    if (!text || !*text) return;
    auto o = op(WebPage::Op::Kind::Text, pos);
    o.text = text;
    // Turns the handle back into an index; handle 0 becomes -1, which prepare turns away.
    o.font = static_cast<int>(hFont) - 1;
    o.color = colorOf(color);
    page_.ops_.push_back(std::move(o));
  }
  void fill(const litehtml::position& p, const litehtml::web_color& c, int radius = 0) {
    // Transparent and empty boxes leave no operation, so callers need not test for them.
    if (c.alpha == 0 || p.width <= 0 || p.height <= 0) return;
    auto o = op(WebPage::Op::Kind::Fill, p);
    o.color = colorOf(c);
    o.radius = radius;
    page_.ops_.push_back(std::move(o));
  }
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    switch (marker.marker_type) {
      case litehtml::list_style_type_none:
        return;
      case litehtml::list_style_type_disc:
      case litehtml::list_style_type_circle: {
        // The marker's box is recorded as it is; discOn picks the smaller size drawn inside it.
        auto o = op(WebPage::Op::Kind::Disc, marker.pos);
        o.color = colorOf(marker.color);
        page_.ops_.push_back(std::move(o));
        return;
      }
      case litehtml::list_style_type_square:
        fill(marker.pos, marker.color);
        return;
      default: {
        // Numbered: the number and a dot, right-aligned before the item.
        const std::string label = std::to_string(marker.index) + ".";
        const int w = text_width(label.c_str(), marker.font);
        litehtml::position p = marker.pos;
        const Font* f = font(marker.font);
        const int h = f ? f->css + f->css / 5 : p.height;
        // The label's right edge meets the box's: a box at 10, 20 wide, with a label 14 wide puts
        // it at 16.
        p.x = p.x + p.width - w;
        // prepare sets the baseline at the bottom less the descent; adding the descent here puts
        // that baseline on the marker box's bottom edge.
        p.y = p.y + p.height - h + (f ? f->descent : 0);
        p.width = w;
        p.height = h;
        draw_text(hdc, label.c_str(), marker.font, marker.color, p);
        return;
      }
    }
  }
  void load_image(const char* src, const char* baseurl, bool) override {
    const std::string url = imageUrl(src, baseurl);
    if (url.empty()) return;
    // Creates the entry that imageArrived later looks for; an address without one is ignored
    // there.
    auto& img = images_[url];
    if (img.asked) return;
    img.asked = true;
    wanted.push_back(url);
  }
  void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
    auto it = images_.find(imageUrl(src, baseurl));
    if (it == images_.end() || !it->second.surface) {
      // An image takes no room of its own until it arrives; imageArrived then repeats the layout
      // with its real size.
      sz.width = sz.height = 0;
      return;
    }
    sz.width = it->second.surface->w;
    sz.height = it->second.surface->h;
  }
  void draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) override {
    // The root's colour is kept apart as well, because compose fills the picture with it, beyond
    // the root's box too. A transparent root counts as white.
    if (bg.is_root) page_.background_ = bg.color.alpha ? colorOf(bg.color) : colors::white;
    // The colour goes in before the image, since operations are painted in the order recorded. The
    // top-left radius serves for all four corners.
    fill(bg.clip_box, bg.color, bg.border_radius.top_left_x);
    if (bg.image.empty()) return;
    const std::string url = imageUrl(bg.image.c_str(), bg.baseurl.c_str());
    auto it = images_.find(url);
    if (it == images_.end() || !it->second.surface) return;
    // One copy is recorded, placed from the origin box and stretched to the size litehtml worked
    // out.
    litehtml::position p(bg.origin_box.x + bg.position_x, bg.origin_box.y + bg.position_y,
                         bg.image_size.width, bg.image_size.height);
    auto o = op(WebPage::Op::Kind::Image, p);
    o.text = url;
    page_.ops_.push_back(std::move(o));
  }
  void draw_borders(litehtml::uint_ptr, const litehtml::borders& b, const litehtml::position& p,
                    bool) override {
    auto shows = [](const litehtml::border& s) {
      return s.width > 0 && s.style != litehtml::border_style_none &&
             s.style != litehtml::border_style_hidden;
    };
    // Each visible side becomes a solid strip along the full edge. The strips overlap at the
    // corners, where left and right, recorded last, lie on top.
    if (shows(b.top)) fill({p.x, p.y, p.width, b.top.width}, b.top.color);
    if (shows(b.bottom)) fill({p.x, p.bottom() - b.bottom.width, p.width, b.bottom.width}, b.bottom.color);
    if (shows(b.left)) fill({p.x, p.y, b.left.width, p.height}, b.left.color);
    if (shows(b.right)) fill({p.right() - b.right.width, p.y, b.right.width, p.height}, b.right.color);
  }

  // ---- the document's surroundings ----
  void set_caption(const char* caption) override { page_.title_ = caption ? caption : ""; }
  void set_base_url(const char* base_url) override {
    // Resolved against the page's address and not the current base, so a second call does not
    // build on the first.
    if (base_url && *base_url) base = WebPage::resolve(page_.url_, base_url);
  }
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const char* url, const litehtml::element::ptr&) override {
    if (url && *url) clicked = WebPage::resolve(base, url);
  }
  void set_cursor(const char*) override {}
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    if (text.empty()) return;
    switch (tt) {
      case litehtml::text_transform_uppercase:
        text = changeCase(text, true);
        break;
      case litehtml::text_transform_lowercase:
        text = changeCase(text, false);
        break;
      case litehtml::text_transform_capitalize:
        text = changeCase(text.substr(0, 1), true) + text.substr(1);
        break;
      default:
        break;
    }
  }
  // Style sheets of other addresses are not fetched: a page brings its own in <style>.
  void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
    litehtml::position c = pos;
    if (!clips_.empty()) {
      // The top of the stack is already cut by those under it, so meeting it alone is enough: 0 to
      // 100 and 50 to 150 leave 50 to 100. Clips that do not meet get a zero size, and compose
      // skips what they hold.
      const auto& o = clips_.back();
      const int l = std::max(c.x, o.x), t = std::max(c.y, o.y);
      const int r = std::min(c.right(), o.right()), btm = std::min(c.bottom(), o.bottom());
      c = {l, t, std::max(0, r - l), std::max(0, btm - t)};
    }
    clips_.push_back(c);
  }
  void del_clip() override {
    if (!clips_.empty()) clips_.pop_back();
  }
  void get_client_rect(litehtml::position& client) const override {
    client = {0, 0, page_.width_, page_.viewHeight_};
  }
  std::shared_ptr<litehtml::element> create_element(const char*, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>&) override {
    // Null leaves the making of the element to litehtml.
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = page_.width_;
    media.height = media.device_height = page_.viewHeight_;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    // Dots per inch as style sheets count them: 96 at ratio 1, 144 at 1.5.
    media.resolution = roundPx(96 * page_.ratio_);
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "es";
    culture = "CO";
  }

 private:
  WebPage& page_;
  std::vector<litehtml::position> clips_;
};

// ---- the page ----

WebPage::WebPage(Assets& assets, const std::string& html, std::string url, float pixelRatio, PageFonts fonts)
    : assets_(assets),
      url_(std::move(url)),
      ratio_(pixelRatio > 0 ? pixelRatio : 1),
      fonts_(std::move(fonts)),
      container_(std::make_unique<Container>(*this)) {
  // The base must be in place before the document is made, because parsing already calls back for
  // fonts, images and the base address.
  container_->base = url_;
  container_->doc = litehtml::document::createFromUTF8(html.c_str(), container_.get(), &masterContext());
}

WebPage::~WebPage() {
  // A worker may still be reading the prepared text and images, so it is joined before anything is
  // torn down.
  finishPainting();
  // The document calls into the container as it goes.
  container_->doc.reset();
  if (picture_) SDL_FreeSurface(picture_);
}

// Lays the page out for a view in CSS pixels and records its drawing anew. Lines, height and stamp
// follow from that record, so they are renewed together, and an earlier picture goes stale.
void WebPage::layout(int cssWidth, int cssHeight) {
  width_ = std::max(1, cssWidth);
  viewHeight_ = std::max(1, cssHeight);
  ops_.clear();
  background_ = colors::white;
  int h = viewHeight_;
  if (auto& doc = container_->doc) {
    // Media queries are answered from the size set above, so they are weighed again before the
    // lines are broken.
    doc->media_changed();
    doc->render(width_);
    h = std::max(h, doc->height());
    // The clip covers the whole page, not just the view, so that what lies below the fold is
    // recorded as well.
    litehtml::position clip(0, 0, width_, h);
    doc->draw(0, 0, 0, &clip);
  }
  height_ = h;
  buildLines();
  // One counter for all pages, with no locking: layouts must not run on two threads at once.
  static std::uint64_t stamps = 0;
  stamp_ = ++stamps;
}

// Joins recorded text runs into lines, keeping for each run its byte offset and its place across,
// which span reads. The result depends on runs arriving in reading order.
void WebPage::buildLines() {
  lines_.clear();
  for (const Op& o : ops_) {
    if (o.kind != Op::Kind::Text) continue;
    const bool blank = o.text.find_first_not_of(" \t\n\r") == std::string::npos;
    if (!lines_.empty()) {
      // A line from 10, 50 wide, with a run 16 high: starts from 59 to 76 join it, and 77 begins a
      // new line, which keeps table columns apart.
      Line& l = lines_.back();
      // The next run on the same line: same top, starting where the last one ended or a little on.
      if (o.y == l.y && o.x >= l.x + l.w - 1 && o.x <= l.x + l.w + std::max(o.h, 4)) {
        // A blank run adds one space at most and no run of its own, but still widens the line so
        // that the next word is found adjacent.
        if (blank) {
          if (!l.text.empty() && l.text.back() != ' ') l.text += ' ';
        } else {
          // A gap with no blank recorded still parts two words; runs that touch, such as a word
          // half in bold, join without a space.
          if (o.x > l.x + l.w && !l.text.empty() && l.text.back() != ' ') l.text += ' ';
          // The offset is taken before the text is added, so it marks the run's first byte.
          l.runs.push_back({l.text.size(), o.x, o.w});
          l.text += o.text;
        }
        l.w = std::max(l.w, o.x + o.w - l.x);
        l.h = std::max(l.h, o.h);
        continue;
      }
    }
    // A blank does not open a line, so a line begins with a run that has something to show.
    if (blank) continue;
    lines_.push_back({o.text, o.x, o.y, o.w, o.h, {{0, o.x, o.w}}});
  }
  for (Line& l : lines_) {
    while (!l.text.empty() && l.text.back() == ' ') l.text.pop_back();
  }
}

// Gives the left and right places, in CSS pixels, of n bytes from at, for example to mark a found
// text.
std::pair<float, float> WebPage::Line::span(std::size_t at, std::size_t n) const {
  // The place across of a byte of the text: within its run, in proportion.
  auto place = [this](std::size_t i) {
    float x = static_cast<float>(this->x);
    for (std::size_t k = 0; k < runs.size(); ++k) {
      // A run reaches to the start of the next, so a space put in between counts with the run
      // before it.
      const std::size_t end = k + 1 < runs.size() ? runs[k + 1].at : text.size();
      if (i < runs[k].at) break;
      // At least one, so that an empty run does not divide by zero.
      const std::size_t len = std::max<std::size_t>(1, end - runs[k].at);
      // Byte 4 of a run of 10 bytes at 100, 50 wide, lies at 120. It is an estimate, since glyph
      // widths are not measured. Later runs that start at or before the byte overwrite the result.
      const float part = static_cast<float>(std::min(i - runs[k].at, len)) / static_cast<float>(len);
      x = static_cast<float>(runs[k].x) + part * static_cast<float>(runs[k].w);
    }
    return x;
  };
  return {place(at), place(at + n)};
}

// Plays a whole click at a point of the page, in CSS pixels, and returns the resolved address of
// the link it hit, without going there.
std::optional<std::string> WebPage::linkAt(int x, int y) {
  auto& doc = container_->doc;
  if (!doc) return std::nullopt;
  // Cleared first, or a miss would report the link of an earlier click.
  container_->clicked.reset();
  litehtml::position::vector redraw;
  doc->on_mouse_over(x, y, x, y, redraw);
  doc->on_lbutton_down(x, y, x, y, redraw);
  doc->on_lbutton_up(x, y, x, y, redraw);
  // Takes the pointer away again so that no element stays hovered. The redraw areas are not used:
  // the picture does not change with the pointer.
  doc->on_mouse_leave(redraw);
  return container_->clicked;
}

// Leaves an empty list behind, so an address is handed out once; the caller answers through
// imageArrived.
std::vector<std::string> WebPage::takeImageRequests() { return std::exchange(container_->wanted, {}); }

// Takes a fetched image from a file; an empty path means there is none. Neither that nor a file
// that does not decode starts a new layout.
void WebPage::imageArrived(const std::string& url, const std::string& path) {
  auto it = container_->images_.find(url);
  if (it == container_->images_.end()) return;
  // Drops only the map's reference: a painting under way took its own in prepare and can go on
  // reading the pixels.
  if (it->second.surface) SDL_FreeSurface(it->second.surface);
  it->second.surface = nullptr;
  if (path.empty()) return;
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) {
    log("web view: image " + url + " does not decode: " + IMG_GetError());
    return;
  }
  // One 32-bit format with alpha for whatever the file held. If the conversion fails, the image
  // stays missing.
  it->second.surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (it->second.surface) SDL_SetSurfaceBlendMode(it->second.surface, SDL_BLENDMODE_BLEND);
  // Its size may move what comes after it.
  if (width_ > 0) layout(width_, viewHeight_);
}

// ---- the picture ----

namespace {

// Blends `c` over the pixels of `s` within `rc` (already inside the clip); rows shortened at the
// corners by `radius`.
void fillOn(SDL_Surface* s, SDL_Rect rc, Color c, int radius, const SDL_Rect& clip) {
  // The uncut box is kept because the corners are measured from it; measured from the clipped
  // part, they would move with the clip.
  SDL_Rect box = rc;
  SDL_Rect cut;
  if (!SDL_IntersectRect(&rc, &clip, &cut)) return;
  const Uint32 solid = SDL_MapRGBA(s->format, c.r, c.g, c.b, 255);
  // Held to half the shorter side so that opposite corners do not overlap.
  radius = std::min({radius, box.w / 2, box.h / 2});
  auto* base = static_cast<std::uint8_t*>(s->pixels);
  for (int y = cut.y; y < cut.y + cut.h; ++y) {
    int inset = 0;
    if (radius > 0) {
      const int fromTop = y - box.y, fromBottom = box.y + box.h - 1 - y;
      const int d = std::min(fromTop, fromBottom);
      if (d < radius) {
        // Measured at the row's middle, hence the half. With radius 8 the top row has dy 7.5 and
        // dx about 2.8, rounded to 3, so it starts 5 pixels in.
        const float dy = static_cast<float>(radius) - static_cast<float>(d) - 0.5f;
        const float dx = std::sqrt(std::max(0.0f, static_cast<float>(radius * radius) - dy * dy));
        inset = radius - static_cast<int>(std::lround(dx));
      }
    }
    const int x0 = std::max(cut.x, box.x + inset), x1 = std::min(cut.x + cut.w, box.x + box.w - inset);
    if (x1 <= x0) continue;
    // The pitch counts bytes, so the row is found on a byte pointer; the surface must have four
    // bytes per pixel.
    auto* row = reinterpret_cast<Uint32*>(base + static_cast<std::ptrdiff_t>(y) * s->pitch);
    if (c.a == 255) {
      std::fill(row + x0, row + x1, solid);
      continue;
    }
    // Mixes in whole numbers and writes full alpha, which fits a surface already covered by an
    // opaque background: black at alpha 128 over white gives 127.
    const Uint32 a = c.a, na = 255 - a;
    for (int x = x0; x < x1; ++x) {
      Uint8 r, g, b, al;
      SDL_GetRGBA(row[x], s->format, &r, &g, &b, &al);
      row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>((c.r * a + r * na) / 255),
                           static_cast<Uint8>((c.g * a + g * na) / 255),
                           static_cast<Uint8>((c.b * a + b * na) / 255), 255);
    }
  }
}

void discOn(SDL_Surface* s, SDL_Rect rc, Color c, const SDL_Rect& clip) {
  // Three fifths of the smaller side, centred: a box of 10 gives a disc of 6, set in by 2. A
  // radius of half the side makes the square round.
  const int d = std::max(2, std::min(rc.w, rc.h) * 3 / 5);
  SDL_Rect box{rc.x + (rc.w - d) / 2, rc.y + (rc.h - d) / 2, d, d};
  fillOn(s, box, c, d / 2, clip);
}

}  // namespace

// What one operation needs beyond its own numbers, readied by prepare. With it compose needs
// neither fonts nor the image map, and so can run on a worker.
struct WebPage::Prepared {
  // Text: the run set in its font (none for blanks or when it does not render); Image: the picture,
  // a reference held until the painting is over.
  SDL_Surface* surface = nullptr;
  // Text: its font is open, so the run and its lines are drawn.
  bool drawn = false;
  int baseline = 0, ascent = 0;  // Text: device pixels
  unsigned decoration = 0;
};

// One painting ahead with its own copies of the operations and settings, so a new layout does not
// disturb the worker. Between the thread's start and its join, the main thread leaves the worker's
// data alone and looks just at the fixed fields and done.
struct WebPage::Painting {
  int w = 0, h = 0;
  float ratio = 1;
  Color background{};
  std::vector<Op> ops;
  std::vector<Prepared> prepared;
  std::uint64_t stamp = 0;
  SDL_Surface* out = nullptr;
  // Set last by the worker, after the picture is complete.
  std::atomic<bool> done{false};
  // Null while the operations are still being prepared.
  SDL_Thread* thread = nullptr;
};

namespace {

// Rounds up so that a part row at the bottom is kept: 101 at ratio 1.5 gives 152. A page taller
// than the limit is cut at its foot.
int pictureHeight(int cssHeight, float ratio) {
  return std::clamp(static_cast<int>(std::ceil(static_cast<float>(cssHeight) * ratio)), 1,
                    WebPage::kMaxPictureHeight);
}

// A page's picture is the largest block the app maps at once, and it comes while the heap still
// holds the pages freed by the screens taken down: those go back first, so that the two are not
// resident together. Only here: trimmed as each screen is built, the heap's pages are faulted in
// again by the frames that follow. Always on the main thread, never beside a painting worker's
// own trim.
void trimHeap() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace

// Returns the page's picture at the given width, painting it now if none fits. The page keeps
// ownership, and a later repaint or replacement changes or frees the surface. Null when no surface
// can be made.
SDL_Surface* WebPage::picture(int deviceWidth) const {
  deviceWidth = std::max(1, deviceWidth);
  // Comes first because it may supply the very picture wanted. It waits for a running worker, and
  // drops a painting that is still being prepared.
  finishPainting();
  const int h = pictureHeight(height_, ratio_);
  if (picture_ && pictureStamp_ == stamp_ && picture_->w == deviceWidth && picture_->h == h) return picture_;
  // A stale picture of the right size is painted over in place, which spares a new allocation.
  if (!picture_ || picture_->w != deviceWidth || picture_->h != h) {
    if (picture_) SDL_FreeSurface(picture_);
    trimHeap();
    // Painted whole (its background first) before it is read.
    picture_ = unclearedSurface(deviceWidth, h);
    if (!picture_) return nullptr;
  }
  paint(picture_);
  pictureStamp_ = stamp_;
  return picture_;
}

// Meant to be called again and again, with the time it may take: each call prepares more
// operations, and once none is left the worker is started. picture collects the result.
void WebPage::paintAhead(int deviceWidth, double budgetMs) {
  deviceWidth = std::max(1, deviceWidth);
  // A painting for another layout or width is of no use; a worker already on it is waited for
  // before a new one starts.
  if (painting_ && (painting_->stamp != stamp_ || painting_->w != deviceWidth)) finishPainting();
  if (!painting_) {
    auto job = std::make_unique<Painting>();
    job->w = deviceWidth;
    job->h = pictureHeight(height_, ratio_);
    job->ratio = ratio_;
    job->background = background_;
    job->ops = ops_;
    job->stamp = stamp_;
    painting_ = std::move(job);
  }
  Painting& job = *painting_;
  // Painting or already done: the job stays here until finishPainting takes it.
  if (job.thread) return;
  const Uint64 start = SDL_GetPerformanceCounter();
  const auto budget =
      static_cast<Uint64>(budgetMs / 1000.0 * static_cast<double>(SDL_GetPerformanceFrequency()));
  while (job.prepared.size() < job.ops.size()) {
    // The time is checked after the step, so even a budget of 0 prepares one operation per call
    // and the work moves on. The count prepared so far is also the index of the next.
    job.prepared.push_back(prepare(job.ops[job.prepared.size()]));
    if (SDL_GetPerformanceCounter() - start > budget) return;
  }
  trimHeap();
  // The worker gets the job's address, which stays the same when the owning pointer is moved in
  // finishPainting.
  job.thread = SDL_CreateThread(runPainting, "page-paint", &job);
  // No worker: the picture is painted when first drawn.
  if (!job.thread) finishPainting();
}

// Tells whether picture can be called without waiting for a worker. True also when nothing is
// being painted ahead, in which case picture may have to paint.
bool WebPage::pictureReady() const {
  return !painting_ || (painting_->thread && painting_->done.load(std::memory_order_acquire));
}

// The worker's body. It works on the job alone, not on the page, which may be laid out again
// meanwhile.
int WebPage::runPainting(void* p) {
  auto& job = *static_cast<Painting*>(p);
  // A fresh mapping: its pages are first touched here, off the frame, by the background's fill.
  job.out = unclearedSurface(job.w, job.h);
  if (job.out) compose(job.out, job.ratio, job.background, job.ops, job.prepared);
  // Release order pairs with the acquire in pictureReady: whoever sees true also sees the finished
  // pixels.
  job.done.store(true, std::memory_order_release);
  return 0;
}

// Ends the painting ahead, if there is one, and adopts its picture when it still matches the
// layout.
void WebPage::finishPainting() const {
  if (!painting_) return;
  std::unique_ptr<Painting> job = std::move(painting_);
  // Must come before the release below, since the worker reads the prepared surfaces until it
  // ends.
  if (job->thread) SDL_WaitThread(job->thread, nullptr);
  release(job->prepared);
  // Nothing was painted, because the worker had not started or got no surface; the earlier picture
  // and its stamp stay as they were.
  if (!job->out) return;
  if (job->stamp != stamp_) {
    // Laid out again meanwhile: what it painted is not the page any more.
    SDL_FreeSurface(job->out);
    return;
  }
  if (picture_) SDL_FreeSurface(picture_);
  picture_ = job->out;
  pictureStamp_ = job->stamp;
}

// Readies one operation on the calling thread, where the fonts and images are at hand. Whatever
// cannot be drawn comes back empty, and compose passes over it.
WebPage::Prepared WebPage::prepare(const Op& o) const {
  Prepared p;
  if (o.kind == Op::Kind::Image) {
    auto it = container_->images_.find(o.text);
    if (it == container_->images_.end() || !it->second.surface) return p;
    p.surface = it->second.surface;
    // The extra count balances the SDL_FreeSurface in release, so image and text surfaces are let
    // go the same way.
    ++p.surface->refcount;
    return p;
  }
  const auto& fonts = container_->fonts;
  // Fills and discs leave here with nothing prepared; compose draws them from the operation
  // itself.
  if (o.kind != Op::Kind::Text || o.font < 0 || static_cast<std::size_t>(o.font) >= fonts.size()) return p;
  const auto& f = fonts[static_cast<std::size_t>(o.font)];
  if (!f.ttf) return p;
  // Set for blanks too, so that an underline runs on through the spaces between words.
  p.drawn = true;
  // On the run's baseline: the box's bottom less the font's descent.
  p.baseline = roundPx(static_cast<float>(o.y + o.h - f.descent) * ratio_);
  p.ascent = TTF_FontAscent(f.ttf);
  p.decoration = f.decoration;
  if (o.text.find_first_not_of(' ') != std::string::npos) {
    const SDL_Color col{o.color.r, o.color.g, o.color.b, o.color.a};
    p.surface = TTF_RenderUTF8_Blended(f.ttf, o.text.c_str(), col);
    if (p.surface) SDL_SetSurfaceBlendMode(p.surface, SDL_BLENDMODE_BLEND);
  }
  return p;
}

void WebPage::release(std::vector<Prepared>& prepared) {
  for (Prepared& p : prepared)
    if (p.surface) SDL_FreeSurface(p.surface);
  prepared.clear();
}

void WebPage::paint(SDL_Surface* s) const {
  std::vector<Prepared> prepared;
  prepared.reserve(ops_.size());
  for (const Op& o : ops_) prepared.push_back(prepare(o));
  compose(s, ratio_, background_, ops_, prepared);
  release(prepared);
}

// Paints the operations in order from its arguments alone, which lets the main thread and the
// worker share it. prepared must match ops entry for entry.
void WebPage::compose(SDL_Surface* s, float r, Color background, const std::vector<Op>& ops,
                      const std::vector<Prepared>& prepared) {
  const SDL_Rect all{0, 0, s->w, s->h};
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, background.r, background.g, background.b, 255));
  // Edges are rounded, not sizes, so boxes that touch still touch: at ratio 1.5, 1 to 2 becomes 2
  // to 3, and 2 to 3 becomes 3 to 5.
  auto dev = [r](int x, int y, int w, int h) {
    const int l = roundPx(static_cast<float>(x) * r), t = roundPx(static_cast<float>(y) * r);
    return SDL_Rect{l, t, roundPx(static_cast<float>(x + w) * r) - l,
                    roundPx(static_cast<float>(y + h) * r) - t};
  };
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const Op& o = ops[i];
    const Prepared& p = prepared[i];
    SDL_Rect clip = all;
    if (o.clipped) {
      const SDL_Rect c = dev(o.cx, o.cy, o.cw, o.ch);
      // Skips what lies wholly outside its clip or the picture, such as content past the height
      // limit.
      if (!SDL_IntersectRect(&all, &c, &clip)) continue;
    }
    const SDL_Rect rc = dev(o.x, o.y, o.w, o.h);
    switch (o.kind) {
      case Op::Kind::Fill:
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        fillOn(s, rc, o.color, roundPx(static_cast<float>(o.radius) * r), clip);
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        break;
      case Op::Kind::Disc:
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        discOn(s, rc, o.color, clip);
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        break;
      case Op::Kind::Image: {
        if (!p.surface) break;
        SDL_SetClipRect(s, &clip);
        // A copy, because SDL writes the clipped rectangle back into the one it is given.
        SDL_Rect d = rc;
        SDL_BlitScaled(p.surface, nullptr, s, &d);
        SDL_SetClipRect(s, nullptr);
        break;
      }
      case Op::Kind::Text: {
        if (!p.drawn) break;
        const int top = p.baseline - p.ascent;
        // Text goes at its rendered size from this left edge and is not stretched to the laid-out
        // box.
        const int left = roundPx(static_cast<float>(o.x) * r);
        SDL_SetClipRect(s, &clip);
        if (p.surface) {
          SDL_Rect d{left, top, p.surface->w, p.surface->h};
          SDL_BlitSurface(p.surface, nullptr, s, &d);
        }
        if (p.decoration & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough)) {
          const int thick = std::max(1, roundPx(r));
          // The lines take their width from the laid-out box, not the glyphs, so those of
          // neighbouring runs meet without a gap.
          const int w = roundPx(static_cast<float>(o.x + o.w) * r) - left;
          if (p.decoration & litehtml::font_decoration_underline)
            fillOn(s, SDL_Rect{left, p.baseline + thick, w, thick}, o.color, 0, clip);
          if (p.decoration & litehtml::font_decoration_linethrough)
            fillOn(s, SDL_Rect{left, p.baseline - p.ascent / 3, w, thick}, o.color, 0, clip);
        }
        // The clip stays with the surface, so it is lifted before the next operation and before
        // the picture is handed on.
        SDL_SetClipRect(s, nullptr);
        break;
      }
    }
  }
}

}  // namespace engine
