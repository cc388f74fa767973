#include "products/certificados.hpp"

#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/texto.hpp"
#include "account/login.hpp"
#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/config.hpp"
#include "base/direccion_web.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "core/probe.hpp"
#include "core/registro.hpp"
#include "datos/FileSqlite.hpp"
#include "datos/replies.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/comboBox.hpp"
#include "products/montos.hpp"
#include "products/pantalla.hpp"
#include "products/tag_reply.hpp"

namespace velmora {

namespace {

// The generator writes the document a while after it answers ready.
constexpr engine::Millis kEsperaPdf = 16000;
// Failures since the app started from which every further one gives up at once.
constexpr int kFallos = 3;
constexpr float kCabeceraY = 230, kAvisoY = 420, kTituloY = 330;
// What the reminder leaves free at the screen's two edges, together.
constexpr float kAvisoMargen = 32;
// The request button answers this long after the year list closed.
constexpr engine::Millis kRearme = 100;

const char* tituloDe(int kind) {
  switch (kind) {
    case 1:
      return "Aporte y créditos";
    case 2:
      return "Paz y salvos";
    case 3:
      return "Declaración de renta";
    default:
      return "";
  }
}

// "http://host" of an address ("http://127.0.0.1:8080/Tesmarol/" gives "http://127.0.0.1").
std::string host(const std::string& url) {
  // The search for the end starts behind "://", since the colon of the scheme itself would
  // otherwise end the host. An address without a scheme is searched from its first character.
  const std::size_t scheme = url.find("://");
  const std::size_t from = scheme == std::string::npos ? 0 : scheme + 3;
  const std::size_t end = url.find_first_of(":/", from);
  return url.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

}  // namespace

// Kind 1 gives 3 and kind 2 gives 4. Kind 3 gives 0 here, as its entry is written with code 5 by
// respuestaPermiso once the permission is granted.
int certificados::sectionCode() const {
  switch (app.properties->returnCer()) {
    case 1:
      return 3;
    case 2:
      return 4;
    default:
      return 0;
  }
}

// Kind 1 with document 123 ends in "CertificadoProductos_123.pdf"; every other kind takes the
// "PazySalvo_" prefix. In the fallback folder, host drops the server's own port before port 82 is
// put on.
std::string certificados::direccionPdf(int kind, const std::string& documento) const {
  const std::string carpeta =
      config::text("carpetaPdf", "http://" + host(app.properties->servidor()) + ":82/kavro/SalidaPDF/");
  return carpeta + (kind == 1 ? "CertificadoProductos_" : "PazySalvo_") + documento + ".pdf";
}

void certificados::opened(const std::string& opener) {
  // Reopened over itself (another kind from the menu), the back target stays.
  if (opener != "certificados") app.properties->Pantalla_Anterior(opener);
}

void certificados::main() {
  kind_ = app.properties->returnCer();
  ScreenBase::main();
  // The generated certificates show no bottom bar: it is the last thing the opening adds.
  if ((kind_ == 1 || kind_ == 2) && group() && group()->numChildren() > 0)
    group()->child(group()->numChildren() - 1)->removeSelf();
  // The back arrow, the header and the title lie above the top bar: once the document opens they
  // move up into its band, and the arrow is the way back on a screen without a bottom bar.
  if (group()) {
    for (const auto& w : {flecha_, cabecera_, titulo_})
      if (auto o = w.lock()) group()->insert(o);
  }
}

void certificados::build(engine::Group& g) {
  products::fondo(g);
  auto flecha = products::flecha(app, g, [this] {
    if (!enabled()) return false;
    const std::string target = app.properties->ReturnPantalla();
    app.properties->Destroy();
    app.properties->cargarPantalla(target);
    return true;
  });
  auto cabecera = products::imagen(g, "certificados_text.png", kCentreX, kCabeceraY);
  if (cabecera) cabecera->xScale = cabecera->yScale = 0.75f;
  auto titulo = products::texto(g, tituloDe(kind_), kCentreX, kTituloY, "Ubuntu-B", 30, products::kMorado);
  auto aviso = products::texto(g, "Recuerda que debes tener una aplicación", kCentreX, kAvisoY, "Ubuntu-R",
                               24, engine::colors::white);
  auto aviso2 = products::texto(g, "que pueda abrir pdf.", kCentreX, kAvisoY + 30, "Ubuntu-R", 24,
                                engine::colors::white);
  // The reminder is wider than a narrow phone shows: both lines give up the same size to fit.
  if (aviso && aviso2) {
    texto::ajustarAncho(*aviso, app.engine.metrics().visibleWidth() - kAvisoMargen);
    aviso2->setFont(aviso2->font(), aviso->fontSize());
  }
  flecha_ = flecha;
  cabecera_ = cabecera;
  titulo_ = titulo;
  if (kind_ == 1 || kind_ == 2) generar();
  if (kind_ == 3) formularioRenta(g);
}

// ---- kinds 1 and 2 ----

void certificados::generar(bool otraVez) {
  ocupado(true);
  documento_ = engine::jsonField(engine::firstObject(app.fileSqlite->Ver_Datos_Login()), "IDENTIFICACION");
  const std::string url = app.properties->servidor() + "pdfrecibos.php";
  const Formulario form = {{"id", documento_}, {"tipo", kind_ == 1 ? "2" : "1"}};
  auto done = [this](const engine::NetworkEvent& ev) {
    tag_reply::conversion(ev, app.properties->servidor(),
                          [this](const std::string& u, const Formulario& f, tag_reply::Respuesta r) {
                            enviar(u, f, std::move(r));
                          },
                          {"the generation request", [this](const char* why) { reconstruir(why); },
                           [this] { noGenerado("the generation reply carries no document"); },
                           [this](const std::string& reply) { respuestaConversor(reply); }});
  };
  if (!otraVez) return enviar(url, form, std::move(done));
  // Not ready yet: asked again after the road's wait, while its budget lasts.
  if (!repetir(url, form, std::move(done))) rendirse();
}

void certificados::respuestaConversor(const std::string& reply) {
  const auto resultado =
      replies::number(tag_reply::campo(tag_reply::leerConversor(reply), "GeneraPDF", "Resultado"));
  if (resultado && *resultado == 1) return listo();
  noGenerado("the certificate is not ready");
}

void certificados::listo() {
  const std::string url = app.properties->visorGoogle() + direccionPdf(kind_, documento_);
  // Bound to the module, not to the screen: the document opens even when the member has left
  // meanwhile.
  app.engine.runtime().after(kEsperaPdf, modulo_.guard([this, url] {
    ocupado(false);
    abrirEnNavegador(app.engine.device(), url, "certificados: the document");
    for (const auto& w : {cabecera_, titulo_, flecha_})
      if (auto o = w.lock()) o->y -= 70;
  }));
}

void certificados::noGenerado(const char* why) {
  engine::log(std::string("certificados: ") + why);
  ++entro_;
  if (entro_ >= kFallos) return rendirse();
  generar(true);
}

void certificados::reconstruir(const char* why) {
  engine::log(std::string("certificados: ") + why);
  // Built again without the destroy-all step, after the road's wait, twice at most in a visit.
  if (!road_.rebuild([this] { main(); })) rendirse();
}

// The alert comes after the change to "inicio", so it appears over the screen the member is left
// on.
void certificados::rendirse() {
  ocupado(false);
  app.properties->Destroy();
  app.pantalla("inicio").main();
  app.engine.ui().showAlert(
      app.properties->nombreAplicacion(),
      "En este momento no es posible generar el certificado, intentalo más tarde nuevamente", {"Ok"},
      [](int) {});
}

// ---- kind 3 ----

std::string certificados::mensajeRenta(const std::string& nombres, const std::string& apellidos,
                                       const std::string& tipoId, const std::string& documento,
                                       const std::string& anio) {
  // Stays empty when tipoId matches no known type; the sentence is then written with a gap instead
  // of failing.
  std::string tipo;
  for (const auto& t : login::tiposDocumento())
    if (t.value("id", "") == tipoId) tipo = t.value("nombre", "");
  return "La persona " + nombres + " " + apellidos + " identificada con " + tipo + " con numero " +
         documento + ", solicito un certificado de declaración del renta de año " + anio;
}

void certificados::formularioRenta(engine::Group& g) {
  solicitando_ = false;
  const auto hoy = engine::localFields(app.engine.runtime().clock().epochSeconds());
  anio_ = std::to_string(hoy.year - 1);
  products::texto(g, "Selecciona el año (*)", kCentreX, 520, "Ubuntu-R", 24, engine::colors::white);
  solicitar_ = products::imagen(g, "solicitar.png", kCentreX, 720);
  conectarSolicitar();
  products::texto(g, "Si quieres un certificado de un año diferente", kCentreX, 800, "Ubuntu-R", 22,
                  engine::colors::white);
  products::texto(g, "comunícate con la cooperativa.", kCentreX, 828, "Ubuntu-R", 22, engine::colors::white);
  // Over the button, so that its open list covers it.
  g.insert(app.comboBox3->crearComboBox(nlohmann::json::array({{{"nombre", anio_}, {"id", "1"}}}), 300, 40,
                                        590, 0, 0));
}

// The picker is created by formularioRenta alone, so the other kinds have nothing to detach here
// or to attach in enable.
void certificados::Remove() {
  ScreenBase::Remove();
  if (kind_ == 3) app.comboBox3->Remove_Combo();
}

void certificados::enable() {
  if (kind_ == 3) app.comboBox3->Add_Combo();
}

void certificados::conectarSolicitar() {
  if (!solicitar_) return;
  solicitar_->addTap("EventBotonSolicitar", [this](const engine::TapEvent&) {
    if (!enabled()) return false;
    EventBotonSolicitar();
    return true;
  });
}

void certificados::Ocultar() {
  if (!solicitar_) return;
  rearme_.cancel();
  solicitar_->isVisible = false;
  solicitar_->removeTap("EventBotonSolicitar");
}

void certificados::Visible() {
  if (!solicitar_) return;
  solicitar_->isVisible = true;
  // The tap that closed the year list must not reach the button that comes back under it.
  rearme_.start(app.engine.runtime(), kRearme, guard([this] { conectarSolicitar(); }));
}

void certificados::aviso(const std::function<void()>& show) {
  ocupado(false);
  cubrirConBarra();
  show();
}

void certificados::EventBotonSolicitar() {
  // One request at a time.
  if (solicitando_ || (solicitar_ && !solicitar_->isVisible)) return;
  const nlohmann::json chosen = app.comboBox3->returnCombo();
  if (!chosen.is_string() || chosen.get<std::string>() != "1")
    return aviso([this] { app.Notificaciones->SeleccionaUnYear(); });
  if (!probe::publicReachable(app)) {
    app.engine.ui().showAlert("", "No se ha podido realizar la acción, revisa tu conexión a internet", {"OK"},
                              [](int) {});
    return;
  }
  solicitando_ = true;
  ocupado(true);
  const std::string codigo =
      engine::jsonField(engine::firstObject(app.fileSqlite->Ver_Datos_Login()), "CODIGO");
  // The permission script reads a body of this one pair, written without the leading "&".
  enviar(app.properties->servidor() + "validacionCertificadoRetencion.php",
         "codUser=" + engine::formEncode(codigo),
         [this](const engine::NetworkEvent& ev) { respuestaPermiso(ev); });
}

void certificados::respuestaPermiso(const engine::NetworkEvent& ev) {
  if (respuestaFallida(ev)) {
    solicitando_ = false;
    return fallo();
  }
  const auto reply = nlohmann::json::parse(ev.response, nullptr, false);
  const nlohmann::json* flag = reply.is_object() && reply.contains("flag") ? &reply["flag"] : nullptr;
  if (!flag || !flag->is_array() || flag->empty() || !(*flag)[0].is_boolean()) {
    engine::log("certificados: the permission reply has no flag list");
    solicitando_ = false;
    return fallo();
  }
  if (!(*flag)[0].get<bool>()) {
    solicitando_ = false;
    std::string texto;
    if (reply.contains("error") && reply["error"].is_array() && !reply["error"].empty() &&
        reply["error"][0].is_string())
      texto = reply["error"][0].get<std::string>();
    // The kit notice is modal by itself and leaves the form as it was once accepted.
    ocupado(false);
    app.icono->notificacion(texto.empty() ? kFalloSolicitud : texto);
    return;
  }
  const nlohmann::json perfil = engine::firstObject(app.fileSqlite->Ver_Datos_Login());
  const std::string mensaje =
      mensajeRenta(engine::jsonField(perfil, "NOMBRES"), engine::jsonField(perfil, "APELLIDOS"),
                   engine::jsonField(perfil, "TIPO_ID"), engine::jsonField(perfil, "IDENTIFICACION"), anio_);
  enviar(app.properties->segundoHost() + "EnviarEmail.php",
         {{"email", config::text("correoCooperativa", "certificados@cooperativavelmora.coop")},
          {"mensaje", mensaje}},
         [this](const engine::NetworkEvent& e) {
           solicitando_ = false;
           // Told as sent only once the request really reached the mail service.
           if (respuestaFallida(e)) return fallo();
           aviso([this] { app.Notificaciones->FueEnviadoCorreo(); });
         });
  registro::registroIngreso(app, 5);
}

}  // namespace velmora
