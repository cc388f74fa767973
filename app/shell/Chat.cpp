#include "shell/Chat.hpp"

#include <algorithm>

#include "base/App.hpp"
#include "base/direccion_web.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"
#include "products/pago_aportes.hpp"
#include "products/pago_creditos.hpp"
#include "products/pago_productos.hpp"
#include "products/v_creditos.hpp"

namespace velmora {

namespace {

constexpr engine::Color kTeal = engine::Color::rgb(1, 176, 184);
constexpr const char* kBarcodeFile = "prueba.png";
constexpr engine::Millis kEnableDelay = 59;

}  // namespace

Chat::Chat(App& app) : ScreenCore(app) {
  // The screens below the shell open the web view by these names.
  app.continuaciones.registrar("chat.main()",
                               [this](const nlohmann::json& a) { main(a.get<std::string>()); });
  app.continuaciones.registrar("chat.login_web()",
                               [this](const nlohmann::json& a) { login_web(a.get<std::string>()); });
  app.continuaciones.registrar("chat.convenio_web()",
                               [this](const nlohmann::json& a) { convenio_web(a.get<std::string>()); });
  app.continuaciones.registrar("chat.solicitud_productos_web()", [this](const nlohmann::json& a) {
    solicitud_productos_web(a.get<std::string>());
  });
}

Chat::~Chat() = default;

std::string Chat::direccionCodigoBarras(std::string_view servicio, std::string_view codigo) {
  // The code comes from the backend: encoded, a "&" or "#" in it cannot add or cut query keys.
  const std::string code = engine::urlEncode(codigo);
  std::string url(servicio);
  url += "?bcid=code128&text=";
  url += code;
  url += "&scale=3&PNG&parsefnc&alttext=";
  url += code;
  return url;
}

// ---- entry points ----

// NOLINTNEXTLINE(bugprone-exception-escape): a screen's entry, not the program's main
void Chat::main(const std::string& mode) {
  const bool barcode = mode == "pago_productos_c_barras";
  if (!barcode && mode != "Pqrsf") {
    engine::log("Chat: no view for mode " + mode);
    return;
  }
  std::string address;
  if (!barcode) {
    auto it = app.RutasGlobales.find("Pqrfs");
    if (it == app.RutasGlobales.end() || !it->is_string() ||
        !direccionWeb(it->get_ref<const std::string&>())) {
      // No portal to show: the screen stays as it is, and the bottom bar, which detached itself
      // for the hand-over, answers again.
      engine::log("Chat: the link table has no 'Pqrfs' web page");
      app.navegacion->add_Event();
      return;
    }
    address = it->get<std::string>();
  }

  Destroy();
  const std::string id = app.navegacion->Respuesta_Pantalla();
  const ScreenDescriptor* row = findScreen(id);
  if (row) row->module(app).Destroy();
  engine::GroupPtr bar =
      row && row->webBar ? row->webBar(app) : app.navegacion_var->Botones_login_navegacion();
  abrir(bar);

  if (barcode) {
    barcodeMode_ = true;
    if (auto panel = panel_.lock()) {
      panel->paint.fill = engine::colors::white;
      panel->isVisible = true;
    }
    if (auto web = web_.lock()) web->isVisible = false;
    pedirCodigoBarras();
  } else {
    barcodeMode_ = false;
    if (auto web = web_.lock()) cargarEnVista(*web, address, "Chat: the complaints portal");
  }
  attachLinks();
  Remove();
  Add();
}

void Chat::login_web(const std::string& address) {
  abrirPagina(&navegacion_var::Botones_login_navegacion, address);
}

void Chat::solicitud_productos_web(const std::string& address) {
  abrirPagina(&navegacion_var::Botones_s_p_navegacion_var, address);
}

void Chat::convenio_web(const std::string& address) {
  abrirPagina(&navegacion_var::Botones_c_navegacion_var, address);
}

void Chat::abrirPagina(engine::GroupPtr (navegacion_var::*bar)(), const std::string& address) {
  Destroy();
  // The bar is made once the old view is gone.
  abrir((app.navegacion_var.get()->*bar)());
  if (auto web = web_.lock(); web && !address.empty()) cargarEnVista(*web, address, "Chat: the page");
  attachLinks();
}

void Chat::abrir(const engine::GroupPtr& bar) {
  barcodeMode_ = false;
  group_ = engine::newGroup(&app.engine.stage().root());
  // The stand-by panel begins under the bar and stands in for the native view whenever something
  // has to be drawn over it.
  auto panel = engine::newRect(group_.get(), kCentreX, kCentreY + 100, engine::DisplayMetrics::kContentWidth,
                               engine::DisplayMetrics::kContentHeight);
  panel->paint.fill = kTeal;
  panel->isVisible = false;
  panel_ = panel;
  group_->insert(bar);
  const float right = static_cast<float>(app.properties->right());
  const float bottom = static_cast<float>(app.properties->bottom());
  web_ = engine::newWebView(group_.get(), kCentreX, kCentreY + 50, right - 90, bottom - 100);
}

// ---- barcode ----

std::string Chat::codigoRecibo() const {
  const std::string& opener = app.pago_productos->returnPantalla();
  if (opener == "pago_creditos") return app.pago_creditos->returnCodigo();
  if (opener == "pago_aportes") return app.pago_aportes->returnCodigo();
  if (opener == "v_creditos") return app.v_creditos->returnCodigo();
  return {};
}

void Chat::pedirCodigoBarras() {
  const std::string code = codigoRecibo();
  if (code.empty()) {
    engine::log("Chat: no receipt to draw a barcode for");
    // The payment options switch the busy indicator on right after opening the view, so it goes
    // off in the next turn of the loop, after theirs.
    app.engine.runtime().post(alive_.guard([this, vista = life_.stamp()] {
      ocupado(false);
      if (vista) mostrarError("No se encontró el recibo.");
    }));
    return;
  }
  downloadPending_ = true;
  auto done = alive_.guard([this, vista = life_.stamp()](const engine::NetworkEvent& ev) {
    if (!vista) {
      // The view it was meant for is gone (its Destroy switched the indicator off).
      engine::log("Chat: barcode image arrived after its view closed");
      return;
    }
    downloadPending_ = false;
    ocupado(false);
    if (ev.isError || ev.status >= 400) {
      engine::log("Chat: barcode download failed");
      mostrarError(ev.errorMessage.empty() ? "No se pudo descargar el código de barras." : ev.errorMessage);
      return;
    }
    // The file name is reused for every receipt: drop what an earlier download left decoded.
    auto& assets = app.engine.assets();
    assets.forget(assets.resolve(kBarcodeFile, engine::BaseDir::Temporary));
    auto image = engine::newImage(&app.engine.stage().root(), kBarcodeFile, engine::BaseDir::Temporary);
    if (!image || !group_) {
      if (image) image->removeSelf();
      engine::log("Chat: the barcode service answered no image");
      mostrarError("No se pudo descargar el código de barras.");
      return;
    }
    const float right = static_cast<float>(app.properties->right());
    const float y = kCentreY + 50;
    // Turned upright its length runs down the screen: on a screen wider for its height (a tablet)
    // it would run off the bottom and over the logo, so it stays between the two (110 from the
    // top, 10 from the bottom). Shortened, every bar and gap narrows alike, so a scanner still
    // reads it whole.
    const auto& m = app.engine.metrics();
    const float top = m.screenOriginY() + 110, bottom = m.screenOriginY() + m.visibleHeight() - 10;
    const float length = std::min((right - 150) * 1.7f, 2 * std::min(y - top, bottom - y));
    image->setSize(length, 225);
    image->x = kCentreX;
    image->y = y;
    image->rotation = 90;
    // Above the bar, the panel and the hidden native view, but under a dim overlay already there.
    std::size_t at = group_->numChildren();
    if (auto web = web_.lock()) {
      for (std::size_t i = 0; i < group_->numChildren(); ++i) {
        if (group_->child(i) == web) at = i + 1;
      }
    }
    group_->insert(at, image);
    barcode_ = image;
  });
  app.engine.network().download(direccionCodigoBarras(app.properties->barcodeService(), code),
                                std::move(done), kBarcodeFile, engine::BaseDir::Temporary);
}

// ---- links ----

void Chat::attachLinks() {
  auto web = web_.lock();
  if (!web) return;
  web->setUrlListener(guard([this](const engine::UrlRequestEvent& ev) { alPedirDireccion(ev); }));
}

void Chat::alPedirDireccion(const engine::UrlRequestEvent& event) {
  if (event.url.compare(0, 4, "tel:") == 0) {
    cargarEnlace("creditoExpress");
    app.engine.device().openUrl(event.url);
  }
  if (event.errorCode != 0) mostrarError(event.errorMessage);
}

void Chat::cargarEnlace(const char* key) {
  auto it = app.RutasGlobales.find(key);
  if (it == app.RutasGlobales.end() || !it->is_string() || it->get<std::string>().empty()) {
    engine::log(std::string("Chat: the link table has no '") + key + "' address");
    return;
  }
  if (auto web = web_.lock()) cargarEnVista(*web, it->get<std::string>(), std::string("Chat: link ") + key);
}

void Chat::mostrarError(const std::string& message) {
  app.engine.ui().showAlert("Error!", message, {"OK"}, [](int) {});
}

// ---- screen contract ----

void Chat::Destroy() {
  ScreenCore::Destroy();
  enableTimer_.cancel();
  if (downloadPending_) {
    // Nothing will arrive for this view any more: the busy indicator must not stay on.
    downloadPending_ = false;
    ocupado(false);
  }
}

void Chat::Remove() {
  if (!group_) return;
  // A re-enable still due would hand the view back under whatever is being shown over it.
  enableTimer_.cancel();
  if (auto web = web_.lock()) {
    web->clearUrlListener();
    web->isVisible = false;
  }
  if (auto panel = panel_.lock()) panel->isVisible = true;
}

void Chat::Add() {
  if (!group_) return;
  enableTimer_.start(app.engine.runtime(), kEnableDelay, guard([this] {
                       if (!group_) return;
                       attachLinks();
                       auto web = web_.lock();
                       auto panel = panel_.lock();
                       // The barcode is drawn on the panel; the native view stays out of its way.
                       if (web) web->isVisible = !barcodeMode_;
                       if (panel) panel->isVisible = barcodeMode_;
                     }));
}

}  // namespace velmora
