/*
 * Builds the screen where a member edits e-mail, mobile, city and address and replaces the photo.
 * main() draws everything but the fields from the stored profile and sends the city lookup; its
 * answer reaches onCiudad, which creates the fields, so campos_ stays empty until then. Confirming
 * posts the field values, while a new photo goes from the picker to onFotoElegida, then to a file
 * in Documents and from there to the upload. Remove and Add mute and wake the screen around a
 * dialog through enabled_, and sending_ holds back a second update. Replies can outlive the
 * screen, so their handlers look at group_ before they touch anything.
 */
#include "account/actualizar.hpp"

#include <algorithm>
#include <utility>

#include "account/campo_imagen.hpp"
#include "account/change_password.hpp"
#include "account/cuenta_comun.hpp"
#include "base/App.hpp"
#include "base/medidas.hpp"
#include "base/miembro.hpp"
#include "base/properties.hpp"
#include "base/respuesta.hpp"
#include "core/probe.hpp"
#include "core/registro.hpp"
#include "core/screen_base.hpp"
#include "datos/FileSqlite.hpp"
#include "datos/replies.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"

namespace velmora {

using nlohmann::json;

namespace {

constexpr engine::Millis kEnableDelay = 100;
constexpr engine::Millis kPickerDelay = 100;
// The city and address fields are lifted this far while the keyboard is up.
constexpr float kLift = -220;
// The form's full width, which main() cuts down on narrow areas. With left 0 and right 540 the
// photo is centred at 80, the form may start at 80 + 80 - 10 = 150, and the width is min(416, 530
// - 150) = 380.
constexpr float kViewW = 416;
// The widest a photo is shown (see escalar), and the margin the form's content keeps inside it.
constexpr float kFotoMax = 160, kMargen = 20;
// Label i stands at 130 + 90 * i in the scroll view's content: 130, 220, 310, 400. Its line lies
// 14 below it and its field is centred 45 below it, so the first field is at 175. main() and
// construirCampos both count from these, which keeps labels and fields in step.
constexpr float kLabelStart = 130, kLabelStep = 90;
constexpr const char* kPicked = "foto_elegida.jpg";
constexpr engine::Millis kUploadTimeout = 60000;
// A failed city lookup is sent again twice at most.

// A picture wider than high is 106 wide, any other 160 high, keeping its proportions.
void escalar(engine::Image& img) {
  // A natural size of zero leaves the picture as it is, since the ratios below would divide by it.
  const float w = img.naturalWidth, h = img.naturalHeight;
  if (w <= 0 || h <= 0) return;
  if (w > h) {
    // An 800 by 600 picture becomes 106 by 79.5.
    img.setSize(106, 106 * h / w);
  } else {
    // A 600 by 800 picture becomes 120 by 160. A square one comes here too and fills 160 by 160,
    // the width kFotoMax reserves.
    img.setSize(160 * w / h, 160);
  }
}

}  // namespace

actualizar::actualizar(App& app) : ScreenCore(app) {}

// Out of line: the fields are complete only here.
actualizar::~actualizar() = default;

// The cut leaves at most 21 + 3 = 24 bytes, so a shortened value is never longer than one shown
// whole. This shapes only the label: the field's texto() keeps the full value, and that is what
// gets sent.
std::string actualizar::mostrarValor(const std::string& value) {
  if (value.size() <= 24) return value;
  return value.substr(0, engine::utf8SafePrefix(value, 21)) + "...";
}

// An empty result stands both for an emptied field and for fields not yet built;
// EventBoton_confirmar relies on this to refuse an update without a city.
std::string actualizar::valor(std::size_t i) const {
  return i < campos_.size() && campos_[i] ? campos_[i]->texto() : std::string();
}

// NOLINTNEXTLINE(bugprone-exception-escape): a screen's entry, not the program's main
void actualizar::main() {
  Destroy();
  group_ = engine::newGroup(&app.engine.stage().root());
  if (!probe::reachable(app)) {
    probe::buildNoConnectionScreen(app, *group_);
    return;
  }
  road_.opening();
  // Stays on until onCiudad has an answer or no repeat is left, and is turned off there.
  ocupado(true);
  // Must be read before the lookup goes out, because pedirCiudad sends the profile's CIUDAD code.
  profile_ = engine::firstObject(app.fileSqlite->Ver_Datos_Login());
  pedirCiudad(false);

  auto& props = *app.properties;
  const float top = static_cast<float>(props.top());
  const float left = static_cast<float>(props.left());
  const float bottom = static_cast<float>(props.bottom());
  auto white = engine::newRect(group_.get(), kContentW / 2, kContentH / 2, kContentW, kContentH);
  white->paint.fill = engine::colors::white;
  if (auto fondo = engine::newImage(group_.get(), "Images/fondo.jpg")) {
    fondo->x = kContentW / 2;
    fondo->y = kContentH / 2;
  }
  if (auto title = engine::newImage(group_.get(), "Images/actualizar_datos_text.png")) {
    // Scaled to a height of 50 with its proportions kept: 600 by 100 becomes 300 by 50.
    if (title->naturalHeight > 0) title->setSize(title->naturalWidth * 50 / title->naturalHeight, 50);
    title->x = kCentreX;
    title->y = top + 150;
  }

  const float right = static_cast<float>(props.right());
  fotoX_ = left + 80;
  fotoY_ = top + 300;
  mostrarFoto(fotoX_, fotoY_);
  engine::TextOptions cf;
  cf.text = "Cambiar foto";
  cf.x = fotoX_;
  cf.y = fotoY_ + 105;
  cf.font = "Ubuntu-R";
  cf.fontSize = 20;
  cf.align = engine::TextAlign::Center;
  cf.color = engine::colors::white;
  cambiarFoto_ = engine::newText(group_.get(), cf);
  cambiarFoto_->isHitTestable = true;

  // Where the visible area is too narrow for the form beside the photo, the form narrows from the
  // left so its content starts clear of the widest photo; wider areas keep the form at full width.
  viewW_ = std::min(kViewW, right - 10 - (fotoX_ + kFotoMax / 2 - kMargen / 2));
  const float viewTop = top + 200;
  const float viewH = bottom - 350 - viewTop;
  engine::ScrollViewOptions so;
  so.x = right - 10 - viewW_ / 2;
  so.y = viewTop + viewH / 2;
  so.width = viewW_;
  so.height = viewH;
  so.isLocked = true;
  auto scroll = engine::newScrollView(group_.get(), so);
  // kLift is negative, so this adds 220 to the content height: a view 500 high gets 720, room
  // enough to scroll the lower fields up by kLift.
  scroll->setScrollHeight(viewH - kLift);
  // Only a weak reference is kept: the display tree owns the view, and whoever locks scroll_ must
  // expect null once it is gone.
  scroll_ = scroll;
  auto texto = [&](const std::string& text, const char* font, float size, float y) {
    engine::TextOptions t;
    t.text = text;
    t.font = font;
    t.fontSize = size;
    t.align = engine::TextAlign::Left;
    t.color = engine::colors::white;
    auto obj = engine::newText(&app.engine.stage().root(), t);
    obj->anchorX = 0;
    obj->x = kMargen;
    obj->y = y;
    // A long name shrinks to the form's width rather than run under its edge.
    const float cabe = viewW_ - 2 * kMargen;
    // Each step takes 5 % off and none starts at half the size or below, so the loop ends after 14
    // steps at most. Size 26 stops near 12.7, even if the text is still too wide.
    for (float f = size; obj->width() > cabe && f > 0.5f * size;) {
      f *= 0.95f;
      obj->setFont(obj->font(), f);
    }
    scroll->insert(obj);
  };
  texto(engine::utf8Sanitize(replies::textField(profile_, "NOMBRES")), "Ubuntu-B", 26, 20);
  texto(engine::utf8Sanitize(replies::textField(profile_, "APELLIDOS")), "Ubuntu-B", 26, 55);
  texto(miembro::lineaDocumento(replies::textField(profile_, "TIPO_ID"),
                                replies::textField(profile_, "IDENTIFICACION")),
        "Ubuntu-L", 16, 90);
  const char* labels[] = {"Correo electrónico", "Celular", "Ciudad", "Dirección"};
  for (int i = 0; i < 4; ++i) {
    const float y = kLabelStart + kLabelStep * static_cast<float>(i);
    texto(labels[i], "Ubuntu-L", 16, y);
    auto line = engine::newLine(&app.engine.stage().root(), kMargen, y + 14, viewW_ - kMargen, y + 14);
    line->color = engine::colors::white;
    line->strokeWidth = 1;
    scroll->insert(line);
  }

  confirmar_ = engine::newImage(group_.get(), "Images/confirmar_a.png");
  if (confirmar_) {
    confirmar_->x = kCentreX;
    confirmar_->y = bottom - 305;
  }
  cambiar_ = engine::newImage(group_.get(), "Images/cambiar_a.png");
  if (cambiar_) {
    cambiar_->x = kCentreX;
    cambiar_->y = bottom - 232;
  }
  // Set here directly, so the buttons answer without the delay Add uses. It comes after
  // mostrarFoto, which therefore left the photo's tap to the attachTaps call below.
  enabled_ = true;
  attachTaps();

  if (auto bar = app.navegacion->main("actualizar")) group_->insert(bar);
  if (auto bar = app.navegacion_var->Botones_actualizar_navegacion()) group_->insert(bar);
  props.Cambiar_Estado_Menu0();
}

// Tries the photo saved under the member's code first, then the stock picture. The tap is attached
// only while the screen is enabled; under a dialog that is left to Add.
void actualizar::mostrarFoto(float x, float y) {
  if (!group_) return;
  std::shared_ptr<engine::Image> img;
  if (auto file = miembro::archivoFoto(replies::textField(profile_, "CODIGO"))) {
    img = engine::newImage(group_.get(), *file, engine::BaseDir::Documents);
  }
  if (!img) img = engine::newImage(group_.get(), "Images/usuario.JPG");
  if (!img) return;
  escalar(*img);
  img->x = x;
  img->y = y;
  img->isHitTestable = true;
  foto_ = img;
  if (enabled_) attachTaps();
}

// The profile holds the city as a code, while the form shows and sends its name, so the name has
// to be fetched before the fields can be filled.
bool actualizar::pedirCiudad(bool otraVez) {
  const std::string url = app.properties->servidor() + "Ciudades.php";
  const Formulario form = {{"codigo", replies::textField(profile_, "CIUDAD")}};
  auto done = [this](const engine::NetworkEvent& ev) {
    if (group_) onCiudad(ev);
  };
  if (!otraVez) {
    enviar(url, form, std::move(done));
    return true;
  }
  // The identical lookup after the road's wait, while its budget lasts.
  return repetir(url, form, std::move(done));
}

void actualizar::onCiudad(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  // Parsing without exceptions gives a discarded value for malformed text, which is not an object.
  // A failed request, broken JSON and a JSON array thus all take the same retry path.
  json reply = isError ? json() : json::parse(ev.response, nullptr, false);
  if (!reply.is_object()) {
    engine::log(isError ? "actualizar: the city lookup failed"
                        : "actualizar: the city lookup did not answer a city record");
    // True means another lookup is on its way: the fields wait and the busy indicator stays on.
    // Only when no repeat is left does the form get built with an empty city.
    if (pedirCiudad(true)) return;
  }
  const std::string ciudad = reply.is_object() ? replies::textField(reply, "C_Nombre") : std::string();
  // The order fixes the indices used elsewhere: 0 e-mail, 1 mobile, 2 city, 3 address.
  construirCampos({replies::textField(profile_, "MAIL"), replies::textField(profile_, "CELULAR"), ciudad,
                   replies::textField(profile_, "DIRECCION")});
  ocupado(false);
  // The member's city could not be learnt: the form is there, but it must not pass for the city.
  if (!reply.is_object()) fallo();
}

void actualizar::construirCampos(const std::array<std::string, 4>& actuales) {
  auto scroll = scroll_.lock();
  if (!scroll) return;
  actuales_ = actuales;
  campos_.clear();
  for (std::size_t i = 0; i < 4; ++i) {
    CampoImagen::Opciones o;
    o.imagen = "Images/text_t.png";
    o.x = viewW_ / 2;
    o.y = kLabelStart + kLabelStep * static_cast<float>(i) + 45;
    o.ancho = 230;
    o.alto = 30;
    o.color = engine::colors::white;
    o.mostrar = &actualizar::mostrarValor;
    o.teclado = i == 0   ? engine::KeyboardType::Email
                : i == 1 ? engine::KeyboardType::Phone
                         : engine::KeyboardType::Default;
    // Only the two lower rows, city and address, need lifting clear of the keyboard.
    const bool levantar = i >= 2;
    std::weak_ptr<engine::ScrollView> ws = scroll_;
    auto subir = [ws, levantar] {
      if (auto s = ws.lock(); s && levantar) s->scrollToPosition(kLift);
    };
    o.alEmpezar = subir;
    o.alEditar = subir;
    // Captures the index rather than the field, and checks it against campos_, which release() may
    // have emptied.
    o.alTerminar = [this, i, ws] {
      // A field cannot be cleared: an empty one gets its current value back.
      if (i < campos_.size() && campos_[i] && campos_[i]->texto().empty())
        campos_[i]->ponerTexto(actuales_[i]);
      if (auto s = ws.lock()) s->scrollToPosition(0);
    };
    // The image text field belongs to the scroll view's content, so it moves with it.
    auto holder = engine::newGroup(&app.engine.stage().root());
    scroll->insert(holder);
    campos_.push_back(std::make_unique<CampoImagen>(app.engine.stage(), *holder, o));
    campos_.back()->ponerTexto(engine::utf8Sanitize(actuales[i]));
    // The lookup may answer while a dialog has the screen muted; the new fields then start muted
    // as well and Add wakes them.
    campos_.back()->aceptarEntrada(enabled_);
  }
  // What "empty" falls back to is what the field showed.
  for (std::size_t i = 0; i < 4; ++i) actuales_[i] = campos_[i]->texto();
}

// The listener names must match those in detachTaps, which removes by name. The photo and its
// caption share one handler.
void actualizar::attachTaps() {
  App* owner = &app;
  if (foto_) {
    foto_->addTap("EventBoton_foto", [owner](const engine::TapEvent&) {
      owner->actualizar->EventBoton_foto();
      return true;
    });
  }
  if (cambiarFoto_) {
    cambiarFoto_->addTap("EventBoton_foto", [owner](const engine::TapEvent&) {
      owner->actualizar->EventBoton_foto();
      return true;
    });
  }
  if (confirmar_) {
    confirmar_->addTap("EventBoton_confirmar", [owner](const engine::TapEvent&) {
      owner->actualizar->EventBoton_confirmar();
      return true;
    });
  }
  if (cambiar_) {
    cambiar_->addTap("EventBoton_cambiar", [owner](const engine::TapEvent&) {
      owner->actualizar->EventBoton_cambiar();
      return true;
    });
  }
}

void actualizar::detachTaps() {
  if (foto_) foto_->removeTap("EventBoton_foto");
  if (cambiarFoto_) cambiarFoto_->removeTap("EventBoton_foto");
  if (confirmar_) confirmar_->removeTap("EventBoton_confirmar");
  if (cambiar_) cambiar_->removeTap("EventBoton_cambiar");
}

void actualizar::Destroy() {
  // A reply that finds the screen gone returns before clearing this flag, so it is cleared here;
  // otherwise Confirm would do nothing at the next opening.
  sending_ = false;
  enabled_ = false;
  ScreenCore::Destroy();
}

void actualizar::release() {
  // Destroying a field also gives up its keyboard focus and its tap listener on the stage.
  campos_.clear();
  foto_.reset();
  confirmar_.reset();
  cambiar_.reset();
  cambiarFoto_.reset();
}

void actualizar::Remove() {
  // Cleared first of all, so that a photo arriving meanwhile does not attach taps under the
  // dialog.
  enabled_ = false;
  app.navegacion->remove_Event();
  detachTaps();
  for (auto& c : campos_) {
    if (c) c->aceptarEntrada(false);
  }
}

void actualizar::Add() {
  later(kEnableDelay, [this] {
    // The screen may have been closed during the delay.
    if (!group_) return;
    enabled_ = true;
    app.navegacion->add_Event();
    attachTaps();
    for (auto& c : campos_) {
      if (!c) continue;
      c->aceptarEntrada(true);
      c->attachTaps();
    }
  });
}

void actualizar::sinConexion() {
  if (!onDisplay()) return;
  cubrir();
  app.Notificaciones->No_hay_internet(kCentreX, 740);
}

void actualizar::EventBoton_confirmar() {
  // An update under way answers for itself: a second tap starts nothing.
  if (!group_ || sending_) return;
  auto& stage = app.engine.stage();
  // A native field is drawn above the whole scene, so it has to close before a notice or the dim
  // layer appears.
  stage.setKeyboardFocus(nullptr);
  if (valor(2).empty()) {
    // Without a city name the update would blank the member's city on the backend.
    engine::log("actualizar: no city name known; the update is not sent");
    fallo();
    return;
  }
  cubrir();
  const std::string codigo =
      replies::textField(engine::firstObject(app.fileSqlite->Ver_Datos_Interno()), "CODIGO");
  const std::string fecha = registro::fecha(app.engine.runtime().clock().epochSeconds());
  // Set before the request leaves, and cleared by the reply whether it succeeded or not, so a
  // failed update can be confirmed again.
  sending_ = true;
  ocupado(true);
  enviar(app.properties->servidor_base() + "insert_delete.php",
         {{"Dato0", "8"},
          {"email", valor(0)},
          {"phone", valor(1)},
          {"city", valor(2)},
          {"date", valor(3)},
          {"codigo", codigo},
          {"fecha", fecha}},
         [this](const engine::NetworkEvent& ev) {
           if (!group_) return;
           sending_ = false;
           ocupado(false);
           if (respuestaFallida(ev)) {
             // The form keeps what was typed; the notice's button gives it back.
             app.Notificaciones->No_hay_internet(kCentreX, 740);
             return;
           }
           app.Notificaciones->DatosActualizados();
         });
}

void actualizar::EventBoton_cambiar() {
  app.properties->Destroy();
  // change_password picks its mode from the screen name navegacion reports; "actualizar" makes it
  // ask for the present password and lead back here.
  app.c_password->main();
}

void actualizar::EventBoton_foto() {
  if (!group_ || !foto_) return;
  // The old picture goes at once, and the empty foto_ blocks another tap on the caption until the
  // picker has answered. onFotoElegida then puts a picture back, new or old.
  foto_->removeSelf();
  foto_.reset();
  later(kPickerDelay, [this] {
    if (!group_) return;
    app.engine.device().selectPhoto(kPicked, engine::BaseDir::Temporary,
                                    guard([this](const std::string& path) {
                                      if (group_) onFotoElegida(path);
                                    }));
  });
}

void actualizar::onFotoElegida(const std::string& path) {
  // An empty path means no photo came from the picker, so the earlier one returns.
  if (path.empty()) {
    mostrarFoto(fotoX_, fotoY_);
    return;
  }
  // The path serves only as a sign of success: the picture is read from the temporary file
  // selectPhoto was told to write.
  auto img = engine::newImage(group_.get(), kPicked, engine::BaseDir::Temporary);
  if (!img) {
    engine::log("actualizar: the picked photo could not be read");
    mostrarFoto(fotoX_, fotoY_);
    return;
  }
  escalar(*img);
  img->x = fotoX_;
  img->y = fotoY_;
  img->isHitTestable = true;
  foto_ = img;
  if (enabled_) attachTaps();
  auto archivo = miembro::archivoFoto(replies::textField(profile_, "CODIGO"));
  if (!archivo) {
    engine::log("actualizar: the member code cannot name a file; the photo is shown but not stored");
    return;
  }
  // Saved under the name mostrarFoto looks for, so the next opening shows it. The save must also
  // precede the upload, which reads this very file.
  if (!app.engine.device().saveJpeg(*img, *archivo, engine::BaseDir::Documents)) {
    engine::log("actualizar: the photo could not be saved");
    return;
  }
  subirFoto(*archivo);
}

void actualizar::subirFoto(const std::string& archivo) {
  engine::RequestParams params;
  params.uploadFile = archivo;
  params.uploadDir = engine::BaseDir::Documents;
  params.headers = {{"Content-Type", "image/jpeg"}, {"filename", archivo}};
  params.timeout = kUploadTimeout;
  // Runs without the busy indicator, so the member can go on using the form. Success is silent,
  // and a failure leaves the saved photo in place.
  app.engine.network().upload(
      app.properties->servidor() + "guardarFotos.php", guard([this](const engine::NetworkEvent& ev) {
        if (!group_) return;
        if (respuestaFallida(ev)) {
          engine::log("actualizar: the photo upload failed; the photo stays on this device");
          // Only over a screen that is not already under a dialog of its own.
          if (enabled_) sinConexion();
        }
      }),
      params);
}

}  // namespace velmora
