#include "engine/scenario.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/assets.hpp"
#include "engine/query.hpp"
#include "engine/render.hpp"
#include "engine/wrap.hpp"

namespace engine {

namespace {
std::function<std::string()>& screenProvider() {
  static std::function<std::string()> fn;
  return fn;
}
}  // namespace

void setScreenIdProvider(std::function<std::string()> provider) { screenProvider() = std::move(provider); }

std::string currentScreenId() {
  auto& fn = screenProvider();
  return fn ? fn() : std::string();
}

namespace scenario {

namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and "quoted texts" (\" and \\ escape inside quotes). False with a
// message on an unterminated quote.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string* error) {
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;  // the rest is a comment
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i];
        if (d == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          t.text.push_back(line[i + 1]);
          i += 2;
          continue;
        }
        if (d == '"') {
          closed = true;
          ++i;
          break;
        }
        t.text.push_back(d);
        ++i;
      }
      if (!closed) {
        *error = "unterminated quote";
        return false;
      }
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        *error = "a quoted text must be followed by a blank";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        t.text.push_back(line[i++]);
    }
    out.push_back(std::move(t));
  }
  return true;
}

bool toNumber(const std::string& s, double* v) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, *v);
  return ec == std::errc() && p == e && std::isfinite(*v);
}

bool toCount(const std::string& s, int* v) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  return ec == std::errc() && p == s.data() + s.size() && *v >= 1;
}

// Shots and dumps go into the shots folder: a plain file name only.
bool plainFileName(const std::string& s) {
  return !s.empty() && s[0] != '.' && s.find('/') == std::string::npos && s.find('\\') == std::string::npos;
}

bool endsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

namespace {

// The words after a verb's name.
struct Args {
  const std::vector<Token>& tok;
  std::size_t from;
  std::size_t size() const { return tok.size() - from; }
  const Token& operator[](std::size_t i) const { return tok[from + i]; }
  bool quoted(std::size_t i) const { return i < size() && (*this)[i].quoted; }
  bool word(std::size_t i, const char* w) const {
    return i < size() && !(*this)[i].quoted && (*this)[i].text == w;
  }
  bool bare(std::size_t i) const { return i < size() && !(*this)[i].quoted; }
};

// Reads a verb's arguments into the step; false leaves the message in `why` (the usage when it
// stays empty).
using ArgParser = bool (*)(const Args& a, Step& st, std::string& why);
using Action = Outcome (*)(Driver& d, const Step& st);

struct VerbSpec {
  Verb verb;
  const char* name;   // one or two words
  const char* usage;  // what follows the name
  ArgParser args;
  Action run;
};

bool oneQuoted(const Args& a, Step& st, std::string&) {
  if (a.size() != 1 || !a.quoted(0)) return false;
  st.text = a[0].text;
  return true;
}
bool oneCount(const Args& a, Step& st, std::string&) {
  return a.size() == 1 && a.bare(0) && toCount(a[0].text, &st.index);
}
bool waitFor(const Args& a, Step& st, std::string& why) {
  if (!a.quoted(0) || a.size() > 2) return false;
  st.text = a[0].text;
  if (a.size() == 2 && (!a.bare(1) || !toNumber(a[1].text, &st.ms) || st.ms <= 0)) {
    why = "wait-for: the time-out must be a positive number of milliseconds";
    return false;
  }
  return true;
}
template <const char* Ext>
bool fileName(const Args& a, Step& st, std::string&) {
  if (a.size() != 1 || !plainFileName(a[0].text) || !endsWith(a[0].text, Ext)) return false;
  st.text = a[0].text;
  return true;
}
constexpr char kPng[] = ".png";
constexpr char kTxt[] = ".txt";

// Every verb: its name, what follows it, and what it does.
const VerbSpec kVerbs[] = {
    {Verb::Wait, "wait", "MS",
     [](const Args& a, Step& st, std::string&) {
       return a.size() == 1 && a.bare(0) && toNumber(a[0].text, &st.ms) && st.ms >= 0;
     },
     [](Driver& d, const Step& st) {
       d.waitMs(st.ms);
       return Outcome::pass();
     }},
    {Verb::WaitForText, "wait-for text", "\"T\" [MS]", waitFor,
     [](Driver& d, const Step& st) { return d.waitForText(st.text, st.ms, true); }},
    {Verb::WaitForNoText, "wait-for no-text", "\"T\" [MS]", waitFor,
     [](Driver& d, const Step& st) { return d.waitForText(st.text, st.ms, false); }},
    {Verb::TapText, "tap text", "\"T\" [N]",
     [](const Args& a, Step& st, std::string&) {
       if (!a.quoted(0) || a.size() > 2) return false;
       st.text = a[0].text;
       return a.size() == 1 || (a.bare(1) && toCount(a[1].text, &st.index));
     },
     [](Driver& d, const Step& st) { return d.tapText(st.text, st.index); }},
    {Verb::TapImage, "tap image", "NAME",
     [](const Args& a, Step& st, std::string&) {
       if (a.size() != 1 || a[0].text.empty()) return false;
       st.text = a[0].text;
       return true;
     },
     [](Driver& d, const Step& st) { return d.tapImage(st.text); }},
    {Verb::TapField, "tap field", "ID",
     [](const Args& a, Step& st, std::string&) {
       if (a.size() != 1 || !a.bare(0) || a[0].text.empty()) return false;
       st.text = a[0].text;
       return true;
     },
     [](Driver& d, const Step& st) { return d.tapField(st.text); }},
    {Verb::TapPoint, "tap", "X Y",
     [](const Args& a, Step& st, std::string&) {
       double x = 0, y = 0;
       if (a.size() != 2 || !a.bare(0) || !a.bare(1) || !toNumber(a[0].text, &x) || !toNumber(a[1].text, &y))
         return false;
       st.x = static_cast<float>(x);
       st.y = static_cast<float>(y);
       return true;
     },
     [](Driver& d, const Step& st) { return d.tapAt(st.x, st.y); }},
    {Verb::Drag, "drag", "X Y to X Y",
     [](const Args& a, Step& st, std::string&) {
       double v[4] = {};
       if (a.size() != 5 || !a.word(2, "to")) return false;
       const std::size_t at[4] = {0, 1, 3, 4};
       for (int i = 0; i < 4; ++i)
         if (!a.bare(at[i]) || !toNumber(a[at[i]].text, &v[i])) return false;
       st.x = static_cast<float>(v[0]);
       st.y = static_cast<float>(v[1]);
       st.x2 = static_cast<float>(v[2]);
       st.y2 = static_cast<float>(v[3]);
       return true;
     },
     [](Driver& d, const Step& st) { return d.drag(st.x, st.y, st.x2, st.y2); }},
    {Verb::Type, "type", "\"T\" [into N]",
     [](const Args& a, Step& st, std::string&) {
       if (!a.quoted(0)) return false;
       st.text = a[0].text;
       if (a.size() == 1) return true;
       return a.size() == 3 && a.word(1, "into") && a.bare(2) && toCount(a[2].text, &st.index);
     },
     [](Driver& d, const Step& st) { return d.type(st.text, st.index); }},
    {Verb::Focus, "focus", "N", oneCount, [](Driver& d, const Step& st) { return d.focus(st.index); }},
    {Verb::Key, "key", "back",
     [](const Args& a, Step& st, std::string&) {
       if (a.size() != 1 || !a.word(0, "back")) return false;
       st.text = a[0].text;
       return true;
     },
     [](Driver& d, const Step& st) { return d.key(st.text); }},
    {Verb::Push, "push", "\"BODY\"", oneQuoted, [](Driver& d, const Step& st) { return d.push(st.text); }},
    {Verb::Alert, "alert", "N", oneCount, [](Driver& d, const Step& st) { return d.answerAlert(st.index); }},
    {Verb::ExpectText, "expect text", "\"T\"", oneQuoted,
     [](Driver& d, const Step& st) { return d.expectText(st.text, true); }},
    {Verb::ExpectNoText, "expect no-text", "\"T\"", oneQuoted,
     [](Driver& d, const Step& st) { return d.expectText(st.text, false); }},
    {Verb::ExpectScreen, "expect screen", "ID",
     [](const Args& a, Step& st, std::string&) {
       if (a.size() != 1 || a[0].text.empty()) return false;
       st.text = a[0].text;
       return true;
     },
     [](Driver& d, const Step& st) { return d.expectScreen(st.text); }},
    {Verb::ExpectOpened, "expect opened", "\"URL-PART\"",
     [](const Args& a, Step& st, std::string& why) { return oneQuoted(a, st, why) && !st.text.empty(); },
     [](Driver& d, const Step& st) { return d.expectOpened(st.text); }},
    {Verb::ExpectBusy, "expect busy", "on|off",
     [](const Args& a, Step& st, std::string&) {
       if (a.size() != 1 || !(a.word(0, "on") || a.word(0, "off"))) return false;
       st.text = a[0].text;
       return true;
     },
     [](Driver& d, const Step& st) { return d.expectBusy(st.text == "on"); }},
    {Verb::Shot, "shot", "NAME.png (a file name, no folders)", fileName<kPng>,
     [](Driver& d, const Step& st) { return d.shot(st.text); }},
    {Verb::Dump, "dump", "NAME.txt (a file name, no folders)", fileName<kTxt>,
     [](Driver& d, const Step& st) { return d.dump(st.text); }},
    {Verb::LayoutKnown, "layout known", "\"PART\"",
     [](const Args& a, Step& st, std::string& why) { return oneQuoted(a, st, why) && !st.text.empty(); },
     [](Driver& d, const Step& st) { return d.layoutKnown(st.text); }},
    {Verb::Layout, "layout", "\"NAME\"",
     [](const Args& a, Step& st, std::string& why) { return oneQuoted(a, st, why) && !st.text.empty(); },
     [](Driver& d, const Step& st) { return d.layout(st.text); }},
};

const VerbSpec* specOf(Verb verb) {
  for (const auto& v : kVerbs) {
    if (v.verb == verb) return &v;
  }
  return nullptr;
}

// The first word of a name ("wait-for" of "wait-for text") and the second ("" for one word).
std::pair<std::string_view, std::string_view> nameWords(const char* name) {
  std::string_view n(name);
  std::size_t sp = n.find(' ');
  if (sp == std::string_view::npos) return {n, {}};
  return {n.substr(0, sp), n.substr(sp + 1)};
}

}  // namespace

const char* verbName(Verb verb) {
  const VerbSpec* v = specOf(verb);
  return v ? v->name : "?";
}

std::optional<Step> parseLine(std::string_view line, int lineNumber, std::string* error) {
  error->clear();
  std::vector<Token> tok;
  if (!tokenize(line, tok, error)) return std::nullopt;
  if (tok.empty()) return std::nullopt;
  Step st;
  st.line = lineNumber;
  st.source = std::string(line);
  while (!st.source.empty() && (st.source.back() == '\r' || st.source.back() == ' ')) st.source.pop_back();
  const std::string first = tok[0].quoted ? std::string() : tok[0].text;
  // The verb named by the first two words, else by the first alone.
  const VerbSpec* entry = nullptr;
  std::string usages;
  for (const auto& v : kVerbs) {
    auto [w1, w2] = nameWords(v.name);
    if (w1 != first) continue;
    usages += (usages.empty() ? "" : " | ") + std::string(v.name) + " " + v.usage;
    if (!w2.empty() && tok.size() > 1 && !tok[1].quoted && tok[1].text == w2) entry = &v;
    if (w2.empty() && !entry) entry = &v;
  }
  if (usages.empty()) {
    *error = "unknown verb '" + tok[0].text + "'";
    return std::nullopt;
  }
  if (!entry) {
    *error = "usage: " + usages;
    return std::nullopt;
  }
  const std::size_t words = nameWords(entry->name).second.empty() ? 1 : 2;
  std::string why;
  if (!entry->args(Args{tok, words}, st, why)) {
    *error = why.empty() ? "usage: " + std::string(entry->name) + " " + entry->usage : why;
    return std::nullopt;
  }
  st.verb = entry->verb;
  return st;
}

ParseResult parse(std::string_view script) {
  ParseResult res;
  int lineNo = 0;
  std::size_t start = 0;
  while (start <= script.size()) {
    std::size_t nl = script.find('\n', start);
    std::string_view line =
        script.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    ++lineNo;
    std::string err;
    auto st = parseLine(line, lineNo, &err);
    if (!err.empty()) {
      res.steps.clear();
      res.error = "line " + std::to_string(lineNo) + ": " + err;
      res.errorLine = lineNo;
      return res;
    }
    if (st) res.steps.push_back(std::move(*st));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return res;
}

// ---------------------------------------------------------------------------------------------

namespace {

bool isAncestor(const DisplayObject* maybeAncestor, const DisplayObject* obj) {
  for (const DisplayObject* p = obj ? obj->parent() : nullptr; p; p = p->parent()) {
    if (p == maybeAncestor) return true;
  }
  return false;
}

bool related(const DisplayObject* a, const DisplayObject* b) {
  return a == b || isAncestor(a, b) || isAncestor(b, a);
}

// A control drawn into a group: its label (a text or a picture), maybe a face below it and, drawn
// over them (in the group or in a group of its own beside the label), a clear hit area around the
// label and no other text. A finger on the label lands on that hit area, the control's own; a
// clear area over several texts (a blocker laid over a whole screen) still covers them.
bool ownHitArea(const DisplayObject* hit, const DisplayObject* label) {
  const Group* control = label->parent();
  if (!control || !hit->parent()) return false;
  if (hit->parent() != control && hit->parent()->parent() != control) return false;
  if (!hit->isHitTestable || (hit->isVisible && hit->alpha > 0)) return false;
  const Bounds area = hit->contentBounds();
  for (const Group* g : {control, static_cast<const Group*>(hit->parent())}) {
    for (const auto& c : g->children()) {
      if (!c || c.get() == label || c->kind() != ObjectKind::Text || !c->isVisible || c->alpha <= 0) continue;
      const Point p = centreOf(*c);
      if (area.contains(p.x, p.y)) return false;
    }
  }
  return true;
}

bool isNative(const DisplayObject* o) {
  return o && (o->kind() == ObjectKind::TextField || o->kind() == ObjectKind::WebView);
}

// Position in drawing order (pre-order); native controls come after every display object.
long drawOrder(const Group& root, const DisplayObject* target) {
  long index = 0, found = -1;
  std::function<void(const DisplayObject&)> walk = [&](const DisplayObject& o) {
    if (found >= 0) return;
    if (&o == target) {
      found = index;
      return;
    }
    ++index;
    if (isGroupKind(o.kind())) {
      for (const auto& c : static_cast<const Group&>(o).children()) {
        if (c) walk(*c);
      }
    }
  };
  walk(root);
  if (found >= 0 && isNative(target)) found += 1'000'000'000L;
  return found;
}

std::string describe(const DisplayObject& o) {
  std::string s = kindName(o.kind());
  if (!o.name.empty()) s += " '" + o.name + "'";
  if (!o.id.empty()) s += " id=" + o.id;
  if (o.kind() == ObjectKind::Text) s += " \"" + static_cast<const Text&>(o).text() + "\"";
  if (o.kind() == ObjectKind::Image) s += " " + static_cast<const Image&>(o).file;
  if (o.kind() == ObjectKind::Button) s += " " + static_cast<const Button&>(o).defaultFile();
  return s;
}

// The alpha of an image's file (or sheet frame) at a content point: 255 for a file without an alpha
// channel, -1 when the point is off the image or the file is not loaded.
int imageAlphaAt(const Image& img, float x, float y, Assets& assets) {
  SDL_Surface* s = img.valid() && !img.path.empty() ? assets.image(img.path) : nullptr;
  if (!s) return -1;
  if (!s->format->Amask) return 255;
  const float w = img.width(), h = img.height();
  if (w <= 0 || h <= 0) return -1;
  const Point l = img.contentToLocal(x, y);
  int fx = 0, fy = 0, fw = s->w, fh = s->h;
  if (!img.frames.empty()) {
    const auto& fr = img.frames[static_cast<std::size_t>(
        std::clamp(img.frame, 0, static_cast<int>(img.frames.size()) - 1))];
    fx = fr.x, fy = fr.y, fw = fr.w, fh = fr.h;
  }
  const int px = fx + static_cast<int>((l.x / w + img.anchorX) * static_cast<float>(fw));
  const int py = fy + static_cast<int>((l.y / h + img.anchorY) * static_cast<float>(fh));
  if (px < 0 || py < 0 || px >= s->w || py >= s->h) return -1;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return -1;
  std::uint32_t pixel = 0;
  const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(py) * s->pitch;
  std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(px) * s->format->BytesPerPixel,
              std::min<std::size_t>(4, s->format->BytesPerPixel));
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
  return a;
}

// Whether `o` paints the content point opaquely (its own pixels; not its children's).
bool paintsOpaquely(const DisplayObject& o, float x, float y, Assets& assets) {
  if (!o.hitTest(x, y) || !o.isEffectivelyVisible() || o.effectiveAlpha() < 0.999f) return false;
  // A scroll view shows its content only within its view.
  for (const Group* g = o.parent(); g; g = g->parent()) {
    if (g->kind() == ObjectKind::ScrollView || g->kind() == ObjectKind::TableView) {
      const auto& sv = static_cast<const ScrollView&>(*g);
      const Point l = sv.contentToLocal(x, y);
      const float l0 = -sv.anchorX * sv.viewWidth(), t0 = -sv.anchorY * sv.viewHeight();
      if (l.x < l0 || l.x > l0 + sv.viewWidth() || l.y < t0 || l.y > t0 + sv.viewHeight()) return false;
    }
  }
  switch (o.kind()) {
    case ObjectKind::Rect:
      return static_cast<const Rect&>(o).paint.fill.a == 255;
    case ObjectKind::Circle:
      return static_cast<const Circle&>(o).paint.fill.a == 255;
    case ObjectKind::Image:
      return static_cast<const Image&>(o).tint.a == 255 &&
             imageAlphaAt(static_cast<const Image&>(o), x, y, assets) == 255;
    case ObjectKind::WebView:
      return true;
    case ObjectKind::TextField:
      return static_cast<const TextField&>(o).hasBackground;
    default:
      return false;
  }
}

// The topmost object drawn above `target` that hides the content point from view, if any: what a
// member sees there is not the target. Parts of the target and what holds it do not count.
const DisplayObject* coverOf(const Group& root, const DisplayObject& target, float x, float y,
                             Assets& assets) {
  // A hit area that shows nothing (a clear image over a picture, to be tapped through it) is not
  // seen either way: the finger lands on what is drawn there.
  const DisplayObject* shown = &target;
  if (target.kind() == ObjectKind::Button) {
    const auto& kids = static_cast<const Group&>(target).children();
    shown = kids.empty() ? nullptr : kids.front().get();
  }
  if (shown && shown->kind() == ObjectKind::Image &&
      imageAlphaAt(static_cast<const Image&>(*shown), x, y, assets) == 0)
    return nullptr;
  const long at = drawOrder(root, &target);
  const DisplayObject* cover = nullptr;
  long coverOrder = -1;
  long index = 0;
  std::function<void(const DisplayObject&)> walk = [&](const DisplayObject& o) {
    // Counted as drawOrder counts.
    long order = index++;
    if (isNative(&o)) order += 1'000'000'000L;
    if (order > at && order > coverOrder && !related(&o, &target) && paintsOpaquely(o, x, y, assets)) {
      cover = &o;
      coverOrder = order;
    }
    if (isGroupKind(o.kind())) {
      for (const auto& c : static_cast<const Group&>(o).children()) {
        if (c) walk(*c);
      }
    }
  };
  walk(root);
  return cover;
}

// Whether `inner` lies within `outer`, `slack` units allowed on every side.
bool inside(const Bounds& inner, const Bounds& outer, float slack) {
  return inner.xMin >= outer.xMin - slack && inner.yMin >= outer.yMin - slack &&
         inner.xMax <= outer.xMax + slack && inner.yMax <= outer.yMax + slack;
}
// The group right under the stage's root that holds `o`: a screen, a bar, a menu, a dialog.
const DisplayObject* layerOf(const DisplayObject& o) {
  const DisplayObject* at = &o;
  while (at->parent() && !at->parent()->isStage) at = at->parent();
  return at;
}

// A hit area that shows nothing where it is hit (a clear picture laid over a control's picture):
// the finger lands on the control it stands for.
bool clearHitArea(const DisplayObject& o, float x, float y, Assets& assets) {
  const DisplayObject* shown = &o;
  if (o.kind() == ObjectKind::Button) {
    const auto& kids = static_cast<const Group&>(o).children();
    shown = kids.empty() ? nullptr : kids.front().get();
  }
  if (!shown || !shown->isVisible || shown->alpha <= 0) return true;
  return shown->kind() == ObjectKind::Image &&
         imageAlphaAt(static_cast<const Image&>(*shown), x, y, assets) == 0;
}

std::string fmt(float v) {
  std::ostringstream o;
  o << std::round(v * 10) / 10;
  return o.str();
}

}  // namespace

Driver::Driver(Engine& engine, Options options) : eng_(engine), opts_(std::move(options)) {}
Driver::~Driver() = default;

Renderer& Driver::renderer() {
  if (opts_.renderer) return *opts_.renderer;
  if (!ownRenderer_) ownRenderer_ = std::make_unique<Renderer>(eng_, Renderer::Mode::Headless);
  return *ownRenderer_;
}

std::string Driver::pathFor(const std::string& fileName) const {
  if (opts_.shotsDir.empty()) return fileName;
  return opts_.shotsDir + "/" + fileName;
}

void Driver::waitMs(Millis ms) {
  if (opts_.advance) {
    opts_.advance(ms);
  } else {
    eng_.advance(ms);
  }
}

bool Driver::textVisible(const std::string& text) { return textVisible(text, nullptr); }

bool Driver::textVisible(const std::string& text, std::string* hiddenBy) {
  // A text shows when it is drawn and nothing opaque drawn above hides it (judged at its centre).
  Group& root = eng_.stage().root();
  for (DisplayObject* o : findByText(root, text, false)) {
    if (!o->isEffectivelyVisible()) continue;
    if (o->kind() != ObjectKind::Text) return true;  // a native field: above the scene
    Point c = centreOf(*o);
    const DisplayObject* cover = coverOf(root, *o, c.x, c.y, eng_.assets());
    if (!cover) return true;
    if (hiddenBy) *hiddenBy = describe(*cover) + " at (" + fmt(c.x) + ", " + fmt(c.y) + ")";
  }
  if (const AlertState* a = eng_.ui().currentAlert()) {
    if (a->title.find(text) != std::string::npos || a->message.find(text) != std::string::npos) return true;
    for (const auto& b : a->buttons) {
      if (b.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

Outcome Driver::waitForText(const std::string& text, Millis timeout, bool present) {
  if (timeout <= 0) timeout = opts_.defaultTimeout;
  Millis start = eng_.runtime().now();
  while (true) {
    if (textVisible(text) == present) return Outcome::pass();
    if (eng_.runtime().now() - start >= timeout) break;
    waitMs(1000.0 / Runtime::kFps);
  }
  return Outcome::failure(
      std::string(present ? "\"" + text + "\" did not appear" : "\"" + text + "\" did not go") + " within " +
      fmt(static_cast<float>(timeout)) + " ms");
}

Outcome Driver::tapObjects(const std::vector<DisplayObject*>& found, const std::string& what,
                           const std::string& pageText) {
  const DisplayMetrics& dm = eng_.metrics();
  Bounds screen{dm.screenOriginX(), dm.screenOriginY(), dm.screenOriginX() + dm.visibleWidth(),
                dm.screenOriginY() + dm.visibleHeight()};
  std::string why = what + " is not on screen";
  Group& root = eng_.stage().root();
  // Topmost first: the last drawn match is the one a finger would hit.
  std::vector<DisplayObject*> order(found.begin(), found.end());
  std::stable_sort(order.begin(), order.end(), [&](DisplayObject* a, DisplayObject* b) {
    return drawOrder(root, a) > drawOrder(root, b);
  });
  for (DisplayObject* obj : order) {
    if (!obj->isEffectivelyVisible()) continue;
    Point c = centreOf(*obj);
    // Within a page, the line that was looked for.
    if (obj->kind() == ObjectKind::WebView && !pageText.empty()) {
      const auto& view = static_cast<const WebView&>(*obj);
      auto at = pageTextPoint(view, pageText, true);
      if (!at) at = pageTextPoint(view, pageText, false);
      if (at) c = *at;
    }
    if (!screen.contains(c.x, c.y)) {
      why = what + " is off screen at (" + fmt(c.x) + ", " + fmt(c.y) + ")";
      continue;
    }
    DisplayObject* hit = eng_.stage().topmostAt(c.x, c.y, true);
    if (!hit) {
      why = what + " at (" + fmt(c.x) + ", " + fmt(c.y) + ") takes no touch";
      continue;
    }
    // Whatever a finger would hit, an opaque object drawn above hides the target from the member.
    if (const DisplayObject* cover = coverOf(root, *obj, c.x, c.y, eng_.assets())) {
      why = what + " is hidden under " + describe(*cover) + " at (" + fmt(c.x) + ", " + fmt(c.y) + ")";
      continue;
    }
    // The hit may be the object, a part of it, the button that holds it, what lies beneath a
    // label or its control's clear hit area; anything else drawn above it covers it.
    if (!related(hit, obj) && !ownHitArea(hit, obj) && drawOrder(root, hit) > drawOrder(root, obj)) {
      why = what + " is covered by " + describe(*hit) + " at (" + fmt(c.x) + ", " + fmt(c.y) + ")";
      continue;
    }
    eng_.runtime().guard([&] { eng_.stage().tap(c.x, c.y); });
    return Outcome::pass();
  }
  return Outcome::failure(why);
}

Outcome Driver::tapText(const std::string& text, int nth) {
  auto found = findByText(eng_.stage().root(), text, true);
  if (found.empty()) found = findByText(eng_.stage().root(), text, false);
  if (found.empty()) return Outcome::failure("no text \"" + text + "\" on screen");
  if (nth <= 0) return tapObjects(found, "text \"" + text + "\"", text);
  // The N-th shown in drawing order (the first item of a list is usually drawn first).
  std::erase_if(found, [](const DisplayObject* o) { return !o->isEffectivelyVisible(); });
  Group& root = eng_.stage().root();
  std::stable_sort(found.begin(), found.end(), [&](DisplayObject* a, DisplayObject* b) {
    return drawOrder(root, a) < drawOrder(root, b);
  });
  if (static_cast<std::size_t>(nth) > found.size()) {
    return Outcome::failure("text \"" + text + "\" shows " + std::to_string(found.size()) + " times, not " +
                            std::to_string(nth));
  }
  return tapObjects({found[static_cast<std::size_t>(nth) - 1]},
                    "text \"" + text + "\" (" + std::to_string(nth) + ")", text);
}

Outcome Driver::tapImage(const std::string& name) {
  auto found = findByImage(eng_.stage().root(), name);
  if (found.empty()) return Outcome::failure("no image " + name + " on screen");
  return tapObjects(found, "image " + name);
}

Outcome Driver::tapField(const std::string& id) {
  // A field the app shows only once its box is tapped is hidden until then: look at every field.
  DisplayObject* field = nullptr;
  std::function<void(DisplayObject&)> walk = [&](DisplayObject& o) {
    if (field) return;
    if (o.kind() == ObjectKind::TextField && o.id == id) {
      field = &o;
      return;
    }
    if (isGroupKind(o.kind())) {
      for (const auto& c : static_cast<Group&>(o).children()) {
        if (c) walk(*c);
      }
    }
  };
  walk(eng_.stage().root());
  const std::string what = "field " + id;
  if (!field) return Outcome::failure("no " + what + " on screen");
  if (field->isEffectivelyVisible()) return tapObjects({field}, what);
  Group* box = field->parent();
  if (!box || !box->isEffectivelyVisible()) return Outcome::failure(what + " is not shown");
  const DisplayMetrics& dm = eng_.metrics();
  const Point c = centreOf(*field);
  if (c.x < dm.screenOriginX() || c.x > dm.screenOriginX() + dm.visibleWidth() || c.y < dm.screenOriginY() ||
      c.y > dm.screenOriginY() + dm.visibleHeight()) {
    return Outcome::failure(what + " is off screen at (" + fmt(c.x) + ", " + fmt(c.y) + ")");
  }
  // Only the field's own box, drawn with it, may take the tap that opens it.
  DisplayObject* hit = eng_.stage().topmostAt(c.x, c.y, true);
  if (!hit || !isAncestor(box, hit)) {
    return Outcome::failure(what + " at (" + fmt(c.x) + ", " + fmt(c.y) + ")" +
                            (hit ? " is covered by " + describe(*hit) : std::string(" takes no touch")));
  }
  if (const DisplayObject* cover = coverOf(eng_.stage().root(), *hit, c.x, c.y, eng_.assets())) {
    return Outcome::failure(what + " is hidden under " + describe(*cover) + " at (" + fmt(c.x) + ", " +
                            fmt(c.y) + ")");
  }
  eng_.runtime().guard([&] { eng_.stage().tap(c.x, c.y); });
  return Outcome::pass();
}

Outcome Driver::tapAt(float x, float y) {
  eng_.runtime().guard([&] { eng_.stage().tap(x, y); });
  return Outcome::pass();
}

Outcome Driver::drag(float x, float y, float x2, float y2) {
  constexpr int kSteps = 10;
  eng_.runtime().guard([&] { eng_.stage().touchBegan(x, y); });
  for (int i = 1; i <= kSteps; ++i) {
    waitMs(16);
    const float k = static_cast<float>(i) / kSteps;
    eng_.runtime().guard([&] { eng_.stage().touchMoved(x + (x2 - x) * k, y + (y2 - y) * k); });
  }
  eng_.runtime().guard([&] { eng_.stage().touchEnded(x2, y2); });
  return Outcome::pass();
}

std::vector<TextField*> Driver::textFields() {
  std::vector<TextField*> out;
  std::function<void(DisplayObject&)> walk = [&](DisplayObject& o) {
    if (o.removed() || !o.isVisible) return;
    if (o.kind() == ObjectKind::TextField) {
      if (o.isEffectivelyVisible()) out.push_back(static_cast<TextField*>(&o));
      return;
    }
    if (isGroupKind(o.kind())) {
      for (const auto& c : static_cast<Group&>(o).children()) {
        if (c) walk(*c);
      }
    }
  };
  walk(eng_.stage().root());
  return out;
}

Outcome Driver::focus(int fieldIndex) {
  auto fields = textFields();
  if (fieldIndex < 1 || static_cast<std::size_t>(fieldIndex) > fields.size()) {
    return Outcome::failure("there is no text field " + std::to_string(fieldIndex) + " (" +
                            std::to_string(fields.size()) + " on screen)");
  }
  TextField* f = fields[static_cast<std::size_t>(fieldIndex) - 1];
  if (eng_.stage().keyboardFocus() != f) eng_.runtime().guard([&] { f->focusByUser(); });
  return Outcome::pass();
}

Outcome Driver::type(const std::string& text, int fieldIndex) {
  if (fieldIndex > 0) {
    Outcome o = focus(fieldIndex);
    if (!o.ok) return o;
  }
  TextField* f = eng_.stage().keyboardFocus();
  if (!f) return Outcome::failure("no text field has the keyboard focus");
  if (!f->isEditable) return Outcome::failure("the focused text field is not editable");
  eng_.runtime().guard([&] { f->typeText(text); });
  return Outcome::pass();
}

Outcome Driver::key(const std::string& name) {
  Runtime& rt = eng_.runtime();
  rt.guard([&] {
    rt.dispatchKey(KeyEvent{name, "down"});
    rt.dispatchKey(KeyEvent{name, "up"});
  });
  return Outcome::pass();
}

Outcome Driver::push(const std::string& body) {
  NotificationEvent ev;
  ev.type = "remote";
  ev.alert = body;
  ev.applicationState = eng_.device().inBackground ? "background" : "active";
  eng_.device().deliverNotification(ev);
  return Outcome::pass();
}

Outcome Driver::answerAlert(int index) {
  const AlertState* a = eng_.ui().currentAlert();
  if (!a) return Outcome::failure("no alert is showing");
  if (index < 1 || static_cast<std::size_t>(index) > a->buttons.size()) {
    return Outcome::failure("the alert \"" + a->title + "\" has " + std::to_string(a->buttons.size()) +
                            " buttons");
  }
  if (!eng_.ui().answerAlert(index)) return Outcome::failure("the alert could not be answered");
  return Outcome::pass();
}

Outcome Driver::expectText(const std::string& text, bool present) {
  std::string hiddenBy;
  if (textVisible(text, &hiddenBy) == present) return Outcome::pass();
  if (present && !hiddenBy.empty()) return Outcome::failure("\"" + text + "\" is hidden under " + hiddenBy);
  return Outcome::failure(present ? "\"" + text + "\" is not on screen" : "\"" + text + "\" is on screen");
}

Outcome Driver::expectScreen(const std::string& id) {
  std::string now = currentScreenId();
  if (now == id) return Outcome::pass();
  return Outcome::failure("the screen is '" + now + "', not '" + id + "'");
}

Outcome Driver::expectOpened(const std::string& urlPart) {
  const auto& opened = eng_.device().openedUrls();
  for (const auto& u : opened) {
    if (u.find(urlPart) != std::string::npos) return Outcome::pass();
  }
  std::string list;
  for (const auto& u : opened) list += (list.empty() ? "" : ", ") + u;
  return Outcome::failure("no opened address contains \"" + urlPart +
                          "\" (opened: " + (list.empty() ? "none" : list) + ")");
}

Outcome Driver::expectBusy(bool on) {
  if (eng_.ui().activityIndicator() == on) return Outcome::pass();
  return Outcome::failure(on ? "the busy indicator is off" : "the busy indicator is still on");
}

Outcome Driver::shot(const std::string& fileName) {
  Renderer& r = renderer();
  r.renderFrame();
  std::string path = pathFor(fileName);
  if (!r.savePng(path)) return Outcome::failure("could not write " + path);
  return Outcome::pass();
}

Outcome Driver::dump(const std::string& fileName) {
  std::string path = pathFor(fileName);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << dumpScene(eng_.stage().root());
  // What lies above the scene: the busy indicator and the native alerts, the top one last.
  out << "busy " << (eng_.ui().activityIndicator() ? "on" : "off") << "\n";
  for (const AlertState& a : eng_.ui().alerts()) {
    out << "alert \"" << a.title << "\" \"" << a.message << "\"";
    for (const auto& b : a.buttons) out << " [" << b << "]";
    out << "\n";
  }
  out.close();
  if (!out) return Outcome::failure("could not write " + path);
  return Outcome::pass();
}

// ---- the layout check ----

namespace {

constexpr float kInf = 1e9f;

Bounds emptyBox() { return {kInf, kInf, -kInf, -kInf}; }
bool isBox(const Bounds& b) { return b.xMax > b.xMin && b.yMax > b.yMin; }
Bounds intersect(const Bounds& a, const Bounds& b) {
  return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax),
          std::min(a.yMax, b.yMax)};
}
std::string box(const Bounds& b) {
  return "(" + fmt(b.xMin) + ", " + fmt(b.yMin) + ")-(" + fmt(b.xMax) + ", " + fmt(b.yMax) + ")";
}

// The laid-out lines of a text on the stage: what a member reads, not the wrap box around it.
Bounds inkOf(const Text& t) {
  const auto& lines = t.lines();
  const auto& widths = t.lineWidths();
  const float w = t.width(), h = t.height(), lh = t.lineHeight();
  const float left = -t.anchorX * w, top = -t.anchorY * h;
  Bounds b = emptyBox();
  for (std::size_t i = 0; i < lines.size() && i < widths.size(); ++i) {
    if (widths[i] <= 0) continue;
    const float x0 = left + t.lineX(i), y0 = top + lh * static_cast<float>(i);
    const Point pts[4] = {{x0, y0}, {x0 + widths[i], y0}, {x0, y0 + lh}, {x0 + widths[i], y0 + lh}};
    for (const Point& p : pts) {
      const Point c = t.localToContent(p.x, p.y);
      b.xMin = std::min(b.xMin, c.x);
      b.yMin = std::min(b.yMin, c.y);
      b.xMax = std::max(b.xMax, c.x);
      b.yMax = std::max(b.yMax, c.y);
    }
  }
  return b;
}

std::string shortText(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\n' ? ' ' : c;
  if (out.size() <= 40) return out;
  std::size_t cut = 37;
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
  return out.substr(0, cut) + "...";
}

bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r'; });
}

struct Placed {
  DisplayObject* obj = nullptr;
  long order = 0;
  // The visible area cut by every scroll view that holds the object.
  Bounds clip;
  // The innermost scroll view that holds it, if any.
  ScrollView* list = nullptr;
};

bool takesTouches(const DisplayObject& o) {
  return o.hasTapListeners() || o.hasTouchListeners() || o.kind() == ObjectKind::Button ||
         o.kind() == ObjectKind::TextField;
}

}  // namespace

std::vector<std::string> Driver::layoutFinds() {
  const DisplayMetrics& dm = eng_.metrics();
  const Bounds screen{dm.screenOriginX(), dm.screenOriginY(), dm.screenOriginX() + dm.visibleWidth(),
                      dm.screenOriginY() + dm.visibleHeight()};
  Group& root = eng_.stage().root();
  Assets& assets = eng_.assets();

  // Everything drawn, in drawing order, with the area it can show in.
  std::vector<Placed> drawn;
  long index = 0;
  std::function<void(DisplayObject&, const Bounds&, ScrollView*)> walk =
      [&](DisplayObject& o, const Bounds& clip, ScrollView* list) {
        long order = index++;
        if (isNative(&o)) order += 1'000'000'000L;
        if (o.removed() || !o.isVisible || o.alpha <= 0) return;
        Bounds inner = clip;
        ScrollView* innerList = list;
        if (o.kind() == ObjectKind::ScrollView || o.kind() == ObjectKind::TableView) {
          auto& sv = static_cast<ScrollView&>(o);
          inner = intersect(clip, sv.viewportBounds());
          innerList = &sv;
        }
        drawn.push_back({&o, order, clip, list});
        if (isGroupKind(o.kind())) {
          for (const auto& c : static_cast<Group&>(o).children()) {
            if (c) walk(*c, inner, innerList);
          }
        }
      };
  walk(root, screen, nullptr);
  std::stable_sort(drawn.begin(), drawn.end(),
                   [](const Placed& a, const Placed& b) { return a.order < b.order; });

  // A modal layer: the last object drawn over the whole visible area that takes every touch there.
  // What lies beneath it waits for the layer to go.
  long floor = -1;
  for (const Placed& p : drawn) {
    const DisplayObject& o = *p.obj;
    if (!(o.hasTapListeners() || o.hasTouchListeners()) || o.kind() == ObjectKind::ScrollView ||
        o.kind() == ObjectKind::TableView || !o.isEffectivelyVisible())
      continue;
    if (inside(screen, o.contentBounds(), 0.5f)) floor = std::max(floor, p.order);
  }

  std::vector<std::string> finds;
  std::vector<std::pair<const Text*, Bounds>> texts;
  const std::string& docs = eng_.device().documentsDir();
  const std::string& tmp = eng_.device().temporaryDir();
  auto under = [](const std::string& path, const std::string& dir) {
    return !dir.empty() && path.compare(0, dir.size(), dir) == 0;
  };

  for (const Placed& p : drawn) {
    DisplayObject& o = *p.obj;
    if (p.order <= floor || !o.isEffectivelyVisible()) continue;
    // ---- live controls ----
    const bool insideButton = o.parent() && o.parent()->kind() == ObjectKind::Button;
    if (takesTouches(o) && !insideButton && o.kind() != ObjectKind::ScrollView &&
        o.kind() != ObjectKind::TableView) {
      const Bounds b = o.contentBounds();
      // A background that swallows stray touches is not a control, and a native field parked
      // outside the whole content area while a picture stands for it is not shown at all.
      const Bounds content{0, 0, DisplayMetrics::kContentWidth, DisplayMetrics::kContentHeight};
      const bool parked = o.kind() == ObjectKind::TextField && !isBox(intersect(b, content));
      if (isBox(b) && !inside(screen, b, 0.5f) && !parked) {
        const Point c = centreOf(o);
        std::string name = describe(o);
        if (p.list) {
          // Within a list the control may be scrolled to: it must come into the list's view.
          const Bounds view = p.list->viewportBounds();
          const float lowest = p.list->maxScroll(), now = p.list->contentY();
          const float top = c.y + (lowest - now), bottom = c.y + (0 - now);
          const bool reachable = top <= view.yMax && bottom >= view.yMin;
          if (!reachable) {
            finds.push_back(name + " at (" + fmt(c.x) + ", " + fmt(c.y) +
                            ") cannot be scrolled into its list " + box(view));
            continue;
          }
          if (!p.clip.contains(c.x, c.y)) {
            if (c.x < p.clip.xMin || c.x > p.clip.xMax)
              finds.push_back(name + " at (" + fmt(c.x) + ", " + fmt(c.y) +
                              ") lies beside the visible area " + box(p.clip));
            continue;
          }
        } else if (!screen.contains(c.x, c.y)) {
          finds.push_back(name + " at (" + fmt(c.x) + ", " + fmt(c.y) + ") is outside the visible area " +
                          box(screen));
          continue;
        }
        if (const DisplayObject* cover = coverOf(root, o, c.x, c.y, assets)) {
          // A later layer (a menu, another screen) over it hides it whole: it waits beneath.
          if (layerOf(*cover) == layerOf(o))
            finds.push_back(name + " at (" + fmt(c.x) + ", " + fmt(c.y) + ") is under " + describe(*cover));
          continue;
        }
        DisplayObject* hit = eng_.stage().topmostAt(c.x, c.y, true);
        // The field being typed into lies over the picture that stands for it while it is idle.
        const bool editing = hit && hit == eng_.stage().keyboardFocus();
        if (hit && !editing && !related(hit, &o) && drawOrder(root, hit) > p.order &&
            !clearHitArea(*hit, c.x, c.y, assets))
          finds.push_back(name + " at (" + fmt(c.x) + ", " + fmt(c.y) + "): a tap there goes to " +
                          describe(*hit));
      }
    }
    // ---- texts ----
    if (o.kind() == ObjectKind::Text) {
      const auto& t = static_cast<const Text&>(o);
      if (blank(t.text())) continue;
      const Bounds ink = inkOf(t);
      if (!isBox(ink)) continue;
      const std::string name = "text \"" + shortText(t.text()) + "\"";
      // Scrolled out of its list: not shown now, nothing to judge.
      if (p.list && !isBox(intersect(ink, p.clip))) continue;
      if (t.fixedHeight() > 0) {
        std::vector<std::string> all;
        wrapText(
            t.text(), t.wrapWidth(),
            [&](const std::string& run) { return assets.measure(t.font(), t.fontSize(), run); }, all);
        if (all.size() > t.lines().size())
          finds.push_back(name + " is cut by its box: " + std::to_string(t.lines().size()) + " of " +
                          std::to_string(all.size()) + " lines show");
      }
      if (t.wrapWidth() > 0) {
        for (float w : t.lineWidths()) {
          if (w > t.wrapWidth() + 1) {
            finds.push_back(name + " has a line " + fmt(w) + " wide in a box " + fmt(t.wrapWidth()) +
                            " wide");
            break;
          }
        }
      }
      const Bounds area = p.list ? Bounds{p.clip.xMin, screen.yMin, p.clip.xMax, screen.yMax} : screen;
      if (!inside(ink, area, 1)) {
        finds.push_back(name + " at " + box(ink) + " is cut by the " + (p.list ? "list's" : "visible") +
                        " edges " + box(area));
        continue;
      }
      const Point c{(ink.xMin + ink.xMax) / 2, (ink.yMin + ink.yMax) / 2};
      if (const DisplayObject* cover = coverOf(root, o, c.x, c.y, assets)) {
        if (layerOf(*cover) == layerOf(o))
          finds.push_back(name + " at " + box(ink) + " is hidden under " + describe(*cover));
        continue;
      }
      // The box drawn under the text (a white box, a frame): the text stays within it.
      const DisplayObject* back = nullptr;
      for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        if (it->order >= p.order || it->order <= floor) continue;
        const DisplayObject& b = *it->obj;
        if (related(&b, &o)) continue;
        if (paintsOpaquely(b, c.x, c.y, assets)) {
          back = &b;
          break;
        }
      }
      if (back && (back->kind() == ObjectKind::Image || back->kind() == ObjectKind::Rect)) {
        const Bounds bb = back->contentBounds();
        // In a list only the part within its view shows: a line the view cuts while it scrolls
        // does not run out of the box behind it.
        const Bounds seen = p.list ? intersect(ink, p.clip) : ink;
        // Screen-wide bands (a background, a bar) hold texts of every length.
        if (bb.width() < 0.9f * screen.width() && !inside(seen, bb, 1))
          finds.push_back(name + " at " + box(ink) + " runs out of " + describe(*back) + " at " + box(bb));
      }
      texts.emplace_back(&t, ink);
      continue;
    }
    // ---- pictures meant to be seen whole ----
    if (o.kind() == ObjectKind::Image) {
      const auto& img = static_cast<const Image&>(o);
      if (under(img.path, docs) || under(img.path, tmp)) {
        const Bounds b = o.contentBounds();
        // In a list it is seen whole once scrolled to: it must fit the list's width and height.
        const bool fits = p.list ? b.xMin >= p.clip.xMin - 1 && b.xMax <= p.clip.xMax + 1 &&
                                       b.height() <= p.list->viewportBounds().height() + 1
                                 : inside(b, screen, 1);
        if (!fits)
          finds.push_back("picture " + img.file + " at " + box(b) + " does not fit the visible area " +
                          box(p.list ? p.clip : screen));
      }
    }
  }
  // ---- texts over texts ----
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const Bounds both = intersect(texts[i].second, texts[j].second);
      const float line = std::min(texts[i].first->lineHeight(), texts[j].first->lineHeight());
      if (both.width() > 2 && both.height() > 0.3f * line)
        finds.push_back("texts \"" + shortText(texts[i].first->text()) + "\" and \"" +
                        shortText(texts[j].first->text()) + "\" overlap at " + box(both));
    }
  }
  return finds;
}

Outcome Driver::layout(const std::string& name) {
  auto finds = layoutFinds();
  std::ofstream out(pathFor("layout-report.txt"),
                    std::ios::binary | (layoutChecked_ ? std::ios::app : std::ios::trunc));
  layoutChecked_ = true;
  const DisplayMetrics& dm = eng_.metrics();
  out << name << " (" << dm.profile().name
      << "): " << (finds.empty() ? "ok" : std::to_string(finds.size()) + " finds") << "\n";
  for (const auto& f : finds) {
    const bool known = std::any_of(layoutKnown_.begin(), layoutKnown_.end(), [&](const std::string& part) {
      return f.find(part) != std::string::npos;
    });
    out << (known ? "  known: " : "  ") << f << "\n";
    if (known) continue;
    std::string entry = name;
    entry += " (";
    entry += dm.profile().name;
    entry += "): ";
    entry += f;
    layoutReport_.push_back(std::move(entry));
  }
  return Outcome::pass();
}

Outcome Driver::layoutKnown(const std::string& part) {
  layoutKnown_.push_back(part);
  return Outcome::pass();
}

Outcome Driver::run(const Step& st) {
  const VerbSpec* v = specOf(st.verb);
  if (!v) return Outcome::failure("unknown step");
  return v->run(*this, st);
}

Outcome Driver::runAll(const std::vector<Step>& steps) {
  for (const auto& st : steps) {
    Outcome o = run(st);
    if (!o.ok)
      return Outcome::failure("line " + std::to_string(st.line) + ": " + st.source + ": " + o.message);
    // Let what the step started (a tap's handler, an answered alert) reach the loop.
    if (opts_.advance) {
      opts_.advance(0);
    } else {
      eng_.step();
    }
  }
  return Outcome::pass();
}

Outcome Driver::finish() {
  if (layoutReport_.empty()) return Outcome::pass();
  std::string lines;
  for (const auto& l : layoutReport_) lines += "\n  " + l;
  return Outcome::failure("the layout check found " + std::to_string(layoutReport_.size()) +
                          " faults (layout-report.txt):" + lines);
}

}  // namespace scenario
}  // namespace engine
