// The agreements and branches directories on screen: the loading chain and its bounded
// rebuilds, the accordion and its offset rule, the scroll bar, the search box with its parked
// field, the agreements' web pages, and the branches directory staying inert while it loads.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "shell/Chat.hpp"
#include "tests/app/services_fixture.hpp"

namespace {

using servicestest::fila;

// n departments "DEP k" (id k), each with one city (id 100 + k) holding `per` offices.
struct Datos {
  // Rows built by fila, joined with nothing between them; an empty string stands for a reply
  // without rows.
  std::string oficinas, ciudades, departamentos;
};
// Builds the three replies so that their ids agree: an office names its city and a city names its
// department. datos(2) gives cities 101 and 102 pointing at departments 1 and 2. The url is pasted
// in as it stands, because fila escapes nothing, so its slashes must arrive already written as \/
// the way the default has them.
Datos datos(int n, int per = 1, bool convenios = true, const std::string& url = "http:\\/\\/p.co\\/x") {
  Datos d;
  int id = 0;
  for (int k = 1; k <= n; ++k) {
    const std::string ciudad = std::to_string(100 + k);
    d.ciudades += fila({ciudad, "CIUDAD " + std::to_string(k), std::to_string(k)});
    d.departamentos += fila({std::to_string(k), "DEP " + std::to_string(k)});
    for (int j = 0; j < per; ++j) {
      // The number runs on across departments and does not restart. With datos(3, 2), department 1
      // holds offices 1 and 2 and department 3 holds 5 and 6, so an office name on screen tells
      // which department is open.
      ++id;
      const std::string nombre = "Oficina " + std::to_string(id);
      // The two directories read different row shapes. An agreement has nine values, with the web
      // address seventh and the city last; a branch has ten, with the city eighth. A wrong
      // convenios flag would put the city id in another column and break the link to the
      // department.
      d.oficinas +=
          convenios
              ? fila({std::to_string(id), nombre, "D", "T", "C", "H", url, "1", ciudad})
              : fila({std::to_string(id), nombre, "D", "T", "3001234567", "H", "c@x", ciudad, "0", "0"});
    }
  }
  return d;
}

class DirectoryTest : public servicestest::ServicesFixture {
 public:
  velmora::convenios& ag() { return *app->convenios; }
  velmora::sedes& br() { return *app->sedes; }
  // Plays the backend for one whole load. The order is fixed, because the query for cities goes
  // out after the offices reply and the one for departments after the cities reply; answering out
  // of turn finds no request to answer. The offices query is 9 for agreements and 8 for branches.
  // A failed ASSERT here leaves this helper, not the test that called it.
  void answer(int officesQuery, const Datos& d) {
    ASSERT_TRUE(consulta(officesQuery, d.oficinas));
    ASSERT_TRUE(consulta(3, d.ciudades));
    ASSERT_TRUE(consulta(5, d.departamentos));
    h.settle();
  }
  void openAgreements(const Datos& d) {
    open(ag());
    answer(9, d);
  }
  // Toggles the pos1-th listed department and lets its delay pass.
  void toggle(velmora::Directorio& s, std::size_t pos1) {
    // The position counts from 1 among the departments now listed, so after a search it can differ
    // from the place in the model. The tap takes effect after a short delay, hence the wait before
    // anything is checked.
    s.tocarDepartamento(pos1);
    h.waitMs(20);
    h.settle();
  }
};

TEST_F(DirectoryTest, TheChainAsksOfficesThenCitiesThenDepartmentsWithOnlyTheQueryNumber) {
  open(ag());
  // After each reply the next query must be out and the one after it must not be, which shows that
  // the requests run one at a time. The exact bodies also show that these queries carry no member
  // number.
  EXPECT_EQ(sent("consulta.php", 9).size(), 1u);
  EXPECT_EQ(sent("consulta.php", 9)[0].body, "&Dato0=9");
  EXPECT_EQ(sent("consulta.php", 3).size(), 0u);
  ASSERT_TRUE(consulta(9, datos(2).oficinas));
  EXPECT_EQ(sent("consulta.php", 3)[0].body, "&Dato0=3");
  EXPECT_EQ(sent("consulta.php", 5).size(), 0u);
  ASSERT_TRUE(consulta(3, datos(2).ciudades));
  EXPECT_EQ(sent("consulta.php", 5)[0].body, "&Dato0=5");
  EXPECT_TRUE(busy());
  ASSERT_TRUE(consulta(5, datos(2).departamentos));
  EXPECT_FALSE(busy());
  h.settle();
  EXPECT_TRUE(shows("Dep 1"));
  // The visit record goes to the other script. Its Dato2 is 11 for this screen, where the inbox
  // sends 12.
  EXPECT_EQ(sent("insert_delete.php", 10).size(), 1u);
  EXPECT_NE(sent("insert_delete.php", 10)[0].body.find("Dato2=11&"), std::string::npos);
}

struct BarCase {
  int departments;
  bool bar;
};
class DirectoryBarTest : public DirectoryTest, public ::testing::WithParamInterface<BarCase> {};

// The limit lies at seven rows and eight: rows are 50 high, so eight make 400, the height of the
// list's window. The bar therefore appears one row before there is anything to scroll.
TEST_P(DirectoryBarTest, EightListedDepartmentsHaveABarSevenDoNot) {
  openAgreements(datos(GetParam().departments));
  ASSERT_EQ(ag().barra() != nullptr, GetParam().bar);
  if (GetParam().bar) {
    // Eight closed rows fill the list exactly: nothing to travel, the bar stays at its top.
    EXPECT_FLOAT_EQ(ag().barra()->vista()->contentY(), -321);
    // With no overflow there is no ratio between list travel and bar travel. Moving the list
    // anyway checks that the bar keeps its top position, -321, and does not take a value from
    // dividing by zero.
    ag().lista()->scrollToPosition(-100);
    EXPECT_FLOAT_EQ(ag().barra()->vista()->contentY(), -321);
  }
}
INSTANTIATE_TEST_SUITE_P(Counts, DirectoryBarTest, ::testing::Values(BarCase{7, false}, BarCase{8, true}));

// The bar travels from -321 at the top to 0 at the bottom while the list goes from 0 to -200.
// Halfway down the list, at -100, the bar is at -321 / 2 = -160.5. listaPara is the opposite
// conversion, from a bar position to a list offset.
TEST_F(DirectoryTest, TheBarAndTheListFollowEachOther) {
  openAgreements(datos(12));  // 600 high: 200 to travel
  auto& bar = *ag().barra();
  ag().lista()->scrollToPosition(-200);
  EXPECT_NEAR(bar.vista()->contentY(), 0, 0.01);
  ag().lista()->scrollToPosition(-100);
  EXPECT_NEAR(bar.vista()->contentY(), -160.5, 0.01);
  EXPECT_NEAR(bar.listaPara(-321), 0, 0.01);
}

TEST_F(DirectoryTest, OneDepartmentOpenAtATime) {
  openAgreements(datos(3, 2));
  toggle(ag(), 1);
  EXPECT_TRUE(ag().abierto(1));
  EXPECT_TRUE(shows("Oficina 1"));
  // Three department rows of 50 make 150, and the two offices of the open department add 100.
  // Closing it must give the 100 back, or the scroll height would grow with use.
  EXPECT_FLOAT_EQ(ag().lista()->scrollHeight(), 150 + 100);
  toggle(ag(), 3);
  EXPECT_FALSE(ag().abierto(1));
  EXPECT_TRUE(ag().abierto(3));
  EXPECT_TRUE(shows("Oficina 6"));
  EXPECT_FALSE(shows("Oficina 1"));
  // Touching the department that is already open closes it, so no department is left open.
  toggle(ag(), 3);
  EXPECT_FALSE(ag().abierto(3));
  EXPECT_FLOAT_EQ(ag().lista()->scrollHeight(), 150);
}

TEST_F(DirectoryTest, AToggleWaitsItsDelayAndCountsTheLiveFlagThen) {
  openAgreements(datos(3));
  // Calls the tap directly, without the helper's wait, so that Remove falls between the tap and
  // the end of its delay. The screen was live when tapped but not when the delay ran out, and the
  // later state is the one that decides.
  ag().tocarDepartamento(1);
  ag().Remove();
  h.waitMs(20);
  EXPECT_FALSE(ag().abierto(1));
}

// Offsets are negative going down: scrolled is where the list stands before the tap, and after is
// where the rebuilt list must stand.
struct OffsetCase {
  float scrolled;
  std::size_t toggled;
  float after;
};
class DirectoryOffsetTest : public DirectoryTest, public ::testing::WithParamInterface<OffsetCase> {};

// Far down, a toggled department comes up to 350 below the list's top; nearer, the list stays.
TEST_P(DirectoryOffsetTest, TheRebuiltListKeepsOrMovesItsOffset) {
  // Sixty rows of 50 make a list 3000 high, long enough for the offsets of all three cases to be
  // real positions.
  openAgreements(datos(60));
  ag().lista()->scrollToPosition(GetParam().scrolled);
  toggle(ag(), GetParam().toggled);
  EXPECT_FLOAT_EQ(ag().lista()->contentY(), GetParam().after);
  EXPECT_FLOAT_EQ(ag().barra()->vista()->contentY(), ag().barra()->barraPara(GetParam().after));
}
// Row 30 starts at 29 * 50 = 1450, and 1450 - 350 gives the offset -1100. Row 5 starts at 200; 200
// - 350 would put the list above its own top, so the offset stops at 0. From -900 the list is not
// moved, although row 20, at 950, lies just 50 below its top.
INSTANTIATE_TEST_SUITE_P(Offsets, DirectoryOffsetTest,
                         ::testing::Values(OffsetCase{-1200, 30, -1100}, OffsetCase{-900, 20, -900},
                                           OffsetCase{-1200, 5, 0}));

// An empty offices reply rebuilds the screen after its wait (500 ms, then 1000 ms), twice in a
// visit; then the list that never loaded says so. The rebuilds are the same visit: one visit record.
// The next visit starts afresh, with its own record.
TEST_F(DirectoryTest, AnEmptyReplyRebuildsAtMostTwiceInAVisitWithOneVisitRecord) {
  // The waits straddle both limits: nothing at 400 ms and a rebuild by 600, then nothing at 900 ms
  // and a rebuild by 1100. The third empty reply gets 3000 ms, more than either wait, to show that
  // no further rebuild is due.
  open(ag());
  ASSERT_TRUE(consulta(9, ""));
  h.waitMs(400);
  EXPECT_EQ(sent("consulta.php", 9).size(), 1u) << "no rebuild before its wait";
  h.waitMs(200);
  EXPECT_EQ(sent("consulta.php", 9).size(), 2u) << "rebuilt";
  EXPECT_EQ(sent("insert_delete.php", 10).size(), 1u) << "a rebuild records no visit";
  ASSERT_TRUE(consulta(9, ""));
  h.waitMs(900);
  EXPECT_EQ(sent("consulta.php", 9).size(), 2u) << "the second rebuild waits longer";
  h.waitMs(200);
  ASSERT_TRUE(consulta(9, ""));
  h.waitMs(3000);
  EXPECT_EQ(sent("consulta.php", 9).size(), 3u);
  EXPECT_EQ(pending("consulta.php", 9), 0u);
  EXPECT_TRUE(failureBox());
  EXPECT_FALSE(ag().sinResultado()) << "a list that failed does not say there is nothing";
  EXPECT_FALSE(busy());
  EXPECT_EQ(screen(), "convenios");
  EXPECT_EQ(sent("insert_delete.php", 10).size(), 1u);
  open(ag());
  ASSERT_TRUE(consulta(9, ""));
  h.waitMs(600);
  // The count covers the whole test: three queries from the first visit, one from opening again
  // and one from the new visit's first rebuild.
  EXPECT_EQ(sent("consulta.php", 9).size(), 5u) << "a new visit may rebuild again";
  EXPECT_EQ(sent("insert_delete.php", 10).size(), 2u) << "the new visit is recorded, its rebuild not";
}

// One visit: the offices answer, the cities answer, the departments keep coming back empty. The
// old budget was renewed by every answered query and the screen rebuilt for ever.
TEST_F(DirectoryTest, AnEmptyLaterListIsTheBackendsDataNotARetry) {
  open(ag());
  ASSERT_TRUE(consulta(9, datos(2).oficinas));
  ASSERT_TRUE(consulta(3, datos(2).ciudades));
  ASSERT_TRUE(consulta(5, ""));
  // Longer than both rebuild waits together, so a retry of either length would show up in the
  // counts below.
  h.waitMs(3000);
  EXPECT_EQ(sent("consulta.php", 9).size(), 1u);
  EXPECT_EQ(sent("consulta.php", 5).size(), 1u);
  // Here the chain ran to its end and there was nothing to list, so the screen says so and shows
  // no failure box. The offices query that stays empty gives the opposite pair.
  EXPECT_TRUE(ag().sinResultado());
  EXPECT_FALSE(failureBox());
  EXPECT_FALSE(busy());
  EXPECT_TRUE(tapImage("volver_aportes.png"));
}

TEST_F(DirectoryTest, ANetworkErrorShowsTheFailureBox) {
  open(ag());
  ASSERT_TRUE(consulta(9, datos(1).oficinas));
  // The error strikes the second link, after the offices have loaded. The box must appear at that
  // point, without the chain starting over from the offices.
  ASSERT_TRUE(consultaFalla(3));
  EXPECT_TRUE(failureBox());
  EXPECT_EQ(sent("consulta.php", 9).size(), 1u);
}

// The offices query is still under way when another screen takes over. Its empty reply would start
// a rebuild if the directory were on display; here it must leave the new screen standing.
TEST_F(DirectoryTest, ALateEmptyReplyDestroysNothing) {
  open(ag());
  open(*app->notificacion);
  ASSERT_TRUE(consulta(9, ""));
  EXPECT_EQ(screen(), "notificacion");
  EXPECT_TRUE(app->notificacion->onDisplay());
  EXPECT_EQ(sent("consulta.php", 9).size(), 1u);
}

struct UrlCase {
  std::string url;
  bool opens;
};
class AgreementPageTest : public DirectoryTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(AgreementPageTest, OnlyWebAddressesOpenInTheWebView) {
  openAgreements(datos(1, 1, true, GetParam().url));
  toggle(ag(), 1);
  // verMas counts offices from 0, while toggle counts departments from 1. The data holds a single
  // office, so 0 is its index.
  ag().verMas(0);
  h.settle();
  // Exactly one of the two screens is on display: the web page if the address is accepted,
  // otherwise the directory with a line in the log. The current screen name stays convenios in
  // both cases.
  EXPECT_EQ(app->chat->onDisplay(), GetParam().opens);
  EXPECT_EQ(ag().onDisplay(), !GetParam().opens);
  EXPECT_EQ(logged("no web page"), !GetParam().opens);
  EXPECT_EQ(screen(), "convenios");
}
// The scheme decides, in capitals or not: HTTPS passes like http. An empty address takes the same
// refused path as a foreign scheme.
INSTANTIATE_TEST_SUITE_P(Addresses, AgreementPageTest,
                         ::testing::Values(UrlCase{"http:\\/\\/p.co\\/x", true},
                                           UrlCase{"HTTPS:\\/\\/p.co", true},
                                           UrlCase{"javascript:alert(1)", false},
                                           UrlCase{"file:\\/\\/\\/etc", false},
                                           UrlCase{"tel:3001234567", false}, UrlCase{"", false}));

TEST_F(DirectoryTest, BackFromThePartnersPageRebuildsWithEverythingClosed) {
  openAgreements(datos(2));
  // Noted before the page opens, because coming back rebuilds the directory and that must not
  // replace the target it was first opened with.
  const std::string back = app->properties->ReturnPantalla();
  toggle(ag(), 1);
  ag().verMas(0);
  h.settle();
  ASSERT_TRUE(tapImage("volver.png"));
  // The rebuild loads from the backend again, so all three queries need a second reply before the
  // list can be checked.
  answer(9, datos(2));
  EXPECT_TRUE(ag().onDisplay());
  EXPECT_FALSE(ag().abierto(1));
  EXPECT_EQ(app->properties->ReturnPantalla(), back);
}

// The button is tapped when only the offices are in, so there are no department names to match
// yet. The request has to be remembered until the third reply. Then "dep 2" finds "DEP 2",
// whatever the case, and listados holds its index into the model's departments.
TEST_F(DirectoryTest, ASearchAskedBeforeTheDepartmentsRunsWhenTheyArrive) {
  open(ag());
  ASSERT_TRUE(consulta(9, datos(3).oficinas));
  ag().campo()->setText("dep 2");
  ASSERT_TRUE(tapImage("buscar_sedes.png"));
  ASSERT_TRUE(consulta(3, datos(3).ciudades));
  ASSERT_TRUE(consulta(5, datos(3).departamentos));
  ASSERT_EQ(ag().listados().size(), 1u);
  EXPECT_EQ(ag().modelo().departamentos()[ag().listados()[0]].nombre, "DEP 2");
}

TEST_F(DirectoryTest, ASearchClosesTheOpenDepartmentAndStartsAtTheTop) {
  openAgreements(datos(20));
  ag().lista()->scrollToPosition(-300);
  toggle(ag(), 2);
  // An empty search matches all twenty departments. The list is thus as long as before, and what
  // changes is the open department and the offset left by the scroll to -300.
  ag().campo()->setText("");
  ASSERT_TRUE(tapImage("buscar_sedes.png"));
  EXPECT_EQ(ag().listados().size(), 20u);
  for (std::size_t i = 1; i <= 20; ++i) EXPECT_FALSE(ag().abierto(i));
  EXPECT_FLOAT_EQ(ag().lista()->contentY(), 0);
}

TEST_F(DirectoryTest, NothingFoundShowsTheNoResultText) {
  openAgreements(datos(3));
  ag().campo()->setText("nada");
  ASSERT_TRUE(tapImage("buscar_sedes.png"));
  h.settle();
  EXPECT_TRUE(shows("No se encontraron"));
  EXPECT_TRUE(shows("convenios"));
}

TEST_F(DirectoryTest, TheSearchBoxParksItsFieldLiftsTheAreaAndCutsItsEcho) {
  openAgreements(datos(3));
  auto& field = *ag().campo();
  // While not in use the field is parked left of the screen, its right edge below 0, and the echo
  // shows its text instead. Tapping the box brings the field in, hides the echo and lifts the area
  // by 220; closing the keyboard undoes all three.
  EXPECT_LT(field.contentBounds().xMax, 0);
  ASSERT_TRUE(tapImage("text_t.png"));
  h.waitMs(20);
  EXPECT_FLOAT_EQ(ag().area()->contentY(), -220);
  EXPECT_GT(field.contentBounds().xMin, 0);
  EXPECT_FALSE(ag().eco()->isVisible);
  // One character more than the echo shows: 36 are typed, and 35 plus the dots come back.
  const std::string text(36, 'z');
  ASSERT_TRUE(h.type(text));
  // The return key closes the keyboard and starts no search.
  field.submit();
  h.waitMs(20);
  EXPECT_LT(field.contentBounds().xMax, 0);
  EXPECT_FLOAT_EQ(ag().area()->contentY(), 0);
  EXPECT_TRUE(ag().eco()->isVisible);
  EXPECT_EQ(ag().eco()->text(), std::string(35, 'z') + "...");
  // All three departments are still listed although nothing matches the typed text, which proves
  // that the return key ran no search.
  EXPECT_EQ(ag().listados().size(), 3u);
  // The search uses the whole text, not the echo.
  ag().campo()->setText(text);
  ASSERT_TRUE(tapImage("buscar_sedes.png"));
  EXPECT_TRUE(ag().listados().empty());
}

TEST_F(DirectoryTest, ATapElsewhereWhileTypingPutsTheKeyboardAway) {
  openAgreements(datos(3));
  ASSERT_TRUE(tapImage("text_t.png"));
  h.waitMs(20);
  ASSERT_TRUE(h.type("dep"));
  // A point away from the search box. Focus goes, the area comes down, and the text typed so far
  // survives in the echo.
  tapAt(384, 160);
  h.waitMs(20);
  EXPECT_EQ(engine::Engine::current().stage().keyboardFocus(), nullptr);
  EXPECT_EQ(ag().eco()->text(), "dep");
  EXPECT_FLOAT_EQ(ag().area()->contentY(), 0);
}

TEST_F(DirectoryTest, TheAreaIsLockedAgainstDragsButTheBoxMovesIt) {
  openAgreements(datos(3));
  // The lock stops the member's drags, not moves made by the code, so the box can still lift the
  // area while it is locked.
  EXPECT_TRUE(ag().area()->isLocked());
  ASSERT_TRUE(tapImage("text_t.png"));
  h.waitMs(20);
  EXPECT_FLOAT_EQ(ag().area()->contentY(), -220);
}

// ---- branches ----

TEST_F(DirectoryTest, TheBranchesStayInertWhileTheyLoadAndLiveAfterAdd) {
  open(br());
  EXPECT_FALSE(br().filasVivas());
  auto bar = engine::findByImage(root(), "Images/sedes.png");
  ASSERT_FALSE(bar.empty());
  EXPECT_FALSE(bar.back()->hasListener("EventBoton_s"));
  // The box can be tapped but must not take the keyboard while the directory is loading.
  ASSERT_TRUE(tapImage("text_t.png"));
  EXPECT_EQ(engine::Engine::current().stage().keyboardFocus(), nullptr);
  answer(8, datos(2, 1, false));
  // Having the data is not enough: the rows come alive after a further delay. A toggle in between
  // is dropped and not kept for later, so the department is still closed once the rows are live,
  // and the test has to toggle it again.
  EXPECT_FALSE(br().filasVivas());
  toggle(br(), 1);
  EXPECT_FALSE(br().abierto(1));
  h.waitMs(150);
  EXPECT_TRUE(br().filasVivas());
  EXPECT_TRUE(engine::findByImage(root(), "Images/sedes.png").back()->hasListener("EventBoton_s"));
  toggle(br(), 1);
  EXPECT_TRUE(br().abierto(1));
  EXPECT_TRUE(shows("N/A"));
  // Two department rows of 50 with the 240 of the one open office between them.
  EXPECT_FLOAT_EQ(br().lista()->scrollHeight(), 50 + 240 + 50);
}

TEST_F(DirectoryTest, TheBranchesTouchShieldLiesLowestAndTakesEveryTouch) {
  open(br());
  const auto& kids = br().group()->children();
  ASSERT_FALSE(kids.empty());
  // The first child of a group is drawn first, so it lies under the rest: controls above it get
  // their touches first, and what they leave ends here.
  const auto& shield = *kids.front();
  EXPECT_TRUE(shield.isHitTestable);
  EXPECT_TRUE(shield.hasTouchListeners());
  EXPECT_GE(shield.contentBounds().xMax - shield.contentBounds().xMin,
            app->properties->right() - app->properties->left() - 1);
}

// Built over a kit screen, which stays below it, the branches directory keeps the touches on its
// background from what lies beneath.
TEST_F(DirectoryTest, TheBranchesPageKeepsTouchesFromWhatLiesBelow) {
  int below = 0;
  auto under = engine::newRect(&engine::Engine::current().stage().root(), 384, 512, 768, 1024);
  under->isHitTestable = true;
  under->addTap("below", [&below](const engine::TapEvent&) {
    ++below;
    return true;
  });
  // Left of the title, above the directory's scroll area: only the shield lies there.
  tapAt(120, 225);
  ASSERT_EQ(below, 1) << "the spot is open before the directory is built";
  open(br());
  answer(8, datos(2, 1, false));
  h.waitMs(150);
  ASSERT_TRUE(br().filasVivas());
  tapAt(120, 225);
  EXPECT_EQ(below, 1);
  // The rectangle hangs on the stage itself, not on a screen, and its listener holds a reference
  // to the local counter. It must go before that counter does.
  under->removeSelf();
}

TEST_F(DirectoryTest, TheBranchesKeepTheirOwnBackTarget) {
  app->navegacion->main("inicio");
  open(br());
  EXPECT_EQ(br().Respuesta_Pantalla(), "inicio");
  // The second opening finds the directory itself as the current screen. Taking that as the back
  // target would make the back button lead to the same place, so the first target must be kept.
  open(br());  // opened over itself
  EXPECT_EQ(br().Respuesta_Pantalla(), "inicio");
}

}  // namespace
