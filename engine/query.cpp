/*
 * Searches a scene's display tree by shown text or image name, and renders the tree as text. The
 * searches and the list of visible texts share one depth-first walk that prunes hidden subtrees,
 * while the dump does its own recursion and keeps hidden objects, marking them. Nothing is cached,
 * so each call reads the tree as it stands. The searches return plain pointers that do not keep
 * the objects alive.
 */
#include "engine/query.hpp"

#include <cmath>
#include <optional>
#include <sstream>

#include "engine/native.hpp"
#include "engine/widgets.hpp"

namespace engine {

namespace {

// Looks at the object's own state only; hidden ancestors are accounted for by the walk, which
// never descends into them.
bool shows(const DisplayObject& o) { return !o.removed() && o.isVisible && o.alpha > 0; }

bool isNative(const DisplayObject& o) {
  return o.kind() == ObjectKind::TextField || o.kind() == ObjectKind::WebView;
}

// Visits what is drawn, in drawing order (hidden subtrees skipped).
template <class F>
void walkVisible(Group& g, F&& fn) {
  // The group passed in is not tested itself, so a hidden root still has its children visited. A
  // parent is visited before its children, and a `return` inside `fn` ends that one visit, not the
  // descent.
  for (const auto& c : g.children()) {
    if (!shows(*c)) continue;
    fn(*c);
    if (auto* sub = dynamic_cast<Group*>(c.get())) walkVisible(*sub, fn);
  }
}

std::string lastComponent(const std::string& p) {
  const auto slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

bool nameMatches(const std::string& file, const std::string& name) {
  // Without this an empty name would match every object that has no file.
  if (file.empty()) return false;
  // Directories are ignored in the last comparison: "a/x.png" matches both "x.png" and "b/x.png".
  return file == name || lastComponent(file) == name || lastComponent(file) == lastComponent(name);
}

std::string num(float v) {
  std::ostringstream s;
  // Keeps one decimal and drops a trailing zero: 12.34 becomes 123.4, then 123, and prints as
  // 12.3, while 5.0 prints as 5.
  s << std::round(v * 10) / 10;
  return s.str();
}

}  // namespace

std::vector<DisplayObject*> findByText(Group& root, const std::string& needle, bool exact) {
  std::vector<DisplayObject*> out;
  auto matches = [&](const std::string& t) {
    // With `exact` off the test is a case-sensitive substring search, and an empty needle matches
    // every text.
    return exact ? t == needle : t.find(needle) != std::string::npos;
  };
  walkVisible(root, [&](DisplayObject& o) {
    if (o.kind() == ObjectKind::Text) {
      if (matches(static_cast<Text&>(o).text())) out.push_back(&o);
    } else if (o.kind() == ObjectKind::TextField) {
      if (matches(static_cast<TextField&>(o).displayText())) out.push_back(&o);
    } else if (o.kind() == ObjectKind::WebView) {
      for (const auto& line : static_cast<WebView&>(o).visibleTexts()) {
        if (matches(line.text)) {
          out.push_back(&o);
          // One matching line is enough; going on would list the same view once per matching line.
          break;
        }
      }
    }
  });
  return out;
}

// Complements findByText, which returns only the web view as a whole for a match within its page.
std::optional<Point> pageTextPoint(const WebView& view, const std::string& needle, bool exact) {
  return view.textPoint(needle, exact);
}

std::vector<DisplayObject*> findByImage(Group& root, const std::string& name) {
  std::vector<DisplayObject*> out;
  walkVisible(root, [&](DisplayObject& o) {
    if (o.kind() == ObjectKind::Button) {
      auto& b = static_cast<Button&>(o);
      // Either file counts, whichever the button is showing at the time, and the button is listed
      // once even if both match.
      if (nameMatches(b.defaultFile(), name) || nameMatches(b.overFile(), name)) out.push_back(&o);
    } else if (o.kind() == ObjectKind::Image) {
      // A button's own images are found through the button.
      if (o.parent() && o.parent()->kind() == ObjectKind::Button) return;
      auto& img = static_cast<Image&>(o);
      if (nameMatches(img.file, name) || nameMatches(img.path, name)) out.push_back(&o);
    }
  });
  return out;
}

Point centreOf(const DisplayObject& obj) {
  const Bounds b = obj.contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

namespace {
void dumpInto(const DisplayObject& o, int depth, std::ostringstream& s) {
  const Bounds b = o.contentBounds();
  s << std::string(static_cast<std::size_t>(depth) * 2, ' ') << kindName(o.kind()) << " x=" << num(o.x)
    << " y=" << num(o.y) << " w=" << num(b.width()) << " h=" << num(b.height());
  if (!o.id.empty()) s << " id=\"" << o.id << "\"";
  if (!o.name.empty()) s << " name=\"" << o.name << "\"";
  switch (o.kind()) {
    case ObjectKind::Text:
      s << " text=\"" << static_cast<const Text&>(o).text() << "\"";
      break;
    case ObjectKind::TextField:
      s << " text=\"" << static_cast<const TextField&>(o).displayText() << "\"";
      break;
    case ObjectKind::Image:
      s << " image=\"" << static_cast<const Image&>(o).file << "\"";
      break;
    case ObjectKind::Button:
      s << " image=\"" << static_cast<const Button&>(o).defaultFile() << "\"";
      break;
    case ObjectKind::WebView:
      s << " url=\"" << static_cast<const WebView&>(o).url() << "\"";
      if (static_cast<const WebView&>(o).loading()) s << " loading";
      break;
    default:
      break;
  }
  if (!o.isVisible) s << " hidden";
  if (o.alpha < 1) s << " alpha=" << num(o.alpha);
  s << "\n";
  // A view's own flag is not enough here, since the dump also descends into hidden groups.
  if (o.kind() == ObjectKind::WebView && o.isEffectivelyVisible()) {
    // The page's lines within the view, as a member reads them.
    for (const auto& line : static_cast<const WebView&>(o).visibleTexts()) {
      s << std::string(static_cast<std::size_t>(depth + 1) * 2, ' ') << "PageText x=" << num(line.box.xMin)
        << " y=" << num(line.box.yMin) << " w=" << num(line.box.width()) << " h=" << num(line.box.height())
        << " text=\"" << line.text << "\"\n";
    }
  }
  if (auto* g = dynamic_cast<const Group*>(&o))
    for (const auto& c : g->children())
      if (!c->removed()) dumpInto(*c, depth + 1, s);
}
}  // namespace

std::string dumpScene(const Group& root) {
  std::ostringstream s;
  dumpInto(root, 0, s);
  return s.str();
}

std::vector<std::string> visibleTexts(Group& root) {
  // Native texts are held apart during the walk so that they end up last: a field "A" visited
  // before a text "B" gives B, A.
  std::vector<std::string> out, natives;
  walkVisible(root, [&](DisplayObject& o) {
    if (o.kind() == ObjectKind::Text) {
      out.push_back(static_cast<Text&>(o).text());
    } else if (isNative(o) && o.kind() == ObjectKind::TextField) {
      natives.push_back(static_cast<TextField&>(o).displayText());
    } else if (o.kind() == ObjectKind::WebView) {
      for (auto& line : static_cast<WebView&>(o).visibleTexts()) natives.push_back(std::move(line.text));
    }
  });
  // Native fields are drawn above everything else.
  out.insert(out.end(), natives.begin(), natives.end());
  return out;
}

}  // namespace engine
