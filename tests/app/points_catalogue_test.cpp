// The redemption flow: pickers, the picture chain, the steps and their layers, the redemption.

#include <filesystem>

#include "tests/app/points_screens_fixture.hpp"

namespace pointstest {
namespace {

using velmora::Catalogo;
using velmora::points::kFalloConsulta;

// The IDs mix numbers and text on purpose, so the flow has to accept both.
constexpr const char* kCatalogos =
    R"([{"ID":7,"NOMBRE":"Hogar"},{"ID":"8","NOMBRE":"Viajes"},{"ID":9,"NOMBRE":"Libros"}])";

// Helpers that walk the flow with prepared replies. A failed ASSERT inside one of them ends only
// that helper and the test goes on, so when several failures show up the first is the one to read.
class PuntosCatalogo : public PuntosTest {
 protected:
  std::string cache(const std::string& file) {
    return h.documentsDir() + "/" + Catalogo::kCarpetaImagenes + "/" + file;
  }
  // Chooses option `n` (counted from 1, the prompt left out) of the picker whose box shows `prompt`.
  void elegir(const std::string& prompt, const std::string& option) {
    // Both the box and the option are found by the text they show, so `prompt` is whatever the box
    // reads at that moment: the prompt at first, the chosen name later. The waits give the list
    // time to open and close before the next touch.
    ASSERT_TRUE(tocar(prompt));
    h.waitMs(350);
    ASSERT_TRUE(tocar(option));
    h.waitMs(350);
  }
  // City step up to the catalogue list, with `catalogos` as the branch's catalogues.
  void hastaCatalogos(const char* catalogos = kCatalogos) {
    // The replies must come in this order, since each request is sent only after the step before
    // it: query 23 for the cities, 22 for the branches of the chosen city, the points summary
    // after the search button, then 18 for the catalogues of branch 11.
    app().Catalogo->inicio();
    ASSERT_TRUE(consulta(23, R"([{"ID":1,"NOMBRE":"Medellín"},{"ID":"2","NOMBRE":"Cali"}])"));
    elegir("Selecciona la ciudad", "Medellín");
    ASSERT_TRUE(consulta(22, R"([{"ID":11,"DESCRIPCION":"Sede Centro"}])", 200));
    elegir("Selecciona la sede", "Sede Centro");
    ASSERT_TRUE(tocar("Buscar catalogos"));
    ASSERT_TRUE(operacion("consultarMisPuntos", kResumen));
    ASSERT_EQ(pendientes(kConsulta, "Dato0=18&Dato1=11"), 1u);
    ASSERT_TRUE(consulta(18, catalogos));
  }
  // A status other than 200 comes with an HTML page as its body, so a test can check that the page
  // is not kept as a picture.
  void responderImagen(const std::string& part, int status = 200) {
    ASSERT_TRUE(h.respond(part, status == 200 ? png() : "<html>404</html>", status));
  }
};

TEST_F(PuntosCatalogo, CityBranchAndSearchLeadToTheCatalogueListWithTheBalanceStored) {
  hastaCatalogos();
  EXPECT_TRUE(muestra("Hogar"));
  EXPECT_TRUE(muestra("Viajes"));
  EXPECT_TRUE(muestra("Libros"));
  EXPECT_TRUE(muestra("1200"));
  // A missing balance turns into an empty text and fails the comparison instead of throwing.
  EXPECT_EQ(app().fileSqlite->Ver_Datos_Puntos().value_or(""), "1200");
  EXPECT_FALSE(ocupado());
}

// After the first choice the box reads "Medellín", and that is the text used to open it again. The
// new city must ask for its own branches and drop the old choice, so the search stops at a notice
// and no points request leaves.
TEST_F(PuntosCatalogo, ASecondCityClearsTheBranchChoice) {
  app().Catalogo->inicio();
  ASSERT_TRUE(consulta(23, R"([{"ID":1,"NOMBRE":"Medellín"},{"ID":"2","NOMBRE":"Cali"}])"));
  elegir("Selecciona la ciudad", "Medellín");
  ASSERT_TRUE(consulta(22, R"([{"ID":11,"DESCRIPCION":"Sede Centro"}])"));
  elegir("Selecciona la sede", "Sede Centro");
  elegir("Medellín", "Cali");
  ASSERT_EQ(pendientes(kConsulta, "Dato0=22&Dato1=2"), 1u);
  ASSERT_TRUE(consulta(22, R"([{"ID":21,"DESCRIPCION":"Sede Sur"}])"));
  EXPECT_FALSE(muestra("Sede Centro"));
  ASSERT_TRUE(tocar("Buscar catalogos"));
  h.waitMs(250);
  EXPECT_TRUE(muestra("Debes elegit la sede"));
  EXPECT_EQ(pendientes(kPuntos), 0u);
}

// One outcome of the search: the reply to the points request, the catalogues if that reply lets
// the flow go on, and the notice expected. A null `catalogos` means that query 18 is not answered
// in that case.
struct EstadoBusqueda {
  const char* name;
  const char* reply;
  const char* catalogos;  // the q18 reply when the status is active
  const char* notice;
};
class PuntosBusqueda : public PuntosCatalogo, public ::testing::WithParamInterface<EstadoBusqueda> {};

TEST_P(PuntosBusqueda, NoticeAndTheCityStepStays) {
  const auto& c = GetParam();
  app().Catalogo->inicio();
  ASSERT_TRUE(consulta(23, R"([{"ID":1,"NOMBRE":"Medellín"}])"));
  elegir("Selecciona la ciudad", "Medellín");
  ASSERT_TRUE(consulta(22, R"([{"ID":11,"DESCRIPCION":"Sede Centro"}])"));
  elegir("Selecciona la sede", "Sede Centro");
  ASSERT_TRUE(tocar("Buscar catalogos"));
  ASSERT_TRUE(operacion("consultarMisPuntos", c.reply));
  if (c.catalogos) {
    ASSERT_TRUE(consulta(18, c.catalogos));
  }
  h.waitMs(250);
  EXPECT_FALSE(ocupado());
  EXPECT_TRUE(muestra(c.notice));
  // The search button is still there, so the user is on the city step and can try again.
  EXPECT_TRUE(muestra("Buscar catalogos"));
}

// Reply "2" means no active enrolment and an empty reply is a failed query. The third case passes
// the status check and stops only at the empty catalogue list.
INSTANTIATE_TEST_SUITE_P(
    Table, PuntosBusqueda,
    ::testing::Values(EstadoBusqueda{"NotEnrolled", "2", nullptr, "No cuentas con una inscripción activa."},
                      EstadoBusqueda{"Failed", "", nullptr, kFalloConsulta},
                      EstadoBusqueda{"NoCatalogues", kResumen, "[]",
                                     "Lo sentimos esta sede no cuenta con productos disponibles"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PuntosCatalogo, PicturesComeOneAfterTheOtherIntoTheCacheThenTheGridOpens) {
  hastaCatalogos();
  ASSERT_TRUE(tocar("Viajes"));
  EXPECT_TRUE(ocupado());
  // The catalogue's ID came as the text "8" and goes out just as a number would. The branch, 11,
  // is still remembered from the city step.
  ASSERT_EQ(pendientes(kConsulta, "Dato0=19&Dato1=8&Dato2=11"), 1u);
  ASSERT_TRUE(consulta(19, R"([{"ID":12,"NOMBRE":"Cocina","IMAGEN":"img/s12.png"},)"
                           R"({"ID":"13","NOMBRE":"Sala","IMAGEN":"img/s13.png"},)"
                           R"({"ID":14,"NOMBRE":"Patio","IMAGEN":"img/s14.png"}])"));
  // Each answer sets off the next download, so the loop must answer one picture before it looks
  // for another. The local `pendientes` hides the fixture's function of that name inside the loop.
  for (const char* id : {"12", "13", "14"}) {
    const auto pendientes = descargas();
    ASSERT_EQ(pendientes.size(), 1u) << "one download at a time";
    const auto& r = pendientes.front();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.url, std::string("http://query.test/Q/img/s") + id + ".png");
    // The saved name is built from the ID and not from the path in the reply: img/s12.png is kept
    // as seccionCatalogo12.png.
    EXPECT_EQ(r.downloadPath, cache(std::string("seccionCatalogo") + id + ".png"));
    EXPECT_TRUE(r.picture) << "decoded on a worker as it arrives, not in the frame that takes it";
    EXPECT_TRUE(app().Catalogo->enPantalla());
    EXPECT_TRUE(muestra("Hogar")) << "the list stays until the last picture";
    responderImagen(std::string("s") + id);
  }
  EXPECT_FALSE(ocupado());
  EXPECT_TRUE(muestra("Viajes")) << "the grid carries the chosen catalogue's name";
  EXPECT_TRUE(muestra("Cocina"));
  EXPECT_TRUE(muestra("Patio"));
  EXPECT_FALSE(muestra("Hogar"));
  // The pictures belong in the cache folder and must not land directly in the documents folder.
  EXPECT_TRUE(std::filesystem::exists(cache("seccionCatalogo13.png")));
  EXPECT_FALSE(std::filesystem::exists(h.documentsDir() + "/seccionCatalogo13.png"));
}

struct Cadena {
  const char* name;
  int status;  // of the second picture; 0: a network error
};
// Runs the chain of three pictures with the second one failing, by an HTTP status or, for 0, by a
// network error.
class PuntosCadenaFallida : public PuntosCatalogo, public ::testing::WithParamInterface<Cadena> {};

TEST_P(PuntosCadenaFallida, FirstFailureStopsTheChainCleanly) {
  hastaCatalogos();
  ASSERT_TRUE(tocar("Hogar"));
  ASSERT_TRUE(consulta(19,
                       R"([{"ID":1,"NOMBRE":"A","IMAGEN":"a.png"},{"ID":2,"NOMBRE":"B","IMAGEN":"b.png"},)"
                       R"({"ID":3,"NOMBRE":"C","IMAGEN":"c.png"}])"));
  responderImagen("a.png");
  // The first picture has arrived by now. Status 0 cannot be given as a reply, so that case goes
  // through h.fail.
  if (GetParam().status) {
    responderImagen("b.png", GetParam().status);
  } else {
    ASSERT_TRUE(h.fail("b.png"));
  }
  // The third picture is never asked for: the first failure ends the chain, switches the indicator
  // off and leaves no file for the second.
  EXPECT_EQ(descargas().size(), 0u) << "no further download";
  EXPECT_FALSE(ocupado());
  EXPECT_FALSE(std::filesystem::exists(cache("seccionCatalogo2.png"))) << "no error page kept as a picture";
  // The failure is logged, but the body that came with it is not.
  EXPECT_TRUE(h.logged("Network error - download failed: "));
  EXPECT_FALSE(h.logged("404</html>"));
  h.waitMs(250);
  EXPECT_TRUE(muestra(kFalloConsulta));
  aceptar();
  EXPECT_TRUE(muestra("Viajes")) << "the catalogue list stays, its buttons live";
  // Choosing another catalogue must send a new query; a busy state left over from the failed chain
  // would block it.
  ASSERT_TRUE(tocar("Viajes"));
  EXPECT_EQ(pendientes(kConsulta, "Dato0=19&Dato1=8"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, PuntosCadenaFallida,
                         ::testing::Values(Cadena{"NotFound", 404}, Cadena{"ServerError", 500},
                                           Cadena{"Network", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Four of the five rows are unfit: an ID with a slash, a path with a scheme, one starting with two
// slashes and one with a parent folder. They are passed over without ending the chain, so the only
// download is that of the fifth.
TEST_F(PuntosCatalogo, UnfitIdsAndPathsAreNotDownloadedAndTheChainGoesOn) {
  hastaCatalogos();
  ASSERT_TRUE(tocar("Hogar"));
  ASSERT_TRUE(consulta(19, R"([{"ID":"../x","NOMBRE":"A","IMAGEN":"a.png"},)"
                           R"({"ID":2,"NOMBRE":"B","IMAGEN":"http://evil.test/b.png"},)"
                           R"({"ID":3,"NOMBRE":"C","IMAGEN":"//evil.test/c.png"},)"
                           R"({"ID":4,"NOMBRE":"D","IMAGEN":"img/../../d.png"},)"
                           R"({"ID":5,"NOMBRE":"E","IMAGEN":"img/e.png"}])"));
  ASSERT_EQ(descargas().size(), 1u);
  EXPECT_EQ(descargas().front().url, "http://query.test/Q/img/e.png");
  responderImagen("e.png");
  EXPECT_FALSE(ocupado());
  // A section without a picture still has its place in the grid.
  EXPECT_TRUE(muestra("A"));
  EXPECT_TRUE(muestra("E"));
}

// A text and whether it is accepted, shared by the table for IDs and the one for picture paths.
struct Plano {
  const char* text;
  bool ok;
};
class PuntosNombres : public ::testing::TestWithParam<Plano> {};
TEST_P(PuntosNombres, OnlyPlainIdsBecomeFileNames) {
  EXPECT_EQ(Catalogo::nombrePlano(GetParam().text), GetParam().ok) << GetParam().text;
}
// Letters, digits, the dash and the underscore pass. The point does not, so neither ".." nor
// "a.png" can become an ID in a file name.
INSTANTIATE_TEST_SUITE_P(Table, PuntosNombres,
                         ::testing::Values(Plano{"305", true}, Plano{"a-B_9", true}, Plano{"", false},
                                           Plano{"..", false}, Plano{"a/b", false}, Plano{"a\\b", false},
                                           Plano{"a b", false}, Plano{"a.png", false}));

class PuntosRutas : public ::testing::TestWithParam<Plano> {};
TEST_P(PuntosRutas, PicturePathsStayUnderTheQueryBase) {
  EXPECT_EQ(Catalogo::rutaImagenAceptable(GetParam().text), GetParam().ok) << GetParam().text;
}
// A parent folder is refused wherever it stands, even in img/../a.png, which would resolve to a
// place under the base. An escaped blank is accepted.
INSTANTIATE_TEST_SUITE_P(Table, PuntosRutas,
                         ::testing::Values(Plano{"img/a.png", true}, Plano{"a:b.png", false},
                                           Plano{"https://x/a.png", false}, Plano{"file:/etc/passwd", false},
                                           Plano{"//x/a.png", false}, Plano{"img/../a.png", false},
                                           Plano{"..", false}, Plano{"", false},
                                           Plano{"img/a%20b.png", true}));

// With no picture to wait for, the reply itself has to switch the indicator off and open the grid.
// "Libros" would also show on the catalogue list, so it is the absence of "Hogar" that proves the
// list has gone.
TEST_F(PuntosCatalogo, EmptySectionListOpensTheGridWithTheIndicatorOff) {
  hastaCatalogos();
  ASSERT_TRUE(tocar("Libros"));
  ASSERT_TRUE(consulta(19, "[]"));
  EXPECT_FALSE(ocupado());
  EXPECT_FALSE(muestra("Hogar"));
  EXPECT_TRUE(muestra("Libros"));
}

TEST_F(PuntosCatalogo, SectionsReplyThatIsNoListLeavesTheCatalogueList) {
  hastaCatalogos();
  ASSERT_TRUE(tocar("Libros"));
  // The reply is valid JSON but a lone object, and this step takes that as a failed query.
  ASSERT_TRUE(consulta(19, R"({"ID":1})"));
  EXPECT_FALSE(ocupado());
  h.waitMs(250);
  EXPECT_TRUE(muestra(kFalloConsulta));
  EXPECT_TRUE(muestra("Hogar"));
}

// The user goes back while the first picture is still on its way. Its late arrival must neither
// ask for the second picture nor open the grid over the city step.
TEST_F(PuntosCatalogo, PictureOfACatalogueAlreadyLeftChangesNothing) {
  hastaCatalogos();
  ASSERT_TRUE(tocar("Hogar"));
  ASSERT_TRUE(
      consulta(19, R"([{"ID":1,"NOMBRE":"A","IMAGEN":"a.png"},{"ID":2,"NOMBRE":"B","IMAGEN":"b.png"}])"));
  auto volver = engine::findByImage(h.stage().root(), "volver.png");
  ASSERT_FALSE(volver.empty());
  // The steps lie in layers and several can have a back button; the last one found is that of the
  // top layer.
  const auto c = engine::centreOf(*volver.back());
  h.tapAt(c.x, c.y);
  h.waitMs(150);
  EXPECT_TRUE(muestra("Redimir puntos")) << "back on the city step";
  responderImagen("a.png");
  EXPECT_EQ(pendientes("b.png"), 0u);
  EXPECT_FALSE(muestra("A"));
}

TEST_F(PuntosCatalogo, DragOnACatalogueButtonScrollsInsteadOfChoosing) {
  // Thirty catalogues make the list long enough to scroll.
  std::string muchos = "[";
  for (int i = 1; i <= 30; ++i)
    muchos += (i > 1 ? "," : "") + std::string(R"({"ID":)") + std::to_string(i) + R"(,"NOMBRE":"Catalogo )" +
              std::to_string(i) + "\"}";
  hastaCatalogos((muchos + "]").c_str());
  auto found = engine::findByText(h.stage().root(), "Catalogo 3", true);
  ASSERT_FALSE(found.empty());
  const auto c = engine::centreOf(*found.front());
  auto& s = h.stage();
  s.touchBegan(c.x, c.y);
  // Five moves of 12 units add up to the 60 at which the touch ends.
  for (int i = 1; i <= 5; ++i) s.touchMoved(c.x, c.y - 12.0f * i);
  s.touchEnded(c.x, c.y - 60);
  h.settle();
  EXPECT_EQ(pendientes(kConsulta, "Dato0=19"), 0u);
  // The same text object is measured again after the drag, so its new y shows how far the list
  // went.
  EXPECT_LT(engine::centreOf(*found.front()).y, c.y - 20) << "the list moved";
  // A small wobble still chooses.
  const auto d = engine::centreOf(*found.front());
  // The list has moved, so the second touch starts from the new position. It strays by 6 units and
  // still counts as a tap, which puts the limit for a drag somewhere between 6 and 60.
  s.touchBegan(d.x, d.y);
  s.touchMoved(d.x, d.y + 6);
  s.touchEnded(d.x, d.y + 6);
  h.settle();
  EXPECT_EQ(pendientes(kConsulta, "Dato0=19&Dato1=3"), 1u);
}

// ---- products and redemption ----

class PuntosRedencion : public PuntosCatalogo {
 protected:
  // Catalogue list, grid, product list, detail and confirmation of a product of `puntos`.
  void hastaConfirmacion(const std::string& puntos) {
    // Walks the whole way with one section and one product: sections, their picture, products,
    // their picture, detail, confirmation. "Redimir" is on two layers: the one in the detail opens
    // the confirmation, and the one in the confirmation sends the request.
    hastaCatalogos();
    ASSERT_TRUE(tocar("Hogar"));
    ASSERT_TRUE(consulta(19, R"([{"ID":12,"NOMBRE":"Cocina","IMAGEN":"s12.png"}])"));
    responderImagen("s12.png");
    ASSERT_TRUE(tocar("Cocina"));
    ASSERT_EQ(pendientes(kConsulta, "Dato0=20&Dato1=12"), 1u);
    // The price travels as text, so a test can pass it just as a reply would bring it.
    ASSERT_TRUE(consulta(20, R"([{"ID":305,"NOMBRE":"Olla","PUNTOS":")" + puntos +
                                 R"(","DESCRIPCION":"Olla grande","IMAGEN":"p305.png"}])"));
    responderImagen("p305.png");
    EXPECT_FALSE(ocupado());
    EXPECT_TRUE(muestra("Olla"));
    ASSERT_TRUE(tocar("ver más"));
    EXPECT_TRUE(muestra("Olla grande"));
    ASSERT_TRUE(tocar("Redimir"));
    EXPECT_TRUE(muestra("Puntos a redimir"));
  }
};

// A stored balance, a price, the remainder the confirmation shows and whether the request may go.
struct Saldo {
  const char* name;
  const char* guardado;
  const char* puntos;
  const char* saldo;
  bool envia;
};
class PuntosSaldo : public PuntosRedencion, public ::testing::WithParamInterface<Saldo> {};

TEST_P(PuntosSaldo, StoredBalanceDecidesWhetherTheRequestGoes) {
  const auto& c = GetParam();
  hastaConfirmacion(c.puntos);
  // What the catalogue list stored, as a later step would find it.
  app().fileSqlite->Insertar_Valores_Puntos(c.guardado);
  // The confirmation was first opened with the balance of 1200. Going back to the detail and
  // pressing "Redimir" again opens it anew, and only then does it work with the balance just
  // stored.
  auto back = engine::findByImage(h.stage().root(), "volver.png");
  const auto v = engine::centreOf(*back.back());
  h.tapAt(v.x, v.y);
  h.waitMs(150);
  ASSERT_TRUE(tocar("Redimir"));
  EXPECT_TRUE(muestra(c.saldo));
  ASSERT_TRUE(tocar("Redimir"));
  h.waitMs(250);
  EXPECT_EQ(pendientes(kPuntos, "realizarTransaccion"), c.envia ? 1u : 0u);
  // The notice and the request exclude each other: exactly one of them must appear.
  EXPECT_EQ(muestra("Upps, no tienes puntos suficientes."), !c.envia);
  // The indicator stays off even in the cases where the request is still waiting for its answer.
  EXPECT_FALSE(ocupado());
}

// A remainder of zero is enough: 500 - 500 = 0 is sent, 499 - 500 = -1 is not. A balance that is
// no number counts as 0, so "N/A" against 1 gives -1, and an empty one against a free product
// gives 0 and is sent.
INSTANTIATE_TEST_SUITE_P(Table, PuntosSaldo,
                         ::testing::Values(Saldo{"Exactly", "500", "500", "0", true},
                                           Saldo{"OneShort", "499", "500", "-1", false},
                                           Saldo{"NotANumber", "N/A", "1", "-1", false},
                                           Saldo{"EmptyFree", "", "0", "0", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PuntosRedencion, SuccessLeadsBackToTheCatalogueListWithTheBalanceBefore) {
  hastaConfirmacion("500");
  ASSERT_TRUE(tocar("Redimir"));
  // The second press comes before the answer and must not redeem twice.
  ASSERT_TRUE(tocar("Redimir"));
  EXPECT_EQ(pendientes(kPuntos, "realizarTransaccion"), 1u) << "inert while the request is under way";
  ASSERT_TRUE(operacion("realizarTransaccion", "5-Puntos utilizados correctamente"));
  h.waitMs(250);
  EXPECT_TRUE(muestra("Se realizo correctamente."));
  aceptar();
  EXPECT_FALSE(muestra("Olla"));
  EXPECT_FALSE(muestra("Cocina"));
  EXPECT_TRUE(muestra("Hogar"));
  // The balance is still 1200 and not 1200 - 500 = 700: success neither subtracts the price from
  // the stored figure nor changes the one on the list.
  EXPECT_TRUE(muestra("1200"));
  EXPECT_EQ(app().fileSqlite->Ver_Datos_Puntos().value_or(""), "1200");
}

struct Rechazo {
  const char* name;
  const char* reply;
  int status;
};
class PuntosRechazo : public PuntosRedencion, public ::testing::WithParamInterface<Rechazo> {};

// Success takes both the exact text and a good status. After a refusal the confirmation must stay
// open with its button working.
TEST_P(PuntosRechazo, AnythingButTheExactTextIsAFailureAndRedimirWorksAgain) {
  hastaConfirmacion("500");
  ASSERT_TRUE(tocar("Redimir"));
  ASSERT_TRUE(operacion("realizarTransaccion", GetParam().reply, GetParam().status));
  h.waitMs(250);
  EXPECT_TRUE(muestra("No se pudo realizar la transacción, intente de nuevo"));
  aceptar();
  EXPECT_TRUE(muestra("Puntos a redimir"));
  ASSERT_TRUE(tocar("Redimir"));
  // This counts the requests sent, answered ones included: the refused one and the new one.
  EXPECT_EQ(enviadas(kPuntos, "realizarTransaccion"), 2u);
}

// One added point at the end is enough to fail, and so is the right text with status 500.
INSTANTIATE_TEST_SUITE_P(Table, PuntosRechazo,
                         ::testing::Values(Rechazo{"OtherText", "5-Puntos utilizados correctamente.", 200},
                                           Rechazo{"Refused", "4-Puntos insuficientes", 200},
                                           Rechazo{"HttpError", "5-Puntos utilizados correctamente", 500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PuntosRedencion, BackFromEachLayerShowsTheStepBelowWithoutRequests) {
  hastaConfirmacion("500");
  // The number of requests so far is compared at the end, so a step that loads its data again on
  // the way back fails the test.
  const std::size_t antes = h.requests().size();
  auto atras = [&] {
    auto back = engine::findByImage(h.stage().root(), "volver.png");
    const auto v = engine::centreOf(*back.back());
    h.tapAt(v.x, v.y);
    h.waitMs(150);
  };
  // Four steps back: from the confirmation to the detail, the products, the sections and the
  // catalogue list. Each one removes just the top layer.
  atras();
  EXPECT_TRUE(muestra("Olla grande"));
  atras();
  EXPECT_TRUE(muestra("ver más"));
  atras();
  EXPECT_TRUE(muestra("Cocina"));
  EXPECT_FALSE(muestra("ver más"));
  atras();
  EXPECT_TRUE(muestra("Puntos disponibles:"));
  EXPECT_EQ(h.requests().size(), antes);
}

TEST_F(PuntosRedencion, LogOutRemovesEveryStep) {
  hastaConfirmacion("500");
  auto door = engine::findByImage(h.stage().root(), "salirPuerta.png");
  ASSERT_FALSE(door.empty());
  const auto d = engine::centreOf(*door.back());
  h.tapAt(d.x, d.y);
  h.waitMs(250);
  const auto& p = *app().propiedades;
  // The answer that logs out is tapped by its position, 2.2 fontsizes left of the centre and 4
  // below it, so moving the buttons of the question breaks this test.
  h.tapAt(static_cast<float>(p.centerX() - 2.2 * app().fontsize),
          static_cast<float>(p.centerY() + 4 * app().fontsize));
  h.waitMs(500);
  // Five layers were open at this point, and logging out must take them down together and show the
  // login screen.
  EXPECT_FALSE(app().Catalogo->enPantalla());
  EXPECT_TRUE(h.expectScreen("login"));
}

}  // namespace
}  // namespace pointstest
