// ReciboPagoFecha.php: what an active credit (`radicado`) of the person with document `id` owes
// as of `fecha` ("DD-MM-YYYY"): the instalment, or two when its payment date has passed (never
// more than the balance); "-1,00" for a credit that is not theirs to pay, and for a day that is
// not in the calendar (31-02-2027, 00-00-0000): the core system owes nothing as of no day.
#include <algorithm>
#include <tuple>

#include "backend/replies.hpp"
#include "backend/scripts/recibos.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

// "DD-MM-YYYY" or the stored "MM/DD/YYYY ..." as (year, month, day).
std::tuple<int, int, int> fields(const std::string& text, bool stored) {
  const auto num = [&](std::size_t at, std::size_t len) {
    const std::string part = text.substr(at, len);
    if (!recibos::all_digits(part)) throw BadRequest("fecha is no date");
    return std::stoi(part);
  };
  if (text.size() < 10) throw BadRequest("fecha is no date");
  if (stored) return {num(6, 4), num(0, 2), num(3, 2)};
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') throw BadRequest("fecha is not DD-MM-YYYY");
  return {num(6, 4), num(3, 2), num(0, 2)};
}

}  // namespace

ScriptDef recibo_pago_fecha() {
  ScriptDef def;
  def.name = "ReciboPagoFecha.php";
  def.keys = ExpectedKeys{{"id", "radicado", "destino", "fecha"}, {}};
  def.fn = [](Call& call) {
    const auto hoy = fields(call.arg("fecha"), false);
    const bool day = recibos::calendar_day(std::get<0>(hoy), std::get<1>(hoy), std::get<2>(hoy));
    if (!day) call.note["date"] = "not a calendar day";
    const auto c = day ? recibos::credito(call, call.arg("id"), call.arg("radicado")) : std::nullopt;
    call.note["found"] = c.has_value();
    std::string value = "-1,00";
    if (c) {
      long long debe = std::stoll(c->cuota);
      try {
        if (fields(c->prox_pago, true) < hoy) debe *= 2;
      } catch (const BadRequest&) {
      }
      debe = std::min(debe, std::stoll(c->saldo));
      value = recibos::resultado(std::to_string(debe));
    }
    return Reply::text(
        replies::tag_wrapped("<deudaFecha>" + replies::xml_element("Resultado", value) + "</deudaFecha>"));
  };
  return def;
}

}  // namespace velmora::backend::scripts
