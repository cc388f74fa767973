/*
 * Posts usage records labelled with the CODIGO from the local log-in record; without that record
 * nothing is sent and the skip is logged. The three record functions differ in their fields and
 * base address and share `post`. The position lives in a `Ubicacion` held by the caller, which a
 * location listener overwrites, so an event record carries whatever was last received.
 */
#include "core/registro.hpp"

#include <cstdio>

#include "base/App.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"

namespace velmora::registro {

namespace {

double now(App& app) { return app.engine.runtime().clock().epochSeconds(); }

// CODIGO of the log-in record; none when nobody has signed in on this device yet.
std::optional<std::string> codigo(App& app) {
  nlohmann::json records = app.fileSqlite->Ver_Datos_Interno();
  // Only the first record counts; an empty list, or a first entry that is no object, means no
  // member code.
  if (!records.is_array() || records.empty() || !records.front().is_object()) return std::nullopt;
  return engine::jsonText(records.front(), "CODIGO");
}

void post(App& app, const std::string& base, const std::vector<std::pair<std::string, std::string>>& pairs) {
  engine::RequestParams params;
  params.body = engine::formBody(pairs);
  // The empty callback ignores the reply, so callers carry on the same whether or not the send
  // succeeded.
  app.engine.network().request(
      base + "insert_delete.php", "POST", [](const engine::NetworkEvent&) {}, params);
}

std::string fixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

}  // namespace

std::string fecha(double epochSeconds) {
  const engine::CalendarFields f = engine::localFields(epochSeconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", f.year, f.month, f.day);
  return buf;
}

std::string marcaTiempo(double epochSeconds) {
  const engine::CalendarFields f = engine::localFields(epochSeconds);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %d:%d:%d", f.year, f.month, f.day, f.hour, f.minute,
                f.second);
  return buf;
}

void registroIngreso(App& app, int sectionCode) {
  auto code = codigo(app);
  if (!code) {
    engine::log("registro: no log-in record, section visit not sent");
    return;
  }
  post(app, app.properties->servidor_base(),
       {{"Dato0", "10"},
        {"Dato1", marcaTiempo(now(app))},
        {"Dato2", std::to_string(sectionCode)},
        {"Dato3", *code}});
}

void registroEvento(App& app, int kind, const std::shared_ptr<Ubicacion>& ubicacion) {
  // Branches off before the code is looked up, since `registroInscripcion` does its own lookup.
  if (kind == 3) {
    registroInscripcion(app, now(app));
    return;
  }
  auto code = codigo(app);
  if (!code) {
    engine::log("registro: no log-in record, event record not sent");
    return;
  }
  // Subscribing does not wait for a fix, so the first record may still carry "0" and "0".
  if (ubicacion && app.properties->returnPlataform() != "ios") iniciarUbicacion(app, ubicacion);
  const std::string lon = ubicacion ? ubicacion->longitud : "0";
  const std::string lat = ubicacion ? ubicacion->latitud : "0";
  post(app, app.properties->servidor_base(),
       {{"Dato0", "9"},
        {"Dato1", marcaTiempo(now(app))},
        {"Dato2", lon},
        {"Dato3", lat},
        {"Dato4", std::to_string(kind)},
        {"Dato5", *code}});
}

void registroInscripcion(App& app, double epochSeconds) {
  auto code = codigo(app);
  if (!code) {
    engine::log("registro: no log-in record, event record not sent");
    return;
  }
  post(app, app.properties->servidor_mispuntos(),
       {{"Dato0", "9"},
        {"Dato1", fecha(epochSeconds)},
        {"Dato2", "0"},
        {"Dato3", "0"},
        {"Dato4", "3"},
        {"Dato5", *code}});
}

void iniciarUbicacion(App& app, const std::shared_ptr<Ubicacion>& ubicacion) {
  // The stored listener id marks an existing subscription, so repeated calls add no second one.
  if (!ubicacion || ubicacion->listener) return;
  // Held weakly because the listener can outlast its owner; a shared pointer here would make the
  // position and its own listener keep each other in use.
  std::weak_ptr<Ubicacion> weak = ubicacion;
  engine::Engine* eng = &app.engine;
  ubicacion->listener = app.engine.device().addLocationListener([weak, eng](const engine::LocationEvent& ev) {
    auto target = weak.lock();
    if (!target) return;
    // An error leaves the previous position in place, and later records go on using it.
    if (!ev.errorMessage.empty()) {
      eng->ui().showAlert("GPS Location Error", ev.errorMessage, {"OK"}, [](int) {});
      return;
    }
    // Longitude -75.56359 becomes "-75.5636" and latitude 6.25184 becomes "6.252".
    target->longitud = fixed(ev.longitude, 4);
    target->latitud = fixed(ev.latitude, 3);
  });
}

}  // namespace velmora::registro
