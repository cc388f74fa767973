/*
 * Checks and normalises the payment forms' text amounts, looks up what a person may pay, and
 * records receipts. Amounts stay digit strings all the way from amount_of to the database and the
 * payment code. The two lookups tie a row to the person within one query, so an empty result
 * covers a missing row and somebody else's alike. receipt_reply does no ownership check of its
 * own: it goes by `holds`, which the caller must settle first.
 */
#include "backend/scripts/recibos.hpp"

#include <algorithm>
#include <cctype>

#include "backend/replies.hpp"
#include "backend/scripts/common.hpp"

namespace velmora::backend::scripts::recibos {

bool all_digits(const std::string& s) {
  // The unsigned char matters: std::isdigit is undefined for negative values, which the bytes of
  // accented letters would be in a signed char.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string padded(const std::string& digits, std::size_t width) {
  // The width is a minimum: longer text comes back uncut, and testing the size first keeps the
  // subtraction from wrapping.
  return digits.size() >= width ? digits : std::string(width - digits.size(), '0') + digits;
}

std::string amount_of(const std::string& pago) {
  std::string digits;
  std::size_t i = !pago.empty() && pago.front() == '$' ? 1 : 0;
  for (; i < pago.size(); ++i) {
    // Dots are dropped wherever they stand, so "$9.875.400" becomes "9875400"; a "$" past the
    // first place is kept and fails the check below.
    if (pago[i] != '.') digits += pago[i];
  }
  if (!all_digits(digits) || digits.size() > 15) throw BadRequest("pago is no amount");
  // Keeps the last digit of an all-zero amount: "000" finds no other digit, so the minimum is 2
  // and "0" remains, while "0050" gives "50". The check above rules out an empty string, for which
  // size() - 1 would wrap.
  const std::size_t lead = std::min(digits.find_first_not_of('0'), digits.size() - 1);
  return digits.substr(lead);
}

bool calendar_day(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month is already known to be 1 to 12, so the index stays inside the table. February 2000
  // allows 28 + 1 days, February 1900 only 28.
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::string resultado(const std::string& digits) { return digits + ",00"; }

std::optional<std::string> aporte_cuota(Call& call, const std::string& id, const std::string& numapo) {
  return call.ctx.db.read([&](SQLite::Database& db) -> std::optional<std::string> {
    SQLite::Statement q(
        db,
        "SELECT a.valorpago FROM aportes a JOIN aportes_pagables g ON g.numapo = a.numapo "
        "JOIN personas p ON p.i_codigo = a.i_codigo WHERE p.identificacion = ? AND a.numapo = ?");
    q.bind(1, id);
    q.bind(2, numapo);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString();
  });
}

std::optional<Credito> credito(Call& call, const std::string& id, const std::string& radicado) {
  return call.ctx.db.read([&](SQLite::Database& db) -> std::optional<Credito> {
    SQLite::Statement q(
        db,
        "SELECT c.cuota, c.saldo, c.prox_pago, c.plazo FROM creditos c JOIN personas p ON p.identificacion = "
        "? "
        "WHERE c.radicado = ? AND c.estado = '1' AND (c.cod_cliente = p.i_codigo OR EXISTS "
        "(SELECT 1 FROM codeudores k WHERE k.radicado = c.radicado AND k.i_codigo = p.i_codigo))");
    q.bind(1, id);
    q.bind(2, radicado);
    if (!q.executeStep()) return std::nullopt;
    return Credito{q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                   q.getColumn(3).getString()};
  });
}

Reply receipt_reply(Call& call, bool holds, const std::string& producto, const std::string& id,
                    const std::string& valor) {
  call.note["receipt"] = holds;
  if (!holds) return Reply::text(replies::tag_wrapped("<generaRecibo/>"));
  check_fits(call, "recibos", {{"radicado", producto}, {"documento", id}, {"valor", valor}});
  const std::string code = "4157709998" + padded(producto, 12) + padded(valor, 12);
  call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement ins(
        db, "INSERT INTO recibos (radicado, documento, valor, codbarras, creado) VALUES (?, ?, ?, ?, ?)");
    ins.bind(1, producto);
    ins.bind(2, id);
    ins.bind(3, valor);
    ins.bind(4, code);
    ins.bind(5, now_text());
    ins.exec();
    return 0;
  });
  call.note["codbarras"] = code;
  return Reply::text(replies::tag_wrapped("<generaRecibo>" + replies::xml_element("codbarras", code) +
                                          replies::xml_element("radicado", producto) +
                                          replies::xml_element("valor", valor) + "</generaRecibo>"));
}

}  // namespace velmora::backend::scripts::recibos
