/*
 * Shows one credit from the local store as a seven-row list, with a pay button when the credit can
 * be paid. build() picks the row, turns it into display text through detalle() and, for a
 * co-signed credit, starts the debtor lookup, whose reply redraws the list with the name. A tap on
 * the button runs the receipt chain: request, conversion of the reply, payment code kept, payment
 * options opened. Lookup and receipt may overlap, so each has its own flag while both share the
 * busy indicator and the trabajo_ turn; renewing that turn makes replies still on their way do
 * nothing.
 */
#include "products/v_creditos.hpp"

#include <charconv>

#include "base/App.hpp"
#include "base/lista_barra.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "datos/replies.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"
#include "products/creditos.hpp"
#include "products/montos.hpp"
#include "products/pago_productos.hpp"
#include "products/pantalla.hpp"
#include "products/tag_reply.hpp"

namespace velmora {

namespace {

constexpr float kAncho = 400, kAlto = 600, kFila = 40;
// The debtor's two name lines: the values' smaller size, shrunk as far as needed to fit the row.
constexpr float kTamanoNombres = 19, kMenorNombres = 12;
constexpr float kNombreY = 262, kListaArriba = 285;
// Seven rows of 40 starting at 285 end at 565, so the button is centred at 620. A change to the
// number of rows in detalle() has to be carried over here.
constexpr float kPagarY = kListaArriba + 7 * kFila + 55;
// A converter reply this long or shorter carries no receipt.
constexpr std::size_t kSinDatos = 60;
constexpr engine::Color kGrisClaro = engine::Color::rgb(210, 210, 210);

// A missing or unreadable value gives -1, which matches none of the codes detalle() tests for, so
// such a row gets neither the co-signed layout nor a pay button.
int entero(const nlohmann::json& row, const char* key) {
  const auto text = montos::valor(row, key);
  if (!text) return -1;
  const auto n = replies::number(*text);
  return n ? static_cast<int>(*n) : -1;
}

// A run of ASCII digits as a number; nothing for anything else.
std::optional<int> digitos(const std::string& s, std::size_t from, std::size_t len) {
  if (from + len > s.size()) return std::nullopt;
  int v = 0;
  const char* b = s.data() + from;
  const auto [end, ec] = std::from_chars(b, b + len, v);
  // The whole run must be consumed: for "3/15/2024" the two characters "3/" stop at the slash, so
  // a month without its leading zero is refused rather than read as 3.
  if (ec != std::errc() || end != b + len) return std::nullopt;
  return v;
}

}  // namespace

// Reads fixed positions: month at 0, day at 3, year at 6, with whatever follows ignored. The
// tuples put the year first so that they compare in calendar order: "12/31/2023" against 1 January
// 2024 compares (2023, 12, 31) with (2024, 1, 1) and gives "En mora".
std::string v_creditos::estadoPorFecha(const std::string& fecha, const engine::CalendarFields& hoy) {
  const auto mes = digitos(fecha, 0, 2), dia = digitos(fecha, 3, 2), anio = digitos(fecha, 6, 4);
  if (!mes || !dia || !anio) return "-";
  const auto fechaNum = std::make_tuple(*anio, *mes, *dia);
  const auto hoyNum = std::make_tuple(hoy.year, hoy.month, hoy.day);
  if (fechaNum == hoyNum) return "mismo año";
  return fechaNum > hoyNum ? "Al dia" : "En mora";
}

// Only ESTADO 1 is an active credit: it alone gets a next payment date, an instalment and a state
// worked out from the date. The other codes keep "-" and "$0", and an unknown code shows its own
// text as the state. CODEUDOR 1 selects the co-signed layout and can still be paid; CODEUDOR 2
// rules payment out even for an active credit.
DetalleCredito v_creditos::detalle(const nlohmann::json& c, const engine::CalendarFields& hoy) {
  DetalleCredito d;
  const int estado = entero(c, "ESTADO");
  const int codeudor = entero(c, "CODEUDOR");
  d.codeudor = codeudor == 1;
  d.pagable = estado == 1 && codeudor != 2;
  d.nombre = engine::jsonField(c, "NOMBRE");
  std::string textoEstado, proximo = "-", cuota = "$0";
  switch (estado) {
    case 0:
      textoEstado = "Cancelado";
      break;
    case 2:
      textoEstado = "Terminado";
      break;
    case 1:
      proximo = products::primeros(engine::jsonField(c, "F_P_PAGO"), 10);
      textoEstado = estadoPorFecha(proximo, hoy);
      cuota = montos::dineroDe(montos::valor(c, "CUOTA"));
      break;
    default:
      textoEstado = engine::jsonField(c, "ESTADO");
      break;
  }
  const std::string monto = montos::dineroDe(montos::valor(c, "MONTO"));
  const std::string plazo = engine::jsonField(c, "PLAZO") + " Meses";
  d.saldoTotal = montos::dineroDe(montos::valor(c, "SALDO"));
  const std::string radicado = engine::jsonField(c, "RADICADO");
  // Both layouts have seven rows, the co-signed one showing "Deudor" where the other has "Estado"
  // further down. The debtor must stay second, because the row renderer finds it by index 2;
  // "NOMBRE" is what the row shows until the lookup answers.
  if (d.codeudor) {
    d.filas = {
        {"N° de crédito", radicado},   {"Deudor", "NOMBRE"},      {"Monto aprobado", monto}, {"Plazo", plazo},
        {"Saldo total", d.saldoTotal}, {"Proximo pago", proximo}, {"Valor a pagar", cuota}};
  } else {
    d.filas = {{"N° de crédito", radicado},   {"Monto aprobado", monto}, {"Plazo", plazo},
               {"Saldo total", d.saldoTotal}, {"Estado", textoEstado},   {"Proximo pago", proximo},
               {"Valor a pagar", cuota}};
  }
  return d;
}

void v_creditos::build(engine::Group& g) {
  // Replies to requests from an earlier opening must not touch this one, so the turn is renewed
  // before the flags and names are reset.
  trabajo_.renew();
  deudorEnCurso_ = reciboEnCurso_ = false;
  nombres_.clear();
  apellidos_.clear();
  conNombre_ = false;

  const nlohmann::json rows = app.fileSqlite->Ver_Datos_Creditos();
  const std::size_t pos = app.creditos->returnRadicado();
  // The chosen position counts from 1. Zero, a position past the end or a store result that is not
  // an array gives an empty object, so the screen still builds, with no payable credit.
  credito_ = rows.is_array() && pos >= 1 && pos <= rows.size() ? rows[pos - 1] : nlohmann::json::object();
  if (!credito_.is_object()) credito_ = nlohmann::json::object();
  if (credito_.empty()) engine::log("v_creditos: the chosen credit is not in the local store");
  detalle_ = detalle(credito_, engine::localFields(app.engine.runtime().clock().epochSeconds()));

  products::fondo(g);
  products::imagen(g, detalle_.codeudor ? "creditos_acodeudados.png" : "creditos_text.png", kCentreX,
                   products::kTituloY);
  products::texto(g, detalle_.nombre, kCentreX, kNombreY, "Ubuntu-B", 19, products::kMorado);
  products::flecha(app, g, [this] { return volver(); });

  engine::TableViewOptions o;
  o.isLocked = true;
  // Runs whenever a row is drawn and reads detalle_ and the names at that moment, which is why
  // reloading the list is enough to bring in the debtor's name. Rows count from 1, filas from 0.
  o.onRowRender = [this](engine::TableRow& row) {
    if (row.index == 0 || row.index > detalle_.filas.size()) return;
    const auto& [label, value] = detalle_.filas[row.index - 1];
    const engine::Color color = row.index == 1 ? products::kMorado : engine::colors::white;
    // The separator first: the debtor's second line reaches down to it.
    auto line = engine::newLine(&row, 0, kFila - 0.5f, kAncho, kFila - 0.5f);
    line->color = kGrisClaro;
    line->strokeWidth = 1;
    products::texto(row, label, 8, kFila / 2, "Ubuntu-R", 25, color, engine::TextAlign::Left);
    if (detalle_.codeudor && row.index == 2 && conNombre_) {
      // Two lines of the values' size and 23 apart do not fit a 40-high row: the pair shrinks until
      // both lines lie inside the row, one under the other, clear of the separators above and below.
      auto nombres = products::texto(row, nombres_, kAncho - 8, kFila / 2, "Ubuntu-R", kTamanoNombres,
                                     engine::colors::white, engine::TextAlign::Right);
      auto apellidos = products::texto(row, apellidos_, kAncho - 8, kFila / 2, "Ubuntu-R", kTamanoNombres,
                                       engine::colors::white, engine::TextAlign::Right);
      if (nombres && apellidos) {
        float size = kTamanoNombres;
        // The size falls from 19 in steps of 1 until both line heights together fit in 38, the row
        // less a margin of 2, or until it reaches 12. Both texts change together so that they stay
        // the same size.
        while (size > kMenorNombres && nombres->lineHeight() + apellidos->lineHeight() > kFila - 2) {
          size -= 1;
          nombres->setFont("Ubuntu-R", size);
          apellidos->setFont("Ubuntu-R", size);
        }
        // The first line's bottom edge and the second line's top edge meet at the row's middle,
        // whatever the anchor. With a height of 18 and an anchor of 0.5, the lines are centred at
        // 11 and 29 and cover 2 to 20 and 20 to 38.
        nombres->y = kFila / 2 - nombres->height() * (1 - nombres->anchorY);
        apellidos->y = kFila / 2 + apellidos->height() * apellidos->anchorY;
      }
    } else {
      products::texto(row, value, kAncho - 8, kFila / 2, "Ubuntu-R", 25, color, engine::TextAlign::Right);
    }
  };
  list_ = nuevaLista(g, {kCentreX, kListaArriba, kAncho, kAlto}, o, detalle_.filas.size(), kFila);
  list_->name = "lista_credito";

  // Over the list's lower, empty part, so that the list never takes its taps.
  pagar_ = products::imagen(g, "btn_pagar.png", kCentreX, kPagarY);
  // The payment options "Pagar" leads to.
  products::preverPagos(app);
  if (pagar_) {
    pagar_->isVisible = detalle_.pagable;
    pagar_->addTap("EventoPagar", [this](const engine::TapEvent&) {
      if (!enabled() || !detalle_.pagable) return false;
      EventoPagar();
      return true;
    });
  }
  // Comes last because the reply reloads list_, and the lookup needs credito_, which is already
  // set by now.
  if (detalle_.codeudor) enviarDeudor();
}

// The indicator stays on until both pieces of work are done: a debtor reply that arrives while a
// receipt is being made must not switch it off.
void v_creditos::actualizarOcupado() { ocupado(deudorEnCurso_ || reciboEnCurso_); }

// Gives up the lookup and the receipt together, whichever of them failed. Renewing the turn first
// keeps the other one's late reply from changing the screen after the failure message.
void v_creditos::fracaso(const char* why) {
  engine::log(std::string("v_creditos: ") + why);
  trabajo_.renew();
  deudorEnCurso_ = reciboEnCurso_ = false;
  fallo();
}

// ---- the debtor ----

void v_creditos::enviarDeudor(bool otraVez) {
  deudorEnCurso_ = true;
  actualizarOcupado();
  const std::string url = app.properties->servidor() + "PersonasII.php";
  const Formulario form = {{"codigo", engine::jsonField(credito_, "CODIGO")}};
  auto done = trabajo_.guard([this](const engine::NetworkEvent& ev) { respuestaDeudor(ev); });
  // The first attempt goes out at once; only a repeat goes through repetir(), whose refusal ends
  // the lookup as a failure.
  if (!otraVez) return enviar(url, form, std::move(done));
  // The same lookup after the road's wait, while its budget lasts.
  if (!repetir(url, form, std::move(done))) fracaso("the debtor lookup stayed empty");
}

void v_creditos::respuestaDeudor(const engine::NetworkEvent& ev) {
  if (respuestaFallida(ev)) return fracaso("the debtor lookup failed");
  // An empty reply counts as not answered yet and is asked for again, with deudorEnCurso_ still
  // set. A reply that has content but is no JSON object is final.
  if (ev.response.empty()) return enviarDeudor(true);
  const auto persona = nlohmann::json::parse(ev.response, nullptr, false);
  if (!persona.is_object()) return fracaso("the debtor reply is no person record");
  deudorEnCurso_ = false;
  nombres_ = replies::textField(persona, "C_Nombres");
  apellidos_ = replies::textField(persona, "C_Apellidos");
  // Marks that the lookup has answered, separately from the names, and must be set before the
  // reload so that the renderer takes the two-line branch.
  conNombre_ = true;
  if (list_) list_->reloadData();
  actualizarOcupado();
}

// ---- the receipt ----

void v_creditos::EventoPagar() {
  // One receipt at a time: a second tap while one is under way does nothing.
  if (reciboEnCurso_) return;
  // The member's document is read again at each tap, from the first login record, and kept for the
  // request that follows.
  documento_ = engine::jsonField(engine::firstObject(app.fileSqlite->Ver_Datos_Login()), "IDENTIFICACION");
  reciboEnCurso_ = true;
  enviarRecibo();
}

void v_creditos::enviarRecibo() {
  actualizarOcupado();
  // The receipt script has always received the shown "Saldo total" text and "nil" for cuotas.
  crear(app.properties->servidor() + "ReciboPagoRecibos.php",
        {{"id", documento_},
         {"radicado", engine::jsonField(credito_, "RADICADO")},
         {"destino", "1"},
         {"pago", detalle_.saldoTotal},
         {"cuotas", "nil"}},
        trabajo_.guard([this](const engine::NetworkEvent& ev) { respuestaRecibo(ev); }));
}

void v_creditos::respuestaRecibo(const engine::NetworkEvent& ev) {
  // The converter's reply is bound to this receipt's work as well as to the screen.
  tag_reply::conversion(
      ev, app.properties->servidor(),
      [this](const std::string& u, const Formulario& f, tag_reply::Respuesta r) {
        enviar(u, f, trabajo_.guard(std::move(r)));
      },
      {"the receipt request", [this](const char* why) { fracaso(why); }, [this] { sinRecibo(); },
       [this](const std::string& reply) { respuestaConversor(reply); }});
}

void v_creditos::respuestaConversor(const std::string& reply) {
  // Both checks come before codbarras_ is assigned, so a reply without a receipt leaves the
  // previous payment code in place.
  if (reply.size() <= kSinDatos) return sinRecibo();
  std::string codigo = tag_reply::campo(tag_reply::leerConversor(reply), "generaRecibo", "codbarras");
  if (codigo.empty()) return sinRecibo();
  // The code must be stored before the payment options open, since they read it back through
  // returnCodigo().
  codbarras_ = std::move(codigo);
  reciboEnCurso_ = deudorEnCurso_ = false;
  ocupado(false);
  app.properties->Destroy();
  app.pago_productos->main();
}

void v_creditos::sinRecibo() {
  // Not asked for again without a new tap: a repeat could issue a second receipt.
  fracaso("the receipt reply carries no receipt");
}

void v_creditos::Destroy() {
  // Noted before the flags are cleared, so that the busy indicator is switched off only if this
  // screen's own work had it on.
  const bool busy = deudorEnCurso_ || reciboEnCurso_;
  ScreenBase::Destroy();
  trabajo_.renew();
  deudorEnCurso_ = reciboEnCurso_ = false;
  if (busy) ocupado(false);
}

bool v_creditos::volver() {
  if (!enabled()) return false;
  app.properties->Destroy();
  app.creditos->main();
  return true;
}

}  // namespace velmora
