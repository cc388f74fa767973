// RecibosPago.php: the payable (active) credits of the person with document `id`, own or
// co-signed, as a tag-wrapped reply: their number under infoEstudiante and one infoRadicado each
// (Id, Radicado, NombreLinea, Destino, Plazo).
#include "backend/replies.hpp"
#include "backend/scripts/recibos.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef recibos_pago_lista() {
  ScriptDef def;
  def.name = "RecibosPago.php";
  def.keys = ExpectedKeys{{"id"}, {}};
  def.fn = [](Call& call) {
    std::string entries;
    int n = 0;
    call.ctx.db.read([&](SQLite::Database& db) {
      SQLite::Statement q(
          db,
          "SELECT c.radicado, c.linea, c.plazo FROM creditos c JOIN personas p ON p.identificacion = ? "
          "WHERE c.estado = '1' AND (c.cod_cliente = p.i_codigo OR EXISTS "
          "(SELECT 1 FROM codeudores k WHERE k.radicado = c.radicado AND k.i_codigo = p.i_codigo)) "
          "ORDER BY c.radicado");
      q.bind(1, call.arg("id"));
      while (q.executeStep()) {
        ++n;
        entries += "<infoRadicado>" + replies::xml_element("Id", std::to_string(n)) +
                   replies::xml_element("Radicado", q.getColumn(0).getString()) +
                   replies::xml_element("NombreLinea", "CREDITO " + q.getColumn(1).getString()) +
                   replies::xml_element("Destino", "1") +
                   replies::xml_element("Plazo", q.getColumn(2).getString()) + "</infoRadicado>";
      }
      return 0;
    });
    call.note["creditos"] = n;
    return Reply::text(replies::tag_wrapped("<infoEstudiante>" +
                                            replies::xml_element("NumRadicados", std::to_string(n)) +
                                            "</infoEstudiante>" + entries));
  };
  return def;
}

}  // namespace velmora::backend::scripts
