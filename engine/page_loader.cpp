#include "engine/page_loader.hpp"

#include <cmath>

#include "engine/log.hpp"
#include "engine/metrics.hpp"
#include "engine/native.hpp"
#include "engine/network.hpp"
#include "engine/runtime.hpp"

namespace engine {

namespace {

bool canFetch(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https";
}

// A step of a page's arrival waits this long: past the frame it ran in (a timer due at once would
// run in the same one), within the next.
constexpr Millis kNextFrame = 500.0 / Runtime::kFps;

// The message an HTTP error status is reported with.
std::string statusMessage(int status) {
  return "The page could not be loaded (HTTP status " + std::to_string(status) + ").";
}

}  // namespace

bool PageLoader::fetchable(const std::string& url) { return canFetch(url); }

PageLoader::PageLoader(Runtime& runtime, Network& network, Assets& assets, const DisplayMetrics& metrics,
                       PageFonts fonts)
    : runtime_(runtime), network_(network), assets_(assets), metrics_(metrics), fonts_(std::move(fonts)) {}

std::shared_ptr<WebPage> PageLoader::makePage(const WebView& view, const std::string& html,
                                              const std::string& url) {
  const float ratio = metrics_.profile().pagePixelRatio;
  auto page = std::make_shared<WebPage>(assets_, html, url, ratio, fonts_);
  const float scale = metrics_.scale();
  const Bounds shown = shownPart(view);
  // Rounded up: the page's boxes then reach the view's right edge (the last CSS pixel is cut).
  const int cssW = std::max(1, static_cast<int>(std::ceil(shown.width() * scale / ratio - 0.01f)));
  const int cssH = std::max(1, static_cast<int>(std::floor(shown.height() * scale / ratio)));
  page->layout(cssW, cssH);
  return page;
}

Bounds PageLoader::shownPart(const WebView& view) const {
  const Bounds b = view.contentBounds();
  // Whole device pixels, as the renderer cuts the view's rectangle at the screen's edges.
  const float s = metrics_.scale();
  auto snap = [s](float v) { return std::round(v * s) / s; };
  const float left = metrics_.screenOriginX(), top = metrics_.screenOriginY();
  Bounds shown{std::max(b.xMin, left), std::max(b.yMin, top),
               std::min(b.xMax, left + metrics_.visibleWidth()),
               std::min(b.yMax, top + metrics_.visibleHeight())};
  shown = {snap(shown.xMin - left) + left, snap(shown.yMin - top) + top, snap(shown.xMax - left) + left,
           snap(shown.yMax - top) + top};
  if (shown.empty()) return b;
  return shown;
}

void PageLoader::load(WebView& view) {
  const std::string url = view.url();
  const std::uint64_t nav = view.navigation();
  std::weak_ptr<DisplayObject> weak = view.weak_from_this();
  // A view still on the load it was asked for; null once it moved on or went.
  auto current = [weak, nav]() -> WebView* {
    auto self = weak.lock();
    if (!self || self->removed()) return nullptr;
    auto* v = static_cast<WebView*>(self.get());
    return v->navigation() == nav ? v : nullptr;
  };
  if (!canFetch(url)) {
    runtime_.post([current] {
      if (WebView* v = current()) v->finishLoad(-1, kUnsupported);
    });
    return;
  }
  RequestParams params;
  params.headers = {{"Accept", "text/html"}};
  network_.request(
      url, "GET",
      [this, current, url](const NetworkEvent& ev) {
        WebView* v = current();
        if (!v) return;
        if (ev.isError) {
          log("web view: " + url + " failed: " + ev.errorMessage);
          v->finishLoad(-1, ev.errorMessage.empty() ? "The page could not be loaded." : ev.errorMessage);
          return;
        }
        if (ev.status >= 400) {
          log("web view: " + url + " answered HTTP " + std::to_string(ev.status));
          v->finishLoad(ev.status, statusMessage(ev.status));
          return;
        }
        if (!paintAhead_) {
          finish(*v, makePage(*v, ev.response, url));
          return;
        }
        runtime_.after(kNextFrame, [this, current, url, html = ev.response] {
          if (WebView* view = current()) paintAhead(current, makePage(*view, html, url));
        });
      },
      params);
}

void PageLoader::finish(WebView& view, const std::shared_ptr<WebPage>& page) {
  view.showPage(page, metrics_.scale(), shownPart(view));
  fetchImages(view, page);
  view.finishLoad(0);
}

void PageLoader::paintAhead(std::function<WebView*()> current, std::shared_ptr<WebPage> page) {
  WebView* v = current();
  if (!v) return;  // the view moved on: the page (and its worker) goes with the last hold on it
  // The width the renderer draws the view's shown part at, in whole device pixels.
  constexpr double kBudgetMs = 1.0;
  page->paintAhead(static_cast<int>(std::lround(shownPart(*v).width() * metrics_.scale())), kBudgetMs);
  if (page->pictureReady()) {
    finish(*v, page);
    return;
  }
  runtime_.after(kNextFrame, [this, current = std::move(current), page = std::move(page)]() mutable {
    paintAhead(std::move(current), std::move(page));
  });
}

void PageLoader::fetchImages(WebView& view, const std::shared_ptr<WebPage>& page) {
  const std::uint64_t nav = view.navigation();
  std::weak_ptr<DisplayObject> weakView = view.weak_from_this();
  std::weak_ptr<WebPage> weakPage = page;
  for (const std::string& url : page->takeImageRequests()) {
    if (!canFetch(url)) {
      page->imageArrived(url, {});
      continue;
    }
    const std::string file = "web-image-" + std::to_string(++files_);
    network_.download(
        url,
        [weakView, weakPage, nav, url](const NetworkEvent& ev) {
          auto page = weakPage.lock();
          auto self = weakView.lock();
          if (!page || !self || self->removed()) return;
          auto* v = static_cast<WebView*>(self.get());
          if (v->navigation() != nav || v->page() != page) return;
          if (ev.isError || ev.status >= 400) log("web view: image " + url + " did not arrive");
          page->imageArrived(url, ev.isError || ev.status >= 400 ? std::string() : ev.response);
          v->pageChanged();
        },
        file, BaseDir::Temporary);
  }
}

}  // namespace engine
