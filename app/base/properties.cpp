/*
 * Serves the settings, the visible edges, the opening and destroying of screens, number grouping
 * and the log-in buttons. Settings pass through the config overrides with a compiled-in default,
 * and screens are reached through the screen table, so no screen is named here as a type. Button
 * taps likewise go out by name, through the app's continuations.
 */
#include "base/properties.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/config.hpp"
#include "base/screen_table.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace velmora {

namespace {
// The backend host answers on port 82 without TLS; the three bases share this default and each
// can be moved on its own.
const std::string kBase = "http://127.0.0.1:82/Tesmarol/";
}  // namespace

std::string properties::servidor() const { return config::text("servidor", kBase); }
std::string properties::servidor_base() const { return config::text("servidor_base", kBase); }
std::string properties::servidor_mispuntos() const { return config::text("servidor_mispuntos", kBase); }
std::string properties::segundoHost() const {
  return config::text("segundoHost", "https://servicios.cooperativavelmora.coop/Lumatra_Tesmarol/");
}
std::string properties::visorGoogle() const {
  return config::text("visorGoogle", "https://docs.google.com/viewer?url=");
}
std::string properties::idPushwoosh() const { return config::text("idPushwoosh", ""); }
std::string properties::pushVendor() const { return config::text("pushVendor", "https://cp.pushwoosh.com"); }
std::string properties::storeAndroid() const {
  return config::text("storeAndroid",
                      "https://play.google.com/store/apps/details?id=com.kesp.lumatra.tesmarol");
}
std::string properties::storeIos() const {
  return config::text("storeIos", "https://apps.apple.com/app/cooperativa-velmora/id1459140105");
}
std::string properties::barcodeService() const {
  return config::text("barcodeService", "https://barcodes.cooperativavelmora.coop/");
}

// Half of what the visible height lacks or exceeds: content 1000 with 1100 visible gives top -50
// and bottom 1050, so an edge may lie outside the content area.
double properties::top() const {
  const auto& m = app.engine.metrics();
  return (m.contentHeight() - m.visibleHeight()) / 2.0;
}
double properties::left() const {
  const auto& m = app.engine.metrics();
  return (m.contentWidth() - m.visibleWidth()) / 2.0;
}
double properties::bottom() const { return top() + app.engine.metrics().visibleHeight(); }
double properties::right() const { return left() + app.engine.metrics().visibleWidth(); }

// Two lookups: the id's row names the screen to open, which may be another id, and that one's row
// gives the module whose `main` runs. An unknown id or an empty `opens` ends it quietly.
void properties::cargarPantalla(std::string_view id) {
  const ScreenDescriptor* row = findScreen(id);
  if (!row || row->opens.empty()) return;
  const ScreenDescriptor* target = findScreen(row->opens);
  if (target) target->module(app).main();
}

void properties::Destroy() {
  for (std::string_view name : kDestroyOrder) {
    if (Screen* s = moduleByName(app, name)) s->Destroy();
  }
  // The steps are moved out before they run, so one that calls `alDestruir` again neither disturbs
  // this loop nor runs in it: its new step waits for the next destroy-all.
  auto pending = std::move(alDestruir_);
  alDestruir_.clear();
  for (auto& fn : pending) fn();
}

// Only the leading run is grouped and the rest is copied as it stands: "-1234567.50" gives
// "-1,234,567.50". Text that doesn't start with a number comes back unchanged.
std::string properties::comma_value(std::string_view text) {
  // The leading run: an optional "-" and the digits after it. Inserting a separator before every
  // group of three from the run's right end is what the repeated rewrite converges to.
  std::size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
  std::size_t end = start;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  std::size_t digits = end - start;
  if (digits <= 3) return std::string(text);
  std::string out(text.substr(0, start));
  for (std::size_t i = start; i < end; ++i) {
    out += text[i];
    std::size_t left = end - i - 1;
    // `left` counts the digits still to come: in "1234567" it is 6 after the 1 and 3 after the 4,
    // where the commas go. Testing for more than 0 keeps one from following the last digit.
    if (left > 0 && left % 3 == 0) out += ',';
  }
  out.append(text.substr(end));
  return out;
}

std::string properties::comma_value(long long number) { return comma_value(std::to_string(number)); }

std::string properties::comma_value(double number) {
  if (!std::isfinite(number)) return comma_value(std::string_view(number != number ? "nan" : "inf"));
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, number);
  if (res.ec != std::errc()) return std::to_string(number);
  // `to_chars` writes no terminating zero, so the length has to come from `res.ptr`.
  return comma_value(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

std::shared_ptr<engine::Image> properties::Create_Boton(const std::string& name, float x, float y) {
  // Made on the stage; the caller inserts it into its own group, which moves it there.
  auto image = engine::newImage(&app.engine.stage().root(), "Images/" + name);
  if (!image) return nullptr;
  image->x = x;
  image->y = y;
  // The handlers capture the app and look the operation up by name at each tap, so the log-in
  // screen may register it after the button is made.
  App* owner = &app;
  if (name == "enviar.png") {
    image->addTap("EventBoton_e", [owner](const engine::TapEvent&) {
      owner->continuaciones.ejecutar("login.EventBoton_e()");
      return true;
    });
  } else if (name == "Forget_Pass.png") {
    image->addTap("EventBoton_f", [owner](const engine::TapEvent&) {
      owner->continuaciones.ejecutar("login.EventBoton_f()");
      return true;
    });
  } else if (name == "Terminos_condiciones.png") {
    image->addTap("EventBoton_t", [owner](const engine::TapEvent&) {
      owner->continuaciones.ejecutar("login.EventBoton_t()");
      return true;
    });
  } else {
    // An unknown name whose image exists still yields that image, only without a tap handler.
    engine::log("properties: no handler for button " + name);
  }
  return image;
}

}  // namespace velmora
