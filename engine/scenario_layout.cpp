// The layout check: what a member would find wrong on the screen in view (a control off the
// visible area or under another object, a text cut or overlapping, a picture larger than the screen).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/assets.hpp"
#include "engine/query.hpp"
#include "engine/scenario.hpp"
#include "engine/scenario_scene.hpp"
#include "engine/wrap.hpp"

namespace engine {
namespace scenario {

using namespace scene;

namespace {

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

}  // namespace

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

}  // namespace scenario
}  // namespace engine
