#include "shell/main.hpp"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "Vista/Librerias/texto.hpp"
#include "base/App.hpp"
#include "base/imagenes.hpp"
#include "base/properties.hpp"
#include "core/request_road.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/scenario.hpp"
#include "marco/Notificaciones.hpp"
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

  // The local store's file is opened on a worker behind the splash: on a fresh install making it
  // waits on the disk, and the log-in screen reads it first.
  app.fileSqlite->openAhead();
  // Their pictures decode on a worker; the fonts are prepared a piece a frame once the first frame
  // is out, behind the splash, so that nothing of it stands between the launch and that frame.
  preverPrimerasPantallas(app);
  repartirEnCuadros(eng.runtime(), preparacionesPrimerasPantallas(app));
  app.pushwoosh->registerForPushNotifications(app.properties->idPushwoosh(), app.launchArgs);
}

void preverPrimerasPantallas(App& app) {
  preverImagenes(
      app, {"Images/logo.png", "Images/spinner.png", "Images/Welcome.png", "Images/TextField.png",
            "Images/Checkbox.png", "Images/enviar.png", "Images/Forget_Pass.png",
            "Images/Terminos_condiciones.png", "Images/combobox.png", "Images/Combo.png",
            "Images/Combo_Over.png", "Images/sedes.png", "Images/solicitud productos.png", "Images/chat.png",
            "Images/informacion_productos.png", "Images/pqrsf.png", "Images/Ingresar.png", "Images/fondo.jpg",
            "Images/logo_little.png", "Images/menu.png", "Images/on_off.png", "Images/Triangulo_i.png",
            "Images/bienvenida.png", "Images/bienvenido.png", "Images/mostrar_datos.png",
            "Images/actualizar_datos.png", "Images/codigo_asociado.png", "Images/boton_invisible.png",
            // What prepararDialogos keeps: taken decoded from the worker.
            Notificaciones::kImagenesFijas[0], Notificaciones::kImagenesFijas[1]});
}

std::vector<std::function<void()>> preparacionesPrimerasPantallas(App& app) {
  struct Fuente {
    const char* nombre;
    float tamano;
  };
  // The log-in form's fields and labels (the app's default font among them), then home's card.
  static constexpr Fuente kFuentes[] = {{"", 22},         {"Ubuntu-R", 22}, {"Ubuntu-R", 21},
                                        {"Ubuntu-B", 19}, {"Ubuntu-L", 15}, {"Ubuntu-B", 15}};
  // Each piece touches the engine's assets only, which outlive the app and its screens.
  engine::Assets* assets = &app.engine.assets();
  const float scale = app.engine.metrics().scale();
  std::vector<std::function<void()>> piezas;
  auto fuente = [&](std::string nombre, float tamano) {
    piezas.emplace_back([assets, nombre = std::move(nombre), tamano, scale] {
      assets->prepareFont(nombre, tamano, scale, engine::Assets::commonGlyphs());
    });
  };
  for (const Fuente& f : kFuentes) fuente(f.nombre, f.tamano);
  // The kit's notices and pickers, which come up over its screens at a tap: a notice's message and
  // button label, a picker's title and rows.
  const auto kit = static_cast<float>(app.texto->setTam(1));
  fuente(texto::setFont("R"), kit);
  fuente(texto::setFont("B"), kit);
  fuente(texto::setFont("M"), static_cast<float>(app.texto->setTam(2)));
  piezas.emplace_back([assets, scale] { Notificaciones::prepararDialogos(*assets, scale); });
  return piezas;
}

void prepararPrimerasPantallas(App& app) {
  for (auto& pieza : preparacionesPrimerasPantallas(app)) pieza();
}

void repartirEnCuadros(engine::Runtime& runtime, std::vector<std::function<void()>> piezas) {
  if (piezas.empty()) return;
  struct Reparto {
    std::vector<std::function<void()>> piezas;
    std::size_t siguiente = 0;
    bool primero = true;
    engine::ListenerId id;
  };
  auto reparto = std::make_shared<Reparto>();
  reparto->piezas = std::move(piezas);
  engine::Runtime* rt = &runtime;
  reparto->id = runtime.onFrame([rt, reparto] {
    // Frame listeners run in the step before a frame is drawn: the first call is the first frame's.
    if (reparto->primero) {
      reparto->primero = false;
      return;
    }
    auto pieza = std::move(reparto->piezas[reparto->siguiente++]);
    if (reparto->siguiente == reparto->piezas.size()) rt->removeFrameListener(reparto->id);
    pieza();
  });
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
