#include "Controlador/webservices.hpp"

#include <cstdio>

#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/properties.hpp"
#include "core/registro.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"

namespace velmora {

namespace {

constexpr const char* kPuntos = "WSMisPuntos.php";
// Each method that posts here sends its own fixed number in Dato0; Dato1 and Dato2 carry the
// arguments.
constexpr const char* kConsulta = "consulta.php";
constexpr const char* kCupos = "index.php";

}  // namespace

// Uses local time, not UTC. For 9 hours, 7 minutes and 3 seconds `hora` is "9:7:3", while months
// and days are padded to two digits.
webservices::Fechas webservices::fechas(double epochSeconds) {
  const engine::CalendarFields f = engine::localFields(epochSeconds);
  char mes[32], anio[32], hora[32];
  std::snprintf(mes, sizeof mes, "%02d/%02d/%04d", f.month, f.day, f.year);
  std::snprintf(anio, sizeof anio, "%04d-%02d-%02d", f.year, f.month, f.day);
  std::snprintf(hora, sizeof hora, "%d:%d:%d", f.hour, f.minute, f.second);
  return {mes, anio, hora};
}

webservices::Fechas webservices::ahora() const { return fechas(app.engine.runtime().clock().epochSeconds()); }

webservices::Socio webservices::socio() const {
  const nlohmann::json record = engine::firstObject(app.fileSqlite->Ver_Datos_Interno());
  // Every screen that calls here comes after the sign-in, which wrote the record; without one the
  // request still goes out (with empty values) so the caller's reply handling runs as always.
  if (record.empty()) engine::log("webservices: no log-in record on the device");
  return {engine::jsonField(record, "CODIGO"), engine::jsonField(record, "CODIGO_TARVIX"),
          engine::jsonField(record, "IDENTIFICACION"), engine::jsonField(record, "TIPO_ID")};
}

// "codigo" takes s.tarvix, not s.codigo. consumirPuntos sends both, as CODIGO and CODIGOLUMATRA,
// and consultaPuntos sends s.codigo.
webservices::Formulario webservices::puntosSocio(const char* operacion, const Socio& s) const {
  return {{"operacion", operacion},
          {"codigo", s.tarvix},
          {"identificacion", s.identificacion},
          {"tipo_iden", s.tipo}};
}

void webservices::post(RequestRoad& road, const std::string& base, const char* script, const Formulario& form,
                       Callback done) {
  road.post(base + script, engine::formBody(form), std::move(done));
}

bool webservices::crear(RequestRoad& road, const std::string& base, const char* script,
                        const Formulario& form, Callback done) {
  return road.create(base + script, engine::formBody(form), std::move(done));
}

bool webservices::Aceptar(RequestRoad& road, Callback done) {
  const double now = app.engine.runtime().clock().epochSeconds();
  Formulario form = puntosSocio("aceptarMisPuntos", socio());
  form.emplace_back("fecha", fechas(now).mesPrimero);
  if (!crear(road, app.properties->servidor_mispuntos(), kPuntos, form, std::move(done))) return false;
  registro::registroInscripcion(app, now);
  return true;
}

bool webservices::Rechazar(RequestRoad& road, Callback done) {
  Formulario form = puntosSocio("cancelarMisPuntos", socio());
  form.emplace_back("fecha", ahora().mesPrimero);
  return crear(road, app.properties->servidor_base(), kPuntos, form, std::move(done));
}

void webservices::EstadoCuenta(RequestRoad& road, Callback done) {
  post(road, app.properties->servidor_base(), kPuntos, puntosSocio("consultarMisPuntos", socio()),
       std::move(done));
}

void webservices::MovimientosPuntos(RequestRoad& road, int tipo, Callback done) {
  Formulario form = puntosSocio("movimientosMisPuntos", socio());
  form.emplace_back("tipo_consulta", std::to_string(tipo));
  post(road, app.properties->servidor_mispuntos(), kPuntos, form, std::move(done));
}

bool webservices::consumirPuntos(RequestRoad& road, const std::string& puntos, const std::string& producto,
                                 Callback done) {
  const Socio s = socio();
  const Fechas f = ahora();
  return crear(road, app.properties->servidor_mispuntos(), kPuntos,
               {{"operacion", "realizarTransaccion"},
                {"FECHA", f.mesPrimero},
                {"PUNTOS", puntos},
                {"PRODUCTO", producto},
                {"CODIGOLUMATRA", s.codigo},
                {"CODIGO", s.tarvix},
                {"TIPO_IDEN", s.tipo},
                {"IDENTIFICACION", s.identificacion},
                {"FECHA_B", f.anioPrimero},
                {"HORA", f.hora}},
               std::move(done));
}

void webservices::ConversorPuntos(RequestRoad& road, const std::string& xml, Callback done) {
  post(road, app.properties->servidor_base(), "conversor.php", {{"string1", xml}}, std::move(done));
}

void webservices::consultarCiudades(RequestRoad& road, Callback done) {
  post(road, app.properties->servidor_base(), kConsulta, {{"Dato0", "23"}}, std::move(done));
}

void webservices::consultarSedes(RequestRoad& road, const std::string& ciudad, Callback done) {
  post(road, app.properties->servidor_base(), kConsulta, {{"Dato0", "22"}, {"Dato1", ciudad}},
       std::move(done));
}

void webservices::consultaCatalogos(RequestRoad& road, const std::string& sede, Callback done) {
  post(road, app.properties->servidor_base(), kConsulta, {{"Dato0", "18"}, {"Dato1", sede}}, std::move(done));
}

void webservices::consultaSecciones(RequestRoad& road, Callback done, const std::string& catalogo,
                                    const std::string& sede) {
  post(road, app.properties->servidor_base(), kConsulta,
       {{"Dato0", "19"}, {"Dato1", catalogo}, {"Dato2", sede}}, std::move(done));
}

void webservices::consultaProductos(RequestRoad& road, Callback done, const std::string& seccion) {
  post(road, app.properties->servidor_base(), kConsulta, {{"Dato0", "20"}, {"Dato1", seccion}},
       std::move(done));
}

void webservices::consultaPuntos(RequestRoad& road, Callback done) {
  post(road, app.properties->servidor_base(), kConsulta, {{"Dato0", "21"}, {"Dato1", socio().codigo}},
       std::move(done));
}

void webservices::consultarCupos(RequestRoad& road, Callback done, const std::string& documento) {
  road.busy(true);
  post(road, app.properties->servidor(), kCupos,
       {{"QUERY", "app/quota/searchQuota"},
        {"id", documento},
        {"linea", (returnProducto ? returnProducto() : std::string())}},
       std::move(done));
}

void webservices::consultarCuentaBancariayConsumo(RequestRoad& road, Callback done,
                                                  const std::string& codigo) {
  road.busy(true);
  post(road, app.properties->servidor(), kCupos,
       {{"QUERY", "app/quota/searchBankerAccount"}, {"codigo", codigo}}, std::move(done));
}

void webservices::consultarBienes(RequestRoad& road, Callback done) {
  road.busy(true);
  post(road, app.properties->servidor(), kCupos, {{"QUERY", "app/quota/searchServices"}}, std::move(done));
}

void webservices::consultarUniversidades(RequestRoad& road, Callback done) {
  const nlohmann::json perfil = engine::firstObject(app.fileSqlite->Ver_Datos_Login());
  post(road, app.properties->servidor(), "listarPeriodosYUniv.php",
       {{"QUERY", "app/quota/searchQuota"},
        {"id", engine::jsonField(perfil, "IDENTIFICACION")},
        {"linea", (returnProducto ? returnProducto() : std::string())}},
       std::move(done));
}

}  // namespace velmora
