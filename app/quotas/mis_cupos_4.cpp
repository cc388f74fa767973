/*
 * Shows the accepted form as rows, asks the member to confirm and files the request with two
 * create calls, one after the other. The rows are read by position from mis_cupos_3's data and
 * drawn by build() for types 2 and 3 and by resumenKit() for type 1. Control then runs from
 * aceptar() through confirmar() to enviarPendiente(), whose reply starts enviarUso(), whose reply
 * ends in usoRespondido(). The second reply alone decides which result the member sees. enviando_
 * is set when sending starts and cleared by main(), and it blocks further taps on the question.
 */
#include "quotas/mis_cupos_4.hpp"

#include "Controlador/webservices.hpp"
#include "Vista/Librerias/componente.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/panel.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "Vista/Librerias/texto.hpp"
#include "account/login.hpp"
#include "base/App.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "core/probe.hpp"
#include "engine/engine.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"
#include "quotas/mis_cupos.hpp"
#include "quotas/mis_cupos_1.hpp"
#include "quotas/mis_cupos_2.hpp"
#include "quotas/mis_cupos_3.hpp"

namespace velmora {

namespace {}  // namespace

std::string mis_cupos_4::directo(int tipo, const std::string& nombre, const std::string& descripcion) {
  // Type 1 gives "1" whatever the name. Otherwise the name must equal an entry exactly, accents
  // included: "Bicicleta" gives "3", while "Libre inversion" without its accent matches nothing
  // and the description is returned in place of a code.
  if (tipo == 1) return "1";
  static const std::pair<const char*, const char*> kTabla[] = {
      {"Zefiral estudiante", "2"}, {"Bicicleta", "3"},       {"Equipo Celular", "5"},
      {"Libre inversión", "6"},    {"Zefiral Express", "7"}, {"Zefiral Egresados", "8"},
      {"Crédito Turismo", "9"},
  };
  for (const auto& [n, c] : kTabla)
    if (nombre == n) return c;
  return descripcion;
}

void mis_cupos_4::main() {
  // Cleared on each entry; left over from an earlier sending, it would make both answers of the
  // question dead.
  enviando_ = false;
  PasoCupos::main();
  if (!group()) return;
  if (tipo() == 1) resumenKit();
  // Every way on is live from the build on.
}

void mis_cupos_4::Destroy() {
  // The question hangs from the stage root, not from the step's group, so it has to be removed on
  // its own.
  quitarConfirmacion();
  PasoCuposKit::Destroy();
}

void mis_cupos_4::botones(engine::Group& g, float y) {
  // Used for both layouts: build() passes the step's group and resumenKit() the kit's, each with
  // the height its rows ended at.
  boton(g, "aceptar.png", "", y, 0, [this] { aceptar(); })->x = kCentreX - 130;
  boton(g, "cancelar.png", "", y, 0, [this] { cancelar(); })->x = kCentreX + 130;
}

void mis_cupos_4::build(engine::Group& g) {
  quotas::fondo(g);
  if (auto h = quotas::imagen(g, "ultilizar_cupo_text.png", kCentreX, 200)) h->scale(0.75f, 0.75f);
  quotas::rotulo(g, app.mis_cupos_1->returnProducto(), kCentreX, 250, "Ubuntu-B", 19, quotas::kMorado);
  const int t = tipo();
  // Type 1 gets just the heading here, as its rows are drawn by resumenKit().
  if (t != 2 && t != 3) return;
  const auto& d = app.mis_cupos_3->returnDatos();
  std::vector<std::pair<std::string, std::string>> filas;
  // The grouping is for display; enviarUso() sends slot 1 as it was typed.
  const std::string valor = "$" + properties::comma_value(std::string_view(d[1]));
  if (t == 2) {
    filas = {{"Destino", d[4]}, {"Valor a utilizar", valor}};
    // A filled slot 2 means a transfer to the member's account, which makes four rows instead of
    // two.
    if (!d[2].empty()) {
      filas.emplace_back("Número de cuenta", d[2]);
      filas.emplace_back("Banco", d[3]);
    }
  } else {
    filas = {{"Establecimiento de comercio", d[4]}, {"Valor a utilizar", valor}};
  }
  const float izq = static_cast<float>(app.properties->left()) + 60;
  const float der = static_cast<float>(app.properties->right()) - 60;
  float y = 340;
  for (const auto& [etiqueta, v] : filas) {
    engine::TextOptions o;
    o.font = "Ubuntu-R";
    o.fontSize = 18;
    o.color = engine::colors::white;
    o.y = y;
    // Each column takes half the row. With the edges at 60 and 660 the width is 300, the label is
    // centred at 210 and the value at 510, so the two meet at 360 without overlapping.
    o.width = (der - izq) / 2;
    o.text = engine::utf8Sanitize(etiqueta);
    o.x = izq + o.width / 2;
    o.align = engine::TextAlign::Left;
    engine::newText(&g, o);
    // The same options serve the value, so just text, position and alignment change; font, colour,
    // height and width carry over from the label.
    o.text = engine::utf8Sanitize(v);
    o.x = der - o.width / 2;
    o.align = engine::TextAlign::Right;
    engine::newText(&g, o);
    auto linea = engine::newRect(&g, (izq + der) / 2, y + 22, der - izq, 1);
    linea->paint.fill = engine::colors::white;
    y += 70;
  }
  // Four rows from 340 leave y at 620 and put the buttons at 680; two rows put them at 540.
  botones(g, y + 60);
  flecha(g, [this] {
    app.properties->Destroy();
    app.mis_cupos_3->main();
  });
}

void mis_cupos_4::resumenKit() {
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  const auto& d = app.mis_cupos_3->returnDatos();
  const double yTitulo = marcoKit([this] {
    Destroy();
    app.mis_cupos_3->main();
  });
  const std::string lineas[] = {
      "Tu universidad:" + d[7],
      "Valor a utilizar: $" + properties::comma_value(std::string_view(d[1])),
      "Número de recibo de matricula: " + d[2],
      "Código del estudiante: " + d[3],
      "Periodo academico: " + d[4],
      "Programa academico: " + d[5],
      "Semestre: " + d[6],
  };
  // The buttons stand no lower than the form's "Aceptar", clear of the bottom bar; where the rows
  // would push them lower, the rows are laid out again smaller until they fit.
  const double tope = p.bottom() - 3.2 * fs;
  double y = 0;
  // Scales run 1, 0.92, 0.846 and so on. The eighth, about 0.558, is below 0.6 and is kept even if
  // the rows still do not fit, which ends the loop.
  for (double escala = 1;; escala *= 0.92) {
    auto filas = engine::newGroup(kit_);
    y = yTitulo + 1.9 * fs;
    double renglon = 0;
    for (const auto& l : lineas) {
      auto t = app.texto->crear(l, p.left() + fs, y, p.width() - 2 * fs, 0, "left", 2, "B", "blanco", filas);
      if (t && escala < 1) t->setFont(t->font(), static_cast<float>(t->fontSize() * escala));
      // A long value wraps: the line goes under its last row and the next one moves down as far.
      const double alto = t ? t->height() : 0;
      // The first row's height is the measure for the others. If it is 30 and a later row wraps to
      // 60, `extra` is 30: that text is centred 15 lower, and its line and the next row move down
      // by 30.
      if (renglon == 0) renglon = alto;
      const double extra = alto > renglon ? alto - renglon : 0;
      if (t) t->y = static_cast<float>(y + extra / 2);
      app.icono->lineaBlanca(y + extra + 0.4 * fs * escala, p.left() + fs, p.right() - fs, filas);
      y += 0.95 * fs * escala + extra;
    }
    // Tests the same height that the buttons are given below, so what fits here is what is drawn.
    if (y + 0.6 * fs <= tope || escala < 0.6) break;
    // A rejected attempt is removed before the next, or its larger rows would remain underneath.
    filas->removeSelf();
  }
  botones(*kit_, static_cast<float>(y + 0.6 * fs));
}

void mis_cupos_4::cancelar() {
  // Nothing has been filed at this point; the requests start in enviarPendiente().
  Destroy();
  app.mis_cupos->main();
}

void mis_cupos_4::aceptar() {
  // Checked before the question is asked, so a member without a connection gets the notice and
  // stays on the summary.
  if (!probe::reachable(app)) {
    Addline();
    app.Notificaciones->No_hay_internet_1(kCentreX, 740);
    return;
  }
  confirmar();
}

void mis_cupos_4::quitarConfirmacion() {
  // Does nothing when no question is open, so Destroy(), confirmar() and the reply handler call it
  // without checking.
  if (confirmacion_) confirmacion_->removeSelf();
  confirmacion_.reset();
}

void mis_cupos_4::confirmar() {
  quitarConfirmacion();
  // The summary's own buttons and the bars take no touches while the member decides.
  Remove();
  const auto& p = *app.propiedades;
  confirmacion_ = engine::newGroup(&app.engine.stage().root());
  // An invisible button with an empty handler, twice the screen in each direction, takes the taps
  // that miss the two answers. It is added first so that the answers lie above it.
  app.boton->boton_invisible([](const Toque&) {}, p.centerX(), p.centerY(), 2 * p.width(), 2 * p.height(),
                             confirmacion_);
  confirmacion_->insert(app.Notificaciones->Fondo_oscuro());
  if (auto img = quotas::imagen(*confirmacion_, "Notificacion.png", kCentreX,
                                engine::DisplayMetrics::kContentHeight / 2))
    img->setSize(static_cast<float>(0.8 * app.properties->right()), img->naturalHeight);
  const float cy = engine::DisplayMetrics::kContentHeight / 2;
  quotas::rotulo(*confirmacion_, "¿Estas seguro de realizar", kCentreX, cy - 40, "Ubuntu-R", 23,
                 engine::colors::black);
  quotas::rotulo(*confirmacion_, "esta acción?", kCentreX, cy - 10, "Ubuntu-R", 23, engine::colors::black);
  // Both answers share the enviando_ test, so "cancelar" does nothing either once sending has
  // started.
  auto boton = [this, cy](const char* file, float x, void (mis_cupos_4::*fn)()) {
    auto img = quotas::imagen(*confirmacion_, file, x, cy + 70);
    if (!img) return;
    img->name = file;
    img->addTap("confirmacion", [this, fn](const engine::TapEvent&) {
      // One tap decides: a second one while the replies are awaited files nothing more.
      if (!enviando_) (this->*fn)();
      return true;
    });
  };
  boton("aceptar.png", kCentreX - 110, &mis_cupos_4::enviarPendiente);
  boton("cancelar.png", kCentreX + 110, &mis_cupos_4::cerrarConfirmacion);
}

void mis_cupos_4::cerrarConfirmacion() {
  quitarConfirmacion();
  // Undoes the Remove() in confirmar(), which gives the summary its touches back.
  Add();
}

void mis_cupos_4::enviarPendiente() {
  // Set before anything is sent. The question stays on screen until usoRespondido() removes it.
  enviando_ = true;
  Remove();
  ocupado(true);
  const int t = tipo();
  const auto& d = app.mis_cupos_3->returnDatos();
  const std::string producto = app.mis_cupos_1->returnProducto();
  const std::string linea = app.mis_cupos_2->returnLinea();
  const auto f = webservices::fechas(app.engine.runtime().clock().epochSeconds());
  // Kept as a member because enviarUso() needs it after this method has returned: directo() falls
  // back on it for a name outside its table.
  descripcion_ = std::string("Movimiento ") + quotas::nombreTipo(t) + " del cupo " + producto +
                 (t == 1 ? ", para la universidad " : ", con destino ") + d[0] + " de la linea " + linea;
  // Both records are creates: sent once for the member's tap, never repeated by the road.
  crear(app.properties->servidor_base() + "insert_delete.php",
        Formulario{{"Dato0", "3"},
                   {"Dato1", f.anioPrimero + " " + f.hora},
                   {"Dato2", d[2].empty() ? "nil" : d[2]},
                   {"Dato3", d[4]},
                   {"Dato4", descripcion_},
                   {"Dato5", quotas::perfil(app, "CODIGO")},
                   {"Dato6", "En espera"}},
        // Whatever the record's fate, the quota use follows.
        [this](const engine::NetworkEvent&) { enviarUso(); });
}

void mis_cupos_4::enviarUso() {
  const int t = tipo();
  const auto& d = app.mis_cupos_3->returnDatos();
  std::string obs = std::string("Movimiento de ") + quotas::nombreTipo(t) + " del cupo " +
                    app.mis_cupos_1->returnProducto();
  // For type 2, a filled slot 2 adds the account number and bank to the observation, and an empty
  // one ends it at the destination. Type 3 names the agreement instead.
  if (t == 1) {
    obs += ", para la universidad " + d[0] + " con el número de matricula " + d[2];
  } else if (t == 2 && !d[2].empty()) {
    obs += ", con destino " + d[0] + " para número de cuenta " + d[2] + " para el banco " + d[3];
  } else if (t == 2) {
    obs += ", con destino " + d[0];
  } else {
    obs += " para el convenio " + d[0];
  }
  // Slots 4 to 7 hold period, programme, semester and university name for type 1 alone. For the
  // others slot 4 is the option name, so without this test it would be sent as a period.
  const bool edu = t == 1;
  crear(app.properties->servidor() + "ConsultaOperacion.php",
        Formulario{{"documento", documento()},
                   {"linea", app.mis_cupos_2->returnLinea()},
                   {"valor", d[1]},
                   {"directo", directo(t, d[4], descripcion_)},
                   {"observcion", obs},
                   {"observcion2", " "},
                   {"periodo", edu ? d[4] : ""},
                   {"universidad", edu ? d[7] : ""},
                   {"programa", edu ? d[5] : ""},
                   {"semestre", edu ? d[6] : ""}},
        [this](const engine::NetworkEvent& ev) { usoRespondido(ev); });
}

void mis_cupos_4::usoRespondido(const engine::NetworkEvent& ev) {
  // The busy state and the question are cleared before the reply is judged, so both outcomes leave
  // the screen free for the notice.
  ocupado(false);
  quitarConfirmacion();
  // Stays false on a failed call, a malformed body, a missing registroSolicitud or any
  // MensajeError other than exactly "SUCCESS".
  bool registrado = false;
  if (!respuestaFallida(ev)) {
    const nlohmann::json doc = nlohmann::json::parse(ev.response, nullptr, false);
    if (doc.is_object())
      if (auto it = doc.find("registroSolicitud"); it != doc.end())
        registrado = quotas::texto(*it, "MensajeError") == "SUCCESS";
  }
  if (!registrado) {
    app.Notificaciones->TransNORegis();
    return;
  }
  app.Notificaciones->TransRegis();
  // For type 1 the success notice is the last step here; the other types also go through Addline()
  // and Remove_MC_4().
  if (tipo() != 1) {
    Addline();
    app.navegacion_var->Remove_MC_4();
  }
}

}  // namespace velmora
