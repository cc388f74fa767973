#include "engine/scenario.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/query.hpp"
#include "engine/render.hpp"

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

const char* verbName(Verb verb) {
  switch (verb) {
    case Verb::Wait:
      return "wait";
    case Verb::WaitForText:
      return "wait-for text";
    case Verb::WaitForNoText:
      return "wait-for no-text";
    case Verb::TapText:
      return "tap text";
    case Verb::TapImage:
      return "tap image";
    case Verb::TapPoint:
      return "tap";
    case Verb::Type:
      return "type";
    case Verb::Focus:
      return "focus";
    case Verb::Key:
      return "key";
    case Verb::Push:
      return "push";
    case Verb::Alert:
      return "alert";
    case Verb::ExpectText:
      return "expect text";
    case Verb::ExpectNoText:
      return "expect no-text";
    case Verb::ExpectScreen:
      return "expect screen";
    case Verb::ExpectOpened:
      return "expect opened";
    case Verb::Shot:
      return "shot";
    case Verb::Dump:
      return "dump";
  }
  return "?";
}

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

std::optional<Step> parseLine(std::string_view line, int lineNumber, std::string* error) {
  error->clear();
  std::vector<Token> tok;
  if (!tokenize(line, tok, error)) return std::nullopt;
  if (tok.empty()) return std::nullopt;
  Step st;
  st.line = lineNumber;
  st.source = std::string(line);
  while (!st.source.empty() && (st.source.back() == '\r' || st.source.back() == ' ')) st.source.pop_back();
  auto fail = [&](std::string m) -> std::optional<Step> {
    *error = std::move(m);
    return std::nullopt;
  };
  const std::string verb = tok[0].quoted ? std::string() : tok[0].text;
  const std::size_t n = tok.size();
  auto quoted = [&](std::size_t i) { return i < n && tok[i].quoted; };
  auto word = [&](std::size_t i, const char* w) { return i < n && !tok[i].quoted && tok[i].text == w; };

  if (verb == "wait") {
    if (n != 2 || tok[1].quoted || !toNumber(tok[1].text, &st.ms) || st.ms < 0) return fail("usage: wait MS");
    st.verb = Verb::Wait;
    return st;
  }
  if (verb == "wait-for") {
    bool text = word(1, "text"), noText = word(1, "no-text");
    if (!(text || noText) || !quoted(2) || n > 4) return fail("usage: wait-for text|no-text \"T\" [MS]");
    st.verb = text ? Verb::WaitForText : Verb::WaitForNoText;
    st.text = tok[2].text;
    if (n == 4 && (tok[3].quoted || !toNumber(tok[3].text, &st.ms) || st.ms <= 0)) {
      return fail("wait-for: the time-out must be a positive number of milliseconds");
    }
    return st;
  }
  if (verb == "tap") {
    if (word(1, "text")) {
      if (n != 3 || !quoted(2)) return fail("usage: tap text \"T\"");
      st.verb = Verb::TapText;
      st.text = tok[2].text;
      return st;
    }
    if (word(1, "image")) {
      if (n != 3 || tok[2].text.empty()) return fail("usage: tap image NAME");
      st.verb = Verb::TapImage;
      st.text = tok[2].text;
      return st;
    }
    double x = 0, y = 0;
    if (n == 3 && !tok[1].quoted && !tok[2].quoted && toNumber(tok[1].text, &x) &&
        toNumber(tok[2].text, &y)) {
      st.verb = Verb::TapPoint;
      st.x = static_cast<float>(x);
      st.y = static_cast<float>(y);
      return st;
    }
    return fail("usage: tap text \"T\" | tap image NAME | tap X Y");
  }
  if (verb == "type") {
    if (!quoted(1)) return fail("usage: type \"T\" [into N]");
    st.verb = Verb::Type;
    st.text = tok[1].text;
    if (n == 2) return st;
    if (n == 4 && word(2, "into") && !tok[3].quoted && toCount(tok[3].text, &st.index)) return st;
    return fail("usage: type \"T\" [into N]");
  }
  if (verb == "focus") {
    if (n != 2 || tok[1].quoted || !toCount(tok[1].text, &st.index)) return fail("usage: focus N");
    st.verb = Verb::Focus;
    return st;
  }
  if (verb == "key") {
    if (n != 2 || tok[1].quoted || tok[1].text != "back") return fail("usage: key back");
    st.verb = Verb::Key;
    st.text = tok[1].text;
    return st;
  }
  if (verb == "push") {
    if (n != 2 || !quoted(1)) return fail("usage: push \"BODY\"");
    st.verb = Verb::Push;
    st.text = tok[1].text;
    return st;
  }
  if (verb == "alert") {
    if (n != 2 || tok[1].quoted || !toCount(tok[1].text, &st.index)) return fail("usage: alert N");
    st.verb = Verb::Alert;
    return st;
  }
  if (verb == "expect") {
    if (n == 3 && (word(1, "text") || word(1, "no-text")) && quoted(2)) {
      st.verb = word(1, "text") ? Verb::ExpectText : Verb::ExpectNoText;
      st.text = tok[2].text;
      return st;
    }
    if (n == 3 && word(1, "screen") && !tok[2].text.empty()) {
      st.verb = Verb::ExpectScreen;
      st.text = tok[2].text;
      return st;
    }
    if (n == 3 && word(1, "opened") && quoted(2) && !tok[2].text.empty()) {
      st.verb = Verb::ExpectOpened;
      st.text = tok[2].text;
      return st;
    }
    return fail("usage: expect text|no-text \"T\" | expect screen ID | expect opened \"URL-PART\"");
  }
  if (verb == "shot" || verb == "dump") {
    const char* ext = verb == "shot" ? ".png" : ".txt";
    if (n != 2 || !plainFileName(tok[1].text) || !endsWith(tok[1].text, ext)) {
      return fail("usage: " + verb + " NAME" + ext + " (a file name, no folders)");
    }
    st.verb = verb == "shot" ? Verb::Shot : Verb::Dump;
    st.text = tok[1].text;
    return st;
  }
  return fail("unknown verb '" + tok[0].text + "'");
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

bool Driver::textVisible(const std::string& text) {
  for (const auto& t : visibleTexts(eng_.stage().root())) {
    if (t.find(text) != std::string::npos) return true;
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

Outcome Driver::tapObjects(const std::vector<DisplayObject*>& found, const std::string& what) {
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
    if (!screen.contains(c.x, c.y)) {
      why = what + " is off screen at (" + fmt(c.x) + ", " + fmt(c.y) + ")";
      continue;
    }
    DisplayObject* hit = eng_.stage().topmostAt(c.x, c.y, true);
    if (!hit) {
      why = what + " at (" + fmt(c.x) + ", " + fmt(c.y) + ") takes no touch";
      continue;
    }
    // The hit may be the object, a part of it, the button that holds it, or what lies beneath a
    // label; anything drawn above it covers it.
    if (!related(hit, obj) && drawOrder(root, hit) > drawOrder(root, obj)) {
      why = what + " is covered by " + describe(*hit) + " at (" + fmt(c.x) + ", " + fmt(c.y) + ")";
      continue;
    }
    eng_.runtime().guard([&] { eng_.stage().tap(c.x, c.y); });
    return Outcome::pass();
  }
  return Outcome::failure(why);
}

Outcome Driver::tapText(const std::string& text) {
  auto found = findByText(eng_.stage().root(), text, true);
  if (found.empty()) found = findByText(eng_.stage().root(), text, false);
  if (found.empty()) return Outcome::failure("no text \"" + text + "\" on screen");
  return tapObjects(found, "text \"" + text + "\"");
}

Outcome Driver::tapImage(const std::string& name) {
  auto found = findByImage(eng_.stage().root(), name);
  if (found.empty()) return Outcome::failure("no image " + name + " on screen");
  return tapObjects(found, "image " + name);
}

Outcome Driver::tapAt(float x, float y) {
  eng_.runtime().guard([&] { eng_.stage().tap(x, y); });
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
  if (textVisible(text) == present) return Outcome::pass();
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
  if (const AlertState* a = eng_.ui().currentAlert()) {
    out << "alert \"" << a->title << "\" \"" << a->message << "\"";
    for (const auto& b : a->buttons) out << " [" << b << "]";
    out << "\n";
  }
  out.close();
  if (!out) return Outcome::failure("could not write " + path);
  return Outcome::pass();
}

Outcome Driver::run(const Step& st) {
  switch (st.verb) {
    case Verb::Wait:
      waitMs(st.ms);
      return Outcome::pass();
    case Verb::WaitForText:
      return waitForText(st.text, st.ms, true);
    case Verb::WaitForNoText:
      return waitForText(st.text, st.ms, false);
    case Verb::TapText:
      return tapText(st.text);
    case Verb::TapImage:
      return tapImage(st.text);
    case Verb::TapPoint:
      return tapAt(st.x, st.y);
    case Verb::Type:
      return type(st.text, st.index);
    case Verb::Focus:
      return focus(st.index);
    case Verb::Key:
      return key(st.text);
    case Verb::Push:
      return push(st.text);
    case Verb::Alert:
      return answerAlert(st.index);
    case Verb::ExpectText:
      return expectText(st.text, true);
    case Verb::ExpectNoText:
      return expectText(st.text, false);
    case Verb::ExpectScreen:
      return expectScreen(st.text);
    case Verb::ExpectOpened:
      return expectOpened(st.text);
    case Verb::Shot:
      return shot(st.text);
    case Verb::Dump:
      return dump(st.text);
  }
  return Outcome::failure("unknown step");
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

}  // namespace scenario
}  // namespace engine
