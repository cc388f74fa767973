#include "marco/Notificaciones.hpp"

#include <algorithm>
#include <utility>

#include "Vista/Librerias/boton.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/panel.hpp"
#include "Vista/Librerias/texto.hpp"
#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/direccion_web.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"

namespace velmora {

namespace {

// Dark text on the white panel.
constexpr engine::Color kTextColour = engine::Color::rgb(64, 64, 64);

const std::vector<float>& standardOffsets(std::size_t lines) {
  static const std::vector<float> one{0}, two{-15, 15}, three{-30, 0, 30}, five{-45, -22.5f, 0, 22.5f, 45},
      none{};
  switch (lines) {
    case 1:
      return one;
    case 2:
      return two;
    case 3:
      return three;
    case 5:
      return five;
    default:
      return none;
  }
}

const std::vector<float>& messageOffsets(std::size_t lines) {
  static const std::vector<std::vector<float>> table{
      {},
      {5},
      {-10, 20},
      {-15, 15, 45},
      {-45, -15, 15, 45},
      {-45, -22.5f, 0, 22.5f, 45},
      {-50, -30, -10, 10, 30, 50},
  };
  return table[lines < table.size() ? lines : 0];
}

// Space kept between a notice's panel and its button when the panel has to move.
constexpr float kButtonGap = 12;

// A notice's button stands where the caller's own button stood (the send image of a form, say),
// and the panel is drawn after it: where the two would meet, the panel and everything drawn with
// it from `first` on move up, clear of the button, so that the member always sees the way on.
void despejarBoton(engine::Group& group, const engine::Image& button, const engine::Image& frame,
                   std::size_t first) {
  const engine::Bounds b = button.contentBounds();
  const engine::Bounds p = frame.contentBounds();
  if (b.yMin >= p.yMax || b.yMax <= p.yMin) return;
  const float dy = b.yMin - kButtonGap - p.yMax;
  const auto& children = group.children();
  for (std::size_t i = first; i < children.size(); ++i) {
    if (children[i]) children[i]->y += dy;
  }
}

// Room kept below a backend text in its panel, and the share of a grown panel's height kept above
// it: the panel picture's stripe lies in its top 8 %.
constexpr float kPanelPadding = 20;
constexpr float kPanelTopShare = 0.12f;
// The smallest size a backend text shrinks to when even the tallest panel cannot hold it.
constexpr float kMenorTamano = 12;

bool endsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

Notificaciones::Notificaciones(App& app) : Module(app) {}

void Notificaciones::prepararDialogos(engine::Assets& assets, float scale) {
  // The panel and the accept button of the notices and the message box; the rarer dialogs' buttons
  // are decoded when first shown, each kept picture being memory held for the run.
  for (const char* file : kImagenesFijas) assets.keepImage(assets.resolve(file, engine::BaseDir::Resource));
  // The notices' and the message box's lines; the fonts of the rarer dialogs open when first used.
  assets.prepareFont("Ubuntu-R", 23, scale, engine::Assets::commonGlyphs());
}

Notificaciones::~Notificaciones() {
  // Buttons on the stage hold handlers bound to this catalogue: take them with it.
  if (group_) group_->removeSelf();
}

// ---- frame ----

std::shared_ptr<engine::Rect> Notificaciones::Fondo_oscuro() {
  auto rect = engine::newRect(nullptr, kCentreX, kCentreY, engine::DisplayMetrics::kContentWidth,
                              engine::DisplayMetrics::kContentHeight);
  rect->paint.fill = engine::colors::black;
  rect->alpha = 0.7f;
  return rect;
}

void Notificaciones::nuevoGrupo(bool keepWayOnward) {
  if (!keepWayOnward) wayOnward_ = nullptr;
  if (group_) group_->removeSelf();
  group_ = engine::newGroup(nullptr);
}

void Notificaciones::quitar() {
  wayOnward_ = nullptr;
  if (group_) group_->removeSelf();
  group_.reset();
}

// A backend text keeps every word and stays inside its panel: a panel too short for it grows, as
// far as the visible area above the notice's button allows, and only a text taller than that
// shrinks further. The panel and the text then stand inside that room, the text below the
// picture's top stripe, which stretches with it.
void Notificaciones::ajustarPanel(engine::Image& frame, engine::Text& block, const engine::Image* button) {
  const float top = static_cast<float>(app.properties->top()) + kPanelPadding;
  float bottom = static_cast<float>(app.properties->bottom()) - kPanelPadding;
  if (button) {
    const engine::Bounds b = button->contentBounds();
    // A button below the panel's middle leaves it the room above it.
    if (b.yMin > kCentreY) bottom = std::min(bottom, b.yMin - kButtonGap);
  }
  const float room = std::max(frame.height(), bottom - top);
  auto needed = [&] { return (block.height() + kPanelPadding) / (1 - kPanelTopShare); };
  float size = block.fontSize();
  while (needed() > room && size > kMenorTamano) {
    size = std::max(kMenorTamano, size - 1);
    block.setFont("Ubuntu-R", size);
  }
  if (needed() > room) {
    engine::log("Notificaciones: a backend text taller than the screen is cut");
    block.setFixedHeight(room * (1 - kPanelTopShare) - kPanelPadding);
  }
  const float h = needed();
  if (h <= frame.height() && block.height() <= frame.height() - 40) return;
  frame.setSize(frame.width(), std::max(h, frame.height()));
  const float ph = frame.height();
  const float cy = std::clamp(kCentreY, top + ph / 2, std::max(top + ph / 2, bottom - ph / 2));
  frame.y = cy;
  block.y = cy - ph / 2 + kPanelTopShare * ph + block.height() / 2;
}

std::shared_ptr<engine::Image> Notificaciones::panel(float cy) {
  auto img = engine::newImage(group_.get(), "Images/Notificacion.png");
  if (!img) return nullptr;
  img->x = kCentreX;
  img->y = cy;
  img->setSize(anchoPanel(), img->naturalHeight);
  return img;
}

// What a message line leaves free on each side of the panel, together.
constexpr float kLineaMargen = 24;

float Notificaciones::anchoPanel() const {
  const auto& m = app.engine.metrics();
  return std::min(static_cast<float>(0.8 * app.properties->right()), 0.95f * m.visibleWidth());
}

void Notificaciones::lineas(const std::vector<std::string>& lines, const std::vector<float>& offsets,
                            float size, const std::string& font) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    engine::TextOptions opts;
    opts.text = lines[i];
    opts.x = kCentreX;
    opts.y = kCentreY + (i < offsets.size() ? offsets[i] : 0.0f);
    opts.font = font;
    opts.fontSize = size;
    opts.align = engine::TextAlign::Center;
    opts.color = kTextColour;
    // The lines are cut by count of characters; on a narrow screen a long one would run past the
    // panel and the screen's edges, so it gives up some size instead.
    if (auto t = engine::newText(group_.get(), opts)) texto::ajustarAncho(*t, anchoPanel() - kLineaMargen);
  }
}

void Notificaciones::aviso(const std::string& label, float bx, float by,
                           const std::vector<std::string>& lines) {
  auto button = Create_Boton(label, bx, by);
  if (button) group_->insert(button);
  const std::size_t first = group_->numChildren();
  auto frame = panel(kCentreY);
  lineas(lines, standardOffsets(lines.size()));
  if (button && frame) despejarBoton(*group_, *button, *frame, first);
}

std::shared_ptr<engine::Image> Notificaciones::Create_Boton(const std::string& label, float x, float y) {
  std::string file = "Images/aceptar.png";
  if (label == "Boton si") {
    file = "Images/si.png";
  } else if (endsWith(label, "Boton no")) {
    file = "Images/no.png";
  }
  auto img = engine::newImage(nullptr, file);
  if (!img) return nullptr;
  img->x = x;
  img->y = y;
  img->name = label;
  auto handler = handlerFor(label);
  // The tap stops here: nothing under the dialog may see it while listeners come back.
  img->addTap(label, [handler](const engine::TapEvent&) {
    handler();
    return true;
  });
  return img;
}

std::function<void()> Notificaciones::handlerFor(const std::string& label) {
  using H = void (Notificaciones::*)();
  static const std::vector<std::pair<std::string_view, H>> plain{
      {"Ingreso Primera Vez", &Notificaciones::EventBoton_ipv},
      {"No Existe Usuario", &Notificaciones::EventBoton_neu},
      {"No Existe UsuarioR", &Notificaciones::EventBoton_neuR},
      {"Ingrese Usuario", &Notificaciones::EventBoton_iu},
      {"Clave Errada", &Notificaciones::EventBoton_e},
      {"Sin internet", &Notificaciones::EventBoton_s_intenet},
      {"Sin internet_1", &Notificaciones::EventBoton_s_intenet_1},
      {"Clave actualizada", &Notificaciones::EventBoton_a},
      {"terminos", &Notificaciones::EventBoton_t},
      {"Datos Actualizados", &Notificaciones::EventBoton_actualizar},
      {"completar", &Notificaciones::EventBoton_completar_intenet},
      {"completar_1", &Notificaciones::EventBoton_completar_1_intenet},
      {"Selecciona_P", &Notificaciones::EventBoton_PP_P},
      {"Selecciona_N", &Notificaciones::EventBoton_PP_N},
      {"no hay cupos", &Notificaciones::EventBoton_nhc},
      {"no hay cupos_1", &Notificaciones::EventBoton_nhc_1},
      {"no hay cupos_2", &Notificaciones::EventBoton_nhc_2},
      {"no hay cupos_3", &Notificaciones::EventBoton_nhc_3},
      {"registrado_", &Notificaciones::EventBoton_TR},
      {"No Existe Aplicativo", &Notificaciones::EventBoton_nea},
      {"Okey Notificacion", &Notificaciones::EventBoton_o_notification},
      {"Boton si", &Notificaciones::EventBoton_si},
      {"T_Boton no", &Notificaciones::T_EventBoton_no},
  };
  for (const auto& [name, fn] : plain) {
    if (name == label) return [this, fn = fn] { (this->*fn)(); };
  }
  if (label == "C_Boton no") {
    // Shared by the password screens' confirmation and the agreements directory's: the screen on
    // display when the button is made decides.
    const std::string id = app.navegacion->Respuesta_Pantalla();
    if (id == "o_pass" || id == "c_pass") return [this] { P_EventBoton_no(); };
  }
  for (const auto& row : screenTable()) {
    // The password screens' rows share "C_Boton no" with the agreements directory; they were
    // resolved above.
    if (!row.loginRoad && !row.noLabel.empty() && row.noLabel == label) {
      std::string id(row.id);
      bool menuCase = row.noRestoresMenu;
      return [this, id, menuCase] { EventBoton_no_de(id, menuCase); };
    }
  }
  // Every dialog passes a known label; an unknown one still must not strand the member.
  engine::log("Notificaciones: unknown button label '" + label + "'");
  return [this] {
    quitar();
    restaurar(app.navegacion->Respuesta_Pantalla());
  };
}

// ---- what is on display ----

// A menu state or back flag left over from a log-out made from the menu or a web view counts only
// while that menu or web view is actually on display; the push popup reads them the same way.
int Notificaciones::menuEnPantalla() { return menuOpenOnDisplay(app) ? 1 : 0; }

bool Notificaciones::webEnPantalla() { return backFlagOnDisplay(app); }

// ---- restore ----

void Notificaciones::restaurar(const std::string& id) {
  const ScreenDescriptor* row = findScreen(id);
  if (!row) return;
  Screen& screen = row->module(app);
  screen.Destroyline();
  if (row->loginRoad) {
    screen.add_Event();
  } else {
    screen.Add();
  }
  if (row->barAdd) row->barAdd(app);
}

void Notificaciones::join() {
  const auto& links = app.RutasGlobales;
  auto it = links.find("Afiliarte");
  if (it == links.end() || !it->is_string() || !direccionWeb(it->get_ref<const std::string&>())) {
    // Without a join page the notice has nowhere to lead: give the form back instead.
    engine::log("Notificaciones: the link table has no 'Afiliarte' web page");
    restaurar(app.navegacion->Respuesta_Pantalla());
    return;
  }
  const std::string address = it->get<std::string>();
  app.properties->Destroy();
  app.continuaciones.ejecutar("chat.login_web()", address);
}

// ---- handlers ----

void Notificaciones::EventBoton_ipv() {
  quitar();
  const std::string id = app.navegacion->Respuesta_Pantalla();
  app.properties->Destroy();
  if (id == "login") {
    app.pantalla("c_pass").main();
  } else {
    app.pantalla("login").main();
  }
}

void Notificaciones::EventBoton_neu() {
  quitar();
  join();
}

void Notificaciones::EventBoton_neuR() {
  quitar();
  join();
}

void Notificaciones::EventBoton_iu() {
  quitar();
  restaurar(app.navegacion->Respuesta_Pantalla());
}

void Notificaciones::EventBoton_e() {
  quitar();
  restaurar(app.navegacion->Respuesta_Pantalla());
}

void Notificaciones::EventBoton_s_intenet() {
  quitar();
  restaurar(app.navegacion->Respuesta_Pantalla());
}

void Notificaciones::EventBoton_s_intenet_1() {
  quitar();
  app.properties->Destroy();
  app.pantalla("login").main();
}

void Notificaciones::EventBoton_a() {
  quitar();
  const std::string opener = app.pantalla("c_pass").Respuesta_Pantalla();
  app.properties->Destroy();
  if (opener == "actualizar") {
    app.pantalla("actualizar").main();
  } else if (opener == "login") {
    app.pantalla("terminos").main();
  } else {
    // An opener of neither kind has no next step; the log-in screen is the way on.
    app.pantalla("login").main();
  }
}

void Notificaciones::EventBoton_t() {
  quitar();
  app.pantalla("terminos").Destroyline();
  app.pantalla("terminos").Add();
}

void Notificaciones::EventBoton_actualizar() {
  quitar();
  app.pantalla("actualizar").Destroy();
  app.pantalla("actualizar").main();
}

void Notificaciones::EventBoton_completar_intenet() {
  quitar();
  restaurar("r_encuestas");
}

void Notificaciones::EventBoton_completar_1_intenet() {
  quitar();
  app.pantalla("r_encuestas").Destroy();
  app.pantalla("encuestas").main();
}

void Notificaciones::EventBoton_PP_P() {
  quitar();
  restaurar(app.navegacion->Respuesta_Pantalla());
}

void Notificaciones::EventBoton_PP_N() {
  quitar();
  app.properties->Destroy();
  app.pantalla("inicio").main();
}

void Notificaciones::EventBoton_nhc() {
  quitar();
  app.pantalla("mis_cupos_2").Destroy();
  app.pantalla("mis_cupos").main();
}

void Notificaciones::EventBoton_nhc_1() {
  quitar();
  restaurar("mis_cupos_3");
}

void Notificaciones::EventBoton_nhc_2() {
  quitar();
  restaurar("certificados");
}

void Notificaciones::EventBoton_nhc_3() {
  quitar();
  restaurar("certificados");
}

void Notificaciones::EventBoton_TR() {
  quitar();
  app.properties->Destroy();
  app.pantalla("mis_cupos").main();
}

void Notificaciones::EventBoton_nea() {
  const int menuState = menuEnPantalla();
  quitar();
  const std::string id = app.navegacion->Respuesta_Pantalla();
  const ScreenDescriptor* row = findScreen(id);
  if (menuState == 1) {
    app.pantalla("menu").Destroyline();
    app.pantalla("menu").Add();
    if (row && row->content && row->barAdd) row->barAdd(app);
  } else if (row && row->content) {
    restaurar(id);
  }
}

void Notificaciones::EventBoton_o_notification() {
  auto wayOnward = std::move(wayOnward_);
  const int menuState = menuEnPantalla();
  const bool web = webEnPantalla();
  quitar();
  if (wayOnward) {
    // The box replaced a notice that was the member's only way on: show that notice again over
    // the still-disabled screen instead of giving back a screen with no way forward.
    wayOnward();
    return;
  }
  const std::string id = app.navegacion->Respuesta_Pantalla();
  if (web) {
    app.pantalla("chat").Add();
    app.navegacion_var->Add_Var();
    return;
  }
  const ScreenDescriptor* row = findScreen(id);
  if (app.navegacion->c_terminos_condiciones()) {
    app.pantalla("terminos").Destroyline();
    app.navegacion_var->Add_Trat();
    app.pantalla("terminos").Add();
  }
  if (row && row->loginRoad) {
    Screen& form = row->module(app);
    form.Destroyline();
    form.add_Event();
  }
  if (menuState == 0 && row && row->content) restaurar(id);
  if (menuState == 1) {
    app.pantalla("menu").Destroyline();
    app.pantalla("menu").Add();
    if (row && row->content && row->barAdd) row->barAdd(app);
  }
}

void Notificaciones::EventBoton_si() {
  quitar();
  app.properties->Destroy();
  app.pantalla("login").main();
}

void Notificaciones::EventBoton_no_de(const std::string& id, bool menuCase) {
  const int menuState = menuEnPantalla();
  quitar();
  const ScreenDescriptor* row = findScreen(id);
  const std::string mode = app.navegacion_var->returnvar();
  if (mode == "Inicio") {
    if (menuCase && menuState == 1) {
      app.pantalla("menu").Destroyline();
      app.pantalla("menu").Add();
    } else if (row) {
      Screen& screen = row->module(app);
      screen.Destroyline();
      screen.Add();
    }
  } else if (mode == "Inicio var") {
    app.pantalla("chat").Destroyline();
    app.pantalla("chat").Add();
  }
  if (row && row->barAdd) row->barAdd(app);
}

void Notificaciones::P_EventBoton_no() {
  quitar();
  const std::string id = app.navegacion->Respuesta_Pantalla();
  if (id == "o_pass" || id == "c_pass") {
    Screen& form = findScreen(id)->module(app);
    form.Destroyline();
    form.add_Event();
  }
  app.navegacion_var->Add_Pass();
}

void Notificaciones::T_EventBoton_no() {
  quitar();
  app.pantalla("terminos").Destroyline();
  app.navegacion_var->Add_Trat();
}

// ---- account and sign-in notices ----

void Notificaciones::Ingreso_Primera_Vez(float x, float y) {
  nuevoGrupo(false);
  aviso("Ingreso Primera Vez", x, y, {"Continua con el proceso de", "registro"});
  wayOnward_ = [this, x, y] { Ingreso_Primera_Vez(x, y); };
}

void Notificaciones::Ingreso_Primera_Vez1(float x, float y, const std::string& text) {
  nuevoGrupo(false);
  auto button = Create_Boton("Ingreso Primera Vez", x, y);
  if (button) group_->insert(button);
  const std::size_t first = group_->numChildren();
  auto frame = panel(kCentreY);
  const float panelWidth = anchoPanel();
  engine::TextOptions opts;
  opts.text = engine::utf8Sanitize(text);
  opts.x = kCentreX;
  opts.y = kCentreY;
  opts.width = 0.7f * panelWidth;
  opts.fontSize = 23;
  opts.align = engine::TextAlign::Center;
  opts.color = kTextColour;
  auto block = engine::newText(group_.get(), opts);
  if (block->height() > 50) block->setFont("Ubuntu-R", 20);
  block->x = kCentreX;
  block->y = kCentreY;
  if (frame) ajustarPanel(*frame, *block, button.get());
  if (button && frame) despejarBoton(*group_, *button, *frame, first);
  wayOnward_ = [this, x, y, text] { Ingreso_Primera_Vez1(x, y, text); };
}

void Notificaciones::No_Existe_Usuario(float x, float y) {
  nuevoGrupo(false);
  aviso("No Existe Usuario", x, y,
        {"Si no puedes ingresar a nuestra APP,", "por favor comunícate con nosotros", "a través del chat."});
  wayOnward_ = [this, x, y] { No_Existe_Usuario(x, y); };
}

void Notificaciones::No_Existe_UsuarioR(float x, float y) {
  nuevoGrupo(false);
  aviso("No Existe UsuarioR", x, y, {"No cuentas con un usuario, por favor", "registrate."});
  wayOnward_ = [this, x, y] { No_Existe_UsuarioR(x, y); };
}

void Notificaciones::Ingrese_Usuario(float x, float y) {
  nuevoGrupo(false);
  aviso("Ingrese Usuario", x, y, {"Por favor completa todos los", "campos."});
}

void Notificaciones::Clave_Errada(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave Errada", x, y, {"Tu contraseña no coincide."});
}

void Notificaciones::Clave_Errada_c(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave Errada", x, y, {"Tu contraseña no coincide."});
}

void Notificaciones::Clave_no_Ingresada(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave Errada", x, y, {"Por favor ingresa tu", "contraseña."});
}

void Notificaciones::Espacios_Vacios_pass(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave Errada", x, y, {"Por favor complete todos los", "campos."});
}

void Notificaciones::Select_Send(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave Errada", x, y, {"Por favor complete todos los", "campos."});
}

void Notificaciones::No_considen(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave Errada", x, y, {"Tu nueva contraseña no", "coincide."});
}

void Notificaciones::Pass_invalida(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave Errada", x, y,
        {"Recuerda que la contraseña debe ser de minimo seis", "caracteres, incluyendo letras y números."});
}

void Notificaciones::Clave_Actualizada(float x, float y) {
  nuevoGrupo(false);
  aviso("Clave actualizada", x, y, {"Tu contraseña ha sido actualizada."});
  wayOnward_ = [this, x, y] { Clave_Actualizada(x, y); };
}

void Notificaciones::Terminos(float x, float y) {
  nuevoGrupo(false);
  aviso("terminos", x, y, {"Para continuar es necesario que aceptes", "el tratamiento de datos personales"});
}

// ---- no-connection notices ----

void Notificaciones::No_hay_internet(float x, float y) {
  nuevoGrupo(false);
  aviso("Sin internet", x, y, {"No cuentas con una conexión", "a internet."});
  wayOnward_ = [this, x, y] { No_hay_internet(x, y); };
}

void Notificaciones::No_hay_internet_1(float x, float y) {
  nuevoGrupo(false);
  aviso("Sin internet_1", x, y, {"No cuentas con una conexión", "a internet."});
  wayOnward_ = [this, x, y] { No_hay_internet_1(x, y); };
}

// ---- content notices ----

void Notificaciones::DatosActualizados() {
  nuevoGrupo(false);
  aviso("Datos Actualizados", kCentreX, 740,
        {"Tus datos actualizados han sido", "enviados, en 48 horas se verán", "aplicados al sistema."});
  wayOnward_ = [this] { DatosActualizados(); };
}

void Notificaciones::completado() {
  nuevoGrupo(false);
  aviso("completar_1", kCentreX, 740,
        {"Tu respuesta ha sido registrada con", "éxito! Muchas gracias por participar."});
  wayOnward_ = [this] { completado(); };
}

void Notificaciones::completarPreguntas() {
  nuevoGrupo(false);
  aviso("completar", kCentreX, 740, {"Responde todas las", "preguntas."});
}

void Notificaciones::SeleccionN() {
  nuevoGrupo(false);
  aviso("Selecciona_N", kCentreX, 700, {"No cuentas con productos."});
  wayOnward_ = [this] { SeleccionN(); };
}

void Notificaciones::SeleccionP() {
  nuevoGrupo(false);
  aviso("Selecciona_P", kCentreX, 700, {"Selecciona un producto."});
}

void Notificaciones::SeleccionaUnYear() {
  nuevoGrupo(false);
  aviso("no hay cupos_2", kCentreX, 700, {"Selecciona una opción."});
}

void Notificaciones::FueEnviadoCorreo() {
  nuevoGrupo(false);
  aviso("no hay cupos_3", kCentreX, 700,
        {"Tu solicitud a sido enviada a", "la cooperativa, en un tiempo", "estimado de 4 a 7 días hábiles ",
         "tendrás respuesta y sera ", "enviada a tu correo electrónico."});
}

void Notificaciones::No_Existe_Aplicativo(float x, float y, const std::string& name) {
  nuevoGrupo(false);
  aviso("No Existe Aplicativo", x, y, {"No se ha programado una funcion", "para " + name + "."});
}

// ---- quota wizard ----

void Notificaciones::NoCuentasConCupo() {
  nuevoGrupo(false);
  aviso("no hay cupos", kCentreX, 700, {"Cupo insuficiente"});
  wayOnward_ = [this] { NoCuentasConCupo(); };
}

void Notificaciones::cupoGrande() {
  nuevoGrupo(false);
  if (auto button = Create_Boton("no hay cupos_1", kCentreX, 700)) group_->insert(button);
  panel(kCentreY);
  lineas({"Cupo insuficiente."}, {-15});
}

void Notificaciones::completar_cupos() {
  nuevoGrupo(false);
  aviso("no hay cupos_1", kCentreX, 750, {"Por favor completa", "todos los campos."});
}

void Notificaciones::CodigoNo() {
  nuevoGrupo(false);
  aviso("no hay cupos_1", kCentreX, 700, {"Tu código no coincide."});
}

void Notificaciones::backdrop() { group_->insert(Fondo_oscuro()); }

void Notificaciones::SinCuentaBancaria() {
  nuevoGrupo(false);
  app.panel->fondo_azul(group_);
  app.panel->fondo_transparente(group_);
  app.icono->LineaCompleta(group_);
  backdrop();
  aviso("registrado_", kCentreX, 700, {"No posees una cuenta bancaria", "comunicate con nosotros."});
  wayOnward_ = [this] { SinCuentaBancaria(); };
}

void Notificaciones::TransRegis() {
  nuevoGrupo(false);
  backdrop();
  aviso("registrado_", kCentreX, 700, {"Tu transacción ha sido realizada", "exitosamente."});
  wayOnward_ = [this] { TransRegis(); };
}

void Notificaciones::TransNORegis() {
  nuevoGrupo(false);
  auto& m = app.engine.metrics();
  app.boton->boton_invisible(nullptr, kCentreX, kCentreY, m.visibleWidth(), m.visibleHeight(), group_);
  backdrop();
  aviso("registrado_", kCentreX, 700,
        {"Tu transacción no se ha podido registrar", "de manera correcta, intentalo nuevamente."});
  wayOnward_ = [this] { TransNORegis(); };
}

void Notificaciones::notificacionAlerta(Reaccion aceptar, Reaccion cancelar, const std::string& first,
                                        const std::string& second) {
  nuevoGrupo(false);
  auto& m = app.engine.metrics();
  app.boton->boton_invisible(nullptr, kCentreX, kCentreY, 2 * m.visibleWidth(), m.visibleHeight(), group_);
  app.panel->fondo_transparente(group_);
  backdrop();
  auto button = [this](const std::string& file, float x, Reaccion reaction) {
    auto img = engine::newImage(group_.get(), file);
    if (!img) return;
    img->x = x;
    img->y = 700;
    img->addTap(file, [this, reaction](const engine::TapEvent& ev) {
      quitar();
      if (reaction) reaction(ev);
      return true;
    });
  };
  button("Images/aceptar.png", kCentreX - 90, std::move(aceptar));
  button("Images/cancelar.png", kCentreX + 90, std::move(cancelar));
  panel(kCentreY);
  lineas({first, second}, {-15, 15}, 20);
}

// ---- message box ----

std::vector<std::string> Notificaciones::Lineas_Mensaje(std::string_view raw) {
  constexpr std::size_t kLine = 40, kFrom = 26, kMaxLines = 6;
  const std::string text = engine::utf8Sanitize(raw);
  const std::size_t length = text.size();
  const std::size_t k = length / kLine;
  if (k == 0) return {text};

  // One cut after `p` bytes already taken: the last blank among positions p+26 .. p+40 (1-based),
  // dropped from the text; with no blank there, a hard cut of at most 40 bytes that never splits a
  // character.
  struct Cut {
    std::size_t end, next;
  };
  auto cutAfter = [&](std::size_t p) -> Cut {
    const std::size_t hi = std::min(p + kLine, length);
    for (std::size_t pos = hi; pos >= p + kFrom && pos >= 1; --pos) {
      if (text[pos - 1] == ' ') return {pos - 1, pos};
    }
    const std::size_t take = engine::utf8SafePrefix(std::string_view(text).substr(p), kLine);
    const std::size_t end = p + (take == 0 ? std::min(kLine, length - p) : take);
    return {end, end};
  };

  std::vector<std::string> lines;
  const std::size_t breaks = std::min(k, kMaxLines - 1);
  std::size_t p = 0;
  for (std::size_t i = 0; i < breaks; ++i) {
    const Cut c = cutAfter(p);
    lines.push_back(text.substr(p, c.end - p));
    p = c.next;
  }
  std::string rest = text.substr(p);
  if (k >= kMaxLines && rest.size() > kLine) {
    // Longer than six lines can hold: the sixth line is cut like the others and says there is more.
    const Cut c = cutAfter(p);
    rest = text.substr(p, c.end - p) + "...";
  }
  lines.push_back(std::move(rest));
  return lines;
}

void Notificaciones::Mns_Notificacion(const std::string& text) {
  // A message box over a notice keeps that notice's way on (shown again by its button).
  nuevoGrupo(true);
  if (auto button = Create_Boton("Okey Notificacion", kCentreX, 740)) group_->insert(button);
  panel(kCentreY);
  const auto lines = Lineas_Mensaje(text);
  lineas(lines, messageOffsets(lines.size()));
}

void Notificaciones::Mns_Notificacion(const std::string& text, std::function<void()> luego) {
  Mns_Notificacion(text);
  wayOnward_ = std::move(luego);
}

// ---- log-out confirmations ----

void Notificaciones::salir(const std::string& noLabel) {
  nuevoGrupo(false);
  const float panelY = kCentreY - 110;
  panel(panelY);
  if (auto yes = Create_Boton("Boton si", kCentreX - 130, panelY + 140)) group_->insert(yes);
  if (auto no = Create_Boton(noLabel, kCentreX + 130, panelY + 140)) group_->insert(no);
  engine::TextOptions opts;
  opts.text = "¿Deseas cerrar sesión?.";
  opts.x = kCentreX;
  opts.y = panelY;
  opts.font = "Ubuntu-B";
  opts.fontSize = 28;
  opts.align = engine::TextAlign::Center;
  opts.color = kTextColour;
  engine::newText(group_.get(), opts);
}

void Notificaciones::On_off() { salir("Boton no"); }
void Notificaciones::p_On_off() { salir("C_Boton no"); }
void Notificaciones::t_On_off() { salir("T_Boton no"); }
void Notificaciones::a_On_off() { salir("A_Boton no"); }
void Notificaciones::va_On_off() { salir("VA_Boton no"); }
void Notificaciones::sp_On_off() { salir("S_P_Boton no"); }
void Notificaciones::pp_On_off() { salir("P_P_Boton no"); }
void Notificaciones::n_On_off() { salir("N_Boton no"); }
void Notificaciones::e_On_off() { salir("E_Boton no"); }
void Notificaciones::re_On_off() { salir("RE_Boton no"); }
void Notificaciones::s_On_off() { salir("S_Boton no"); }
void Notificaciones::c_On_off() { salir("C_Boton no"); }
void Notificaciones::cr_On_off() { salir("CR_Boton no"); }
void Notificaciones::vcr_On_off() { salir("VCR_Boton no"); }
void Notificaciones::ad_On_off() { salir("AD_Boton no"); }
void Notificaciones::pc_On_off() { salir("PC_Boton no"); }
void Notificaciones::pa_On_off() { salir("PA_Boton no"); }
void Notificaciones::mc_On_off() { salir("MC_Boton no"); }
void Notificaciones::mc_1_On_off() { salir("MC_1_Boton no"); }
void Notificaciones::mc_2_On_off() { salir("MC_2_Boton no"); }
void Notificaciones::mc_3_On_off() { salir("MC_3_Boton no"); }
void Notificaciones::mc_4_On_off() { salir("MC_4_Boton no"); }
void Notificaciones::cer_On_off() { salir("CER_Boton no"); }

namespace {

struct ConfirmacionPorNombre {
  std::string_view nombre;
  void (Notificaciones::*miembro)();
};

// The log-out confirmations by the names the screen table gives them.
constexpr ConfirmacionPorNombre kConfirmaciones[] = {
    {"On_off", &Notificaciones::On_off},           {"a_On_off", &Notificaciones::a_On_off},
    {"ad_On_off", &Notificaciones::ad_On_off},     {"c_On_off", &Notificaciones::c_On_off},
    {"cer_On_off", &Notificaciones::cer_On_off},   {"cr_On_off", &Notificaciones::cr_On_off},
    {"e_On_off", &Notificaciones::e_On_off},       {"mc_1_On_off", &Notificaciones::mc_1_On_off},
    {"mc_2_On_off", &Notificaciones::mc_2_On_off}, {"mc_3_On_off", &Notificaciones::mc_3_On_off},
    {"mc_4_On_off", &Notificaciones::mc_4_On_off}, {"mc_On_off", &Notificaciones::mc_On_off},
    {"n_On_off", &Notificaciones::n_On_off},       {"p_On_off", &Notificaciones::p_On_off},
    {"pa_On_off", &Notificaciones::pa_On_off},     {"pc_On_off", &Notificaciones::pc_On_off},
    {"pp_On_off", &Notificaciones::pp_On_off},     {"re_On_off", &Notificaciones::re_On_off},
    {"s_On_off", &Notificaciones::s_On_off},       {"sp_On_off", &Notificaciones::sp_On_off},
    {"va_On_off", &Notificaciones::va_On_off},     {"vcr_On_off", &Notificaciones::vcr_On_off},
};

}  // namespace

void ConfirmacionSalida::operator()(App& app) const {
  for (const auto& fila : kConfirmaciones) {
    if (fila.nombre == nombre) {
      (app.Notificaciones.get()->*fila.miembro)();
      return;
    }
  }
  engine::log("Notificaciones: no log-out confirmation named " + std::string(nombre));
}

}  // namespace velmora
