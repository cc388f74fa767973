/*
 * Drives a web view through page loads: a request goes out on a scripted network, the test answers
 * it or makes it fail, engine steps carry the reply on, and the outcome is read from events,
 * visible texts, scroll position or pixels. The main fixture records each event and then hands it
 * to an optional hook, so a test can act in the middle of one. Fixtures built on it take
 * parameters for failures, links and pages painted ahead, while a separate one reads pixels back
 * from a small device. A reply can be given only once its request is pending, and steps have to
 * run before its effects are checked.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/native.hpp"
#include "engine/page_loader.hpp"
#include "engine/query.hpp"
#include "engine/render.hpp"
#include "engine/web_page.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

// A name under .test, a domain reserved for testing. There is no slash at the end, so the paths
// added to it begin with one.
constexpr const char* kHost = "http://pages.test";

// Both arguments go in unescaped, so that tests can pass markup and style rules.
std::string pageOf(const std::string& body, const std::string& style = {}) {
  return "<!DOCTYPE html><html><head><style>" + style + "</style></head><body>" + body + "</body></html>";
}

// A phone, its web view below a bar as the app opens it; pages come through the scripted network.
class WebViewTest : public enginetest::EngineFixture {
 protected:
  WebViewTest() : EngineFixture(DeviceProfile{}, true) {
    view = newWebView(&root(), 384, 562, 500, 800);
    // The event is stored before the hook runs, so whatever the hook sets off is recorded after
    // it. The listener holds this and must not be called once the fixture is gone.
    view->setUrlListener([this](const UrlRequestEvent& ev) {
      events.push_back(ev);
      if (onEvent) onEvent(ev);
    });
  }
  // Opens `path` and answers it with `html`.
  void open(const std::string& path, const std::string& html) {
    view->request(kHost + path);
    // A failed assertion leaves only this helper, not the test that called it. When the load
    // succeeds, its "loaded" event stays in the list, which is why tests clear the list before
    // they act.
    ASSERT_TRUE(net().respond(path, html));
    e().step();
    e().step();
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& t : view->visibleTexts()) out.push_back(t.text);
    return out;
  }
  // Matches part of a text, so "Renglón 1" would also be found in "Renglón 10"; tests need wording
  // that occurs once.
  bool shows(const std::string& text) const {
    for (const auto& t : texts())
      if (t.find(text) != std::string::npos) return true;
    return false;
  }
  void tapText(const std::string& text) {
    // Looks for the place of the words themselves, not of the whole line, so a link in the middle
    // of a line can be hit.
    auto at = pageTextPoint(*view, text, false);
    ASSERT_TRUE(at) << text << " is not on the page";
    tapAt(at->x, at->y);
    e().step();
  }
  std::shared_ptr<WebView> view;
  std::vector<UrlRequestEvent> events;
  // Empty unless a test sets it; the listener checks for that before calling it.
  std::function<void(const UrlRequestEvent&)> onEvent;
};

TEST_F(WebViewTest, APageFetchedIsLaidOutAndShowsItsText) {
  view->request(std::string(kHost) + "/pages/pqrfs");
  // The request is pending as soon as it is made, with no step in between.
  ASSERT_NE(net().findPending("/pages/pqrfs"), nullptr);
  EXPECT_EQ(net().findPending("/pages/pqrfs")->method, "GET");
  EXPECT_TRUE(view->loading());
  EXPECT_TRUE(texts().empty());
  ASSERT_TRUE(
      net().respond("/pages/pqrfs", pageOf("<h1>Peticiones y quejas</h1><p>Cuéntanos qué necesitas.</p>")));
  e().step();
  e().step();
  EXPECT_FALSE(view->loading());
  ASSERT_NE(view->page(), nullptr);
  // Asserted, since the lines below index into the list.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "loaded");
  EXPECT_EQ(events[0].errorCode, 0);
  EXPECT_EQ(texts(), (std::vector<std::string>{"Peticiones y quejas", "Cuéntanos qué necesitas."}));
  // The stage's queries see the page as a member reads it.
  EXPECT_EQ(findByText(root(), "qué necesitas").size(), 1u);
  const auto all = visibleTexts(root());
  EXPECT_NE(std::find(all.begin(), all.end(), "Peticiones y quejas"), all.end());
  EXPECT_NE(dumpScene(root()).find("PageText"), std::string::npos);
}

TEST_F(WebViewTest, LinesWrapWithinTheView) {
  std::string words;
  // 60 words of eight characters, spaces included, make 480 characters, far more than one line of
  // the view can hold.
  for (int i = 0; i < 60; ++i) words += "palabra ";
  open("/p", pageOf("<p>" + words + "</p>"));
  const auto lines = view->visibleTexts();
  ASSERT_GT(lines.size(), 3u);
  const Bounds b = view->contentBounds();
  for (const auto& l : lines) {
    EXPECT_GE(l.box.xMin, b.xMin);
    // Half a unit of slack for rounding at the right edge; the left edge has to be exact.
    EXPECT_LE(l.box.xMax, b.xMax + 0.5f);
  }
}

struct Failure {
  const char* name;
  const char* address;
  int status;             // the reply's status; 0: the transport fails; -1: nothing is sent
  int errorCode;          // what the event carries
  const char* inMessage;  // part of the event's message
};

// Takes WithParamInterface and not TestWithParam because the base fixture is already a gtest Test,
// and TestWithParam would bring in a second one.
class WebViewFailure : public WebViewTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(WebViewFailure, EndsInOneErrorEventAndNoPage) {
  const Failure& f = GetParam();
  // Counted before the request, so that an address the view refuses can be shown to add nothing to
  // the network.
  const std::size_t before = net().requests().size();
  view->request(f.address);
  if (f.status == 0) {
    ASSERT_TRUE(net().fail("/pages/", "connection refused"));
  } else if (f.status > 0) {
    // The reply has a readable body on purpose: the checks below want no page and no text, so a
    // server's error page must not be shown.
    ASSERT_TRUE(net().respond("/pages/", "<html><body>Not Found</body></html>", f.status));
  } else {
    EXPECT_EQ(net().requests().size(), before) << "an address that is not http or https is fetched";
  }
  e().step();
  e().step();
  EXPECT_FALSE(view->loading());
  EXPECT_EQ(view->page(), nullptr);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "other");
  EXPECT_EQ(events[0].errorCode, f.errorCode);
  EXPECT_NE(events[0].errorMessage.find(f.inMessage), std::string::npos) << events[0].errorMessage;
  // The address comes back as it was given, upper-case scheme included.
  EXPECT_EQ(events[0].url, f.address);
  EXPECT_TRUE(texts().empty());
}

// An HTTP failure carries its status as the error code, so a 404 gives 404. Where there is no
// status, because the connection failed or nothing was sent, the code is -1.
INSTANTIATE_TEST_SUITE_P(
    Loads, WebViewFailure,
    ::testing::Values(Failure{"NoConnection", "http://pages.test/pages/a", 0, -1, "connection refused"},
                      Failure{"NotFound", "http://pages.test/pages/a", 404, 404, "404"},
                      Failure{"ServerError", "https://pages.test/pages/a", 500, 500, "500"},
                      Failure{"UpperCasePhone", "TEL:+576044441234", -1, -1, "unsupported URL"},
                      Failure{"OtherScheme", "ftp://pages.test/pages/a", -1, -1, "unsupported URL"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebViewTest, AReplyForAnEarlierAddressIsDropped) {
  view->request(std::string(kHost) + "/pages/old");
  view->request(std::string(kHost) + "/pages/new");
  // The first request is still pending after the second one, so its reply does get delivered, and
  // the view has to tell that it no longer wants it.
  ASSERT_TRUE(net().respond("/pages/old", pageOf("<p>Vieja</p>")));
  e().step();
  e().step();
  EXPECT_TRUE(view->loading());
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(net().respond("/pages/new", pageOf("<p>Nueva</p>")));
  e().step();
  e().step();
  EXPECT_EQ(texts(), std::vector<std::string>{"Nueva"});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].url, std::string(kHost) + "/pages/new");
}

TEST_F(WebViewTest, AReplyAfterTheViewWentIsDropped) {
  view->request(std::string(kHost) + "/pages/a");
  view->removeSelf();
  ASSERT_TRUE(net().respond("/pages/a", pageOf("<p>Tarde</p>")));
  e().step();
  e().step();
  EXPECT_TRUE(events.empty());
  // The fixture's own pointer keeps the view alive after it has left the stage, so its state can
  // still be read here.
  EXPECT_EQ(view->page(), nullptr);
}

struct LinkCase {
  const char* name;
  const char* href;
  const char* raised;    // the address the link event carries
  const char* followed;  // what the view fetches next (empty: nothing)
  bool errorAfter;       // the view reports it cannot go there
};

class WebViewLink : public WebViewTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(WebViewLink, ATapRaisesTheLinkEventThenTheViewGoesThere) {
  const LinkCase& c = GetParam();
  // The page's own path matters: "siguiente" is resolved against /pages/a/inicio, whose last
  // segment it replaces, giving /pages/a/siguiente.
  open("/pages/a/inicio",
       pageOf(std::string("<p>Arriba</p><p><a href=\"") + c.href + "\">Siguiente</a></p>"));
  // Drops the event of the first load, so that the link event is at index 0.
  events.clear();
  const std::size_t before = net().requests().size();
  tapText("Siguiente");
  e().step();
  ASSERT_GE(events.size(), 1u);
  EXPECT_EQ(events[0].type, "link");
  EXPECT_EQ(events[0].url, c.raised);
  EXPECT_EQ(events[0].errorCode, 0);
  // Tests the first character, so an empty string means that nothing is to be fetched.
  if (*c.followed) {
    ASSERT_EQ(net().requests().size(), before + 1);
    EXPECT_EQ(net().requests().back().url, c.followed);
    EXPECT_TRUE(view->loading());
  } else {
    EXPECT_EQ(net().requests().size(), before);
  }
  // Checks both directions at once: a second event with an error code must be there when the row
  // asks for one, and must be missing when it does not.
  EXPECT_EQ(events.size() == 2 && events[1].errorCode != 0, c.errorAfter);
  if (c.errorAfter) {
    // A link the view cannot open leaves the page on show.
    EXPECT_EQ(events[1].url, c.raised);
    EXPECT_FALSE(view->loading());
    EXPECT_TRUE(shows("Siguiente"));
  }
}

// The phone rows raise the address in the case it was written in and fetch nothing; the error
// event follows the link event, with the same address. The other rows raise the resolved address
// and fetch that same one.
INSTANTIATE_TEST_SUITE_P(
    Links, WebViewLink,
    ::testing::Values(
        LinkCase{"Relative", "siguiente", "http://pages.test/pages/a/siguiente",
                 "http://pages.test/pages/a/siguiente", false},
        LinkCase{"FromTheRoot", "/pages/b", "http://pages.test/pages/b", "http://pages.test/pages/b", false},
        LinkCase{"Absolute", "https://otra.test/x", "https://otra.test/x", "https://otra.test/x", false},
        LinkCase{"Phone", "tel:+576044441234", "tel:+576044441234", "", true},
        LinkCase{"UpperCasePhone", "TEL:+576044441234", "TEL:+576044441234", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebViewTest, AListenerThatLoadsAnotherPageKeepsTheViewFromFollowingTheLink) {
  open("/pages/a", pageOf("<p><a href=\"tel:+576044441234\">Llamar</a></p>"));
  events.clear();
  // Runs inside the link event, before the view has followed the link, so the view finds a newer
  // request in place when the listener returns.
  onEvent = [this](const UrlRequestEvent& ev) {
    if (ev.type == "link") view->request(std::string(kHost) + "/pages/credito-express");
  };
  tapText("Llamar");
  e().step();
  // Just the link event: without the listener's request, a tel: address would have been followed
  // by an error event, as in the phone rows above.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].url, "tel:+576044441234");
  EXPECT_EQ(view->url(), std::string(kHost) + "/pages/credito-express");
  ASSERT_TRUE(net().respond("/pages/credito-express", pageOf("<h1>Crédito express</h1>")));
  e().step();
  e().step();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].type, "loaded");
  EXPECT_TRUE(shows("Crédito express"));
}

TEST_F(WebViewTest, ALinkWithinALineIsTappedWhereItShows) {
  open("/pages/a", pageOf("<p>Línea de atención: <a href=\"tel:+576044441234\">(604) 444 1234</a></p>"));
  // The plain words and the link come back as one text because they share a line.
  EXPECT_EQ(texts(), std::vector<std::string>{"Línea de atención: (604) 444 1234"});
  events.clear();
  tapText("(604) 444 1234");
  // At least one, since the error for an address the view cannot open may follow the link event.
  ASSERT_GE(events.size(), 1u);
  EXPECT_EQ(events[0].url, "tel:+576044441234");
  events.clear();
  // The same line, but left of the link: it is the tapped spot that counts, not the line.
  tapText("Línea de atención");
  EXPECT_TRUE(events.empty());
}

TEST_F(WebViewTest, ATapOffAnyLinkRaisesNothing) {
  open("/pages/a", pageOf("<p>Solo texto</p><p><a href=\"/b\">Enlace</a></p>"));
  events.clear();
  const std::size_t before = net().requests().size();
  tapText("Solo texto");
  e().step();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(net().requests().size(), before);
}

TEST_F(WebViewTest, ADragScrollsThePageWithinItsEndsAndFollowsNoLink) {
  std::string body = "<p><a href=\"/arriba\">Primera línea</a></p>";
  // Forty paragraphs make the page much taller than the view, so its last line starts out of
  // sight.
  for (int i = 1; i <= 40; ++i) body += "<p>Renglón " + std::to_string(i) + "</p>";
  body += "<p>Última línea</p>";
  open("/pages/largo", pageOf(body));
  events.clear();
  EXPECT_TRUE(shows("Primera línea"));
  EXPECT_FALSE(shows("Última línea"));
  const auto at = pageTextPoint(*view, "Primera línea", false);
  ASSERT_TRUE(at);
  // The press lands on the link and the finger then moves up by 300, which has to count as a
  // scroll and not as a tap.
  dragFrom(at->x, at->y, at->x, at->y - 300);
  e().step();
  EXPECT_GT(view->scroll(), 0);
  EXPECT_FALSE(shows("Primera línea"));
  EXPECT_TRUE(events.empty()) << "a drag that began on a link followed it";
  // Far past the end: the page stops with its last line in view.
  for (int i = 0; i < 8; ++i) dragFrom(384, 900, 384, 300);
  EXPECT_TRUE(shows("Última línea"));
  const float end = view->scroll();
  dragFrom(384, 900, 384, 300);
  // Equal to the last digit: at the end of the page a further drag must not move it at all.
  EXPECT_EQ(view->scroll(), end);
  // And back to the top, no further.
  for (int i = 0; i < 10; ++i) dragFrom(384, 300, 384, 900);
  // The finger has gone up by 300 + 9 × 600 = 5700 in all, and ten drags down make 6000, so the
  // page would pass its top if nothing held it at 0.
  EXPECT_EQ(view->scroll(), 0);
  EXPECT_TRUE(shows("Primera línea"));
}

// Gives the bytes of a real PNG, 40 by 100 pixels and plain red. They go through a temporary file
// because IMG_SavePNG writes to a path.
std::string redPng() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 100, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  char name[] = "/tmp/velmora-web-test-XXXXXX";
  // mkstemp replaces the X's in the buffer, which therefore has to be a writable array, and
  // creates the file. Only the name is needed afterwards, so the descriptor is closed.
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  IMG_SavePNG(s, name);
  SDL_FreeSurface(s);
  std::ifstream in(name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::remove(name);
  return ss.str();
}

TEST_F(WebViewTest, ImagesComeThroughTheSameNetworkAndMakeRoom) {
  // From /pages/a, "../img/logo.png" climbs out of /pages to /img/logo.png. As a block, the
  // picture leaves no gap for a text baseline beneath it, so the line below moves by the picture's
  // height alone.
  open("/pages/a", pageOf("<img src=\"../img/logo.png\" style=\"display:block\"><p>Debajo</p>"));
  const HttpRequest* img = net().findPending("/img/logo.png");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->url, "http://pages.test/img/logo.png");
  const float before = view->visibleTexts().at(0).box.yMin;
  // Kept to show that a picture arriving later changes the stamp, although the page itself is the
  // same.
  const auto stamp = view->pageStamp();
  ASSERT_TRUE(net().respond("/img/logo.png", redPng()));
  e().step();
  e().step();
  EXPECT_NE(view->pageStamp(), stamp);
  // The picture is 100 CSS pixels high: the line below moved down by as much.
  const float after = view->visibleTexts().at(0).box.yMin;
  // Content units in one CSS pixel: device pixels per CSS pixel, divided by device pixels per
  // content unit. The check allows an error of one and a half CSS pixels.
  const float px = e().metrics().profile().pagePixelRatio / e().metrics().scale();
  EXPECT_NEAR(after - before, 100 * px, 1.5f * px);
}

// The base loses its query and its last segment: "c" lands beside b, "../c" one level higher, and
// "/c" at the root with the port kept. An address with a scheme of its own comes back untouched,
// upper case included.
TEST(WebPageAddress, ResolvesAsABrowserDoes) {
  const std::string base = "http://h.test:8080/pages/a/b?x=1";
  EXPECT_EQ(WebPage::resolve(base, "c"), "http://h.test:8080/pages/a/c");
  EXPECT_EQ(WebPage::resolve(base, "/c"), "http://h.test:8080/c");
  EXPECT_EQ(WebPage::resolve(base, "../c"), "http://h.test:8080/pages/c");
  EXPECT_EQ(WebPage::resolve(base, "https://o.test/y"), "https://o.test/y");
  EXPECT_EQ(WebPage::resolve(base, "tel:+571"), "tel:+571");
  EXPECT_EQ(WebPage::resolve(base, "TEL:+571"), "TEL:+571");
}

// Drawn on a small device, so that pixels can be read back.
class WebViewPixels : public enginetest::EngineFixture {
 protected:
  // profile() is called before the base class is built, which works because it is static and
  // touches no member.
  WebViewPixels() : EngineFixture(profile(), true) {}
  // Two CSS pixels a device pixel: the view's 100 device pixels hold 200 CSS pixels of page.
  static DeviceProfile profile() {
    DeviceProfile p = enginetest::smallDevice();
    p.pagePixelRatio = 0.5f;
    return p;
  }
};

TEST_F(WebViewPixels, ThePageIsDrawnWithinTheViewAtItsScroll) {
  // A blue sheet behind the view: wherever the page is drawn outside its bounds, blue would be
  // missing.
  auto under = newRect(&root(), 384, 512, 768, 1024);
  under->paint.fill = Color::rgb(0, 0, 255);
  auto v = newWebView(&root(), 384, 512, 400, 400);
  v->request("http://pages.test/p");
  ASSERT_TRUE(
      net().respond("/p", pageOf("<div class=\"a\"></div><div class=\"b\"></div>",
                                 "body{margin:0;background:#00ff00}.a{height:100px;background:#ff0000}"
                                 ".b{height:2000px;background:#ffff00}")));
  e().step();
  e().step();
  Renderer r(e(), Renderer::Mode::Headless);
  r.renderFrame();
  const Bounds b = v->contentBounds();
  // Takes a point in content units and reads the device pixel it falls in, cutting off the
  // fraction.
  auto dev = [&](float x, float y) {
    const Point p = e().metrics().contentToDevice(x, y);
    return r.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  // The view's 400 units cover 100 device pixels, so 5 units are 1.25 pixels and 2 units half a
  // pixel: the samples lie close to the edges, where a page drawn slightly out of place would
  // show.
  EXPECT_EQ(dev(b.xMin + 5, b.yMin + 2), Color::rgb(255, 0, 0)) << "the page's top";
  EXPECT_EQ(dev(b.xMax - 5, b.yMax - 2), Color::rgb(255, 255, 0)) << "further down";
  EXPECT_EQ(dev(b.xMin - 5, b.yMin + 2), Color::rgb(0, 0, 255)) << "outside the view";
  EXPECT_EQ(dev(b.xMin + 5, b.yMax + 5), Color::rgb(0, 0, 255)) << "below the view";
  v->scrollTo(50);  // device pixels: the top block's height
  // Scrolling alone changes no pixel that was read back; a new frame has to be drawn first.
  r.renderFrame();
  EXPECT_EQ(dev(b.xMin + 5, b.yMin + 2), Color::rgb(255, 255, 0)) << "scrolled past the top block";
  EXPECT_EQ(dev(b.xMin + 5, b.yMax + 5), Color::rgb(0, 0, 255)) << "a scrolled page stays in its view";
  // While the next page loads, the view shows white and no page.
  v->request("http://pages.test/q");
  r.renderFrame();
  EXPECT_EQ(dev(b.xMin + 5, b.yMin + 2), Color::rgb(255, 255, 255));
}

// A page painted ahead, on a worker, gives the picture it gives painted at once.
class WebPagePaintAhead : public WebViewTest, public ::testing::WithParamInterface<double> {
 protected:
  // Mixes links, struck text, list marks, rounded corners and a translucent background, so that a
  // part painted in another order or left out changes the pixels.
  static std::string richPage() {
    return pageOf(
        "<h1>Solicitud</h1><p>Línea de <a href=\"tel:+571\">atención</a> y <s>tachado</s>.</p>"
        "<ul><li>Uno</li><li>Dos</li></ul><div class=\"c\">Tarjeta redondeada</div>"
        "<p style=\"background:rgba(0,0,255,0.4)\">Sobre un fondo translúcido</p>",
        "body{background:#f4f7f7}.c{background:#fff;border:1px solid #9eb3b3;border-radius:6px;padding:8px}");
  }
  // Makes a page straight from its text, with no request, so two equal pages can be painted in
  // different ways.
  std::shared_ptr<WebPage> make(const std::string& html) { return e().pages()->makePage(*view, html, kHost); }
  // Goes row by row because a surface's pitch may include padding whose bytes mean nothing; a
  // pixel is taken as four bytes. A missing picture counts as a difference, so two failed
  // paintings do not pass as equal.
  static bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y) {
      const auto* ra =
          static_cast<const std::uint8_t*>(a->pixels) + static_cast<std::ptrdiff_t>(y) * a->pitch;
      const auto* rb =
          static_cast<const std::uint8_t*>(b->pixels) + static_cast<std::ptrdiff_t>(y) * b->pitch;
      if (std::memcmp(ra, rb, static_cast<std::size_t>(a->w) * 4) != 0) return false;
    }
    return true;
  }
  // Hands the painting steps of `page` on until its worker is running (a budget of 0 sets one run
  // of text a step).
  static void paintAhead(WebPage& page, int width, double budgetMs) {
    // Makes two calls more than the page has operations, enough to get past the text even at one
    // run a call. The size is read again on each turn, so the limit follows the list if a step
    // changes it.
    for (std::size_t i = 0; i <= page.ops().size() + 1; ++i) page.paintAhead(width, budgetMs);
  }
};

TEST_P(WebPagePaintAhead, GivesThePictureOfPaintingAtOnce) {
  const int w = 500;
  auto ahead = make(richPage());
  auto atOnce = make(richPage());
  paintAhead(*ahead, w, GetParam());
  // The picture is asked for without waiting for the worker, so it has to be complete whether or
  // not the worker has finished.
  EXPECT_TRUE(samePixels(ahead->picture(w), atOnce->picture(w)));
}

TEST_P(WebPagePaintAhead, ALayoutMeanwhileIsWhatThePictureShows) {
  auto ahead = make(richPage());
  auto atOnce = make(richPage());
  paintAhead(*ahead, 500, GetParam());
  // Laid out narrower while the worker paints: its picture is of a page no longer there.
  ahead->layout(200, 300);
  atOnce->layout(200, 300);
  // Asked for at 400, while the worker was given 500 and the earlier layout: an outdated picture
  // handed out here would differ from the page painted at once.
  EXPECT_TRUE(samePixels(ahead->picture(400), atOnce->picture(400)));
}

// A budget of 0 spreads the text over many calls; 1e9 milliseconds lets one call do it all.
INSTANTIATE_TEST_SUITE_P(Budgets, WebPagePaintAhead, ::testing::Values(0.0, 1e9),
                         [](const auto& info) { return info.param == 0 ? "ARunAStep" : "AllAtOnce"; });

// The painting worker runs on its own time, not the virtual clock's: frames go by until the view
// has its page, however long a loaded machine keeps the worker waiting (the deadline only ends a
// run that would never end).
void framesWhileLoading(engine::Engine& eng, const engine::WebView& view) {
  // A steady clock, because a change of the system's time must not shorten or stretch the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (view.loading() && std::chrono::steady_clock::now() < deadline) {
    // Moves the engine on by one frame, then yields so that the worker gets a turn on a busy
    // machine.
    eng.advanceFrames(1);
    std::this_thread::yield();
  }
}

TEST_F(WebViewTest, PaintedAheadThePageShowsOnceItsPictureIsReady) {
  // Switched on before the request, so that the whole load goes this way.
  e().pages()->setPaintAhead(true);
  view->request(std::string(kHost) + "/pages/a");
  ASSERT_TRUE(net().respond("/pages/a", pageOf("<p>Adelantada</p>")));
  e().step();
  e().step();
  // Read and painted over the frames after the reply: the view shows that it loads meanwhile.
  EXPECT_TRUE(view->loading());
  EXPECT_EQ(view->page(), nullptr);
  EXPECT_TRUE(events.empty());
  framesWhileLoading(e(), *view);
  // The wait above also ends at its deadline, so this is where a load that did not finish fails
  // the test.
  ASSERT_FALSE(view->loading());
  ASSERT_NE(view->page(), nullptr);
  EXPECT_TRUE(view->page()->pictureReady());
  e().step();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "loaded");
  EXPECT_EQ(texts(), std::vector<std::string>{"Adelantada"});
}

TEST_F(WebViewTest, PaintedAheadAPageTheViewLeftIsDropped) {
  e().pages()->setPaintAhead(true);
  view->request(std::string(kHost) + "/pages/old");
  ASSERT_TRUE(net().respond("/pages/old", pageOf("<p>Vieja</p>")));
  e().step();
  // Gives the old page a frame of work after its reply, so it is left while being prepared and not
  // merely while waiting for the network.
  e().advanceFrames(1);
  view->request(std::string(kHost) + "/pages/new");
  ASSERT_TRUE(net().respond("/pages/new", pageOf("<p>Nueva</p>")));
  framesWhileLoading(e(), *view);
  // A few frames more, so that a late result of the old page would have time to raise its event or
  // replace the text.
  e().advanceFrames(3);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].url, std::string(kHost) + "/pages/new");
  EXPECT_EQ(texts(), std::vector<std::string>{"Nueva"});
}

}  // namespace
