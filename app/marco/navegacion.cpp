#include "marco/navegacion.hpp"

#include <algorithm>

#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/direccion_web.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace velmora {

namespace {
// The centre button never grows into its neighbours, 100 units either side and 84 wide: its label
// pill would cover theirs.
constexpr float kChatMaxSide = 2 * (100 - 84 / 2.0f);

const char* handlerName(const std::string& image) {
  if (image == "sedes.png") return "EventBoton_s";
  if (image == "solicitud productos.png") return "EventBoton_sp";
  if (image == "chat.png") return "EventBoton_c";
  if (image == "informacion_productos.png") return "EventBoton_ip";
  if (image == "pqrsf.png") return "EventBoton_p";
  return nullptr;
}
}  // namespace

engine::GroupPtr navegacion::main(const std::string& id) {
  current_ = id;
  terms_ = false;
  auto bar = engine::newOffstageGroup(app.engine.scene());
  const float cx = kCentreX;
  const float y = static_cast<float>(app.properties->bottom()) - 100;
  struct Place {
    const char* image;
    float dx, dy;
  };
  static constexpr Place kPlaces[] = {{"sedes.png", -190, 10},
                                      {"solicitud productos.png", -100, 20},
                                      {"chat.png", 0, 0},
                                      {"informacion_productos.png", 100, 20},
                                      {"pqrsf.png", 190, 10}};
  std::size_t i = 0;
  for (const Place& p : kPlaces) {
    auto button = Create_Boton(*bar, p.image, cx + p.dx, y + p.dy);
    buttons_[i++] = Entry{button, p.image};
  }
  return bar;
}

std::shared_ptr<engine::Image> navegacion::Create_Boton(engine::Group& bar, const std::string& name, float x,
                                                        float y) {
  std::shared_ptr<engine::Image> image;
  if (name == "chat.png") {
    // The centre button scales with the safe width so it keeps its size on every phone.
    const float side = std::min(static_cast<float>(2.2 * app.fontsize), kChatMaxSide);
    image = engine::newImageRect(&bar, "Images/" + name, side, side);
  } else {
    image = engine::newImage(&bar, "Images/" + name);
  }
  if (!image) return nullptr;
  image->x = x;
  image->y = y;
  attachTap(*image, name);
  return image;
}

void navegacion::attachTap(engine::DisplayObject& button, const std::string& name) {
  const char* key = handlerName(name);
  if (!key) return;
  App* owner = &app;
  const std::string& image = name;
  button.addTap(key, [owner, image](const engine::TapEvent&) {
    navegacion& nav = *owner->navegacion;
    if (image == "sedes.png")
      nav.EventBoton_s();
    else if (image == "solicitud productos.png")
      nav.EventBoton_sp();
    else if (image == "chat.png")
      nav.EventBoton_c();
    else if (image == "informacion_productos.png")
      nav.EventBoton_ip();
    else
      nav.EventBoton_p();
    return true;
  });
}

void navegacion::remove_Event() {
  for (auto& entry : buttons_) {
    if (auto image = entry.image.lock()) {
      if (const char* key = handlerName(entry.name)) image->removeTap(key);
    }
  }
}

void navegacion::add_Event() {
  // The bar answers again only after its own wait; a bar removed meanwhile is simply gone.
  engine::after(app.engine.runtime(), life_, 50, [this] {
    for (auto& entry : buttons_) {
      auto image = entry.image.lock();
      if (image && !image->removed()) attachTap(*image, entry.name);
    }
  });
}

void navegacion::EventBoton_s() {
  remove_Event();
  app.properties->Destroy();
  app.destinos.sedes().main();
}

void navegacion::EventBoton_sp() {
  remove_Event();
  app.properties->Destroy();
  app.destinos.solicitud_productos().main();
}

void navegacion::EventBoton_c() { openLink("chat"); }

void navegacion::EventBoton_ip() { openLink("creditos"); }

void navegacion::EventBoton_p() {
  remove_Event();
  app.continuaciones.ejecutar("chat.main()", "Pqrsf");
}

void navegacion::openLink(const char* key) {
  // The link table may be empty (no version reply decoded yet) or carry a value of another type:
  // the button then does nothing but say so on the console.
  auto it = app.RutasGlobales.find(key);
  if (it == app.RutasGlobales.end() || !it->is_string() || it->get<std::string>().empty()) {
    engine::log(std::string("navegacion: no address for link ") + key);
    return;
  }
  abrirEnNavegador(app.engine.device(), it->get<std::string>(), std::string("navegacion: link ") + key);
}

}  // namespace velmora
