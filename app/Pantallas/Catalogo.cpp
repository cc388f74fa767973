#include "Pantallas/Catalogo.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Controlador/webservices.hpp"
#include "Pantallas/consultaMisPuntos.hpp"
#include "Pantallas/marco_puntos.hpp"
#include "Pantallas/respuesta_puntos.hpp"
#include "Vista/Librerias/componente.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "Vista/Librerias/texto.hpp"
#include "base/App.hpp"
#include "base/properties.hpp"
#include "core/screen_base.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"

namespace velmora {

namespace {

// Both kinds of picture share one folder, so the prefix keeps section 7 ("seccionCatalogo7.png")
// apart from product 7 ("productoSeleccion7.png"). The download and the drawing must use the same
// prefix.
constexpr const char* kSeccionPrefijo = "seccionCatalogo";
constexpr const char* kProductoPrefijo = "productoSeleccion";

// A whole number without decimals, anything else as the shortest text that reads back the same.
std::string numeroTexto(double n) {
  char buf[64];
  // 1200.0 gives "1200" rather than "1200.0". The limit keeps this form to at most 15 digits, well
  // inside the buffer.
  if (std::floor(n) == n && std::abs(n) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", n);
  else
    std::snprintf(buf, sizeof buf, "%g", n);
  return buf;
}

// The element of a list whose id, compared as text, is `id`; null when none.
nlohmann::json porId(const nlohmann::json& lista, const std::string& id) {
  if (lista.is_array())
    for (const auto& e : lista)
      if (engine::jsonField(e, "ID") == id) return e;
  return nullptr;
}

nlohmann::json opciones(const nlohmann::json& filas, const char* prompt, const char* nombre) {
  nlohmann::json out = nlohmann::json::array();
  out.push_back({{"nombre", prompt}, {"id", false}});
  for (const auto& f : filas)
    if (f.is_object())
      out.push_back({{"nombre", engine::jsonField(f, nombre)}, {"id", engine::jsonField(f, "ID")}});
  return out;
}

}  // namespace

Catalogo::Catalogo(App& app) : Module(app) {
  App* owner = &app;
  // The module is looked up through the App when the continuation runs, not captured here. The
  // name must match the text redimir passes to notificacionOnEvent.
  app.continuaciones.registrar("Catalogo.listadoCatalogos()",
                               [owner](const nlohmann::json&) { owner->Catalogo->listadoCatalogos(); });
  // The id may arrive as text, null or another JSON value: "12" and the number 12 both become
  // "12", and null becomes the empty text.
  app.continuaciones.registrar("Catalogo.Seleccion()", [owner](const nlohmann::json& id) {
    owner->Catalogo->Seleccion(id.is_string() ? id.get<std::string>()
                               : id.is_null() ? std::string()
                                              : id.dump());
  });
}

// The id becomes part of a file name, so separators and dots are refused: "12-a" passes, "a/b" and
// "a.b" don't. The loop uses unsigned char because isalnum is undefined for negative values.
bool Catalogo::nombrePlano(const std::string& id) {
  if (id.empty()) return false;
  for (unsigned char c : id)
    if (!std::isalnum(c) && c != '-' && c != '_') return false;
  return true;
}

// The path is appended to the server base, so it has to be relative to it. "img/a.png" passes; the
// empty text, a leading "//", any "..", a backslash or a scheme such as "data:x" is refused. In
// "img/a:b.png" the slash before the colon means there is no scheme, so that path passes.
bool Catalogo::rutaImagenAceptable(const std::string& ruta) {
  if (ruta.empty() || ruta.rfind("//", 0) == 0 || ruta.find("..") != std::string::npos) return false;
  // A scheme: letters first, then letters, digits, "+", "-" or "." up to a colon.
  const auto colon = ruta.find(':');
  if (colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(ruta[0]))) {
    bool esquema = true;
    for (std::size_t i = 0; i < colon; ++i) {
      const unsigned char c = static_cast<unsigned char>(ruta[i]);
      if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') esquema = false;
    }
    if (esquema) return false;
  }
  return ruta.find('\\') == std::string::npos;
}

bool Catalogo::enPantalla() const { return points::visible(base_) || !capas_.empty(); }

void Catalogo::quitarCapas() {
  // Each lifetime is renewed before its group goes, so pending timers and replies can't reach a
  // removed layer. The group can be null because abrirCapa adds the entry before building it.
  for (auto& c : capas_) {
    c.life->renew();
    if (c.group) c.group->removeSelf();
  }
  capas_.clear();
}

void Catalogo::quitarBase() {
  quitarCapas();
  life_.renew();
  road_.dropped();
  road_.opening();
  sede_.renew();
  cadena_.renew();
  if (base_) base_->removeSelf();
  base_.reset();
  parteSede_.reset();
  road_.busy(false);
}

void Catalogo::quitar() { quitarBase(); }

// Doesn't remove an earlier base, so callers run quitarBase first.
engine::GroupPtr Catalogo::nuevaBase(engine::GroupPtr g) {
  base_ = std::move(g);
  return base_;
}

Catalogo::Capa& Catalogo::abrirCapa(const std::string& titulo, const std::string& seccion,
                                    double* contenido) {
  capas_.push_back({nullptr, std::make_unique<engine::Lifetime>()});
  engine::Lifetime& vida = *capas_.back().life;
  points::Opciones o;
  o.escudo = true;
  o.titulo = titulo;
  o.subtitulo = seccion;
  o.salir = vida.guard(salir());
  // The back arrow removes this layer alone, once the pause is over.
  auto yo = std::make_shared<std::weak_ptr<engine::Group>>();
  o.volver = vida.guard([this, yo, &vida] {
    engine::after(app.engine.runtime(), vida, 100, [this, yo] {
      if (auto g = yo->lock()) quitarCapaSuperior(g.get());
    });
  });
  capas_.back().group = points::construir(app, o, contenido);
  *yo = capas_.back().group;
  return capas_.back();
}

void Catalogo::quitarCapaSuperior(const engine::Group* g) {
  // A group that is no longer on top is ignored, so a late call can't close a different layer.
  if (capas_.empty() || capas_.back().group.get() != g) return;
  capas_.back().life->renew();
  capas_.back().group->removeSelf();
  capas_.pop_back();
}

std::function<void()> Catalogo::salir() {
  return points::cerrarSesion(app, [this] { quitar(); });
}

// ---- city step ----

void Catalogo::inicio() {
  quitarBase();
  points::Opciones o;
  o.titulo = "Mis puntos";
  o.subtitulo = "Redimir puntos";
  o.volver = life_.guard([this] {
    engine::after(app.engine.runtime(), life_, 100, [this] {
      quitar();
      app.consultaMisPuntos->inicio();
    });
  });
  o.salir = life_.guard(salir());
  double y = 0;
  nuevaBase(points::construir(app, o, &y));
  app.named.limpiar(Valor::seleccionCombo);
  road_.busy(true);
  app.webservices->consultarCiudades(road_,
                                     life_.guard([this](const engine::NetworkEvent& ev) { ciudades(ev); }));
}

void Catalogo::ciudades(const engine::NetworkEvent& ev) {
  road_.busy(false);
  if (respuestaFallida(ev)) {
    points::registrarFallo("Catalogo: ciudades", ev);
    app.icono->notificacion(points::kFalloConsulta);
    return;
  }
  const nlohmann::json filas = points::decodificar(ev.response, "Catalogo: ciudades");
  if (!filas.is_array()) return;
  const double y = app.propiedades->barraSup() + 6 * app.fontsize;
  app.componente->select(opciones(filas, "Selecciona la ciudad", "NOMBRE"), y, Valor::seleccionCombo, base_,
                         std::nullopt, nullptr, "catalogoCiudad");
}

void Catalogo::Seleccion(const std::string& ciudad) {
  if (!points::visible(base_) || !capas_.empty()) return;
  if (parteSede_) parteSede_->removeSelf();
  sede_.renew();
  parteSede_ = engine::newGroup(base_);
  app.named.limpiar(Valor::seleecionSede);
  road_.busy(true);
  app.webservices->consultarSedes(
      road_, ciudad, life_.guard(sede_.guard([this](const engine::NetworkEvent& ev) { sedes(ev); })));
}

void Catalogo::sedes(const engine::NetworkEvent& ev) {
  road_.busy(false);
  if (respuestaFallida(ev)) {
    points::registrarFallo("Catalogo: sedes", ev);
    app.icono->notificacion(points::kFalloConsulta);
    return;
  }
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  const nlohmann::json filas = points::decodificar(ev.response, "Catalogo: sedes");
  if (filas.is_array())
    app.componente->select(opciones(filas, "Selecciona la sede", "DESCRIPCION"), p.barraSup() + 7.6 * fs,
                           Valor::seleecionSede, parteSede_, std::nullopt, nullptr, "");
  app.boton->boton_morado_largo(p.centerX(), p.bottom() - 2 * fs, parteSede_,
                                points::alTerminar(life_.guard([this] { buscarCatalogos(); })),
                                "Buscar catalogos");
}

void Catalogo::buscarCatalogos() {
  if (!capas_.empty()) return;
  if (app.named.vacio(Valor::seleecionSede)) {
    app.icono->notificacion("Debes elegit la sede");
    return;
  }
  road_.busy(true);
  app.webservices->EstadoCuenta(road_, life_.guard([this](const engine::NetworkEvent& ev) { estado(ev); }));
}

void Catalogo::estado(const engine::NetworkEvent& ev) {
  road_.busy(false);
  switch (points::estadoInscripcion(ev)) {
    case points::Inscripcion::Activa:
      app.datos_guardados = points::resumenPuntos(ev.response, 5);
      app.webservices->consultaCatalogos(
          road_, app.named.texto(Valor::seleecionSede),
          life_.guard([this](const engine::NetworkEvent& c) { catalogos(c); }));
      break;
    case points::Inscripcion::NoInscrito:
      app.icono->notificacion("No cuentas con una inscripción activa.");
      break;
    case points::Inscripcion::Fallo:
      points::registrarFallo("Catalogo: consulta de estado", ev);
      app.icono->notificacion(points::kFalloConsulta);
      break;
  }
}

void Catalogo::catalogos(const engine::NetworkEvent& ev) {
  if (respuestaFallida(ev)) {
    points::registrarFallo("Catalogo: catálogos", ev);
    app.icono->notificacion(points::kFalloConsulta);
    return;
  }
  const nlohmann::json lista = points::decodificar(ev.response, "Catalogo: catálogos");
  if (!lista.is_array()) return;
  if (lista.empty()) {
    app.icono->notificacion("Lo sentimos esta sede no cuenta con productos disponibles");
    return;
  }
  listadoCatalogos(lista);
}

// ---- catalogue list ----

void Catalogo::listadoCatalogos(std::optional<nlohmann::json> lista) {
  if (lista) catalogos_ = std::move(*lista);
  quitarBase();
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  points::Opciones o;
  o.volver = life_.guard([this] { engine::after(app.engine.runtime(), life_, 100, [this] { inicio(); }); });
  o.salir = life_.guard(salir());
  double y = 0;
  auto g = nuevaBase(points::construir(app, o, &y));
  y += 0.2 * fs;
  const std::string saldo = points::valorResumen(app.datos_guardados, points::kSaldo);
  app.texto->crear("Puntos disponibles:", p.left() + fs, y, 0.5 * p.width(), 0, "left", 1, "B", "blanco", g);
  app.icono->cuadro_blanco(p.right() - 2 * fs, y, g);
  app.texto->crear(saldo, p.right() - 2 * fs, y, 1.9 * fs, 0, "center", 3, "B", "morado", g);
  app.icono->LineaCompletaMedia(y + 0.6 * fs, g);
  app.fileSqlite->Insertar_Valores_Puntos(saldo);

  const double top = y + 0.9 * fs;
  auto scroll = app.componente->scrollView(top, p.left(), p.width(), p.bottom() - 2.7 * fs - top);
  g->insert(scroll);
  std::weak_ptr<engine::ScrollView> weak = scroll;
  double fy = 0.7 * fs;
  for (const auto& c : catalogos_) {
    if (!c.is_object()) continue;
    app.boton->boton_amarillo1(
        p.width() / 2, fy, scroll, points::enLista(app, weak, life_.guard([this](const Toque& t) {
          if (t.target)
            elegirCatalogo(t.target->ident.is_string() ? t.target->ident.get<std::string>()
                                                       : t.target->ident.dump());
        })),
        engine::jsonField(c, "NOMBRE"), engine::jsonField(c, "ID"));
    fy += 1.4 * fs;
  }
  app.boton->boton_invisible(nullptr, p.width() / 2, fy, fs, fs, scroll);
  app.componente->navegacion_inferior(g);
}

void Catalogo::elegirCatalogo(const std::string& id) {
  if (!capas_.empty()) return;
  road_.busy(true);
  titulo_ = engine::jsonField(porId(catalogos_, id), "NOMBRE");
  app.webservices->consultaSecciones(road_,
                                     conImagenes("Catalogo: secciones", kSeccionPrefijo,
                                                 [this](const nlohmann::json& secciones) {
                                                   road_.busy(false);
                                                   seccion(titulo_, secciones);
                                                 }),
                                     id, app.named.texto(Valor::seleecionSede));
}

// ---- picture chain ----

std::function<void(const engine::NetworkEvent&)> Catalogo::conImagenes(
    const char* que, const char* prefijo, const std::function<void(const nlohmann::json&)>& completa) {
  // A new choice supersedes a chain still under way.
  cadena_.renew();
  return life_.guard(cadena_.guard([this, que, prefijo, completa](const engine::NetworkEvent& ev) {
    if (respuestaFallida(ev)) points::registrarFallo(que, ev);
    nlohmann::json lista = respuestaFallida(ev) ? nlohmann::json() : points::decodificar(ev.response, que);
    if (!lista.is_array()) {
      road_.busy(false);
      app.icono->notificacion(points::kFalloConsulta);
      return;
    }
    cadena(std::move(lista), prefijo, completa);
  }));
}

void Catalogo::cadena(nlohmann::json&& lista, const std::string& prefijo,
                      const std::function<void(const nlohmann::json&)>& completa) {
  std::error_code ec;
  std::filesystem::create_directories(
      app.engine.assets().resolve(kCarpetaImagenes, engine::BaseDir::Documents), ec);
  if (ec) engine::log("Catalogo: picture folder not created: " + ec.message());
  descargar(std::make_shared<const nlohmann::json>(std::move(lista)), 0, prefijo, completa);
}

void Catalogo::descargar(const std::shared_ptr<const nlohmann::json>& lista, std::size_t i,
                         const std::string& prefijo,
                         const std::function<void(const nlohmann::json&)>& completa) {
  // Items whose id or picture path cannot be used are shown without a picture.
  for (; i < lista->size(); ++i) {
    const auto& e = (*lista)[i];
    const std::string id = engine::jsonField(e, "ID");
    const std::string ruta = engine::jsonField(e, "IMAGEN");
    if (nombrePlano(id) && rutaImagenAceptable(ruta)) break;
    engine::log("Catalogo: picture of item " + std::to_string(i + 1) + " not downloaded (unfit id or path)");
  }
  if (i >= lista->size()) {
    completa(*lista);
    return;
  }
  const auto& e = (*lista)[i];
  const std::string archivo =
      std::string(kCarpetaImagenes) + "/" + prefijo + engine::jsonField(e, "ID") + ".png";
  const std::string url = app.properties->servidor_base() + engine::jsonField(e, "IMAGEN");
  // Decoded on a worker as its file is whole: the reply that takes it decodes nothing.
  engine::RequestParams params;
  params.picture = true;
  app.engine.network().download(
      url,
      life_.guard(cadena_.guard([this, lista, i, prefijo, completa, archivo](const engine::NetworkEvent& ev) {
        const std::string ruta = app.engine.assets().resolve(archivo, engine::BaseDir::Documents);
        if (respuestaFallida(ev)) {
          std::error_code ec;
          const auto largo = std::filesystem::file_size(ruta, ec);
          engine::log("Network error - download failed: " +
                      (ev.isError ? std::string("network error") : "status " + std::to_string(ev.status)) +
                      ", " + std::to_string(ec ? 0 : largo) + " bytes");
          // What an error page wrote is no picture: the next opening must not show it.
          std::filesystem::remove(ruta, ec);
          road_.busy(false);
          app.icono->notificacion(points::kFalloConsulta);
          return;
        }
        // The picture is taken decoded as it arrives, so the step that shows the whole list opens at once.
        app.engine.assets().forget(ruta);
        app.engine.assets().image(ruta);
        descargar(lista, i + 1, prefijo, completa);
      })),
      archivo, engine::BaseDir::Documents, params);
}

// ---- section grid ----

void Catalogo::seccion(const std::string& titulo, const nlohmann::json& secciones) {
  titulo_ = titulo;
  secciones_ = secciones;
  quitarBase();
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  points::Opciones o;
  o.escudo = true;
  o.titulo = titulo;
  o.volver = life_.guard(
      [this] { engine::after(app.engine.runtime(), life_, 100, [this] { listadoCatalogos(); }); });
  o.salir = life_.guard(salir());
  double y = 0;
  auto g = nuevaBase(points::construir(app, o, &y));
  const double top = y;
  auto scroll = app.componente->scrollView(top, p.left(), p.width(), p.bottom() - 2.7 * fs - top);
  g->insert(scroll);
  std::weak_ptr<engine::ScrollView> weak = scroll;
  const double w = p.width();
  std::size_t n = 0;
  for (const auto& s : secciones_) {
    if (!s.is_object()) continue;
    const double x = (n % 2 == 0) ? w / 4 : 3 * w / 4;
    const int fila = n / 2;  // two to a row
    const double cy = 0.6 * fs + fila * 4.4 * fs;
    const std::string id = engine::jsonField(s, "ID");
    app.texto->crear(engine::jsonField(s, "NOMBRE"), x, cy, 0.45 * w, 0, "center", 3, "B", "blanco", scroll);
    app.icono->cuadro_blanco_completo(x, cy + 2.1 * fs, 3 * fs, scroll);
    if (nombrePlano(id))
      app.icono->cargarImagenDocuments(kSeccionPrefijo + id, x, cy + 2.1 * fs, 2.8 * fs, scroll,
                                       kCarpetaImagenes, false);
    app.boton->boton_invisible(points::enLista(app, weak, life_.guard([this](const Toque& t) {
                                 if (!t.target || !t.target->ident.is_string()) return;
                                 elegirSeccion(t.target->ident.get<std::string>().substr(7));
                               })),
                               x, cy + 1.6 * fs, 3.2 * fs, 4 * fs, scroll, "seccion" + id);
    ++n;
  }
  const int filas = (n + 1) / 2;
  app.boton->boton_invisible(nullptr, w / 2, 0.6 * fs + filas * 4.4 * fs, fs, fs, scroll);
  app.componente->navegacion_inferior(g);
}

void Catalogo::elegirSeccion(const std::string& id) {
  if (!capas_.empty()) return;
  road_.busy(true);
  subtitulo_ = engine::jsonField(porId(secciones_, id), "NOMBRE");
  app.webservices->consultaProductos(road_,
                                     conImagenes("Catalogo: productos", kProductoPrefijo,
                                                 [this](const nlohmann::json& productos) {
                                                   road_.busy(false);
                                                   ListaProductos(titulo_, subtitulo_, productos);
                                                 }),
                                     id);
}

// ---- layers ----

void Catalogo::filaProducto(const engine::GroupPtr& g, double x, double y, const nlohmann::json& producto) {
  const double fs = app.fontsize;
  const std::string id = engine::jsonField(producto, "ID");
  app.icono->cuadro_blanco_completo(x, y, 3 * fs, g);
  if (nombrePlano(id))
    app.icono->cargarImagenDocuments(kProductoPrefijo + id, x, y, 2.8 * fs, g, kCarpetaImagenes, false);
  const double tx = x + 1.8 * fs;
  app.texto->crear(engine::jsonField(producto, "NOMBRE"), tx, y - 1.1 * fs, 5.5 * fs, 0, "left", 3, "B",
                   "morado", g);
  app.icono->lineaBlanca(y - 0.6 * fs, tx, tx + 5 * fs, g);
  app.icono->cuadro_blanco(tx + 1 * fs, y, g);
  // The figure stays on one line within its white box on narrow screens too.
  if (auto t = app.texto->crear(engine::jsonField(producto, "PUNTOS") + " Puntos", tx + 1 * fs, y, 1.9 * fs,
                                0, "center", 0.32 * fs, "B", "morado", g))
    points::unaLinea(*t);
}

void Catalogo::ListaProductos(const std::string& titulo, const std::string& seccion,
                              const nlohmann::json& productos) {
  if (!points::visible(base_)) return;
  titulo_ = titulo;
  subtitulo_ = seccion;
  productos_ = productos;
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  double y = 0;
  engine::Lifetime& vida = *abrirCapa(titulo, seccion, &y).life;
  auto g = capas_.back().group;
  const double top = y;
  auto scroll = app.componente->scrollView(top, p.left(), p.width(), p.bottom() - 2.7 * fs - top);
  g->insert(scroll);
  std::weak_ptr<engine::ScrollView> weak = scroll;
  double fy = 1.8 * fs;
  for (const auto& pr : productos_) {
    if (!pr.is_object()) continue;
    const double x = 2 * fs;
    filaProducto(scroll, x, fy, pr);
    const double yx = x + 1.8 * fs + 1 * fs;
    app.icono->cuadro_amarillo(yx + 2.2 * fs, fy, scroll);
    app.texto->crear("ver más", yx + 2.2 * fs, fy, 1.7 * fs, 0, "center", 0.32 * fs, "B", "blanco", scroll);
    app.boton->boton_invisible(
        points::enLista(app, weak, vida.guard([this](const Toque& t) {
          if (!t.target || !t.target->ident.is_string()) return;
          const auto pr = porId(productos_, t.target->ident.get<std::string>().substr(8));
          if (pr.is_object()) DetalleProductos(titulo_, subtitulo_, pr);
        })),
        yx + 2.2 * fs, fy, 1.8 * fs, 0.6 * fs, scroll, "producto" + engine::jsonField(pr, "ID"));
    fy += 3.6 * fs;
  }
  // Room under the last product, so the list scrolls clear of the bottom bar.
  app.boton->boton_invisible(nullptr, p.width() / 2, fy, fs, 2 * fs, scroll);
  app.componente->navegacion_inferior(g);
}

void Catalogo::DetalleProductos(const std::string& titulo, const std::string& seccion,
                                const nlohmann::json& producto) {
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  double y = 0;
  engine::Lifetime& vida = *abrirCapa(titulo, seccion, &y).life;
  auto g = capas_.back().group;
  auto c = engine::newGroup(g);
  filaProducto(c, p.left() + 2 * fs, y + 1.8 * fs, producto);
  auto descripcion = app.texto->crear(engine::jsonField(producto, "DESCRIPCION"), p.centerX(), y + 5 * fs,
                                      0.8 * p.width(), 0, "center", 3, "L", "blanco", c);
  // Where the screen is short for the row, the text and "Redimir" (a tablet), the text moves up
  // towards the row rather than under the button.
  if (descripcion) {
    const double limite = p.bottom() - 4.4 * fs;
    const double medio = descripcion->height() / 2;
    if (descripcion->y + medio > limite) {
      const double tope = limite - medio, bajoFila = y + 3.5 * fs;
      if (tope - medio >= bajoFila)
        descripcion->y = static_cast<float>(tope);
      else
        points::ajustarAlto(*descripcion, bajoFila, limite);
    }
  }
  redimirBajo(g, c, y, vida,
              [this, titulo, seccion, producto] { DetalleCompras(titulo, seccion, producto); });
  app.componente->navegacion_inferior(g);
}

void Catalogo::redimirBajo(const engine::GroupPtr& g, const engine::GroupPtr& c, double top,
                           engine::Lifetime& vida, std::function<void()> alRedimir) {
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  const double yBoton = p.bottom() - 3.7 * fs;
  // Above the button's top edge, with a little room.
  const double limite = yBoton - 0.7 * fs;
  if (c->contentBounds().yMax > limite) {
    auto scroll = app.componente->scrollView(top, p.left(), p.width(), limite - top);
    g->insert(scroll);
    scroll->insert(c);
    // The list's content starts at its top-left corner; the content keeps its screen coordinates.
    c->x = static_cast<float>(-p.left());
    c->y = static_cast<float>(-top);
    // What the member decides on (the figures, the description) comes last: it is what shows.
    scroll->scrollToY(scroll->maxScroll());
  }
  app.boton->boton_amarillo1(p.centerX(), yBoton, g, points::alTerminar(vida.guard(std::move(alRedimir))),
                             "Redimir", "Redimir");
}

void Catalogo::DetalleCompras(const std::string& titulo, const std::string& seccion,
                              const nlohmann::json& producto) {
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  double y = 0;
  engine::Lifetime& vida = *abrirCapa(titulo, seccion, &y).life;
  const std::size_t indice = capas_.size() - 1;
  auto g = capas_.back().group;
  auto c = engine::newGroup(g);
  filaProducto(c, p.left() + 2 * fs, y + 1.8 * fs, producto);
  // The stored balance is read once: a redemption does not change it on the device.
  const double disponibles = points::saldoGuardado(app.fileSqlite->Ver_Datos_Puntos());
  const auto costo = points::comoNumero(engine::jsonField(producto, "PUNTOS"));
  const double paso = 1.2 * fs;
  double fy = y + 4.4 * fs;
  points::fila(app, c, fy, "Puntos disponibles", numeroTexto(disponibles), "B", "B");
  app.icono->LineaCompletaMedia(fy + paso / 2, c);
  points::fila(app, c, fy + paso, "Puntos a redimir", costo ? numeroTexto(*costo) : "N/A", "R", "R");
  app.icono->LineaCompletaMedia(fy + 1.5 * paso, c);
  points::fila(app, c, fy + 2 * paso, "Saldo", costo ? numeroTexto(disponibles - *costo) : "N/A", "R", "R");
  app.icono->LineaCompletaMedia(fy + 2.5 * paso, c);
  redimirBajo(g, c, y, vida, [this, indice, producto] { redimir(indice, producto); });
  app.componente->navegacion_inferior(g);
}

void Catalogo::redimir(std::size_t indice, const nlohmann::json& producto) {
  // One request at a time: the button is inert until the service has answered.
  if (road_.creating() || indice >= capas_.size()) return;
  const double disponibles = points::saldoGuardado(app.fileSqlite->Ver_Datos_Puntos());
  const auto costo = points::comoNumero(engine::jsonField(producto, "PUNTOS"));
  if (!costo) {
    app.icono->notificacion("No se pudo realizar la transacción, intente de nuevo");
    return;
  }
  if (disponibles < *costo) {
    app.icono->notificacion("Upps, no tienes puntos suficientes.");
    return;
  }
  app.webservices->consumirPuntos(
      road_, engine::jsonField(producto, "PUNTOS"), engine::jsonField(producto, "ID"),
      capas_[indice].life->guard([this](const engine::NetworkEvent& ev) {
        if (points::redencionExitosa(ev)) {
          app.icono->notificacionOnEvent("Se realizo correctamente.", "Catalogo.listadoCatalogos()", nullptr);
          return;
        }
        points::registrarFallo("Catalogo: redención", ev);
        app.icono->notificacion("No se pudo realizar la transacción, intente de nuevo");
      }));
}

}  // namespace velmora
