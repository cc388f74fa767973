// The home screen on the whole app: card, photo, advert and the moment the screen comes alive,
// with the test answering the photo, advert and image requests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/home_fixture.hpp"

namespace {

using hometest::HomeFixture;
using hometest::Member;
using hometest::resourceBytes;
using velmora::inicio;

// ---- texts of the card ----

struct LastLogin {
  const char* stored;
  const char* shown;
};

class LastLoginText : public ::testing::TestWithParam<LastLogin> {};

TEST_P(LastLoginText, ReadsTheStoredDateAsDayMonthYear) {
  EXPECT_EQ(inicio::textoUltimoIngreso(GetParam().stored), GetParam().shown);
}

// The first case is the stored value that stands for no earlier login. In the others the parts are
// reversed and one-digit days and months get a zero: "2026-3-5" becomes 05/03/2026, while the 11
// of "2026-11-5" stays as it is. Missing parts stay empty and are not filled with zeros, so "2026"
// gives "//2026".
INSTANTIATE_TEST_SUITE_P(Dates, LastLoginText,
                         ::testing::Values(LastLogin{"1990-01-01", "Este es tu primer ingreso"},
                                           LastLogin{"2026-3-5", "Tu ultimo ingreso fue el 05/03/2026"},
                                           LastLogin{"2026-3-15", "Tu ultimo ingreso fue el 15/03/2026"},
                                           LastLogin{"2026-11-5", "Tu ultimo ingreso fue el 05/11/2026"},
                                           LastLogin{"2026-11-03", "Tu ultimo ingreso fue el 03/11/2026"},
                                           // A broken stored value gives a broken date, never a crash.
                                           LastLogin{"", "Tu ultimo ingreso fue el //"},
                                           LastLogin{"2026", "Tu ultimo ingreso fue el //2026"}));

class HomeScreen : public ::testing::Test, public HomeFixture {
 protected:
  // Leaves seeding and opening to each test, since some change the member, the member code or the
  // connection probe before the home screen is built.
  void SetUp() override { toLogin(); }
};

TEST_F(HomeScreen, ShowsTheCardOfTheStoredMember) {
  seed(Member{"F", "2026-3-5", "1", "1020304050"});
  openHome();
  EXPECT_EQ(screen(), "inicio");
  EXPECT_EQ(app->properties->Ver_Menu(), 0);
  EXPECT_TRUE(shows("Ana María"));
  EXPECT_TRUE(shows("Ruiz Gómez"));
  // The stored document number has no separators; the card groups it in thousands with points.
  EXPECT_TRUE(shows("C.C 1.020.304.050"));
  EXPECT_TRUE(shows("Código Asociado"));
  EXPECT_TRUE(shows("A-77"));
  EXPECT_TRUE(shows("Tu ultimo ingreso fue el 05/03/2026"));
  EXPECT_FALSE(engine::findByImage(root(), "bienvenida.png").empty());
  // Still busy, because neither the photo nor the advert has been answered. The card does not wait
  // for them.
  EXPECT_TRUE(busy());
}

// Only "M" gives the masculine picture; an empty value falls to the feminine one. Both pictures
// are checked each round, so showing the two together or none would fail.
TEST_F(HomeScreen, GreetsAManWithTheMasculineImage) {
  for (const char* sexo : {"M", "F", ""}) {
    seed(Member{sexo});
    openHome();
    const bool man = std::string(sexo) == "M";
    EXPECT_EQ(engine::findByImage(root(), "bienvenido.png").empty(), !man) << sexo;
    EXPECT_EQ(engine::findByImage(root(), "bienvenida.png").empty(), man) << sexo;
  }
}

struct PhotoCase {
  const char* name;
  std::string bytes;
  int status;
  bool own;     // the member's own photo shows
  bool upload;  // and goes back up (only a whole JPEG does)
  // Size as drawn, after scaling, not the size of the picture file.
  float width, height;
};

// The photo as the backend's malformed and long faults bend it.
std::string cutShort(std::string bytes) {
  // Half a picture followed by an HTML warning: the start still reads as a JPEG, but the end does
  // not. Such a reply is shown but must not be uploaded.
  bytes.resize(bytes.size() / 2);
  return bytes + "<br />\n<b>Warning</b>:  Unexpected end of data in <b>script</b> on line <b>1</b><br />\n";
}
// A whole picture with 200000 spaces after it. It can be drawn, yet the file no longer ends where
// the JPEG does, so it counts as not whole and stays off the server.
std::string padded(std::string bytes) { return bytes + std::string(200000, ' '); }

// SetUp ends with the photo request still waiting, so each case supplies its own reply as the
// first thing that happens to the open screen.
class HomePhoto : public ::testing::TestWithParam<PhotoCase>, public HomeFixture {
 protected:
  void SetUp() override {
    toLogin();
    seed();
    openHome();
  }
};

// One reply decides three things: which file is drawn, how it is scaled and whether it is sent
// back. The own and upload fields are separate because a picture that is no whole JPEG is shown
// without being uploaded.
TEST_P(HomePhoto, ScalesThePictureAndUploadsOnlyARealPhoto) {
  const auto& c = GetParam();
  ASSERT_TRUE(photo(c.bytes, c.status));
  auto picture = app->inicio->foto();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->file, c.own ? std::string("4455.jpg") : std::string("Images/usuario.JPG"));
  // The object keeps its own width and height and is resized by xScale and yScale, so the visible
  // size is their product.
  EXPECT_NEAR(picture->width() * picture->xScale, c.width, 0.5);
  EXPECT_NEAR(picture->height() * picture->yScale, c.height, 0.5);
  EXPECT_FLOAT_EQ(picture->x, 384 - 138);
  EXPECT_FLOAT_EQ(picture->y, 512 - 50);
  const auto uploads = h.requestsTo("guardarFotos.php");
  ASSERT_EQ(uploads.size(), c.upload ? 1u : 0u);
  if (c.upload) {
    const auto& up = uploads.front();
    EXPECT_EQ(up.method, "PUT");
    EXPECT_EQ(up.timeout, 60000);
    bool named = false;
    // Looks through all headers, so the test does not depend on their order.
    for (const auto& [k, v] : up.headers) named = named || (k == "filename" && v == "4455.jpg");
    EXPECT_TRUE(named);
  }
  // An error page is no photo: nothing of it lands in the documents folder.
  if (c.status >= 400) {
    EXPECT_FALSE(std::filesystem::exists(h.documentsDir() + "/4455.jpg"));
  }
  // Whatever the photo, the advert is asked for next.
  EXPECT_EQ(h.requestsTo("consulta.php").size(), 1u);
}

// The two PNG cases keep their proportions. The tall one, 19 by 120, is brought to a height of 160
// and so to a width of about 25.3; the wide one, 380 by 56, is brought to a width of 106 and so to
// a height of about 15.6. A 500 status rejects even a picture that could be decoded.
INSTANTIATE_TEST_SUITE_P(
    Replies, HomePhoto,
    ::testing::Values(
        PhotoCase{"Jpeg", resourceBytes("Images/fondo.jpg"), 200, true, true, 120, 160},
        PhotoCase{"TallNotJpeg", resourceBytes("Images/scroll_bar.png"), 200, true, false, 19 * 160.f / 120,
                  160},
        PhotoCase{"WideNotJpeg", resourceBytes("Images/bienvenido.png"), 200, true, false, 106,
                  56 * 106.f / 380},
        PhotoCase{"JpegCutShort", cutShort(resourceBytes("Images/fondo.jpg")), 200, true, false, 120, 160},
        PhotoCase{"JpegPadded", padded(resourceBytes("Images/fondo.jpg")), 200, true, false, 120, 160},
        PhotoCase{"NoPhoto", "Not Found", 404, false, false, 160, 160},
        PhotoCase{"ServerErrorWithAnImage", resourceBytes("Images/fondo.jpg"), 500, false, false, 160, 160},
        PhotoCase{"NotAnImage", "<html>oops</html>", 200, false, false, 160, 160}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the request itself fails, with no status or body. The outcome must match that of a 404:
// default picture, no upload, and the advert step still runs.
TEST_F(HomeScreen, APhotoDownloadThatFailsShowsTheDefaultPictureAndGoesOn) {
  seed();
  openHome();
  ASSERT_TRUE(h.fail("Fotos/4455.jpg"));
  ASSERT_TRUE(app->inicio->foto());
  EXPECT_EQ(app->inicio->foto()->file, "Images/usuario.JPG");
  EXPECT_TRUE(h.requestsTo("guardarFotos.php").empty());
  EXPECT_EQ(h.requestsTo("consulta.php").size(), 1u);
}

// The member code becomes part of a file name, and "../../x" would point outside the folder. The
// photo step is skipped as a whole, which is why the advert can be answered without a photo reply
// before it.
TEST_F(HomeScreen, AMemberCodeThatIsNoFileNameGetsTheDefaultPictureAndNoPhotoRequest) {
  seed(Member{}, "../../x");
  openHome();
  EXPECT_TRUE(h.requestsTo("Fotos/").empty());
  EXPECT_TRUE(h.requestsTo("guardarFotos.php").empty());
  ASSERT_TRUE(app->inicio->foto());
  EXPECT_EQ(app->inicio->foto()->file, "Images/usuario.JPG");
  ASSERT_TRUE(advert(""));
  h.waitMs(100);
  EXPECT_TRUE(homeButtonLive());
}

// ---- the advert step ----

struct BadAdvert {
  const char* name;
  std::string reply;
  bool networkError;
  // Defaults to 200, so a case names a status only when the status itself is what spoils the
  // reply.
  int status = 200;
};

// The photo is answered first because the advert is not requested until the photo step is over.
// 404 is the short way through it, with no picture to decode or upload.
class HomeWithoutAdvert : public ::testing::TestWithParam<BadAdvert>, public HomeFixture {
 protected:
  void SetUp() override {
    toLogin();
    seed();
    openHome();
    ASSERT_TRUE(photo("Not Found", 404));
  }
};

// Every unusable reply must end the same way: not busy, no overlay, no image request, one event
// record. The menu button answers at once and the home buttons 100 ms later.
TEST_P(HomeWithoutAdvert, ComesAliveWithoutAnOverlay) {
  const auto& c = GetParam();
  ASSERT_TRUE(c.networkError ? h.fail("consulta.php")
                             : h.respond("consulta.php", c.reply, c.status, "Dato0=15"));
  EXPECT_FALSE(busy());
  EXPECT_FALSE(app->inicio->publicidad());
  EXPECT_TRUE(h.requestsTo("Publicidad/").empty());
  EXPECT_TRUE(menuButtonLive());
  EXPECT_FALSE(homeButtonLive());
  h.waitMs(100);
  EXPECT_TRUE(homeButtonLive());
  EXPECT_EQ(eventRecords().size(), 1u);
  EXPECT_NE(engine::formDecode(eventRecords().front().body).find("Dato4=2"), std::string::npos);
}

// The picture name is the second element of an array. One element is too few, the number 12 is no
// name, and an object with the key "1" is no array. ServerError carries a good advert, so there
// the status alone decides.
INSTANTIATE_TEST_SUITE_P(Replies, HomeWithoutAdvert,
                         ::testing::Values(BadAdvert{"Empty", "", false},
                                           BadAdvert{"NotJson", "<b>error</b>", false},
                                           BadAdvert{"OneElement", R"(["7"])", false},
                                           BadAdvert{"NameNotText", R"(["7", 12])", false},
                                           BadAdvert{"Object", R"({"1":"promo.png"})", false},
                                           BadAdvert{"NetworkError", "", true},
                                           BadAdvert{"ServerError", hometest::kAdvert, false, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

// The advert takes two replies, first its name and then its picture. The screen stays busy between
// them, and a picture that cannot be decoded has to release it just as a missing advert does.
TEST_F(HomeScreen, AnAdvertFileThatIsNoImageLeavesTheScreenReady) {
  seed();
  openHome();
  ASSERT_TRUE(photo("Not Found", 404));
  ASSERT_TRUE(advert(hometest::kAdvert));
  EXPECT_TRUE(busy());
  ASSERT_EQ(h.requestsTo("Publicidad/promo.png").size(), 1u);
  ASSERT_TRUE(advertImage("this is no picture"));
  EXPECT_FALSE(app->inicio->publicidad());
  EXPECT_FALSE(busy());
  h.waitMs(100);
  EXPECT_TRUE(homeButtonLive());
  EXPECT_TRUE(menuButtonLive());
}

TEST_F(HomeScreen, TheAdvertCoversEverythingUntilATouchOnItIsReleased) {
  seed();
  openHome();
  ASSERT_TRUE(photo(resourceBytes("Images/usuario.JPG")));
  ASSERT_TRUE(advert(hometest::kAdvert));
  ASSERT_TRUE(advertImage(resourceBytes("Images/fondo_menu.jpg")));
  ASSERT_TRUE(app->inicio->publicidad());
  EXPECT_FALSE(busy());
  EXPECT_FALSE(menuButtonLive());
  // A tall image fills 70 % of the visible height, centred.
  const auto& overlay = *app->inicio->publicidad();
  // The picture is the last child of the overlay, which the cast relies on; another object added
  // after it would be misread here.
  auto image = std::static_pointer_cast<engine::Image>(overlay.child(overlay.numChildren() - 1));
  EXPECT_NEAR(image->height() * image->yScale, 0.7 * app->properties->bottom(), 0.5);
  h.shot("home_advert.png");
  // Five times the 100 ms after which the home buttons normally answer, so the refused taps below
  // are due to the overlay and not to that delay.
  h.waitMs(500);
  EXPECT_FALSE(h.tapImage("actualizar_datos.png"));
  EXPECT_FALSE(h.tapImage("menu.png"));
  EXPECT_EQ(screen(), "inicio");

  h.tapAt(384, 900);
  EXPECT_FALSE(app->inicio->publicidad());
  EXPECT_TRUE(menuButtonLive());
  EXPECT_FALSE(homeButtonLive());
  h.waitMs(100);
  EXPECT_TRUE(homeButtonLive());
  EXPECT_EQ(eventRecords().size(), 1u);
  // One opening, one download and one upload of the photo; the advert uploads nothing.
  ASSERT_EQ(h.requestsTo("Fotos/").size(), 1u);
  // Both full pictures are decoded on a worker as their files are whole.
  EXPECT_TRUE(h.requestsTo("Fotos/").front().picture);
  ASSERT_EQ(h.requestsTo("Publicidad/").size(), 1u);
  EXPECT_TRUE(h.requestsTo("Publicidad/").front().picture);
  EXPECT_EQ(h.requestsTo("guardarFotos.php").size(), 1u);
}

TEST_F(HomeScreen, TheUpdateButtonOpensThePersonalDataScreen) {
  seed();
  readyHome();
  ASSERT_TRUE(h.tapImage("actualizar_datos.png"));
  EXPECT_FALSE(app->inicio->group());
  EXPECT_TRUE(engine::findByImage(root(), "mostrar_datos.png").empty());
}

// The photo request outlives the screen and can still be answered. Its reply must neither draw
// anything nor start the upload or the advert request, since the screen those steps belong to is
// gone.
TEST_F(HomeScreen, RepliesForAHomeScreenThatIsGoneDoNothing) {
  seed();
  openHome();
  app->properties->Destroy();
  EXPECT_FALSE(busy());
  ASSERT_TRUE(photo(resourceBytes("Images/usuario.JPG")));
  EXPECT_TRUE(h.requestsTo("guardarFotos.php").empty());
  EXPECT_TRUE(h.requestsTo("consulta.php").empty());
  EXPECT_TRUE(engine::findByImage(root(), "usuario.JPG").empty());
}

TEST_F(HomeScreen, AFailedProbeShowsTheNoConnectionScreenAndSendsNothing) {
  seed();
  // Set before openHome, which is when the connection is probed. The request count is taken before
  // that too, so any request sent by the opening would show.
  probe().up = false;
  const auto before = h.requests().size();
  openHome();
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_EQ(h.requests().size(), before);
  EXPECT_NE(screen(), "inicio");
}

// ---- an advert step that ends under the open menu ----

class HomeUnderMenu : public ::testing::Test, public HomeFixture {
 protected:
  // Leaves the advert request waiting. The menu can already be opened in this state, which lets
  // the tests end the advert step beneath it.
  void SetUp() override {
    toLogin();
    seed();
    openHome();
    ASSERT_TRUE(photo("Not Found", 404));
  }
};

// The reply comes 400 ms into the slide. At 550 ms the usual 100 ms delay has passed, yet the home
// buttons must stay off because the menu is open. At 850 ms the slide is over and the menu button
// answers.
TEST_F(HomeUnderMenu, AnEmptyAdvertReplyLeavesTheScreenToTheMenu) {
  ASSERT_TRUE(toggleMenu());
  h.waitMs(400);  // still sliding in
  ASSERT_TRUE(advert(""));
  EXPECT_FALSE(busy());
  h.waitMs(150);
  EXPECT_FALSE(homeButtonLive());
  EXPECT_FALSE(menuButtonLive()) << "the bar stays detached until the slide ends";
  h.waitMs(300);
  EXPECT_TRUE(menuButtonLive());
  EXPECT_FALSE(homeButtonLive());
  // Closing the menu gives the screen back, 100 ms after the close.
  ASSERT_TRUE(toggleMenu());
  h.waitMs(50);
  EXPECT_FALSE(homeButtonLive());
  h.waitMs(60);
  EXPECT_TRUE(homeButtonLive());
  h.waitMs(800);
  EXPECT_TRUE(menuButtonLive());
}

// Unlike the test above, the menu has finished sliding before the advert arrives, and the step
// ends with a touch. Closing the overlay must return control to the menu, not to the home screen
// below it.
TEST_F(HomeUnderMenu, AnAdvertReleasedOverTheOpenMenuLeavesTheScreenDisabled) {
  ASSERT_TRUE(toggleMenu());
  h.waitMs(900);
  ASSERT_TRUE(advert(hometest::kAdvert));
  ASSERT_TRUE(advertImage(resourceBytes("Images/bienvenido.png")));
  ASSERT_TRUE(app->inicio->publicidad());
  // Released over the agreements entry: the release closes the advert and nothing else.
  h.tapAt(384, 900);
  EXPECT_FALSE(app->inicio->publicidad());
  EXPECT_EQ(screen(), "inicio");
  h.waitMs(200);
  EXPECT_FALSE(homeButtonLive());
  EXPECT_TRUE(menuButtonLive()) << "the open menu can still be closed";
  EXPECT_TRUE(app->menu->entradaActiva("inicio_boton.png"));
  ASSERT_TRUE(toggleMenu());
  h.waitMs(120);
  EXPECT_TRUE(homeButtonLive());
}

// A question on screen holds back both kinds of button, even though the advert step has ended and
// its 100 ms are over. Answering No then frees the menu button at once and the home buttons after
// the usual delay.
TEST_F(HomeUnderMenu, AnAdvertStepEndingUnderALogOutQuestionLeavesTheScreenDisabled) {
  h.waitMs(50);
  ASSERT_TRUE(h.tapImage("on_off.png"));
  ASSERT_TRUE(advert(""));
  h.waitMs(200);
  EXPECT_FALSE(homeButtonLive());
  EXPECT_FALSE(menuButtonLive());
  // The question's No gives the screen back.
  ASSERT_TRUE(h.tapImage("no.png"));
  EXPECT_TRUE(menuButtonLive());
  h.waitMs(100);
  EXPECT_TRUE(homeButtonLive());
}

}  // namespace
