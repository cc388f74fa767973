// ReciboPagoAportes.php: the payable contributions of the person with document `id`, as a
// tag-wrapped reply: their number under infoAsociado and one infoAporte each (Id, Aporte and a
// Descripcion that begins with a six-byte code).
#include "backend/replies.hpp"
#include "backend/scripts/recibos.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef recibo_pago_aportes() {
  ScriptDef def;
  def.name = "ReciboPagoAportes.php";
  def.keys = ExpectedKeys{{"id"}, {}};
  def.fn = [](Call& call) {
    const std::string& id = call.arg("id");
    std::string entries;
    int n = 0;
    call.ctx.db.read([&](SQLite::Database& db) {
      SQLite::Statement q(
          db,
          "SELECT a.numapo, a.linea FROM aportes a JOIN aportes_pagables g ON g.numapo = a.numapo "
          "JOIN personas p ON p.i_codigo = a.i_codigo WHERE p.identificacion = ? ORDER BY a.numapo");
      q.bind(1, id);
      while (q.executeStep()) {
        ++n;
        const std::string code = "APO" + recibos::padded(std::to_string(n), 2) + " ";
        entries += "<infoAporte>" + replies::xml_element("Id", std::to_string(n)) +
                   replies::xml_element("Aporte", q.getColumn(0).getString()) +
                   replies::xml_element("Descripcion", code + q.getColumn(1).getString()) + "</infoAporte>";
      }
      return 0;
    });
    call.note["aportes"] = n;
    return Reply::text(replies::tag_wrapped("<infoAsociado>" +
                                            replies::xml_element("NumAportes", std::to_string(n)) +
                                            "</infoAsociado>" + entries));
  };
  return def;
}

}  // namespace velmora::backend::scripts
