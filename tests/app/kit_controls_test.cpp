// The kit's controls and bottom bar: pickers, text fields, the accept-or-refuse pair, the bar's
// five buttons, and bytes of every kind in what they show.

#include "base/properties.hpp"
#include "engine/util.hpp"
#include "marco/navegacion.hpp"
#include "shell/inicio.hpp"
#include "tests/app/kit_fixture.hpp"

namespace kittest {
namespace {

using velmora::Valor;

// The first entry is the picker's title, marked by an id of false. The kinds mix a string "1" with
// a number 0, and the savings account appears twice, so the picker must cope with both types and
// with duplicates.
nlohmann::json destinos() {
  return nlohmann::json::array({{{"nombre", "Selecciona el destino"}, {"id", false}},
                                {{"nombre", "Cuenta de ahorros"}, {"id", 11}, {"cuenta", "1"}},
                                {{"nombre", "Pago a tercero"}, {"id", 12}, {"cuenta", 0}},
                                {{"nombre", "Cuenta de ahorros"}, {"id", 11}, {"cuenta", "1"}}});
}

class KitControls : public KitTest {
 protected:
  // The open list's rows are kit texts over input boxes inside its scroll view.
  bool listOpen() { return app->componente->listaAbierta() != nullptr; }
  // Works on the list that is open now, so the picker has to be tapped first. A failed ASSERT
  // returns from this helper only, and the calling test carries on after it.
  void chooseRow(const std::string& name) {
    auto list = app->componente->listaAbierta();
    ASSERT_NE(list, nullptr);
    auto found = engine::findByText(*list, name, true);
    ASSERT_FALSE(found.empty()) << name;
    // Takes the last match, which matters for "Cuenta de ahorros", a name that two rows share.
    tapOn(*found.back());
  }
};

TEST_F(KitControls, DestinationPickerWritesItsThreeValuesAndCallsTheFormOnce) {
  std::vector<std::string> kinds;
  // The callback records idCuenta as it stands during the call. The picker must therefore store
  // its values before calling the form; the other way round, the first record would be empty
  // instead of "0".
  app->continuaciones.registrar("mis_cupos_3.listarCuenta()", [&](const nlohmann::json&) {
    kinds.push_back(app->named.texto(Valor::idCuenta));
  });
  // One choice fills three named values: the row's id goes to idOpcion, its "cuenta" to idCuenta
  // and its "nombre" to nombreconsumo.
  auto screen = kitScreen();
  auto picker = app->componente->select(destinos(), 400, Valor::idOpcion, screen, std::nullopt, nullptr,
                                        "cuenta", Valor::idCuenta, Valor::nombreconsumo);
  tap(geo().centerX(), 400);
  ASSERT_TRUE(listOpen());
  chooseRow("Pago a tercero");
  EXPECT_FALSE(listOpen());
  EXPECT_EQ(*app->named.leer(Valor::idOpcion), 12);
  EXPECT_EQ(*app->named.leer(Valor::idCuenta), 0);  // the destination's kind, not its name
  EXPECT_EQ(app->named.texto(Valor::nombreconsumo), "Pago a tercero");
  EXPECT_TRUE(h.hasText("Pago a tercero"));
  EXPECT_EQ(kinds, std::vector<std::string>{"0"});
  tap(geo().centerX(), 400);
  chooseRow("Cuenta de ahorros");
  EXPECT_EQ(app->named.texto(Valor::idOpcion), "11");
  // The second choice adds a single "1", although two identical rows carry that name.
  EXPECT_EQ(kinds, (std::vector<std::string>{"0", "1"}));
}

// Here the form receives the chosen id as the callback's argument. The action word given to select
// decides which continuation runs: "cuenta" reaches mis_cupos_3.listarCuenta(), "catalogoCiudad"
// reaches Catalogo.Seleccion().
TEST_F(KitControls, CityPickerHandsTheChosenIdToTheCatalogue) {
  nlohmann::json got;
  app->continuaciones.registrar("Catalogo.Seleccion()", [&](const nlohmann::json& id) { got = id; });
  auto ciudades = nlohmann::json::array({{{"nombre", "Selecciona la ciudad"}, {"id", false}},
                                         {{"nombre", "Medellín"}, {"id", "5001"}},
                                         {{"nombre", "Bogotá"}, {"id", "11001"}}});
  app->componente->select(ciudades, 400, Valor::seleccionCombo, kitScreen(), std::nullopt, nullptr,
                          "catalogoCiudad");
  tap(geo().centerX(), 400);
  chooseRow("Bogotá");
  EXPECT_EQ(got, "11001");
  EXPECT_EQ(app->named.texto(Valor::seleccionCombo), "11001");
}

TEST_F(KitControls, ClosingWithoutAChoiceKeepsEveryValue) {
  // A value from before the picker exists, to show that neither building it, nor opening the list,
  // nor closing it without a choice overwrites what was stored.
  app->named.poner(Valor::IdPeriodo, "2026-2");
  auto periodos = nlohmann::json::array({{{"nombre", "Selecciona el periodo acádemico"}, {"id", false}}});
  app->componente->select(periodos, 400, Valor::IdPeriodo, kitScreen(), std::nullopt, nullptr, "IdPeriodo");
  tap(geo().centerX(), 400);
  ASSERT_TRUE(listOpen());
  // On the title: nothing. Outside the title and the list: closed.
  auto title = engine::findByText(*app->componente->listaAbierta(), "Selecciona el periodo acádemico");
  ASSERT_FALSE(title.empty());
  tapOn(*title.back());
  EXPECT_TRUE(listOpen());
  tap(geo().centerX(), geo().bottom() - 30);
  EXPECT_FALSE(listOpen());
  EXPECT_EQ(app->named.texto(Valor::IdPeriodo), "2026-2");
}

// The open list does not go away with the screen that holds its picker, so a row can still be
// tapped afterwards. That tap has to close the list without storing a value or calling the form.
TEST_F(KitControls, ListOfAPickerWhoseScreenWentChoosesNothing) {
  int calls = 0;
  app->continuaciones.registrar("mis_cupos_3.listarCuenta()", [&](const nlohmann::json&) { ++calls; });
  auto screen = kitScreen();
  app->componente->select(destinos(), 400, Valor::idOpcion, screen, std::nullopt, nullptr, "cuenta",
                          Valor::idCuenta, Valor::nombreconsumo);
  tap(geo().centerX(), 400);
  // Removes the picker while its list is open; the order matters, because the list must already
  // exist when its owner goes.
  screen->removeSelf();
  chooseRow("Pago a tercero");
  EXPECT_FALSE(listOpen());
  EXPECT_FALSE(app->named.existe(Valor::idOpcion));
  EXPECT_EQ(calls, 0);
}

// ---- long lists ----

// A picker of `n` options besides its prompt, named "Ciudad 1" ... "Ciudad n" with ids 1 ... n.
class KitLongPicker : public KitControls, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    auto opciones = nlohmann::json::array({{{"nombre", "Selecciona la ciudad"}, {"id", false}}});
    for (int i = 1; i <= GetParam(); ++i)
      opciones.push_back({{"nombre", "Ciudad " + std::to_string(i)}, {"id", i}});
    app->componente->select(opciones, 400, Valor::seleccionCombo, kitScreen(), std::nullopt, nullptr, "");
    tap(geo().centerX(), 400);
    ASSERT_TRUE(listOpen());
    for (const auto& child : app->componente->listaAbierta()->children())
      if (auto sv = std::dynamic_pointer_cast<engine::ScrollView>(child)) vista = sv;
    ASSERT_NE(vista, nullptr);
  }
  // The option numbers the list has rows for, in drawing order.
  std::vector<int> filas() {
    std::vector<int> out;
    for (auto* t : engine::findByText(*vista, "Ciudad ")) {
      if (auto* text = dynamic_cast<engine::Text*>(t)) out.push_back(std::stoi(text->text().substr(7)));
    }
    return out;
  }
  // Scrolls to `y` and lets the list catch up over a few frames.
  void desplazar(float y) {
    vista->scrollToPosition(y);
    h.frames(60);
  }
  std::shared_ptr<engine::ScrollView> vista;
};

TEST_P(KitLongPicker, OpensWithTheRowsInViewAndReachesTheLastOneInOrder) {
  const int n = GetParam();
  const std::vector<int> alAbrir = filas();
  ASSERT_FALSE(alAbrir.empty());
  EXPECT_EQ(alAbrir.front(), 1);
  // What opening builds does not grow with the list.
  EXPECT_LE(alAbrir.size(), std::min<std::size_t>(n, 40));
  // The list scrolls as far as it would with every row built.
  const float fondo = vista->maxScroll();
  desplazar(fondo);
  EXPECT_EQ(vista->maxScroll(), fondo);
  const std::vector<int> todas = filas();
  ASSERT_FALSE(todas.empty());
  EXPECT_EQ(todas.back(), n);
  // Rows built later still lie in the options' order, one each, from the first on.
  for (std::size_t k = 0; k < todas.size(); ++k) EXPECT_EQ(todas[k], static_cast<int>(k) + 1);
  chooseRow("Ciudad " + std::to_string(n));
  EXPECT_FALSE(listOpen());
  EXPECT_EQ(*app->named.leer(Valor::seleccionCombo), n);
}

TEST_P(KitLongPicker, RowsBelowTheViewAreReadyBeforeTheyShow) {
  h.frames(30);
  // Left open, the list goes on building the rows half a view beyond its bottom edge, a few a frame.
  float lowest = 0;
  int last = 0;
  for (auto* t : engine::findByText(*vista, "Ciudad ")) {
    lowest = std::max(lowest, t->y);
    last = std::max(last, std::stoi(dynamic_cast<engine::Text&>(*t).text().substr(7)));
  }
  EXPECT_TRUE(last == GetParam() || lowest >= 1.4f * vista->viewHeight())
      << "last row " << last << " at " << lowest << " in a view " << vista->viewHeight() << " high";
}

TEST_P(KitLongPicker, ClosedAndOpenedAgainStartsOverAtTheTop) {
  desplazar(vista->maxScroll());
  tap(geo().centerX(), geo().bottom() - 30);
  ASSERT_FALSE(listOpen());
  h.frames(5);
  tap(geo().centerX(), 400);
  ASSERT_TRUE(listOpen());
  for (const auto& child : app->componente->listaAbierta()->children())
    if (auto sv = std::dynamic_pointer_cast<engine::ScrollView>(child)) vista = sv;
  const std::vector<int> alAbrir = filas();
  ASSERT_FALSE(alAbrir.empty());
  EXPECT_EQ(alAbrir.front(), 1);
  EXPECT_LE(alAbrir.size(), std::min<std::size_t>(GetParam(), 40));
  chooseRow("Ciudad 1");
  EXPECT_EQ(*app->named.leer(Valor::seleccionCombo), 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, KitLongPicker, ::testing::Values(2, 10000),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "options" + std::to_string(info.param);
                         });

TEST_F(KitControls, MoneyFieldShowsDigitsWhileEditingAndGroupedAfter) {
  auto screen = kitScreen();
  auto scroll = app->componente->scrollView(100, geo().left(), geo().width(), 700);
  screen->insert(scroll);
  // At 300 in the form, 400 on the screen.
  app->componente->textField(scroll, geo().centerX(), 300, fs(), 0.8 * geo().width(), 2, "", "R", false,
                             "cupoUtilizar", "", "money", Valor::iValor, "", scroll);
  tap(geo().centerX(), 400);
  auto fields = h.textFields();
  // The native field appears once the drawn box is tapped, and exactly one must be on show.
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0]->inputType, engine::KeyboardType::Number);
  EXPECT_EQ(h.stage().keyboardFocus(), fields[0]);
  ASSERT_TRUE(h.type("1500000"));
  // The named value follows each keystroke, so it already holds the digits before the field is
  // submitted.
  EXPECT_EQ(app->named.texto(Valor::iValor), "1500000");
  EXPECT_TRUE(h.hasText("1500000"));
  fields[0]->submit();
  h.settle();
  // Grouping is for display: the drawn text becomes "$1,500,000" while the named value, checked
  // below, keeps the bare digits that the form will use.
  EXPECT_EQ(app->componente->textFieldText("cupoUtilizar")->text(), "$1,500,000");
  EXPECT_TRUE(h.textFields().empty());  // the native field is hidden again
  EXPECT_EQ(app->named.texto(Valor::iValor), "1500000");
  // Emptied: the value is the empty text, not absent.
  tap(geo().centerX(), 400);
  // Seven backspaces, one for each digit of 1500000. Editing starts again from the bare digits;
  // with the grouped text of ten characters, seven would not empty the field.
  for (int i = 0; i < 7; ++i) fields[0]->backspace();
  fields[0]->submit();
  h.settle();
  EXPECT_TRUE(app->named.existe(Valor::iValor));
  EXPECT_TRUE(app->named.vacio(Valor::iValor));
}

struct DragCase {
  // Vertical finger travel in content units; negative moves the finger up.
  float dy;
  bool keepsEditing;
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << "dy " << c.dy; }

class KitFieldDrag : public KitControls, public ::testing::WithParamInterface<DragCase> {};

// A touch on a field starts editing at once, before it is known whether the finger will drag. A
// travel of 6 units still counts as a tap, while 80 must hand the touch over to the scroll view
// and drop the keyboard focus.
TEST_P(KitFieldDrag, LongVerticalDragScrollsTheFormAndEndsEditing) {
  auto screen = kitScreen();
  auto scroll = app->componente->scrollView(100, geo().left(), geo().width(), 400);
  screen->insert(scroll);
  // Six fields at 60, 180 and so on to 660 overflow the 400-high view, which gives the form room
  // to scroll.
  for (int i = 0; i < 6; ++i)
    app->componente->textField(scroll, geo().centerX(), 60 + 120 * i, fs(), 0.8 * geo().width(), 2, "", "R",
                               false, "f" + std::to_string(i), "", "", Valor::cPrograma, "", scroll);
  const float x = static_cast<float>(geo().centerX()), y = 280;  // the second field (180 in the form)
  auto& s = h.stage();
  s.touchBegan(x, y);
  h.settle();
  ASSERT_NE(s.keyboardFocus(), nullptr);
  // The travel is split in two moves, for example -40 and then -80, so the scroll view sees a
  // movement in progress and not one jump.
  s.touchMoved(x, y + GetParam().dy / 2);
  s.touchMoved(x, y + GetParam().dy);
  s.touchEnded(x, y + GetParam().dy);
  h.settle();
  EXPECT_EQ(s.keyboardFocus() != nullptr, GetParam().keepsEditing);
  // Both outcomes hang together: a form that kept its focus must not have moved, and one that
  // moved must have lost it.
  EXPECT_EQ(scroll->contentY() == 0, GetParam().keepsEditing);
}

INSTANTIATE_TEST_SUITE_P(Drags, KitFieldDrag, ::testing::Values(DragCase{-6, true}, DragCase{-80, false}));

// The stored flag reads the opposite way to the label: false stands for "Acepto" and true for "No
// acepto".
TEST_F(KitControls, AcceptOrRefuseStartsAcceptedAndFollowsEachPress) {
  // Starts from true so that the false below can come from nothing but building the control.
  app->named.poner(Valor::selecion, true);
  app->componente->selectRatio(kitScreen(), 500, nullptr, Valor::selecion);
  EXPECT_FALSE(app->named.verdadero(Valor::selecion));
  // An absent value could also read as not true, so this makes sure that false was really written.
  EXPECT_TRUE(app->named.existe(Valor::selecion));
  // The control is placed by its top edge, and each choice by its left edge; adding half a font
  // size aims the taps at the middle of the marks.
  const double y = 500 + fs() / 2;
  tap(geo().centerX() + 0.7 * fs() + fs() / 2, y);  // "No acepto"
  EXPECT_TRUE(app->named.verdadero(Valor::selecion));
  tap(geo().centerX() - 3.5 * fs() + fs() / 2, y);  // "Acepto"
  EXPECT_FALSE(app->named.verdadero(Valor::selecion));
}

TEST(KitValues, EmptyMeansAbsentOrTheEmptyText) {
  velmora::ValoresNombrados v;
  EXPECT_TRUE(v.vacio(Valor::idOpcion));
  v.poner(Valor::idOpcion, "");
  EXPECT_TRUE(v.vacio(Valor::idOpcion));
  // Zero is a real choice, as with the destination kind 0 above, so it must not count as empty.
  v.poner(Valor::idOpcion, 0);
  EXPECT_FALSE(v.vacio(Valor::idOpcion));
  EXPECT_EQ(v.texto(Valor::idOpcion), "0");
  // A whole number held as a double is written without a decimal part, so an id compares equal as
  // text whether it arrived as 12 or 12.0.
  v.poner(Valor::idOpcion, 12.0);
  EXPECT_EQ(v.texto(Valor::idOpcion), "12");
  v.limpiar(Valor::idOpcion);
  EXPECT_FALSE(v.existe(Valor::idOpcion));
  // Casting the index needs the enumerators to run without gaps from 0 up to kNumValores. A name
  // given to two values would fail here, since the lookup could return only one of them.
  for (std::size_t i = 0; i < velmora::kNumValores; ++i) {
    const auto name = velmora::nombreDe(static_cast<Valor>(i));
    EXPECT_EQ(velmora::valorPorNombre(name), static_cast<Valor>(i)) << name;
  }
  EXPECT_EQ(velmora::nombreDe(Valor::seleecionSede), "seleecionSede");
}

// ---- bytes of every kind ----

class KitBadBytes : public KitControls, public ::testing::WithParamInterface<std::string> {};

TEST_P(KitBadBytes, EveryLineIsWholeCharacters) {
  const std::string& raw = GetParam();
  auto screen = kitScreen();
  // Only three font sizes wide, so long input has to be broken; a break that fell inside a
  // multi-byte character would make a line invalid.
  auto t = app->texto->crear(raw, geo().centerX(), 300, 3 * fs(), 0, "center", 2, "R", "", screen);
  for (const auto& line : t->lines()) EXPECT_TRUE(engine::isValidUtf8(line));
  // Besides the raw bytes as name and id, the list holds an entry that is no object and one whose
  // name is a number. The JSON library stores such strings unchecked and throws on invalid UTF-8
  // when it serialises them.
  auto options = nlohmann::json::array(
      {{{"nombre", raw}, {"id", false}}, {{"nombre", raw}, {"id", raw}}, 7, {{"nombre", 3.5}}});
  auto scroll = app->componente->scrollView(100, geo().left(), geo().width(), 700);
  screen->insert(scroll);
  app->componente->select(options, 200, Valor::idOpcion, scroll, std::nullopt, nullptr, "BienesServicio",
                          Valor::nombreconsumo, Valor::nombreconsumo);
  tap(geo().centerX(), 300);  // the picker's box, in the scroll view at 100 + 200
  ASSERT_TRUE(listOpen());
  for (auto* text : engine::findByText(*app->componente->listaAbierta(), "")) {
    if (auto* tx = dynamic_cast<engine::Text*>(text)) {
      for (const auto& line : tx->lines()) EXPECT_TRUE(engine::isValidUtf8(line));
    }
  }
  // Taps outside the list to close it without a choice; left open, it would still lie over the
  // form when the field is tapped.
  tap(geo().centerX(), geo().bottom() - 20);
  app->componente->textField(scroll, geo().centerX(), 500, fs(), 0.8 * geo().width(), 2, "", "R", false, "f",
                             raw, "money", Valor::iValor, "", scroll);
  // The field sits at 500 in the form, and the scroll view starts at 100.
  tap(geo().centerX(), 600);
  ASSERT_TRUE(h.type(raw));
  h.textFields().at(0)->submit();
  h.settle();
  // The money field types on the numeric keypad, which takes the digits alone.
  std::string digits;
  // The loop runs over the string's full length, past an embedded zero byte: "12", zero, space,
  // "34" gives "1234". Inputs without digits expect an empty value.
  for (const char c : raw)
    if (c >= '0' && c <= '9') digits += c;
  EXPECT_EQ(app->named.texto(Valor::iValor), digits);
  for (const auto& line : app->componente->textFieldText("f")->lines())
    EXPECT_TRUE(engine::isValidUtf8(line));
}

// The length 11 cuts the fourth string inside its last character: the three accented letters take
// 6 bytes and the euro sign 3, which leaves 2 of the emoji's 4 before the "x".
INSTANTIATE_TEST_SUITE_P(Texts, KitBadBytes,
                         ::testing::Values(std::string("\xff\xfe\xc3"),
                                           std::string("a\xe2\x82 b\xf0\x9f\x98 c"),
                                           std::string(3000, '\x80'), std::string("ñáé€😀", 11) + "x",
                                           std::string(20000, 'w'), std::string("12\0 34", 6)),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Test names may hold letters, digits and underscores, so the raw bytes
                           // cannot serve. Size and index do, as in "bytes3_0", and the index
                           // keeps names distinct when sizes agree.
                           return "bytes" + std::to_string(info.param.size()) + "_" +
                                  std::to_string(info.index);
                         });

// ---- kit bottom bar ----

class KitBar : public KitControls {
 protected:
  // The order sets the layering: links are emptied, the registered screens cleared and home
  // opened, then the kit screen is built over it with the bar added last.
  void SetUp() override {
    app->RutasGlobales = nlohmann::json::object();
    app->properties->Destroy();
    app->inicio->main();
    screen = kitScreen();
    app->boton->boton_amarillo(geo().centerX(), 450, screen, pressed.handler(), "Redimir puntos");
    app->componente->navegacion_inferior(screen);
  }
  // Searches within the kit screen alone, so a picture of the same name on the home screen beneath
  // cannot be hit by mistake.
  void tapBar(const std::string& image) {
    auto found = engine::findByImage(*screen, image);
    ASSERT_FALSE(found.empty()) << image;
    tapOn(*found.back());
  }
  // Holding the pointer here keeps the group alive after it leaves the stage, so removed() can
  // still be asked.
  engine::GroupPtr screen;
  // Counts touches on the yellow button at y 450, which shows whether the kit screen still reacts.
  Toques pressed;
};

TEST_F(KitBar, SameImagesAtTheFirstGenerationPlaces) {
  const double bottom = app->properties->bottom();
  struct Place {
    const char* image;
    double dx, dy;
  };
  // Each place is an offset from the middle of the bottom edge, with dy counted upwards: the
  // branches picture belongs at x 384 - 190 = 194, 90 above the bottom.
  for (const Place& p :
       {Place{"sedes.png", -190, 90}, Place{"solicitud productos.png", -100, 80}, Place{"chat.png", 0, 100},
        Place{"informacion_productos.png", 100, 80}, Place{"pqrsf.png", 190, 90}}) {
    auto found = engine::findByImage(*screen, p.image);
    ASSERT_EQ(found.size(), 1u) << p.image;
    const auto c = engine::centreOf(*found[0]);
    EXPECT_NEAR(c.x, 384 + p.dx, 0.01) << p.image;
    EXPECT_NEAR(c.y, bottom - p.dy, 0.01) << p.image;
    auto* img = dynamic_cast<engine::Image*>(found[0]);
    EXPECT_EQ(img->width(), img->naturalWidth) << p.image;
  }
}

// The kit screen is not among the registered screens, so clearing those takes home off the display
// but leaves this one in place under the new screen.
TEST_F(KitBar, ProductRequestsDestroyTheRegisteredScreensAndLeaveTheKitScreenBelow) {
  tapBar("solicitud productos.png");
  EXPECT_EQ(app->navegacion->Respuesta_Pantalla(), "solicitud_productos");
  EXPECT_FALSE(app->inicio->onDisplay());
  EXPECT_FALSE(screen->removed());
}

// Unlike product requests, the branches screen clears nothing first: home stays on display and the
// kit screen stays where it is.
TEST_F(KitBar, BranchesOpenOverEverything) {
  tapBar("sedes.png");
  EXPECT_EQ(app->navegacion->Respuesta_Pantalla(), "sedes");
  EXPECT_TRUE(app->inicio->onDisplay());
  EXPECT_FALSE(screen->removed());
}

class KitBarLeaving : public KitBar, public ::testing::WithParamInterface<const char*> {};

// Both ways of leaving are covered, one that cleared the registered screens and one that did not.
// In either case the kit screen must go once home opens again, and its button must not hear a tap
// at its old place.
TEST_P(KitBarLeaving, KitScreenGoesWhenTheMemberMovesOn) {
  tapBar(GetParam());
  // On to the home screen, as the back button or the menu would.
  app->properties->Destroy();
  app->inicio->main();
  EXPECT_TRUE(screen->removed());
  tap(geo().centerX(), 450);
  EXPECT_EQ(pressed.began, 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, KitBarLeaving, ::testing::Values("sedes.png", "solicitud productos.png"));

TEST_F(KitBar, LinksOpenInTheBrowserAndMissingOnesOnlyLog) {
  // SetUp left the link table empty, so these two taps must open nothing and log one line each.
  tapBar("chat.png");
  tapBar("informacion_productos.png");
  EXPECT_TRUE(h.device().openedUrls().empty());
  EXPECT_EQ(logCount("no address for link chat"), 1);
  EXPECT_EQ(logCount("no address for link Informacion"), 1);
  // The table is read at the moment of the tap, so filling it now serves buttons that were built
  // earlier. The "creditos" entry belongs to none of the buttons tapped here and must not be
  // opened.
  app->RutasGlobales = {{"chat", "https://chat.example/c"},
                        {"Informacion", "https://info.example/p"},
                        {"creditos", "https://otro.example/"}};
  tapBar("chat.png");
  tapBar("informacion_productos.png");
  tapBar("pqrsf.png");
  const auto& opened = h.device().openedUrls();
  // Stops the test if the count is off, because the lines below index into the list.
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], "https://chat.example/c");
  EXPECT_EQ(opened[1], "https://info.example/p");
  // This address is not in the table above, so the button must get it from elsewhere; the check
  // looks for the page name and leaves the rest of the address open.
  EXPECT_NE(opened[2].find("loginPQRSTesmarol.asp"), std::string::npos);
  EXPECT_FALSE(screen->removed());
  EXPECT_EQ(pressed.began, 0);
}

}  // namespace
}  // namespace kittest
