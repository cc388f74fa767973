#include "shell/main.hpp"

#include <algorithm>
#include <cctype>

#include "Vista/Librerias/texto.hpp"
#include "base/App.hpp"
#include "base/imagenes.hpp"
#include "base/properties.hpp"
#include "core/request_road.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/scenario.hpp"
#include "marco/navegacion.hpp"
#include "shell/pushwoosh.hpp"

namespace velmora {

namespace {
bool isAndroid(const std::string& platform) {
  std::string lower = platform;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "android";
}
}  // namespace

void main(App& app, const nlohmann::json& launchArgs) {
  engine::Engine& eng = app.engine;
  eng.device().setStatusBarHidden(true);
  eng.metrics().statusBarHidden = true;
  // The device neither dims nor locks while the app runs.
  eng.device().setIdleTimer(false);

  // Every module already exists under its program-wide name (App creates them in start-up order).
  app.fontsize = eng.metrics().safeAreaWidth() / 10.0;
  app.fontsizeY = eng.metrics().visibleHeight() / 10.0;
  app.launchArgs = launchArgs;

  App* owner = &app;
  if (isAndroid(eng.device().platform())) {
    eng.runtime().addKeyListener(
        [owner](const engine::KeyEvent& ev) { return listenerOnKeyEvent(*owner, ev); });
  }
  if (eng.device().hasLocation()) {
    eng.runtime().setUnhandledErrorListener(
        [owner](const std::string& message) { return myUnhandledErrorListener(*owner, message); });
  }
  eng.runtime().addSystemListener([owner](engine::SystemEvent ev) { onSystem(*owner, ev); });
  // Scripts and tests ask where the app is by the current screen id (App clears this on exit).
  engine::setScreenIdProvider([owner] { return owner->navegacion->Respuesta_Pantalla(); });

  // Their pictures decode on a worker while the fonts are prepared here.
  preverPrimerasPantallas(app);
  prepararPrimerasPantallas(app);
  app.pushwoosh->registerForPushNotifications(app.properties->idPushwoosh(), app.launchArgs);
}

void preverPrimerasPantallas(App& app) {
  preverImagenes(app, {"Images/logo.png",
                       "Images/spinner.png",
                       "Images/Welcome.png",
                       "Images/TextField.png",
                       "Images/Checkbox.png",
                       "Images/enviar.png",
                       "Images/Forget_Pass.png",
                       "Images/Terminos_condiciones.png",
                       "Images/combobox.png",
                       "Images/Combo.png",
                       "Images/Combo_Over.png",
                       "Images/sedes.png",
                       "Images/solicitud productos.png",
                       "Images/chat.png",
                       "Images/informacion_productos.png",
                       "Images/pqrsf.png",
                       "Images/Ingresar.png",
                       "Images/fondo.jpg",
                       "Images/logo_little.png",
                       "Images/menu.png",
                       "Images/on_off.png",
                       "Images/Triangulo_i.png",
                       "Images/bienvenida.png",
                       "Images/bienvenido.png",
                       "Images/mostrar_datos.png",
                       "Images/actualizar_datos.png",
                       "Images/codigo_asociado.png",
                       "Images/boton_invisible.png"});
}

void prepararPrimerasPantallas(App& app) {
  struct Fuente {
    const char* nombre;
    float tamano;
  };
  // The log-in form's fields and labels (the app's default font among them), then home's card.
  static constexpr Fuente kFuentes[] = {{"", 22},         {"Ubuntu-R", 22}, {"Ubuntu-R", 21},
                                        {"Ubuntu-B", 19}, {"Ubuntu-L", 15}, {"Ubuntu-B", 15}};
  engine::Assets& assets = app.engine.assets();
  const float scale = app.engine.metrics().scale();
  for (const Fuente& f : kFuentes)
    assets.prepareFont(f.nombre, f.tamano, scale, engine::Assets::commonGlyphs());
  // The kit's notices and pickers, which come up over its screens at a tap: a notice's message and
  // button label, a picker's title and rows.
  const auto kit = static_cast<float>(app.texto->setTam(1));
  assets.prepareFont(texto::setFont("R"), kit, scale, engine::Assets::commonGlyphs());
  assets.prepareFont(texto::setFont("B"), kit, scale, engine::Assets::commonGlyphs());
  assets.prepareFont(texto::setFont("M"), static_cast<float>(app.texto->setTam(2)), scale,
                     engine::Assets::commonGlyphs());
}

void metodoShowAlert(App& app) {
  App* owner = &app;
  app.engine.ui().showAlert(app.properties->nombreAplicacion(),
                            "¿Esta seguro que quiere salir de la aplicación?", {"Si", "No"},
                            [owner](int button) { listenerOnClick(*owner, button); });
}

void listenerOnClick(App& app, int button) {
  if (button == 1) app.engine.runtime().requestExit();
}

void listenerOnClick1(int) {}

bool listenerOnKeyEvent(App& app, const engine::KeyEvent& event) {
  if (event.phase == "up" && event.keyName == "back") {
    metodoShowAlert(app);
    return true;
  }
  return false;
}

bool myUnhandledErrorListener(App& app, const std::string& message) {
  RequestRoad::busy(app, false);
  engine::log("unhandled error: " + message);
  return true;
}

void onSystem(App& app, engine::SystemEvent event) {
  if (event == engine::SystemEvent::ApplicationSuspend || event == engine::SystemEvent::ApplicationExit) {
    app.engine.stage().setKeyboardFocus(nullptr);
  }
}

}  // namespace velmora
