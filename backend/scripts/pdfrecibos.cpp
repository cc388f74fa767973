// pdfrecibos.php: generates a member's certificate as a PDF document under the data folder's
// SalidaPDF/, served at /kavro/SalidaPDF/: tipo 2 the products certificate
// ("CertificadoProductos_<id>.pdf"), tipo 1 the clearance ("PazySalvo_<id>.pdf"). The tag-wrapped
// reply's GeneraPDF.Resultado is 1 once the document is written, 0 for a person the backend does
// not know, and 0 while the "not_ready" fault lasts.
#include <filesystem>
#include <fstream>

#include "backend/replies.hpp"
#include "backend/scripts/common.hpp"
#include "backend/scripts/recibos.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

// PDF text strings are Latin-1 with ( ) \ escaped; what does not fit becomes "?".
std::string pdf_text(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      if (c == '(' || c == ')' || c == '\\') out += '\\';
      out += c < 0x20 ? ' ' : static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      out += static_cast<char>((static_cast<unsigned char>(utf8[++i]) & 0x3F) | (c == 0xC3 ? 0xC0 : 0x80));
    } else {
      out += '?';
      while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

}  // namespace

// A one-page PDF with the given lines of text, with its cross-reference table.
std::string pdf_document(const std::vector<std::string>& lines) {
  std::string content = "BT /F1 14 Tf 72 760 Td 18 TL\n";
  for (const auto& line : lines) content += "(" + pdf_text(line) + ") Tj T*\n";
  content += "ET\n";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one object, split to fit the line
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> /Contents "
      "5 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t off : offsets) {
    const std::string n = std::to_string(off);
    pdf += std::string(10 - n.size(), '0') + n + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

ScriptDef pdfrecibos() {
  ScriptDef def;
  def.name = "pdfrecibos.php";
  def.keys = ExpectedKeys{{"id", "tipo"}, {}};
  def.fn = [](Call& call) {
    const std::string& id = call.arg("id");
    const std::string& tipo = call.arg("tipo");
    if (tipo != "1" && tipo != "2") throw BadRequest("tipo is neither 1 nor 2");
    const auto answer = [](int resultado) {
      return Reply::text(replies::tag_wrapped(
          "<GeneraPDF>" + replies::xml_element("Resultado", std::to_string(resultado)) + "</GeneraPDF>"));
    };
    if (call.fault && call.fault->mode == FaultMode::NotReady) {
      call.note["ready"] = false;
      return answer(0);
    }
    std::string nombres, apellidos;
    const bool found = recibos::all_digits(id) && call.ctx.db.read([&](SQLite::Database& db) {
      SQLite::Statement q(db, "SELECT nombres, apellidos FROM personas WHERE identificacion = ?");
      q.bind(1, id);
      if (!q.executeStep()) return false;
      nombres = q.getColumn(0).getString();
      apellidos = q.getColumn(1).getString();
      return true;
    });
    call.note["ready"] = found;
    if (!found) return answer(0);
    const bool productos = tipo == "2";
    const auto dir = call.ctx.data_dir / "SalidaPDF";
    std::filesystem::create_directories(dir);
    const std::string file = (productos ? "CertificadoProductos_" : "PazySalvo_") + id + ".pdf";
    std::ofstream out(dir / file, std::ios::binary | std::ios::trunc);
    out << pdf_document({"Cooperativa Velmora",
                         productos ? "Certificado de aportes y creditos" : "Certificado de paz y salvo", "",
                         "Asociado: " + nombres + " " + apellidos, "Documento: " + id,
                         "Expedido: " + now_text()});
    call.note["file"] = file;
    return answer(1);
  };
  return def;
}

RawRoute salida_pdf() {
  RawRoute route;
  route.method = "GET";
  route.pattern = "/kavro/SalidaPDF/((CertificadoProductos|PazySalvo)_[0-9]{1,20}\\.pdf)";
  route.target = "SalidaPDF";
  route.fn = [](Context& ctx, const httplib::Request& req, nlohmann::ordered_json& log) {
    // The pattern admits only the generator's own names: no path reaches outside the folder.
    std::ifstream in(ctx.data_dir / "SalidaPDF" / req.matches[1].str(), std::ios::binary);
    if (!in) return Reply::status_text(404, "Not Found");
    Reply reply;
    reply.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    reply.content_type = "application/pdf";
    log["bytes"] = reply.body.size();
    return reply;
  };
  return route;
}

}  // namespace velmora::backend::scripts
