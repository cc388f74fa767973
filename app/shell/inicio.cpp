#include "shell/inicio.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "account/actualizar.hpp"
#include "base/App.hpp"
#include "base/imagenes.hpp"
#include "base/medidas.hpp"
#include "base/miembro.hpp"
#include "base/properties.hpp"
#include "base/respuesta.hpp"
#include "base/screen_table.hpp"
#include "core/probe.hpp"
#include "core/registro.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"
#include "shell/menu.hpp"

namespace velmora {

namespace {

using nlohmann::json;

constexpr float kCardY = kCentreY - 50;
constexpr engine::Color kPurple = engine::Color::rgb(128, 57, 140);
constexpr engine::Millis kEnableDelay = 100;
constexpr const char* kButtonKey = "EventBoton_ad";

// A field of a store record as text: the store gives numeric columns back as numbers.
std::string campo(const json& record, const char* key) {
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  if (it->is_number()) return it->dump();
  if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
  return {};
}

// Whether the file holds one whole JPEG: its start, marker segments that stay inside the file, and
// the end-of-image marker as its very last bytes. A photo cut short, with an error text after it,
// or padded, may still decode into something, but it is no photo to store for the member.
bool jpegEntero(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t n = d.size();
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(d[i]); };
  if (n < 4 || at(0) != 0xFF || at(1) != 0xD8) return false;
  std::size_t i = 2;
  bool scan = false;     // inside entropy-coded data, after a start-of-scan segment
  bool scanned = false;  // a scan was seen
  while (i < n) {
    if (scan) {
      // Entropy-coded bytes up to the next marker: FF 00 is a stuffed byte, FF D0..D7 a restart.
      if (at(i) != 0xFF || i + 1 >= n) {
        ++i;
        continue;
      }
      const unsigned char next = at(i + 1);
      if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
        i += next == 0xFF ? 1 : 2;
        continue;
      }
      scan = false;
    }
    if (at(i) != 0xFF) return false;
    while (i < n && at(i) == 0xFF) ++i;  // fill bytes
    if (i >= n) return false;
    const unsigned char marker = at(i++);
    if (marker == 0xD9) return scanned && i == n;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (i + 2 > n) return false;
    const std::size_t length = (static_cast<std::size_t>(at(i)) << 8) | at(i + 1);
    if (length < 2 || i + length > n) return false;
    i += length;
    if (marker == 0xDA) scan = scanned = true;
  }
  return false;
}

void linea(engine::Group& g, const std::string& text, float dx, float dy, const char* font, float size,
           engine::Color color) {
  engine::TextOptions o;
  o.text = text;
  o.x = kCentreX + 110 + dx;
  o.y = kCardY + dy;
  o.width = 300;
  o.height = 50;
  o.font = font;
  o.fontSize = size;
  o.align = engine::TextAlign::Left;
  o.color = color;
  engine::newText(&g, o);
}

}  // namespace

inicio::inicio(App& app) : ScreenCore(app), ubicacion_(std::make_shared<registro::Ubicacion>()) {}

inicio::~inicio() = default;

std::string inicio::textoUltimoIngreso(const std::string& u) {
  if (u == "1990-01-01") return "Este es tu primer ingreso";
  // The backend writes year-month-day with one or two digits for month and day.
  const std::string year = u.substr(0, 4);
  std::string month, day;
  if (u.size() > 6 && u[6] == '-') {
    month = "0" + u.substr(5, 1);
    day = u.size() > 7 ? u.substr(7) : std::string();
  } else {
    month = u.size() > 5 ? u.substr(5, 2) : std::string();
    day = u.size() > 8 ? u.substr(8) : std::string();
  }
  if (day.size() == 1) day = "0" + day;
  return "Tu ultimo ingreso fue el " + day + "/" + month + "/" + year;
}

// NOLINTNEXTLINE(bugprone-exception-escape): a screen's entry, not the program's main
void inicio::main() {
  // Opened again without a destroy-all step in between (a back button): no second group.
  Destroy();
  if (!probe::reachable(app)) {
    group_ = engine::newGroup(&app.engine.stage().root());
    probe::buildNoConnectionScreen(app, *group_);
    return;
  }
  const json perfil = engine::firstObject(app.fileSqlite->Ver_Datos_Login());
  const json interna = engine::firstObject(app.fileSqlite->Ver_Datos_Interno());
  codigo_ = campo(perfil, "CODIGO");
  if (codigo_.empty()) codigo_ = campo(interna, "CODIGO");

  group_ = engine::newGroup(&app.engine.stage().root());
  app.properties->Cambiar_Estado_Menu0();
  engine::Group& g = *group_;

  if (auto fondo = engine::newImage(&g, "Images/fondo.jpg")) {
    fondo->x = kCentreX;
    fondo->y = kCentreY;
    fondo->xScale = fondo->yScale = 0.8f;
  }
  g.insert(app.navegacion_var->Botones_inicio_navegacion());
  const bool hombre = campo(perfil, "SEXO") == "M";
  if (auto saludo = engine::newImage(&g, hombre ? "Images/bienvenido.png" : "Images/bienvenida.png")) {
    saludo->x = kCentreX;
    saludo->y = kCentreY - 220;
  }
  if (auto tarjeta = engine::newImage(&g, "Images/mostrar_datos.png")) {
    tarjeta->x = kCentreX;
    tarjeta->y = kCardY;
  }
  button_ = engine::newImage(&g, "Images/actualizar_datos.png");
  if (button_) {
    button_->x = kCentreX;
    button_->y = kCardY + 200;
    button_->name = "actualizar_datos.png";
  }
  g.insert(app.navegacion->main("inicio"));

  linea(g, campo(perfil, "NOMBRES"), 0, -50, "Ubuntu-B", 19, kPurple);
  linea(g, campo(perfil, "APELLIDOS"), 0, -25, "Ubuntu-B", 19, kPurple);
  linea(g, miembro::lineaDocumento(campo(perfil, "TIPO_ID"), campo(perfil, "IDENTIFICACION")), 0, 0,
        "Ubuntu-L", 15, kPurple);
  linea(g, "Código Asociado", 0, 25, "Ubuntu-L", 15, kPurple);
  if (auto caja = engine::newImage(&g, "Images/codigo_asociado.png")) {
    caja->x = kCentreX + 110 - 90;
    caja->y = kCardY + 37;
  }
  linea(g, campo(perfil, "CODIGO_ASOCIADO"), 10, 50, "Ubuntu-B", 19, engine::colors::white);
  linea(g, textoUltimoIngreso(campo(interna, "ULTIMO_INGRESO")), 0, 120, "Ubuntu-B", 15, kPurple);
  // Home's own pictures (the member comes back to it), then the menu's; the sections' come when
  // the menu opens one.
  preverImagenes(app,
                 {"Images/fondo.jpg",           hombre ? "Images/bienvenido.png" : "Images/bienvenida.png",
                  "Images/mostrar_datos.png",   "Images/actualizar_datos.png",
                  "Images/codigo_asociado.png", "Images/boton_invisible.png",
                  "Images/fondo_menu.jpg",      "Images/estado_cuenta.png",
                  "Images/soporte1.png",        "Images/soporte2.png",
                  "Images/scroll_bar.png",      "Images/inicio_boton.png",
                  "Images/certificados.png",    "Images/pago_productos.png",
                  "Images/mis_cupos.png",       "Images/mis_puntos.png",
                  "Images/mis_encuestas.png",   "Images/alianza_convenios.png",
                  "Images/notificaciones_.png", "Images/Triangulo_s.png",
                  "Images/aportes.png",         "Images/creditos.png"});

  ocupado(true);
  if (!miembro::archivoFoto(codigo_)) {
    // The member code names the photo file and goes into a header: one that is no plain file name
    // gets no photo rather than a file written outside the documents folder.
    engine::log("inicio: member code unfit for a photo file name; default picture shown");
    engine::NetworkEvent none;
    none.isError = true;
    networkListener(none);
    return;
  }
  // The photo is decoded off the frame that shows it, as the advert is.
  engine::RequestParams params;
  params.picture = true;
  app.engine.network().download(app.properties->servidor() + "Fotos/" + engine::urlEncode(codigo_) + ".jpg",
                                guard([this](const engine::NetworkEvent& ev) { networkListener(ev); }),
                                codigo_ + ".jpg", engine::BaseDir::Documents, params);
}

void inicio::networkListener(const engine::NetworkEvent& ev) {
  if (!group_) return;
  std::shared_ptr<engine::Image> picture;
  if (!respuestaFallida(ev)) {
    // The same file name is written at every opening: drop what was decoded from it before.
    app.engine.assets().forget(ev.response);
    picture = engine::newImage(group_.get(), codigo_ + ".jpg", engine::BaseDir::Documents);
  }
  const bool propia = picture != nullptr;
  // Only a photo that arrived whole goes back up: a broken one would replace the member's photo.
  const bool entera = propia && ev.status == 200 && jpegEntero(ev.response);
  if (propia && !entera) engine::log("inicio: the photo did not arrive whole; it is not sent back");
  // No photo on the server (or none that decodes, or no reply at all): the default picture.
  if (!picture) picture = engine::newImage(group_.get(), "Images/usuario.JPG");
  picture_ = picture;
  if (picture) {
    picture->x = kCentreX - 138;
    picture->y = kCardY;
    const float w = picture->width(), h = picture->height();
    const float s = (w > h) ? 106.f / w : (h > 0 ? 160.f / h : 1.f);
    picture->xScale = picture->yScale = s;
  }
  if (entera) send_file();
  consultarPublicidad();
}

void inicio::send_file() {
  engine::RequestParams p;
  p.headers = {{"Content-Type", "image/jpeg"}, {"filename", codigo_ + ".jpg"}};
  p.timeout = 60000;
  p.uploadFile = codigo_ + ".jpg";
  p.uploadDir = engine::BaseDir::Documents;
  // Nothing of the upload is read: the photo already shows.
  app.engine.network().upload(
      app.properties->servidor() + "guardarFotos.php", [](const engine::NetworkEvent&) {}, p);
}

void inicio::consultarPublicidad() {
  enviar(app.properties->servidor_base() + "consulta.php", {{"Dato0", "15"}},
         [this](const engine::NetworkEvent& ev) { RespuestaConsultaPublicidad(ev); });
}

void inicio::RespuestaConsultaPublicidad(const engine::NetworkEvent& ev) {
  if (!group_) return;
  Remove();
  // The advert's file name: the second text of a JSON array. Anything else means no advert.
  std::string archivo;
  if (!respuestaFallida(ev) && !ev.response.empty()) {
    const json reply = json::parse(ev.response, nullptr, false);
    if (reply.is_array() && reply.size() >= 2 && reply[1].is_string()) archivo = reply[1].get<std::string>();
    if (archivo.empty()) engine::log("inicio: advert reply without a file name; no advert shown");
  }
  if (archivo.empty()) {
    listo();
  } else {
    // The full-screen picture is decoded off the frame that shows it.
    engine::RequestParams params;
    params.picture = true;
    app.engine.network().download(
        app.properties->servidor_base() + "Publicidad/" + engine::urlEncode(archivo),
        guard([this](const engine::NetworkEvent& e) { networkListener1(e); }), "publicidad.jpg",
        engine::BaseDir::Documents, params);
  }
  registroIngreso();
}

void inicio::registroIngreso() { registro::registroEvento(app, 2, ubicacion_); }

void inicio::networkListener1(const engine::NetworkEvent& ev) {
  if (!group_) return;
  std::shared_ptr<engine::Image> image;
  if (!respuestaFallida(ev)) {
    app.engine.assets().forget(ev.response);
    image = engine::newImage(&app.engine.stage().root(), "publicidad.jpg", engine::BaseDir::Documents);
  }
  if (!image) {
    // Nothing that can be shown: the screen is ready without an advert.
    engine::log("inicio: the advert image could not be shown");
    listo();
    return;
  }
  const float right = static_cast<float>(app.properties->right());
  const float bottom = static_cast<float>(app.properties->bottom());
  const float w = image->width(), h = image->height();
  const auto& m = app.engine.metrics();
  const float vw = m.visibleWidth(), vh = m.visibleHeight();
  // Seen whole on a narrow screen too: the advert never grows past the visible area.
  const float s =
      std::min((w > h) ? 0.7f * right / w : 0.7f * bottom / h, std::min(0.95f * vw / w, 0.95f * vh / h));
  image->xScale = image->yScale = s;
  image->x = kCentreX;
  image->y = kCentreY;

  advert_ = engine::newGroup(&app.engine.stage().root());
  auto shield = engine::newImageRect(advert_.get(), "Images/boton_invisible.png", vw, vh);
  if (shield) {
    shield->x = kCentreX;
    shield->y = kCentreY;
    shield->name = "boton_invisible.png";
    shield->addTouch("cerrarPublicidad", [this](const engine::TouchEvent& t) {
      // Closed right after this touch has been delivered: the overlay is still there for the tap
      // that the same release makes, so that tap cannot reach the screen or the menu below.
      if (t.phase == engine::TouchPhase::Ended) {
        app.engine.runtime().post(guard([this] { cerrarPublicidad(); }));
      }
      return true;
    });
  }
  auto dim = engine::newRect(advert_.get(), kCentreX, kCentreY, vw, vh);
  dim->paint.fill = engine::colors::black;
  dim->alpha = 0.7f;
  advert_->insert(image);
  ocupado(false);
  // Under the open menu or a dialog the top bar belongs to that layer; the overlay, above them all,
  // keeps every touch to itself meanwhile.
  if (!cubierta()) app.navegacion_var->Remove();
}

void inicio::cerrarPublicidad() {
  if (advert_) advert_->removeSelf();
  advert_.reset();
  if (!group_) return;
  listo();
}

bool inicio::cubierta() const {
  // The menu detached the screen when it opened and gives it back when it closes; a dialog gives
  // it back with its own button.
  if (menuOpenOnDisplay(app)) return true;
  const auto& dialog = app.Notificaciones->group();
  return dialog && !dialog->removed() && dialog->onStage();
}

void inicio::listo() {
  if (road_.busyOn()) ocupado(false);
  if (cubierta()) return;
  Add();
  app.navegacion_var->Add();
}

void inicio::Destroy() {
  if (advert_) advert_->removeSelf();
  advert_.reset();
  ScreenCore::Destroy();
  // A load that never finished leaves no spinner behind on the next screen.
  if (road_.busyOn()) ocupado(false);
}

void inicio::Remove() {
  if (!group_) return;
  enable_.renew();
  if (button_) button_->removeTap(kButtonKey);
  app.navegacion->remove_Event();
}

void inicio::Add() {
  if (!group_) return;
  later(kEnableDelay, enable_.guard([this] {
    if (!group_) return;
    if (button_) {
      button_->addTap(kButtonKey, [this](const engine::TapEvent&) {
        EventBoton_ad();
        return true;
      });
    }
    app.navegacion->add_Event();
  }));
}

void inicio::release() {
  button_.reset();
  picture_.reset();
}

bool inicio::botonActivo() const {
  return button_ && !button_->removed() && button_->hasListener(kButtonKey);
}

void inicio::EventBoton_ad() {
  app.properties->Destroy();
  app.actualizar->main();
}

}  // namespace velmora
