#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/web_page.hpp"

namespace engine {

class Assets;
class DisplayMetrics;
class Network;
class Runtime;
class WebView;

// Fetches what web views ask for through the app's network (the same transport, so certificates
// are verified and tests script it), lays the page out for its view and fetches its images.
// A load ends with the view's "loaded" event, or its error event: a transport failure, an HTTP
// status of 400 or more, or an address that is not http or https.
class PageLoader {
 public:
  PageLoader(Runtime& runtime, Network& network, Assets& assets, const DisplayMetrics& metrics,
             PageFonts fonts);
  // Whether an address is one a view can fetch (http or https, in any case).
  static bool fetchable(const std::string& url);
  // What a view reports for an address it cannot fetch.
  static constexpr const char* kUnsupported = "unsupported URL";
  // Starts loading the view's address (called by the view as it is asked for one).
  void load(WebView& view);
  // Lays `html` out for `view` as a page of `url` (a load's reply, or a test's page).
  std::shared_ptr<WebPage> makePage(const WebView& view, const std::string& html, const std::string& url);
  // The part of the view on the screen, where its page goes.
  Bounds shownPart(const WebView& view) const;
  // On the real clock a page arrives over several frames, none of them long: the page is read and
  // laid out at the frame after its reply, its runs of text are set a little at each frame after
  // that, and its picture is painted on a worker; the view shows that it loads until the picture
  // is ready, so the frame which shows the page only copies it. Off (tests on the virtual clock),
  // the page is shown with its reply and painted when first drawn, so every run takes the same
  // steps.
  void setPaintAhead(bool on) { paintAhead_ = on; }

 private:
  void fetchImages(WebView& view, const std::shared_ptr<WebPage>& page);
  // Shows the page in the view and ends its load.
  void finish(WebView& view, const std::shared_ptr<WebPage>& page);
  // Takes the page's painting a step on, and looks again at the next frame until it is ready.
  void paintAhead(std::function<WebView*()> current, std::shared_ptr<WebPage> page);
  bool paintAhead_ = false;
  Runtime& runtime_;
  Network& network_;
  Assets& assets_;
  const DisplayMetrics& metrics_;
  PageFonts fonts_;
  std::uint64_t files_ = 0;
};

}  // namespace engine
