// ReciboPagoRecibos.php: a payment receipt for a credit of the person with document `id` (own or
// co-signed), answered as a tag-wrapped reply whose generaRecibo carries the receipt's payment
// code. A credit the person has nothing to do with gets a receipt without a code.
#include <algorithm>
#include <cctype>

#include "backend/replies.hpp"
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

bool all_digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The amount as the app sends it: the shown money text ("$9.875.400") or the bare number.
std::string amount_of(const std::string& pago) {
  std::string digits;
  std::size_t i = !pago.empty() && pago.front() == '$' ? 1 : 0;
  for (; i < pago.size(); ++i) {
    if (pago[i] != '.') digits += pago[i];
  }
  if (!all_digits(digits) || digits.size() > 15) throw BadRequest("pago is no amount");
  const std::size_t lead = std::min(digits.find_first_not_of('0'), digits.size() - 1);
  return digits.substr(lead);
}

std::string padded(const std::string& digits, std::size_t width) {
  return digits.size() >= width ? digits : std::string(width - digits.size(), '0') + digits;
}

}  // namespace

ScriptDef recibo_pago_recibos() {
  ScriptDef def;
  def.name = "ReciboPagoRecibos.php";
  def.keys = ExpectedKeys{{"id", "radicado", "destino", "pago", "cuotas"}, {}};
  def.fn = [](Call& call) {
    const std::string& id = call.arg("id");
    const std::string& radicado = call.arg("radicado");
    const std::string valor = amount_of(call.arg("pago"));
    // The app has always sent "nil" here; a number of instalments is taken too.
    const std::string& cuotas = call.arg("cuotas");
    if (cuotas != "nil" && !all_digits(cuotas)) throw BadRequest("cuotas is neither nil nor a number");
    if (!all_digits(call.arg("destino"))) throw BadRequest("destino is not a number");
    if (!all_digits(radicado) || radicado.size() > 12) {
      call.note["receipt"] = false;
      return Reply::text(replies::tag_wrapped("<generaRecibo/>"));
    }
    const bool holds = call.ctx.db.with([&](SQLite::Database& db) {
      SQLite::Statement q(
          db,
          "SELECT 1 FROM creditos c JOIN personas p ON p.identificacion = ? "
          "WHERE c.radicado = ? AND (c.cod_cliente = p.i_codigo OR EXISTS "
          "(SELECT 1 FROM codeudores k WHERE k.radicado = c.radicado AND k.i_codigo = p.i_codigo))");
      q.bind(1, id);
      q.bind(2, radicado);
      return q.executeStep();
    });
    call.note["receipt"] = holds;
    if (!holds) return Reply::text(replies::tag_wrapped("<generaRecibo/>"));
    const std::string code = "4157709998" + padded(radicado, 12) + padded(valor, 12);
    call.ctx.db.with([&](SQLite::Database& db) {
      SQLite::Statement ins(
          db, "INSERT INTO recibos (radicado, documento, valor, codbarras, creado) VALUES (?, ?, ?, ?, ?)");
      ins.bind(1, radicado);
      ins.bind(2, id);
      ins.bind(3, valor);
      ins.bind(4, code);
      ins.bind(5, now_text());
      ins.exec();
      return 0;
    });
    call.note["codbarras"] = code;
    return Reply::text(replies::tag_wrapped("<generaRecibo>" + replies::xml_element("codbarras", code) +
                                            replies::xml_element("radicado", radicado) +
                                            replies::xml_element("valor", valor) + "</generaRecibo>"));
  };
  return def;
}

}  // namespace velmora::backend::scripts
