#pragma once

#include <cstdint>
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

 private:
  void fetchImages(WebView& view, const std::shared_ptr<WebPage>& page);
  Runtime& runtime_;
  Network& network_;
  Assets& assets_;
  const DisplayMetrics& metrics_;
  PageFonts fonts_;
  std::uint64_t files_ = 0;
};

}  // namespace engine
