#include "services/encuestas.hpp"

#include "base/App.hpp"
#include "base/Scroll_Bar.hpp"
#include "base/imagenes.hpp"
#include "base/lista_barra.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "engine/engine.hpp"
#include "services/r_encuestas.hpp"

namespace velmora {

namespace {

const replies::Fields kCampos = {"ID", "NOMBRE", "ESTADO_ID"};
constexpr float kAncho = 460, kAlto = 550, kFila = 50, kListaTop = 230;
// Rows that fit the window; past them the list scrolls beside its bar.
constexpr std::size_t kCaben = 11;
constexpr float kPista = 500, kK = 459;

}  // namespace

replies::Rows encuestas::leer(const std::string& reply) { return replies::fixedTailRows(reply, kCampos, 1); }

void encuestas::opened(const std::string& opener) {
  // Back from a survey, or rebuilt, the list restores the back target it had when the member came.
  if (opener == "encuestas" || opener == "r_encuestas") {
    app.properties->Pantalla_Anterior(pantalla1_);
  } else {
    app.properties->Pantalla_Anterior(opener);
    pantalla1_ = opener;
  }
}

void encuestas::build(engine::Group& group) {
  filas_.clear();
  lista_.reset();
  barra_.reset();
  aviso_.reset();
  respondiendo_ = false;
  vacia_ = false;
  ocupado(true);
  services::fondo(group, "Images/encuestas.png", 165);
  // The list's rows, the rating question and the survey the reply leads to.
  preverImagenesConRegreso(
      app, {"Images/responde.png", "Images/Notificacion.png", "Images/si.png", "Images/no.png",
            "Images/soporte2.png", "Images/soporte1.png", "Images/scroll_bar.png",
            "Images/radioEncuestaOff.png", "Images/radioEncuestaOn.png", "Images/enviarRespuesta.png"});
  services::botonImagen(&group, "Images/volver_aportes.png", services::izquierda(app) + 50, 160, [this] {
    if (!enabled()) return;
    app.properties->Destroy();
    app.properties->cargarPantalla(app.properties->ReturnPantalla());
  });
  enviar(services::direccion(app, "consulta.php"), {{"Dato0", "6"}},
         [this](const engine::NetworkEvent& ev) { alListado(ev); });
}

void encuestas::alListado(const engine::NetworkEvent& ev) {
  if (!respuestaFallida(ev) && ev.response.empty() && reconstruir()) return;
  if (respuestaFallida(ev) || ev.response.empty()) {
    // The list never loaded: the title over an empty list, and the failure box saying so.
    vacia_ = true;
    construirLista();
    fallo();
    return;
  }
  filas_ = leer(ev.response).records;
  construirLista();
  consultarValoracion();
}

void encuestas::construirLista() {
  engine::TableViewOptions o;
  o.isLocked = filas_.size() <= kCaben;
  o.onRowRender = [this](engine::TableRow& row) {
    const std::size_t i1 = row.index;
    if (i1 == 0 || i1 > filas_.size()) return;
    services::texto(&row, filas_[i1 - 1].get("NOMBRE"), 10, kFila / 2, "Ubuntu-R", 20, engine::colors::white);
    services::botonImagen(&row, "Images/responde.png", kAncho - 70, kFila / 2, [this, i1] {
      if (enabled()) elegir(i1);
    });
  };
  lista_ = nuevaLista(*group(), {kCentreX, kListaTop, kAncho, kAlto}, o, filas_.size(), kFila);
  if (filas_.size() > kCaben) {
    const float overflow = kFila * static_cast<float>(filas_.size() - kCaben);
    barra_ = barraLista(*group(), lista_, xBarra(app, kCentreX + kAncho / 2 + 20), kListaTop, kPista, kK,
                        [overflow] { return overflow; });
  }
  // Built under a dialog, the menu or a push message: it stays still until the screen is given back.
  if (!enabled()) bloquear(true);
}

encuestas::Formulario encuestas::valoracion() {
  return {{"Dato0", "14"}, {"Dato1", services::codigoMiembro(app)}};
}

void encuestas::consultarValoracion() {
  enviar(services::direccion(app, "consulta.php"), valoracion(),
         [this](const engine::NetworkEvent& ev) { alValorar(ev); });
}

void encuestas::alValorar(const engine::NetworkEvent& ev) {
  // A network error asks again after the road's wait; then the list simply stays, without the
  // question.
  if (ev.isError && repetir(services::direccion(app, "consulta.php"), valoracion(),
                            [this](const engine::NetworkEvent& e) { alValorar(e); }))
    return;
  ocupado(false);
  if (!ev.isError && ev.status < 400 && ev.response == "null") mostrarAviso();
}

void encuestas::mostrarAviso() {
  cubrirConBarra();
  respondiendo_ = false;
  aviso_ = engine::newGroup(group().get());
  // The prompt takes every touch that misses its buttons by itself: a push message over it gives
  // the screen below back when accepted, and the list must still not answer while the question
  // stands.
  services::escudo(app, *aviso_);
  if (auto box = engine::newImage(aviso_.get(), "Images/Notificacion.png")) {
    box->x = kCentreX;
    box->y = kCentreY;
  }
  services::texto(aviso_.get(), "¿Deseas valorar nuestra App?.", kCentreX, 470, "Ubuntu-B", 28,
                  services::kMorado, engine::TextAlign::Center);
  services::botonImagen(aviso_.get(), "Images/si.png", kCentreX - 110, 580, [this] { responderAviso(true); });
  services::botonImagen(aviso_.get(), "Images/no.png", kCentreX + 110, 580,
                        [this] { responderAviso(false); });
}

void encuestas::responderAviso(bool si) {
  // One answer per question: a second tap before the prompt is gone starts nothing more.
  if (respondiendo_ || !aviso_) return;
  respondiendo_ = true;
  if (si) {
    // The iOS store on an iOS device; the Android store elsewhere, the desktop simulator included.
    const auto& device = app.engine.device();
    const bool ios = device.platform() == "ios" && !device.isSimulator();
    app.engine.device().openUrl(ios ? app.properties->storeIos() : app.properties->storeAndroid());
    crear(services::direccion(app, "insert_delete.php"),
          {{"Dato0", "11"}, {"Dato1", services::codigoMiembro(app)}}, [](const engine::NetworkEvent&) {});
  }
  Destroyline();
  Add();
  if (hasRow() && row().barAdd) row().barAdd(app);
  aviso_->removeSelf();
  aviso_.reset();
}

void encuestas::elegir(std::size_t i1) {
  if (i1 == 0 || i1 > filas_.size()) return;
  Remove();
  NumeroEncuesta_ = filas_[i1 - 1].get("ID");
  Destroy();
  app.r_encuestas->main();
}

void encuestas::bloquear(bool locked) {
  if (lista_) lista_->setIsLocked(locked);
  if (barra_) barra_->bloquear(locked);
}

void encuestas::Remove() {
  ScreenBase::Remove();
  bloquear(true);
}

// The list is given back unlocked whatever its length; a short one has no bar to move.
void encuestas::enable() { bloquear(false); }

}  // namespace velmora
