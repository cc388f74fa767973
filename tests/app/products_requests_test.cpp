// The product-request list on the virtual clock with the scripted network: the backend's rows as
// buttons, the form address unescaped into the web view, addresses that are no web page refused,
// and the bounded rebuild on an empty reply.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "products/solicitud_productos.hpp"
#include "shell/Chat.hpp"
#include "tests/app/products_fixture.hpp"

namespace {

std::string row(const std::vector<std::string>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) out += std::string(i ? "," : "") + "\"" + values[i] + "\"";
  return out + "]";
}

class ProductRequests : public ::testing::Test, public productstest::ProductsFixture {
 protected:
  void SetUp() override { begin(); }
  void open() {
    app->properties->Destroy();
    app->solicitud_productos->main();
    h.settle();
  }
  ::testing::AssertionResult answer(const std::string& body) {
    return h.respond("consulta.php", body, 200, "Dato0=12");
  }
};

TEST_F(ProductRequests, ARowOpensItsFormUnescapedInTheWebView) {
  open();
  EXPECT_TRUE(busy());
  ASSERT_TRUE(answer(row({"1", "Crédito express", "https:\\/\\/coop.example\\/forms\\/express", "1"}) +
                     row({"2", "Solicitud de crédito", "https:\\/\\/coop.example\\/forms\\/credito", "1"})));
  EXPECT_FALSE(busy());
  ASSERT_EQ(app->solicitud_productos->productos().size(), 2u);
  ASSERT_TRUE(h.tapText("Solicitud de crédito"));
  h.settle();
  auto web = app->chat->webView();
  ASSERT_TRUE(web);
  EXPECT_EQ(web->url(), "https://coop.example/forms/credito");
}

// Addresses come from the backend: anything but a web page is logged and opens nothing.
TEST_F(ProductRequests, AnAddressThatIsNoWebPageOpensNothing) {
  open();
  ASSERT_TRUE(answer(row({"1", "Otro", "file:\\/\\/\\/etc\\/passwd", "1"})));
  ASSERT_TRUE(h.tapText("Otro"));
  h.settle();
  EXPECT_EQ(screen(), "solicitud_productos");
  EXPECT_FALSE(app->chat->webView());
  EXPECT_TRUE(h.logged("not a web address"));
}

// Built over a kit screen, which stays below it, the list keeps the touches on its page from what
// lies beneath, while it loads and once it is listed.
TEST_F(ProductRequests, ThePageKeepsTouchesFromWhatLiesBelow) {
  int below = 0;
  auto under = engine::newRect(&eng->stage().root(), 384, 512, 768, 1024);
  under->isHitTestable = true;
  under->addTap("below", [&below](const engine::TapEvent&) {
    ++below;
    return true;
  });
  // Left of the product buttons, above the bottom bar.
  h.tapAt(150, 700);
  h.settle();
  ASSERT_EQ(below, 1) << "the spot is open before the list is built";
  app->solicitud_productos->main();
  h.settle();
  h.tapAt(150, 700);
  h.settle();
  EXPECT_EQ(below, 1) << "while loading";
  ASSERT_TRUE(answer(row({"1", "Crédito express", "https:\\/\\/coop.example\\/forms\\/express", "1"})));
  h.tapAt(150, 700);
  h.settle();
  EXPECT_EQ(below, 1) << "listed";
  under->removeSelf();
}

// An empty reply rebuilds the list twice in a visit at most, each after its wait; then the page
// stays, empty, and the failure box says the list did not load.
TEST_F(ProductRequests, EmptyRepliesRebuildTwiceThenTheEmptyPage) {
  open();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(answer(""));
    h.waitMs(1100);
  }
  h.waitMs(3000);
  std::size_t asked = 0;
  for (const auto& r : h.requestsTo("consulta.php"))
    asked += productstest::form(r).rfind("Dato0=12&", 0) == 0;
  EXPECT_EQ(asked, 3u);
  EXPECT_FALSE(busy());
  EXPECT_TRUE(app->solicitud_productos->productos().empty());
  EXPECT_TRUE(failureShown());
  EXPECT_EQ(screen(), "solicitud_productos");
}

}  // namespace
