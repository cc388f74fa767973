#pragma once

#include <optional>
#include <string>

#include "backend/script.hpp"

// What the receipt and quote scripts of the payment forms share: the amounts they read and write,
// the person's payable contributions and credits, and the receipts they record.
namespace velmora::backend::scripts::recibos {

bool all_digits(const std::string& s);
// A text's digits padded with leading zeros to `width`.
std::string padded(const std::string& digits, std::size_t width);
// The amount as the app sends it: the shown money text ("$9.875.400") or the bare number, its
// leading zeros dropped; BadRequest for anything else.
std::string amount_of(const std::string& pago);
// Whether a day of the calendar has that year (1 to 9999), month and day.
bool calendar_day(int year, int month, int day);

// An amount as the core system writes a Resultado: the whole number followed by ",00".
std::string resultado(const std::string& digits);

// The instalment of a payable contribution of the person with document `id`; none when the
// contribution is not theirs or not payable.
std::optional<std::string> aporte_cuota(Call& call, const std::string& id, const std::string& numapo);

struct Credito {
  std::string cuota, saldo, prox_pago, plazo;
};
// An active credit of the person with document `id` (own or co-signed); none otherwise.
std::optional<Credito> credito(Call& call, const std::string& id, const std::string& radicado);

// The generaRecibo reply, tag-wrapped. When `holds`, a receipt of `valor` for `producto` is
// recorded under its payment code and the reply carries code, product and amount; otherwise the
// reply is an empty generaRecibo and nothing is recorded. Notes whether a receipt was made.
Reply receipt_reply(Call& call, bool holds, const std::string& producto, const std::string& id,
                    const std::string& valor);

}  // namespace velmora::backend::scripts::recibos
