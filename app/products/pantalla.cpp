/*
 * Draws the parts the product screens have in common and holds two text helpers that touch no
 * screen. The drawing functions add to the group they are given and, apart from fondo(), hand back
 * what they made, so the caller decides whether to keep it. Pictures pass through imagen(), which
 * may give null, and both flecha() and the screens test for that before adding a tap. No state is
 * kept here: destinoAtras() remembers through a string its caller owns.
 */
#include "products/pantalla.hpp"

#include "base/App.hpp"
#include "base/Scroll_Bar.hpp"
#include "base/imagenes.hpp"
#include "base/properties.hpp"
#include "engine/util.hpp"
#include "services/pantalla_servicio.hpp"

namespace velmora::products {

void fondo(engine::Group& group) {
  auto teal = engine::newRect(&group, kCentreX, kCentreY, engine::DisplayMetrics::kContentWidth,
                              engine::DisplayMetrics::kContentHeight);
  teal->paint.fill = kTeal;
  imagen(group, "fondo_aportes.png", kCentreX, kCentreY);
}

// The name is the bare file name, without the "Images/" put in front for loading.
std::shared_ptr<engine::Image> imagen(engine::Group& group, const std::string& file, float x, float y) {
  auto image = engine::newImage(&group, "Images/" + file);
  if (image) {
    image->x = x;
    image->y = y;
    image->name = file;
  }
  return image;
}

void preverPagos(App& app) {
  // These paths carry their folder, unlike the names given to imagen().
  preverImagenesConRegreso(
      app, {"Images/pago_productos_p.png", "Images/pago_pse.png", "Images/pagar_pse.png",
            "Images/c_barras.png", "Images/codigo_barras.png", "Images/pdf.png", "Images/recibo_pdf.png",
            "Images/Combo1.png", "Images/text_t.png", "Images/combobox1.png", "Images/Combo_Over1.png",
            "Images/enviar.png", "Images/volver_aportes.png", "Images/fondo_aportes.png"});
}

std::shared_ptr<engine::Image> flecha(App& app, engine::Group& group, std::function<bool()> onTap) {
  auto image = imagen(group, "volver_aportes.png", static_cast<float>(app.properties->left()) + 45, kFlechaY);
  if (image) {
    image->addTap("EventBoton_vol_a",
                  [onTap = std::move(onTap)](const engine::TapEvent&) { return onTap(); });
  }
  return image;
}

std::shared_ptr<engine::Text> texto(engine::Group& group, const std::string& text, float x, float y,
                                    const char* font, float size, engine::Color color,
                                    engine::TextAlign align) {
  return services::texto(&group, text, x, y, font, size, color, align);
}

// The lead byte gives each sequence's length, and a byte that starts no valid sequence counts as
// one character. With "año" and n = 2, "a" takes one byte and "ñ" two, so three bytes come back.
std::string primeros(std::string_view text, std::size_t n) {
  std::size_t i = 0, chars = 0;
  while (i < text.size() && chars < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut short by the end of the text takes only the bytes left, so i never passes the
    // end.
    if (i + len > text.size()) len = text.size() - i;
    i += len;
    ++chars;
  }
  return std::string(text.substr(0, i));
}

// An empty opener counts as one from inside the family. With the family {"a", "b"}, opener "menu"
// is stored and returned; a later "b" gives "menu" again and leaves the memory as it was.
std::string destinoAtras(const std::string& opener, std::initializer_list<std::string_view> familia,
                         std::string& recordado) {
  bool propia = false;
  for (std::string_view id : familia) propia = propia || opener == id;
  if (propia || opener.empty()) return recordado.empty() ? std::string("inicio") : recordado;
  recordado = opener;
  return opener;
}

std::shared_ptr<Scroll_Bar> barra(engine::Group& group, const std::shared_ptr<engine::ScrollView>& list,
                                  float x, float y, float track, float pulgar, float rango) {
  auto bar = Scroll_Bar::crear(group.sceneHandle(), x, y, track, pulgar, rango);
  group.insert(bar->vista());
  // Either cover may be absent, so each is tested before it goes into the group.
  if (bar->tapaSuperior()) group.insert(bar->tapaSuperior());
  if (bar->tapaInferior()) group.insert(bar->tapaInferior());
  bar->acoplar(list);
  return bar;
}

}  // namespace velmora::products
