/*
 * Builds small scenes under the fixture's root and checks what the query functions report about
 * them: objects found by image or by text, an object's centre, and a text dump of the tree. Each
 * test gets a newly constructed fixture, which writes the one bitmap the image cases load. The
 * searches are tried on shown and hidden objects, since hiding must take an object out of the
 * results, while the dump must still list it.
 */
#include "engine/query.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/native.hpp"
#include "engine/widgets.hpp"
#include "tests/engine/test_images.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

class QueryTest : public enginetest::EngineFixture {
 protected:
  QueryTest() {
    std::filesystem::create_directories(e().device().documentsDir() + "/Images");
    enginetest::writeBmp(e().device().documentsDir() + "/Images/enviar boton.bmp", 100, 40);
  }
};

TEST_F(QueryTest, ImagesAreFoundByTheirLastPathComponentOrWholeName) {
  ButtonOptions o;
  o.defaultFile = "Images/enviar boton.bmp";
  o.dir = BaseDir::Documents;
  o.x = 300;
  o.y = 400;
  auto b = newButton(&root(), o);
  auto plain = newImage(&root(), "Images/enviar boton.bmp", BaseDir::Documents);
  ASSERT_NE(plain, nullptr);
  plain->x = 100;
  auto found = findByImage(root(), "enviar boton.bmp");
  ASSERT_EQ(found.size(), 2u);  // the button once (not its inner image), and the plain image
  EXPECT_EQ(found[0], b.get());
  EXPECT_EQ(findByImage(root(), "Images/enviar boton.bmp").size(), 2u);
  // A piece of the file name is not enough: the last component has to match in full.
  EXPECT_TRUE(findByImage(root(), "enviar.bmp").empty());
  const Point c = centreOf(*b);
  EXPECT_FLOAT_EQ(c.x, 300);
  EXPECT_FLOAT_EQ(c.y, 400);
  plain->isVisible = false;
  EXPECT_EQ(findByImage(root(), "enviar boton.bmp").size(), 1u);
}

TEST_F(QueryTest, TextsAreFoundOnlyWhereTheyShow) {
  auto g = newGroup(&root());
  newText(g.get(), {.text = "Bienvenido, Ana"});
  // Only the group is hidden, not the text in it, so the search has to heed the ancestors'
  // visibility too.
  auto hidden = newGroup(&root());
  newText(hidden.get(), {.text = "Bienvenido oculto"});
  hidden->isVisible = false;
  auto f = newTextField(&root(), 100, 100, 200, 40);
  f->setText("ana@correo.test");
  EXPECT_EQ(findByText(root(), "Bienvenido").size(), 1u);
  // With true the whole text must be equal, and "Bienvenido" is only the start of "Bienvenido,
  // Ana".
  EXPECT_TRUE(findByText(root(), "Bienvenido", true).empty());
  EXPECT_EQ(findByText(root(), "ana@correo.test", true).size(), 1u);
  EXPECT_EQ(visibleTexts(root()), (std::vector<std::string>{"Bienvenido, Ana", "ana@correo.test"}));
}

TEST_F(QueryTest, TheSceneDumpShowsKindPositionSizeTextImageAndVisibility) {
  auto g = newGroup(&root());
  g->x = 10;
  auto t = newText(g.get(), {.text = "Saldo", .x = 50, .y = 60});
  auto r = newRect(g.get(), 5, 5, 10, 20);
  r->isVisible = false;
  auto img = newImage(g.get(), "Images/enviar boton.bmp", BaseDir::Documents);
  const std::string dump = dumpScene(root());
  EXPECT_NE(dump.find("group x=0 y=0"), std::string::npos) << dump;
  // Two spaces of indent per level, with positions relative to the parent: the text below stays at
  // x=50, not 60, inside a group at x=10.
  EXPECT_NE(dump.find("\n  group x=10 y=0"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\n    text x=50 y=60"), std::string::npos) << dump;
  EXPECT_NE(dump.find("text=\"Saldo\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("rect x=5 y=5 w=10 h=20 hidden"), std::string::npos) << dump;
  // No size was given, so 100 by 40 comes from the bitmap the constructor wrote.
  EXPECT_NE(dump.find("image x=0 y=0 w=100 h=40 image=\"Images/enviar boton.bmp\""), std::string::npos)
      << dump;
}

}  // namespace
