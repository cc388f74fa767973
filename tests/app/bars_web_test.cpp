/*
 * Drives the in-app web view from the screens that open it, then checks what is shown, which bar
 * is active and which addresses leave the app. The link table set up by the fixture supplies the
 * addresses, and a test that needs another table changes it before opening anything. The usual
 * path is a screen's main, then the view's main or a tap, then simulated time to pass the 59 ms
 * enable delay. Network replies and page events are injected by hand, followed by an engine step
 * before the results are read. Barcode tests also swap the chat object for one with a known
 * receipt code.
 */
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "products/aportes.hpp"
#include "products/creditos.hpp"
#include "products/pago_productos.hpp"
#include "products/v_aportes.hpp"
#include "tests/app/bars_fixture.hpp"

namespace velmora::barstest {
namespace {

// Serves both as the table entry and as the expected loaded address, so the two cannot drift
// apart.
constexpr const char* kPortal = "https://pqrs.example.coop/loginPQRS.asp";

// The web view with the receipt code chosen by the test.
class ChatWithReceipt : public Chat {
 public:
  using Chat::Chat;
  // Empty until a test sets it; useReceipt fills it before the object is installed in the app.
  std::string code;

 protected:
  // Only tests that call useReceipt get this answer; the others run with the base class's own
  // receipt lookup.
  std::string codigoRecibo() const override { return code; }
};

// Common base for the web view tests, the parameterized suites included, so the helpers below must
// not assume one particular screen.
class WebViewTest : public BarsFixture {
 protected:
  // Assigns the whole table, so nothing but these two keys is present when a test body starts.
  WebViewTest() {
    app->RutasGlobales = {{"Pqrfs", kPortal}, {"creditoExpress", "https://credito.example.coop/express"}};
  }
  // Looks the object up on each call because useReceipt replaces it; a reference kept from before
  // the swap would dangle.
  Chat& chat() { return *app->chat; }
  // Searches only inside groups that hang directly from the root, in child order, and returns the
  // first match. An image lying on the root itself is skipped, and null comes back when no group
  // holds the file.
  std::shared_ptr<engine::DisplayObject> bottomButton(const char* file) {
    for (const auto& child : root().children()) {
      if (child->kind() != engine::ObjectKind::Group) continue;
      if (auto found = findFile(static_cast<const engine::Group&>(*child), file)) return found;
    }
    return nullptr;
  }
  // Depth-first search: a nested group is searched completely before its next sibling is looked
  // at, so with duplicate files the earliest in drawing order wins. The kind is checked before
  // each static_cast, which would otherwise be undefined for other objects.
  static std::shared_ptr<engine::DisplayObject> findFile(const engine::Group& group,
                                                         const std::string& file) {
    for (const auto& child : group.children()) {
      if (child->kind() == engine::ObjectKind::Image &&
          static_cast<const engine::Image&>(*child).file == file)
        return child;
      if (child->kind() == engine::ObjectKind::Group) {
        if (auto found = findFile(static_cast<const engine::Group&>(*child), file)) return found;
      }
    }
    return nullptr;
  }
  // Call it before opening the view, since the assignment destroys the previous chat object. The
  // returned reference stays valid after the move because only ownership changes hands, not the
  // object's place in memory.
  ChatWithReceipt& useReceipt(const std::string& code) {
    auto replacement = std::make_unique<ChatWithReceipt>(*app);
    replacement->code = code;
    auto& ref = *replacement;
    app->chat = std::move(replacement);
    return ref;
  }
  // The barcode view opened the way the payment options open it: the view, then the indicator.
  void openBarcode() {
    // The payment screen has to be up first, as the view opens over it and takes its bar. The
    // indicator goes on last, so whatever ends the wait must happen after main has returned.
    app->pago_productos->main();
    chat().main("pago_productos_c_barras");
    e().ui().setActivityIndicator(true);
  }
  // A real image is needed for the download to count as a barcode. Binary mode keeps the bytes
  // unchanged on every platform; a file that cannot be opened gives an empty string, not an error
  // at this point.
  static std::string pngBytes() {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/resources/Images/menu.png", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// The complaints button of the bottom bar replaces the screen by the portal under that screen's
// web-view bar; the view answers 59 ms later; its back button rebuilds the screen below.
TEST_F(WebViewTest, ComplaintsPortalFromTheBottomBarAndBack) {
  app->v_aportes->main();
  tap(bottomButton("Images/pqrsf.png"));

  EXPECT_FALSE(app->v_aportes->onDisplay());
  ASSERT_TRUE(chat().onDisplay());
  EXPECT_EQ(app->navegacion->Respuesta_Pantalla(), "v_aportes");
  auto web = chat().webView();
  ASSERT_TRUE(web);
  EXPECT_EQ(web->url(), kPortal);
  EXPECT_EQ(bars().botonOnOff()->name, "va_on_off.png");
  EXPECT_EQ(bars().returnvar(), "Inicio var");
  // The value is 1 while the view is open and must fall back to 0 once the back button has closed
  // it.
  EXPECT_EQ(bars().Navegacion_Consulta(), 1);

  // Disabled at first: the native view hidden behind the stand-by panel, no link handling.
  EXPECT_FALSE(web->isVisible);
  EXPECT_TRUE(chat().panel()->isVisible);
  EXPECT_FALSE(web->hasUrlListener());
  // 50 ms is still short of the 59 ms delay; the further 17 make 67, which is past it.
  advance(50);
  EXPECT_FALSE(web->isVisible);
  advance(17);
  EXPECT_TRUE(web->isVisible);
  EXPECT_FALSE(chat().panel()->isVisible);
  EXPECT_TRUE(web->hasUrlListener());
  // Fills the visible area below the bar, 45 in from each visible edge.
  EXPECT_FLOAT_EQ(web->width(), right() - 90);
  EXPECT_FLOAT_EQ(web->height(), static_cast<float>(app->properties->bottom()) - 100);

  tap(bars().botonVolver());
  EXPECT_FALSE(chat().onDisplay());
  EXPECT_TRUE(web->removed());
  EXPECT_TRUE(app->v_aportes->onDisplay());  // the detail itself, not its list
  EXPECT_FALSE(app->aportes->onDisplay());
  EXPECT_EQ(bars().Navegacion_Consulta(), 0);
}

// The logout button is remembered from an earlier screen, so that finding the same one afterwards
// proves the view built none of its own over the log-in road.
TEST_F(WebViewTest, OverTheLogInRoadOnlyTheBackButtonShows) {
  app->aportes->main();
  auto earlierLogout = bars().botonOnOff();
  app->navegacion->main("login");
  chat().main("Pqrsf");
  ASSERT_TRUE(chat().onDisplay());
  EXPECT_FALSE(findFile(*chat().group(), "Images/on_off.png"));
  EXPECT_TRUE(bars().botonVolver()->parent());
  EXPECT_EQ(bars().botonOnOff(), earlierLogout);
  EXPECT_EQ(bars().returnvar(), "Inicio");
}

// With no portal address the button does nothing but say so: the screen stays and its bottom
// bar answers again.
TEST_F(WebViewTest, NoPortalAddressLeavesTheScreen) {
  // The key exists but holds a number instead of text, which must count as no address at all.
  // Replacing the table also drops the credit page entry.
  app->RutasGlobales = nlohmann::json::object({{"Pqrfs", 42}});
  // The credits list: a content screen whose bottom bar is live as soon as it is built.
  app->creditos->main();
  auto button = bottomButton("Images/pqrsf.png");
  tap(button);
  EXPECT_TRUE(app->creditos->onDisplay());
  EXPECT_FALSE(chat().onDisplay());
  EXPECT_TRUE(logged("Pqrfs"));
  advance(60);
  EXPECT_TRUE(button->hasTapListeners());
}

TEST_F(WebViewTest, LogOutOverTheViewDimsItAndDetachesItsBar) {
  app->aportes->main();
  chat().main("Pqrsf");
  // Lets the first enable finish, so that the hidden view seen after the tap is the dialog's doing
  // and not the initial state.
  advance(100);
  auto back = bars().botonVolver();
  auto logout = bars().botonOnOff();
  tap(logout);
  EXPECT_TRUE(dialogButton("A_Boton no"));
  EXPECT_FALSE(chat().webView()->isVisible);
  EXPECT_TRUE(chat().panel()->isVisible);
  EXPECT_FALSE(back->hasTapListeners());
  EXPECT_FALSE(logout->hasTapListeners());

  // No gives the view back 59 ms later and the bar at once.
  tap(dialogButton("A_Boton no"));
  EXPECT_TRUE(back->hasTapListeners());
  EXPECT_TRUE(logout->hasTapListeners());
  EXPECT_FALSE(chat().webView()->isVisible);
  advance(67);
  EXPECT_TRUE(chat().webView()->isVisible);
}

// A dialog that covers the view before its first re-enable is due keeps it covered.
TEST_F(WebViewTest, RemoveCancelsAPendingAdd) {
  app->aportes->main();
  chat().main("Pqrsf");
  // No time has passed since main, so the enable is still pending here; the 100 ms that follow
  // would have shown the view had it survived.
  chat().Remove();
  advance(100);
  EXPECT_FALSE(chat().webView()->isVisible);
  EXPECT_FALSE(chat().webView()->hasUrlListener());
}

TEST_F(WebViewTest, PhoneLinksGoToTheDialerAndReloadTheCreditPage) {
  app->aportes->main();
  chat().main("Pqrsf");
  advance(100);
  auto web = chat().webView();
  engine::UrlRequestEvent ev;
  ev.url = "tel:6015550100";
  web->deliver(ev);
  e().step();
  // The phone link itself never becomes the page: the view moves from the portal to the credit
  // address in the link table.
  EXPECT_EQ(web->url(), "https://credito.example.coop/express");
  ASSERT_FALSE(e().device().openedUrls().empty());
  EXPECT_EQ(e().device().openedUrls().back(), "tel:6015550100");

  // Only the lower-case scheme is a phone link.
  ev.url = "TEL:6015550100";
  // The same event is sent again with only the scheme's case changed. The count of opened
  // addresses staying at 1 shows that the second one was not dialed.
  web->deliver(ev);
  e().step();
  EXPECT_EQ(e().device().openedUrls().size(), 1u);
}

// Without the credit page in the link table the phone link still reaches the dialer and the page
// stays where it was.
TEST_F(WebViewTest, PhoneLinkWithNoCreditPageOnlyDials) {
  app->RutasGlobales.erase("creditoExpress");
  app->aportes->main();
  chat().main("Pqrsf");
  advance(100);
  engine::UrlRequestEvent ev;
  ev.url = "tel:6015550100";
  chat().webView()->deliver(ev);
  e().step();
  EXPECT_EQ(chat().webView()->url(), kPortal);
  EXPECT_EQ(e().device().openedUrls().size(), 1u);
  EXPECT_TRUE(logged("creditoExpress"));
}

TEST_F(WebViewTest, AFailedPageShowsTheErrorAlertAndTheViewStays) {
  app->aportes->main();
  chat().main("Pqrsf");
  advance(100);
  chat().webView()->finishLoad(-1009, "The Internet connection appears to be offline.");
  e().step();
  const auto* alert = e().ui().currentAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, "Error!");
  EXPECT_EQ(alert->message, "The Internet connection appears to be offline.");
  EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
  EXPECT_TRUE(chat().onDisplay());
}

// No time is advanced before the visibility check, unlike the complaints view, which waits for its
// delay. The second page opens without closing the first, so the bar must change from the partner
// screen's to the product screen's.
TEST_F(WebViewTest, PartnerAndProductPagesShowAtOnceUnderTheirBars) {
  app->navegacion->main("convenios");
  chat().convenio_web("https://partner.example.coop/");
  EXPECT_TRUE(chat().webView()->isVisible);
  EXPECT_EQ(chat().webView()->url(), "https://partner.example.coop/");
  EXPECT_EQ(bars().botonOnOff()->name, "c_on_off.png");

  app->navegacion->main("solicitud_productos");
  chat().solicitud_productos_web("https://forms.example.coop/p1");
  EXPECT_EQ(bars().botonOnOff()->name, "s_p_on_off.png");
  EXPECT_EQ(bars().Navegacion_Consulta(), 1);
}

// The receipt code stands twice in the address, percent-encoded: a code carrying query
// characters cannot add keys to the request.
TEST_F(WebViewTest, BarcodeAddressEncodesTheReceiptCodeTwice) {
  // Each awkward character has a job in a query: a raw & would start a new key and a raw # would
  // cut off the rest. Encoded, the space becomes %20, & becomes %26, = becomes %3D and # becomes
  // %23, while digits and x pass through.
  useReceipt("(415)7709998 & x=1#");
  openBarcode();
  const auto* request = net().findPending("bcid=code128");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "GET");
  const std::string encoded = "%28415%297709998%20%26%20x%3D1%23";
  EXPECT_NE(request->url.find("?bcid=code128&text=" + encoded + "&scale=3&PNG&parsefnc&alttext=" + encoded),
            std::string::npos)
      << request->url;
  // Letters and digits need no encoding, so A1 appears unchanged in both places.
  EXPECT_EQ(Chat::direccionCodigoBarras("https://b.example/", "A1"),
            "https://b.example/?bcid=code128&text=A1&scale=3&PNG&parsefnc&alttext=A1");
}

TEST_F(WebViewTest, BarcodeArrivesTurnedDownTheScreenOnWhite) {
  useReceipt("7709998000012");
  openBarcode();
  EXPECT_TRUE(chat().modoCodigoBarras());
  EXPECT_EQ(chat().panel()->paint.fill, engine::colors::white);
  EXPECT_TRUE(chat().panel()->isVisible);
  EXPECT_FALSE(chat().webView()->isVisible);
  EXPECT_EQ(bars().botonOnOff()->name, "p_p_on_off.png");
  ASSERT_TRUE(net().respond("bcid=code128", pngBytes()));
  e().step();
  advance(100);
  auto barcode = chat().codigoBarras();
  ASSERT_TRUE(barcode);
  EXPECT_FLOAT_EQ(barcode->rotation, 90);
  // Width and height are those before the turn, so the long side runs down the screen. With
  // right() at 750, for example, the width would be 600 * 1.7 = 1020.
  EXPECT_FLOAT_EQ(barcode->width(), (right() - 150) * 1.7f);
  EXPECT_FLOAT_EQ(barcode->height(), 225);
  EXPECT_EQ(barcode->parent(), chat().group().get());
  EXPECT_FALSE(e().ui().activityIndicator());
  // Re-enabling keeps the white page: the native view stays hidden.
  EXPECT_FALSE(chat().webView()->isVisible);
  EXPECT_TRUE(chat().panel()->isVisible);
}

// When transportError is true the request fails without any reply and status is not read;
// otherwise status is the code sent with the reply.
struct BarcodeFailure {
  const char* name;
  bool transportError;
  int status;
};

class BarcodeFailureTest : public WebViewTest, public ::testing::WithParamInterface<BarcodeFailure> {};

// A download that fails switches the busy indicator off and says so; the page stays white.
TEST_P(BarcodeFailureTest, IndicatorOffAndErrorAlert) {
  useReceipt("7709998000012");
  openBarcode();
  // Confirms the wait is really on, otherwise the check that it ends would pass for nothing.
  EXPECT_TRUE(e().ui().activityIndicator());
  if (GetParam().transportError) {
    ASSERT_TRUE(net().fail("bcid=code128", "Could not resolve host"));
  } else {
    // The body is the same HTML for both statuses, so with 200 the only thing wrong is that it is
    // not an image.
    ASSERT_TRUE(net().respond("bcid=code128", "<html>oops</html>", GetParam().status));
  }
  e().step();
  EXPECT_FALSE(e().ui().activityIndicator());
  const auto* alert = e().ui().currentAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, "Error!");
  EXPECT_FALSE(chat().codigoBarras());
  EXPECT_TRUE(chat().onDisplay());
}

INSTANTIATE_TEST_SUITE_P(Kinds, BarcodeFailureTest,
                         ::testing::Values(BarcodeFailure{"NoConnection", true, 0},
                                           BarcodeFailure{"ServerError", false, 500},
                                           BarcodeFailure{"NotAnImage", false, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

// The request outlives the view: respond still finds it pending after the back button. The late
// image must then be ignored, with neither a barcode nor an alert over the payment screen.
TEST_F(WebViewTest, BarcodeAfterTheViewClosedIsDropped) {
  useReceipt("7709998000012");
  openBarcode();
  advance(100);
  tap(bars().botonVolver());
  EXPECT_FALSE(e().ui().activityIndicator());
  EXPECT_TRUE(app->pago_productos->onDisplay());
  ASSERT_TRUE(net().respond("bcid=code128", pngBytes()));
  e().step();
  EXPECT_FALSE(chat().codigoBarras());
  EXPECT_FALSE(e().ui().currentAlert());
}

// Without a code no request is sent, so no reply can ever switch the indicator off. It is turned
// on after main returns, which is why the wait has to end in a later step and not inside main.
TEST_F(WebViewTest, NoReceiptStillEndsTheWait) {
  openBarcode();
  EXPECT_FALSE(net().findPending("bcid="));
  e().step();
  EXPECT_FALSE(e().ui().activityIndicator());
  ASSERT_TRUE(e().ui().currentAlert());
  EXPECT_EQ(e().ui().currentAlert()->title, "Error!");
}

// An address from the link table opens, in the browser or the web view, only when it is a web
// page; any other stays unopened.
enum class Road { ChatButton, CreditsButton, Complaints, CreditReload, JoinPage };
// One table entry and the way to reach it: key must be the entry that road reads, and opens says
// whether address may be opened.
struct LinkCase {
  const char* name;
  Road road;
  const char* key;
  const char* address;
  bool opens;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LinkCase; without it failures would print raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class BackendLink : public WebViewTest, public ::testing::WithParamInterface<LinkCase> {
 protected:
  // Only performs the user's steps and checks nothing; the link table must already hold the
  // address under test.
  void walk(Road road) {
    switch (road) {
      case Road::ChatButton:
      case Road::CreditsButton:
      case Road::Complaints:
        // The centre button takes its size from the start-up's font size.
        app->fontsize = e().metrics().safeAreaWidth() / 10.0;
        app->creditos->main();
        tap(bottomButton(road == Road::ChatButton      ? "Images/chat.png"
                         : road == Road::CreditsButton ? "Images/informacion_productos.png"
                                                       : "Images/pqrsf.png"));
        break;
      // The braces give the event its own scope; without them the jump to the next case would
      // cross its initialization and not compile. The portal is opened first because the credit
      // page is loaded only in answer to a phone link.
      case Road::CreditReload: {
        app->aportes->main();
        chat().main("Pqrsf");
        advance(100);
        engine::UrlRequestEvent ev;
        ev.url = "tel:6015550100";
        chat().webView()->deliver(ev);
        e().step();
        break;
      }
      case Road::JoinPage:
        app->navegacion->main("o_pass");
        app->Notificaciones->No_Existe_Usuario(384, 700);
        tap(findFile(*app->Notificaciones->group(), "Images/aceptar.png"));
        e().step();
        break;
    }
  }
};

TEST_P(BackendLink, OpensOnlyWhenItIsAWebPage) {
  const auto& c = GetParam();
  // Adds the key or overwrites the fixture's entry, and has to come before walk, which triggers
  // the lookup.
  app->RutasGlobales[c.key] = c.address;
  walk(c.road);
  // An address may be opened in two ways, handed to the device or loaded in the view, and either
  // one counts. For reload_file the device gets only the tel: link and the view keeps the portal,
  // so both are false, matching opens.
  bool handedOver = false;
  for (const auto& url : e().device().openedUrls()) {
    handedOver = handedOver || url == c.address;
    if (!c.opens) {
      EXPECT_EQ(url.rfind("tel:", 0), 0u) << "only the dialer, never " << url;
    }
  }
  // The view may not exist on roads that go to the browser, hence the null check before its
  // address is read.
  const auto web = chat().webView();
  const bool loaded = chat().onDisplay() && web && web->url() == c.address;
  EXPECT_EQ(handedOver || loaded, c.opens);
}

// Each key is tried with a refused and an accepted address. The upper-case HTTP entry shows that
// the web scheme is matched without regard to case, unlike the phone scheme.
INSTANTIATE_TEST_SUITE_P(
    Addresses, BackendLink,
    ::testing::Values(
        LinkCase{"chat_file", Road::ChatButton, "chat", "file:///etc/x", false},
        LinkCase{"chat_web", Road::ChatButton, "chat", "https://c.example/", true},
        LinkCase{"credits_script", Road::CreditsButton, "creditos", "javascript:alert(1)", false},
        LinkCase{"credits_web", Road::CreditsButton, "creditos", "HTTP://info.example/", true},
        LinkCase{"complaints_file", Road::Complaints, "Pqrfs", "file:///etc/x", false},
        LinkCase{"complaints_web", Road::Complaints, "Pqrfs", kPortal, true},
        LinkCase{"reload_file", Road::CreditReload, "creditoExpress", "file:///etc/x", false},
        LinkCase{"reload_web", Road::CreditReload, "creditoExpress", "https://credito.example.coop/express",
                 true},
        LinkCase{"join_file", Road::JoinPage, "Afiliarte", "file:///etc/x", false},
        LinkCase{"join_web", Road::JoinPage, "Afiliarte", "https://afiliate.example.coop/", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing has opened the view, so these calls meet no group, panel or web view; the 100 ms would
// expose an enable wrongly scheduled by Add.
TEST_F(WebViewTest, OperationsWithNoViewDoNothing) {
  chat().Remove();
  chat().Add();
  chat().Addline();
  chat().Destroyline();
  chat().Destroy();
  advance(100);
  EXPECT_FALSE(chat().onDisplay());
}

}  // namespace
}  // namespace velmora::barstest
