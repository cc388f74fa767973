// The personal-data screen: what it shows, the four fields and the update request.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "account/actualizar.hpp"
#include "account/change_password.hpp"
#include "core/request_road.hpp"
#include "engine/query.hpp"
#include "engine/render.hpp"
#include "marco/navegacion.hpp"
#include "tests/app/account2_fixture.hpp"
#include "tests/engine/test_images.hpp"

namespace {

using account2test::AccountScreens;
using velmora::actualizar;

// The limit is 24 bytes; a longer value becomes its first 21 bytes plus "...", which is 24 again.
// In the last case 20 + 2 + 10 bytes make 32, and a cut after 21 would keep half of the "é", so it
// goes back to 20.
TEST(ShownValue, TwentyFourBytesWholeTwentyFiveCut) {
  EXPECT_EQ(actualizar::mostrarValor(std::string(24, 'a')), std::string(24, 'a'));
  EXPECT_EQ(actualizar::mostrarValor(std::string(25, 'a')), std::string(21, 'a') + "...");
  // A cut never splits a character: "é" is two bytes at 20 and 21.
  EXPECT_EQ(actualizar::mostrarValor(std::string(20, 'a') + "é" + std::string(10, 'b')),
            std::string(20, 'a') + "...");
}

// The road's first wait before an identical request goes again.
constexpr engine::Millis kRepeatWait = velmora::RequestRoad::kFirstWait;

class PersonalData : public AccountScreens {
 protected:
  // Opening the screen sends the city lookup, which is left unanswered here. Each test decides how
  // it ends, and until then the four fields do not exist.
  void SetUp() override {
    AccountScreens::SetUp();
    seedMember();
    app->actualizar->main();
    ASSERT_EQ(screen(), "actualizar");
  }
  void cityAnswers(
      const std::string& reply = R"({"I_Codigo":"11001","C_Nombre":"Bogotá","C_Departamento":"DC"})") {
    EXPECT_EQ(lastBody("Ciudades.php"), "&codigo=11001");
    ASSERT_TRUE(h.respond("Ciudades.php", reply));
  }
  void confirm() {
    ASSERT_TRUE(h.tapImage("confirmar_a.png"));
    h.settle();
  }
};

TEST_F(PersonalData, ShowsTheStoredMemberAndFieldsOnceTheCityAnswers) {
  // The names and the document line come from the local store and show at once; the fields wait
  // for the city, because the record holds its code, 11001, and not its name.
  EXPECT_TRUE(busy());
  EXPECT_FALSE(app->actualizar->camposListos());
  EXPECT_TRUE(shows("Ana María"));
  EXPECT_TRUE(shows("O'Neil -- Ruiz"));
  EXPECT_TRUE(shows("C.C 1.020.304.050"));
  cityAnswers();
  EXPECT_FALSE(busy());
  EXPECT_TRUE(shows("ana@example.com"));
  EXPECT_TRUE(shows("Bogotá"));
  EXPECT_TRUE(shows("Calle 1 # 2-3"));
}

TEST_F(PersonalData, ConfirmWithoutChangesSendsTheCurrentValues) {
  cityAnswers();
  confirm();
  const std::string body = lastBody("insert_delete.php");
  // Just the start is compared, since the value of fecha is left open. The address travels under
  // the name date, and the city goes as the name the lookup gave, not as the stored code.
  EXPECT_TRUE(body.rfind("&Dato0=8&email=ana@example.com&phone=3001234567&city=Bogotá&date=Calle 1 # 2-3"
                         "&codigo=4455&fecha=",
                         0) == 0)
      << body;
  // The notice waits for the reply.
  EXPECT_FALSE(shows("Tus datos actualizados han sido"));
  ASSERT_TRUE(h.respond("insert_delete.php", "ok"));
  EXPECT_TRUE(shows("Tus datos actualizados han sido"));
  accept();
  // Rebuilt from the store, which the update does not change.
  EXPECT_EQ(requestsTo("Ciudades.php"), 2u);
}

TEST_F(PersonalData, EmptiedFieldGetsItsValueBack) {
  cityAnswers();
  ASSERT_TRUE(h.tapText("3001234567"));
  auto* field = eng->stage().keyboardFocus();
  ASSERT_NE(field, nullptr);
  field->backspace();
  while (!field->text().empty()) field->backspace();
  // The old value comes back when the field loses the keyboard, not while it is being emptied, so
  // the focus has to go before the text is checked.
  eng->stage().setKeyboardFocus(nullptr);
  h.settle();
  EXPECT_TRUE(shows("3001234567"));
  EXPECT_EQ(app->actualizar->valor(1), "3001234567");
}

TEST_F(PersonalData, TypedValuesAreSentAndLongOnesShownCut) {
  cityAnswers();
  // 13 bytes and 21 typed ones make 34, over the limit of 24. The field shows the first 21 bytes,
  // "Calle 1 # 2-3 apto 12", and the dots, while the request below must carry the whole address.
  typeInto("Calle 1 # 2-3", " apto 1203, torre sur");
  EXPECT_TRUE(shows("Calle 1 # 2-3 apto 12..."));
  confirm();
  EXPECT_NE(lastBody("insert_delete.php").find("&date=Calle 1 # 2-3 apto 1203, torre sur&"),
            std::string::npos);
}

TEST_F(PersonalData, AddressAndCityFieldsLiftTheViewWhileTyping) {
  cityAnswers();
  ASSERT_TRUE(h.tapText("Bogotá"));
  // The view stands 220 units higher while the city field has the keyboard. It has to return to 0
  // when the focus goes, or the form would stay shifted.
  EXPECT_FLOAT_EQ(app->actualizar->vista()->contentY(), -220.0f);
  eng->stage().setKeyboardFocus(nullptr);
  h.settle();
  EXPECT_FLOAT_EQ(app->actualizar->vista()->contentY(), 0.0f);
}

// WCAG relative luminance of a colour, and the contrast ratio of two luminances.
double luminance(engine::Color c) {
  auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
// Taking the larger value on top makes the order of the arguments irrelevant. White on black gives
// 1.05 / 0.05 = 21, two equal colours give 1.
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

TEST_F(PersonalData, WhiteTextsStandOutFromTheBackground) {
  cityAnswers();
  // The screen's texts are white; what lies under each of them is the background picture. Render
  // it with the texts hidden and read the pixels where they would be.
  std::vector<engine::Text*> texts;
  for (auto* o : engine::findByText(*app->actualizar->group(), "")) {
    if (auto* t = dynamic_cast<engine::Text*>(o); t && !t->text().empty()) texts.push_back(t);
  }
  ASSERT_GE(texts.size(), 8u) << "names, document line, four labels, four values";
  std::vector<engine::Bounds> where;
  for (auto* t : texts) {
    ASSERT_EQ(t->color, engine::colors::white) << t->text();
    where.push_back(t->contentBounds());
    // The place of a text is noted before it is hidden. Left visible, its own white pixels would
    // be measured against white and give a ratio of 1.
    t->isVisible = false;
  }
  engine::Renderer renderer(*eng, engine::Renderer::Mode::Headless);
  renderer.renderFrame();
  const double white = luminance(engine::colors::white);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto& b = where[i];
    // 21 is the highest ratio there is, so a sample can only lower it. The samples lie on a grid
    // of 8 by 4 units, 2 units inside the text's bounds, and the poorest one has to reach 4.5.
    double worst = 21;
    for (float y = b.yMin + 2; y < b.yMax - 2; y += 4) {
      for (float x = b.xMin + 2; x < b.xMax - 2; x += 8) {
        const auto p = eng->metrics().contentToDevice(x, y);
        worst = std::min(
            worst, contrast(white, luminance(renderer.pixel(static_cast<int>(p.x), static_cast<int>(p.y)))));
      }
    }
    EXPECT_GE(worst, 4.5) << texts[i]->text();
  }
}

TEST_F(PersonalData, UpdateThatFailsKeepsWhatWasTyped) {
  cityAnswers();
  typeInto("ana@example.com", "x");
  confirm();
  ASSERT_TRUE(h.fail("insert_delete.php"));
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_FALSE(shows("Tus datos actualizados han sido"));
  accept();
  EXPECT_TRUE(shows("ana@example.comx"));
  confirm();
  EXPECT_EQ(countWith("insert_delete.php", "email=ana@example.comx&"), 2u);
}

class HostileCity : public PersonalData, public ::testing::WithParamInterface<std::string> {};

// Whatever the lookup answers (every send of it), the fields come and the busy indicator goes; a
// city name that was never learnt is never sent as the member's city.
TEST_P(HostileCity, FieldsStillComeAndNoUnknownCityIsSent) {
  // Answers each send with the same bad reply. The bound on the count ends the loop should the
  // screen go on asking, and the wait of twice the first pause covers the longer second one.
  while (h.net().findPending("Ciudades.php") && requestsTo("Ciudades.php") <= 3) {
    ASSERT_TRUE(h.respond("Ciudades.php", GetParam()));
    // A repeat waits for the road: 500 ms after the first reply, then 1000 ms.
    h.waitMs(2 * kRepeatWait);
  }
  EXPECT_LE(requestsTo("Ciudades.php"), 3u);
  EXPECT_TRUE(app->actualizar->camposListos());
  EXPECT_FALSE(busy());
  if (shows("No fue posible completar la solicitud.")) accept();
  confirm();
  // Index 2 is the city. Which replies yield a usable name is left open; what is fixed is that an
  // empty one blocks the whole update with a message, and anything else lets it go out.
  if (app->actualizar->valor(2).empty()) {
    EXPECT_EQ(requestsTo("insert_delete.php"), 0u);
    EXPECT_TRUE(shows("No fue posible completar la solicitud."));
  } else {
    EXPECT_NE(lastBody("insert_delete.php").find("&email=ana@example.com&"), std::string::npos);
  }
}

// A lookup that fails is sent again, identical, twice at most; then the failure message box, and
// confirming sends nothing while no city name is known.
class CityLookupFails : public PersonalData, public ::testing::WithParamInterface<int> {};

TEST_P(CityLookupFails, IsSentAgainTwiceAtMost) {
  const int failures = GetParam();
  for (int i = 0; i < failures; ++i) {
    // The two kinds of failure alternate, network error first and then an error page with status
    // 500, and both must lead to a repeat.
    if (i % 2 == 0) {
      ASSERT_TRUE(h.fail("Ciudades.php"));
    } else {
      ASSERT_TRUE(h.respond("Ciudades.php", "<html>500</html>", 500));
    }
    // Nothing goes again before the road's wait, and the busy indicator stays on meanwhile.
    if (i < 2) {
      EXPECT_FALSE(h.net().findPending("Ciudades.php"));
      // After 250 ms nothing may have gone yet. The second wait then passes the pause: 250 + 500
      // ms against 500 after the first failure, 250 + 1000 ms against 1000 after the second.
      h.waitMs(kRepeatWait / 2);
      EXPECT_FALSE(h.net().findPending("Ciudades.php"));
      EXPECT_TRUE(busy());
      h.waitMs(kRepeatWait * (i + 1));
    }
  }
  if (failures < 3) {
    EXPECT_TRUE(busy());
    cityAnswers();
  }
  // One failure makes two sends and two failures make three; a third failure adds none, so the
  // count stays at three.
  EXPECT_EQ(requestsTo("Ciudades.php"), static_cast<std::size_t>(std::min(failures + 1, 3)));
  for (const auto& body : bodies("Ciudades.php")) EXPECT_EQ(body, "&codigo=11001");
  EXPECT_FALSE(busy());
  EXPECT_TRUE(app->actualizar->camposListos());
  if (failures < 3) {
    EXPECT_TRUE(shows("Bogotá"));
    EXPECT_FALSE(shows("No fue posible completar la solicitud."));
    return;
  }
  EXPECT_TRUE(shows("No fue posible completar la solicitud."));
  accept();
  EXPECT_FALSE(shows("No fue posible completar la solicitud."));
  confirm();
  EXPECT_EQ(requestsTo("insert_delete.php"), 0u);
  EXPECT_TRUE(shows("No fue posible completar la solicitud."));
  EXPECT_FALSE(shows("Tus datos actualizados han sido"));
  // A city the member types is theirs to send.
  accept();
  h.waitMs(200);
  // With no name known the city field has no text to tap, so it is found by its box, the third of
  // four, and tapped at its centre.
  const auto boxes = engine::findByImage(root(), "text_t.png");
  ASSERT_EQ(boxes.size(), 4u);
  const engine::Point city = engine::centreOf(*boxes[2]);
  h.tapAt(city.x, city.y);
  h.settle();
  ASSERT_TRUE(h.type("Medellín"));
  eng->stage().setKeyboardFocus(nullptr);
  h.settle();
  confirm();
  EXPECT_NE(lastBody("insert_delete.php").find("&city=Medellín&"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Failures, CityLookupFails, ::testing::Values(1, 2, 3));

// Among them are valid JSON of the wrong shape (a list, an object or a number as the name), a name
// that is not valid UTF-8, and 5 MB of blanks, which is long but holds no value.
INSTANTIATE_TEST_SUITE_P(Replies, HostileCity,
                         ::testing::Values("", "[]", "{\"C_Nombre\":{}}", "{\"C_Nombre\":12}", "<html>",
                                           std::string("{\"C_Nombre\":\"\xff\xfe\"}"),
                                           std::string(5 * 1024 * 1024, ' ')));

TEST_F(PersonalData, ChangePasswordOpensThePersonalDataMode) {
  cityAnswers();
  ASSERT_TRUE(h.tapImage("cambiar_a.png"));
  EXPECT_EQ(screen(), "c_pass");
  EXPECT_EQ(app->c_password->Respuesta_Pantalla(), "actualizar");
}

TEST_F(PersonalData, NoConnectionShowsTheNoticeAndRegistersNothing) {
  app->navegacion->main("inicio");
  probe().up = false;
  app->actualizar->main();
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_EQ(screen(), "inicio");
  // The one request dates from SetUp(), which opened the screen while there was a connection. This
  // second opening adds none and leaves "inicio" as the current screen.
  EXPECT_EQ(requestsTo("Ciudades.php"), 1u);
}

}  // namespace

namespace {

// The photo change on a device whose library holds one landscape picture.
class PersonalDataPhoto : public ::testing::Test {
 protected:
  static velmoratest::HarnessOptions options(const std::string& folder) {
    velmoratest::HarnessOptions o =
        shelltest::harnessOptions(shelltest::DeviceKind{}, nlohmann::json::object());
    o.device = [folder](engine::DeviceSettings& d) {
      d.simulatedFix = std::nullopt;
      d.photoFolder = folder;
    };
    return o;
  }
  static std::string makeFolder() {
    // The process id in the name keeps test processes that run at the same time from sharing, and
    // deleting, one folder.
    auto dir = std::filesystem::temp_directory_path() / ("velmora-photos-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    enginetest::writeBmp((dir / "vacaciones.png").string(), 400, 300);
    return dir.string();
  }
  // Members are built in the order of their declaration, so folder has to stay above h: the
  // picture must exist and its path be known before the harness takes its options.
  PersonalDataPhoto() : folder(makeFolder()), h(options(folder)) {}
  ~PersonalDataPhoto() override { std::filesystem::remove_all(folder); }
  void SetUp() override {
    h.start();
    h.settle();
    // This fixture does not build on AccountScreens, so it passes the version gate itself and then
    // takes down the current screen before a test opens its own.
    ASSERT_TRUE(h.respond("consulta2.php", shelltest::kAllowed));
    h.frames(91);
    h.app().properties->Destroy();
  }
  std::string folder;
  velmoratest::AppHarness h;
};

TEST_F(PersonalDataPhoto, PickedPhotoIsScaledSavedAndUploaded) {
  auto& store = *h.app().fileSqlite;
  store.Insertar_Valores_Interna("4455", "1", "1", "0", "2026-12-20", "4455");
  store.Insertar_Valores_Login("4455", "1", "1", "Ana", "Ruiz", "S", "1", "A", "a@x.co", "F", "300", "Calle",
                               "1");
  h.app().actualizar->main();
  ASSERT_TRUE(h.respond("Ciudades.php", R"({"C_Nombre":"Bogotá"})"));
  // The renderer draws what is saved as a JPEG.
  ASSERT_FALSE(h.shot("actualizar.png").empty());
  ASSERT_TRUE(h.tapText("Cambiar foto"));
  h.waitMs(200);
  auto photo = h.app().actualizar->foto();
  ASSERT_TRUE(photo);
  EXPECT_FLOAT_EQ(photo->width(), 106.0f);
  // The picture is 400 by 300, so at a width of 106 the height is 106 * 300 / 400 = 79.5: the
  // proportions are kept.
  EXPECT_FLOAT_EQ(photo->height(), 79.5f);
  // Saved as displayed, under the member's photo name, then uploaded.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(h.documentsDir()) / "4455.jpg"));
  auto uploads = h.requestsTo("guardarFotos.php");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].method, "PUT");
  EXPECT_EQ(uploads[0].timeout, 60000);
  bool named = false;
  for (const auto& [k, v] : uploads[0].headers) named = named || (k == "filename" && v == "4455.jpg");
  EXPECT_TRUE(named);
  ASSERT_TRUE(h.fail("guardarFotos.php"));
  EXPECT_TRUE(h.hasText("No cuentas con una conexión"));
}

TEST_F(PersonalDataPhoto, CodeThatCouldLeaveTheFolderStoresNoPhoto) {
  auto& store = *h.app().fileSqlite;
  store.Insertar_Valores_Interna("4455", "1", "1", "0", "2026-12-20", "4455");
  // The photo is named after the code in this record, not the one in the internal record, which is
  // a plain 4455. With "../4455" the file would land one level above the documents folder.
  store.Insertar_Valores_Login("../4455", "1", "1", "Ana", "Ruiz", "S", "1", "A", "a@x.co", "F", "300",
                               "Calle", "1");
  h.app().actualizar->main();
  ASSERT_TRUE(h.respond("Ciudades.php", R"({"C_Nombre":"Bogotá"})"));
  ASSERT_TRUE(h.tapText("Cambiar foto"));
  h.waitMs(200);
  // The picked photo still appears on the screen; what must not happen is the saving and the
  // upload. The last check looks in the parent folder, where the name would have led.
  EXPECT_TRUE(h.app().actualizar->foto());
  EXPECT_TRUE(h.requestsTo("guardarFotos.php").empty());
  EXPECT_TRUE(h.logged("cannot name a file"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(h.documentsDir()).parent_path() / "4455.jpg"));
}

}  // namespace
