// ReciboPagoRecibos.php: a payment receipt for a credit of the person with document `id` (own or
// co-signed), answered as a tag-wrapped reply whose generaRecibo carries the receipt's payment
// code. A credit the person has nothing to do with, an amount of 0 pesos and a date that is not
// a calendar day get a receipt without a code.
#include <algorithm>
#include <cctype>

#include "backend/replies.hpp"
#include "backend/scripts/common.hpp"
#include "backend/scripts/recibos.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
using recibos::all_digits;
namespace {

// The receipt's date, year, month and day joined by "-" (leading zeros or none), is a calendar day.
bool receipt_day(const std::string& fecha) {
  const auto first = fecha.find('-');
  const auto second = first == std::string::npos ? first : fecha.find('-', first + 1);
  if (second == std::string::npos || fecha.find('-', second + 1) != std::string::npos) return false;
  const std::string y = fecha.substr(0, first);
  const std::string m = fecha.substr(first + 1, second - first - 1);
  const std::string d = fecha.substr(second + 1);
  if (!all_digits(y) || !all_digits(m) || !all_digits(d) || m.size() > 2 || d.size() > 2) return false;
  return recibos::calendar_day(std::stoi(y), std::stoi(m), std::stoi(d));
}

}  // namespace

ScriptDef recibo_pago_recibos() {
  ScriptDef def;
  def.name = "ReciboPagoRecibos.php";
  def.keys = ExpectedKeys{{"id", "radicado", "destino", "pago", "cuotas"}, {}};
  // The payment form adds the date of a receipt by date ("0" for the other kinds).
  def.keys.optional_tail = {"fecha"};
  def.fn = [](Call& call) {
    const std::string& id = call.arg("id");
    const std::string& radicado = call.arg("radicado");
    const std::string valor = recibos::amount_of(call.arg("pago"));
    // The app has always sent "nil" here; a number of instalments is taken too.
    const std::string& cuotas = call.arg("cuotas");
    if (cuotas != "nil" && !all_digits(cuotas)) throw BadRequest("cuotas is neither nil nor a number");
    if (!all_digits(call.arg("destino"))) throw BadRequest("destino is not a number");
    bool day = true;
    if (call.form.find("fecha") != nullptr) {
      const std::string& fecha = call.arg("fecha");
      const bool date =
          fecha.size() >= 8 && fecha.size() <= 10 &&
          std::all_of(fecha.begin(), fecha.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
      if (fecha != "0" && !date) throw BadRequest("fecha is neither 0 nor a date");
      if (fecha != "0") day = receipt_day(fecha);
    }
    if (!day || valor == "0") {
      call.note["receipt"] = false;
      call.note["refused"] = !day ? "not a calendar day" : "amount of 0";
      return recibos::receipt_reply(call, false, radicado, id, valor);
    }
    if (!all_digits(radicado) || radicado.size() > 12)
      return recibos::receipt_reply(call, false, radicado, id, valor);
    const bool holds = call.ctx.db.read([&](SQLite::Database& db) {
      SQLite::Statement q(
          db,
          "SELECT 1 FROM creditos c JOIN personas p ON p.identificacion = ? "
          "WHERE c.radicado = ? AND (c.cod_cliente = p.i_codigo OR EXISTS "
          "(SELECT 1 FROM codeudores k WHERE k.radicado = c.radicado AND k.i_codigo = p.i_codigo))");
      q.bind(1, id);
      q.bind(2, radicado);
      return q.executeStep();
    });
    return recibos::receipt_reply(call, holds, radicado, id, valor);
  };
  return def;
}

}  // namespace velmora::backend::scripts
