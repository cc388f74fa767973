#include "products/formulario_pago.hpp"

#include <algorithm>

#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/miembro.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "datos/FileSqlite.hpp"
#include "datos/replies.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/comboBox.hpp"
#include "products/montos.hpp"
#include "products/pago_productos.hpp"
#include "products/pantalla.hpp"

namespace velmora {

namespace {

// Brings the different widget pointers to one type; a braced list in a range-for needs all its
// elements alike.
engine::DisplayObject* obj(engine::DisplayObject* o) { return o; }

constexpr float kIzquierdaX = kCentreX - 100, kDerechaX = kCentreX + 100;
constexpr float kTituloY = products::kTituloY + 20, kCaptionY = 275;
constexpr float kNombresY = 330, kApellidosY = 362, kDocumentoY = 394;
constexpr float kRotulosPickerY = 455, kRotulosMarcoY = 562, kMarcosY = 600;
// The bottom bar's highest point above the visible area's bottom edge: its chat button, at most
// 116 high, stands centred 100 above it. The send button keeps this much clear of it.
constexpr float kAlturaBarra = 100 + 116 / 2.0f, kHolguraBarra = 16;
// A converter reply this long or shorter carries no receipt.
constexpr std::size_t kSinRecibo = 60;
constexpr engine::Color kGris = engine::Color::rgb(120, 120, 120);

}  // namespace

FormularioPago::FormularioPago(App& app, std::string id, std::string titulo, std::vector<std::string> tipos)
    : ScreenBase(app, std::move(id)), titulo_(std::move(titulo)), tipos_(std::move(tipos)) {}

std::string FormularioPago::figura(const std::string& plain) {
  const std::string grouped = montos::agrupar(plain);
  return grouped.size() > 10 ? products::primeros(grouped, 10) + "..." : grouped;
}

// Keeps the text from the last blank on, blank included: "Linea Libre 45" gives " 45". A name
// without a blank comes back whole.
std::string FormularioPago::nombreCredito(const std::string& linea) {
  const std::size_t blank = linea.rfind(' ');
  return blank == std::string::npos ? linea : linea.substr(blank);
}

// Drops the first six bytes: "ABCDEFGH" gives "GH". The size test matters because substr throws
// when the start lies beyond the end.
std::string FormularioPago::nombreAporte(const std::string& descripcion) {
  return descripcion.size() > 6 ? descripcion.substr(6) : std::string{};
}

std::string FormularioPago::servidor() const { return app.properties->servidor(); }

void FormularioPago::opened(const std::string& opener) {
  // Rebuilt, or back from the payment options: the outside opener stays the back target; a form
  // first opened from the payment options goes back home.
  app.properties->Pantalla_Anterior(
      products::destinoAtras(opener, {screenId(), "pago_productos"}, pantalla1_));
}

void FormularioPago::build(engine::Group& g) {
  // The repeat flag is the module's and stays as it was across a rebuild.
  productos_.clear();
  enviando_ = false;
  editable_ = true;
  const nlohmann::json perfil = engine::firstObject(app.fileSqlite->Ver_Datos_Login());
  documento_ = engine::jsonField(perfil, "IDENTIFICACION");

  // The payment options the form leads to, and the form itself for the way back to it.
  products::preverPagos(app);
  products::fondo(g);
  products::imagen(g, "pago_productos_p.png", kCentreX, kTituloY);
  products::texto(g, titulo_, kCentreX, kCaptionY, "Ubuntu-B", 26, products::kMorado);

  engine::ScrollViewOptions o;
  o.x = kCentreX;
  o.y = engine::DisplayMetrics::kContentHeight / 2;
  o.width = engine::DisplayMetrics::kContentWidth;
  o.height = engine::DisplayMetrics::kContentHeight;
  // Room for the lift over the keyboard.
  o.scrollHeight = engine::DisplayMetrics::kContentHeight - kElevacion;
  o.isLocked = true;
  area_ = engine::newScrollView(&g, o);
  area_->name = "area_pago";
  auto& a = area_->content();
  products::texto(a, engine::jsonField(perfil, "NOMBRES"), kCentreX, kNombresY, "Ubuntu-B", 24,
                  engine::colors::white);
  products::texto(a, engine::jsonField(perfil, "APELLIDOS"), kCentreX, kApellidosY, "Ubuntu-B", 24,
                  engine::colors::white);
  products::texto(a,
                  miembro::lineaDocumento(engine::jsonField(perfil, "TIPO_ID"),
                                          engine::jsonField(perfil, "IDENTIFICACION")),
                  kCentreX, kDocumentoY, "Ubuntu-L", 20, engine::colors::white);
  products::texto(a, "Producto", kIzquierdaX, kRotulosPickerY, "Ubuntu-R", 20, engine::colors::white);
  products::texto(a, "Tipo de pago", kDerechaX, kRotulosPickerY, "Ubuntu-R", 20, engine::colors::white);
  marcoProducto_ = products::imagen(a, "Combo1.png", kIzquierdaX, kMarcosY);
  marcoMonto_ = products::imagen(a, "Combo1.png", kDerechaX, kMarcosY);
  rotuloProducto_ = products::texto(a, "Numero de producto", kIzquierdaX, kRotulosMarcoY, "Ubuntu-R", 18,
                                    engine::colors::white);
  rotuloMonto_ =
      products::texto(a, "Valor a pagar", kDerechaX, kRotulosMarcoY, "Ubuntu-R", 18, engine::colors::white);
  peso_ = products::texto(a, "$", kDerechaX - 80, kMarcosY, "Ubuntu-R", 20, kGris);
  pickers();
  // Above the form's scroll area, which spans the page.
  enviar_ = products::imagen(g, "enviar.png", kCentreX, 0);
  if (enviar_) {
    // Near the bottom, just above the bottom bar, whatever the screen's height.
    enviar_->y =
        static_cast<float>(app.properties->bottom()) - kAlturaBarra - kHolguraBarra - enviar_->height() / 2;
    enviar_->addTap("EventBotonEnviar", [this](const engine::TapEvent&) {
      if (!enabled()) return false;
      EventBotonEnviar();
      return true;
    });
  }
  products::flecha(app, g, [this] { return volver(); });

  area_->setIsLocked(false);
  ocupado(true);
  pedirLista();
}

void FormularioPago::pickers() {
  if (!area_) return;
  auto& a = area_->content();
  if (picker1_) picker1_->removeSelf();
  if (picker2_) picker2_->removeSelf();
  if (figProducto_) figProducto_->removeSelf();
  if (figMonto_) figMonto_->removeSelf();
  campo_.reset();

  figProducto_ = products::texto(a, "000000", kIzquierdaX, kMarcosY, "Ubuntu-R", 20, kGris);
  figMonto_ = products::texto(a, "000000", kDerechaX + 8, kMarcosY, "Ubuntu-R", 20, kGris);
  CampoImagen::Opciones c;
  c.imagen = "Images/text_t.png";
  c.x = kDerechaX;
  c.y = kMarcosY;
  c.ancho = 150;
  c.alto = 36;
  c.fuente = "Ubuntu";
  c.tamano = 20;
  c.color = kGris;
  c.teclado = engine::KeyboardType::Number;
  // The amount figure shows the amount; the button itself stays blank.
  c.mostrar = [](const std::string&) { return std::string{}; };
  c.alEmpezar = [this] { empezarEdicion(); };
  c.alTerminar = [this] { terminarEdicion(); };
  campo_ = std::make_unique<CampoImagen>(app.engine.stage(), a, c);
  // The button is as wide as the amount frame it lies over.
  if (campo_->imagen()) campo_->imagen()->xScale = 0.5f;
  campo_->ponerTexto(campoInicial());
  actualizarCampo();

  nlohmann::json items = nlohmann::json::array();
  // Ids are positions: the chosen entry is the one the member picked, whatever the backend's Ids.
  for (std::size_t i = 0; i < productos_.size(); ++i)
    items.push_back({{"nombre", productos_[i].nombre}, {"id", static_cast<int>(i + 1)}});
  nlohmann::json kinds = nlohmann::json::array();
  for (std::size_t i = 0; i < tipos_.size(); ++i)
    kinds.push_back({{"nombre", tipos_[i]}, {"id", static_cast<int>(i + 1)}});
  const float w = marcoProducto_ ? marcoProducto_->width() - 20 : 170;
  const float h = marcoProducto_ ? marcoProducto_->height() - 15 : 35;
  picker1_ = app.comboBox->crearComboBox(items, w, h, kMarcosY - 100, 0, 1);
  picker2_ = app.comboBox2->crearComboBox(kinds, w, h, kMarcosY - 100, kPorCuota, 2);
  a.insert(picker1_);
  a.insert(picker2_);
}

void FormularioPago::enable() {
  if (!area_) return;
  app.comboBox->Add_Combo();
  app.comboBox2->Add_Combo();
}

void FormularioPago::Destroy() {
  // Read first, because the lines below clear enviando_ and ScreenBase::Destroy takes the screen
  // down; the busy state itself is ended at the very end.
  const bool busy = enviando_ || (hasRow() && group() && app.engine.ui().activityIndicator());
  campo_.reset();
  area_.reset();
  marcoProducto_.reset();
  marcoMonto_.reset();
  enviar_.reset();
  rotuloProducto_.reset();
  rotuloMonto_.reset();
  peso_.reset();
  figProducto_.reset();
  figMonto_.reset();
  picker1_.reset();
  picker2_.reset();
  enviando_ = false;
  ScreenBase::Destroy();
  if (busy) ocupado(false);
}

// ---- choices ----

std::size_t FormularioPago::elegido() const {
  // Gives a 1-based position, or 0 for no choice. The value is not an integer until something is
  // picked, and the range test refuses a position the current list lacks: with three products, 4
  // gives 0.
  const nlohmann::json v = app.comboBox->returnCombo();
  if (!v.is_number_integer()) return 0;
  const auto n = v.get<long long>();
  return n >= 1 && static_cast<std::size_t>(n) <= productos_.size() ? static_cast<std::size_t>(n) : 0;
}

int FormularioPago::tipo() const {
  const nlohmann::json v = app.comboBox2->returnCombo();
  // Without a choice the payment counts as one by instalment, the same entry pickers preselects.
  return v.is_number_integer() ? v.get<int>() : kPorCuota;
}

// The pointer leads into productos_, so it must not be kept across a new list or a rebuild, which
// replace or clear the vector.
ProductoPago* FormularioPago::productoElegido() {
  const std::size_t n = elegido();
  return n == 0 ? nullptr : &productos_[n - 1];
}

const ProductoPago* FormularioPago::productoElegido() const {
  const std::size_t n = elegido();
  return n == 0 ? nullptr : &productos_[n - 1];
}

void FormularioPago::Ocultar() {
  // With one or two products the frame stays visible. Visible needs no such test, as showing what
  // is already shown changes nothing.
  if (productos_.size() <= 2) return;
  for (auto* o : {obj(marcoProducto_.get()), obj(rotuloProducto_.get()), obj(figProducto_.get())})
    if (o) o->isVisible = false;
}

void FormularioPago::Visible() {
  for (auto* o : {obj(marcoProducto_.get()), obj(rotuloProducto_.get()), obj(figProducto_.get())})
    if (o) o->isVisible = true;
  const ProductoPago* p = productoElegido();
  // Closed with nothing chosen: the figures stay as they are.
  if (!p) return;
  // Shows the product's number and then its amount; a form can put its own rule for the amount
  // into montoTrasProducto.
  if (figProducto_) figProducto_->setText(p->numero);
  montoTrasProducto();
}

void FormularioPago::Ocultar1() {
  if (!ocultaMontoConTipos()) return;
  for (auto* o : {obj(marcoMonto_.get()), obj(rotuloMonto_.get()), obj(peso_.get()), obj(figMonto_.get())})
    if (o) o->isVisible = false;
}

void FormularioPago::Visible1() {
  // The amount is renewed before its widgets are shown again, so the former figure does not flash
  // up. Without a product only the visibility comes back.
  if (productoElegido()) montoTrasTipo();
  for (auto* o : {obj(marcoMonto_.get()), obj(rotuloMonto_.get()), obj(peso_.get()), obj(figMonto_.get())})
    if (o) o->isVisible = true;
}

void FormularioPago::montoTrasProducto() { montoDeCuota(false); }

void FormularioPago::montoTrasTipo() { montoDeCuota(true); }

// Sets the amount for the current product and kind of payment. By value, the field is loaded with
// the instalment, replacing anything typed before, and opened for editing. By instalment, the
// figure is shown in full and the field is closed only if cerrarCampo says so, that is, after a
// change of kind and not of product.
void FormularioPago::montoDeCuota(bool cerrarCampo) {
  const ProductoPago* p = productoElegido();
  if (!p) return;
  if (tipo() == kPorValor) {
    // By value the field starts from the instalment, editable.
    ponerCampo(p->cuota);
    mostrarMonto(figura(p->cuota));
    permitirEdicion(true);
    return;
  }
  if (cerrarCampo) permitirEdicion(false);
  mostrarMonto(montos::agrupar(p->cuota));
}

// The amount to pay as plain text: the field's content when paying by value, the product's
// instalment otherwise, and empty when no product is chosen.
std::string FormularioPago::montoElegido() const {
  const ProductoPago* p = productoElegido();
  if (!p) return {};
  return tipo() == kPorValor && campo_ ? campo_->texto() : p->cuota;
}

void FormularioPago::mostrarMonto(const std::string& text) {
  if (figMonto_) figMonto_->setText(text);
}

// ---- the amount field ----

bool FormularioPago::campoActivo() const { return tipo() == kPorValor && editable_ && enabled(); }

void FormularioPago::permitirEdicion(bool on) {
  editable_ = on;
  actualizarCampo();
}

void FormularioPago::actualizarCampo() {
  if (!campo_) return;
  // Detached before attaching, so repeated calls cannot leave the taps attached twice.
  campo_->detachTaps();
  if (tipo() == kPorValor && editable_) campo_->attachTaps();
}

void FormularioPago::ponerCampo(const std::string& text) {
  if (campo_) campo_->ponerTexto(text);
}

void FormularioPago::empezarEdicion() {
  // Lifted once the tap that opened the keyboard has been delivered: lifted under it, the button
  // would no longer be where the tap is, and the tap would close the keyboard again.
  later(0, [this] {
    // Editing may have ended before this delayed step runs; lifting the form then would leave it
    // raised with no keyboard below.
    if (area_ && campo_ && campo_->escribiendo()) area_->scrollToY(kElevacion);
  });
  if (figMonto_) figMonto_->isVisible = false;
}

void FormularioPago::terminarEdicion() {
  if (!campo_) return;
  // An emptied field becomes "0", so the amount is not left blank. Other text goes through
  // montoEscrito, where a form applies its own rule, and the result is written back to both the
  // field and the figure.
  std::string typed = campo_->texto();
  if (typed.empty()) {
    typed = "0";
  } else {
    typed = montoEscrito(typed);
  }
  campo_->ponerTexto(typed);
  mostrarMonto(typed == "0" ? "0" : figura(typed));
  if (figMonto_) figMonto_->isVisible = true;
  // Undoes the lift that empezarEdicion made for the keyboard.
  if (area_) area_->scrollToY(0);
}

// ---- send ----

void FormularioPago::EventBotonEnviar() {
  // One receipt at a time.
  if (enviando_) return;
  if (!productoElegido()) {
    cubrirConBarra();
    app.Notificaciones->SeleccionP();
    return;
  }
  enviando_ = true;
  ocupado(true);
  pedirRecibo();
}

void FormularioPago::recibo(const std::string& reply) {
  std::string code;
  if (reply.size() > kSinRecibo)
    code = tag_reply::campo(tag_reply::leerConversor(reply), "generaRecibo", "codbarras");
  // No receipt: it is not asked for again without a new tap (a repeat could issue a second one).
  if (code.empty()) return fracaso("the receipt reply carries no receipt");
  codigo_ = std::move(code);
  enviando_ = false;
  ocupado(false);
  app.properties->Destroy();
  app.pago_productos->main();
}

// ---- requests ----

void FormularioPago::consultar(const std::string& script, const Formulario& form,
                               const std::function<void(const std::string&)>& done, Envio modo) {
  const bool crea = modo == Envio::Crea;
  auto alScript = [this, script, done, crea](const engine::NetworkEvent& ev) {
    tag_reply::conversion(
        ev, servidor(),
        [this](const std::string& u, const Formulario& f, tag_reply::Respuesta r) {
          enviar(u, f, std::move(r));
        },
        {"the request to " + script,
         // A receipt is never asked for again without a new tap: the form is given back as it was.
         [this, crea](const char* why) { crea ? fracaso(why) : reconstruir(why); },
         [done] { done(std::string{}); }, done});
  };
  if (modo == Envio::Crea) {
    if (!crear(servidor() + script, form, std::move(alScript)))
      engine::log(screenId() + ": a receipt is under way");
    return;
  }
  if (repitiendo_) {
    // The repeat of a no-data answer: the same request after the road's wait, while its budget lasts.
    repitiendo_ = false;
    concedido_ = repetir(servidor() + script, form, std::move(alScript));
    return;
  }
  enviar(servidor() + script, form, std::move(alScript));
}

void FormularioPago::sinDatos(const std::function<void()>& repetir) {
  if (!sindatos_) {
    sindatos_ = true;
    repitiendo_ = true;
    concedido_ = false;
    repetir();
    repitiendo_ = false;
    if (concedido_) return;
  }
  reconstruir("no data after a repeat");
}

void FormularioPago::reconstruir(const char* why) {
  engine::log(screenId() + ": " + why);
  if (!ScreenBase::reconstruir()) fracaso("given up after two rebuilds");
}

void FormularioPago::fracaso(const char* why) {
  engine::log(screenId() + ": " + why);
  enviando_ = false;
  fallo();
}

void FormularioPago::sinProductos() {
  ocupado(false);
  cubrirConBarra();
  app.Notificaciones->SeleccionN();
}

void FormularioPago::respuestaLista(const std::string& reply, const Lista& lista, LeerProducto leer) {
  // A well-formed count of 0 is an answer, however short the reply: the member has nothing to pay.
  const auto doc = tag_reply::leerConversor(reply);
  const auto n = replies::number(tag_reply::campo(doc, lista.cabecera, lista.cuenta));
  if (n && *n == 0) return sinProductos();
  if (reply.size() < lista.minimo) return sinDatos([this] { pedirLista(); });
  std::vector<ProductoPago> productos;
  if (n && *n > 0 && *n < 1e6) {
    for (const auto* e : tag_reply::registros(doc, lista.registro, static_cast<std::size_t>(*n)))
      productos.push_back(leer(*e));
  }
  if (productos.empty()) return sinDatos([this] { pedirLista(); });
  productos_ = std::move(productos);
  pickers();
  sindatos_ = false;
  pedirCuota(0);
}

void FormularioPago::respuestaCuota(std::size_t i, const std::string& reply, const char* elemento) {
  if (i >= productos_.size()) return;
  const std::string resultado = tag_reply::campo(tag_reply::leerConversor(reply), elemento, "Resultado");
  // Read without its tail ("85000,00" is 85000, "-1,00" is -1).
  std::string cuota = tag_reply::sinCola(resultado);
  const auto valor = replies::number(cuota);
  if (!valor || *valor < 0) return sinDatos([this, i] { pedirCuota(i); });
  productos_[i].cuota = std::move(cuota);
  if (i + 1 == productos_.size()) return listo();
  sindatos_ = false;
  pedirCuota(i + 1);
}

void FormularioPago::listo() { ocupado(false); }

bool FormularioPago::volver() {
  // A disabled screen leaves the tap unhandled, so the arrow does nothing while a notice or a wait
  // holds the form.
  if (!enabled()) return false;
  const std::string target = app.properties->ReturnPantalla();
  app.properties->Destroy();
  app.properties->cargarPantalla(target);
  return true;
}

}  // namespace velmora
