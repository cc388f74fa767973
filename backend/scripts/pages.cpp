// Small HTML pages behind the link table, so that the web view and the system browser have
// something real to show.
#include <map>

#include "backend/replies.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

RawRoute pages() {
  RawRoute route;
  route.method = "GET";
  route.pattern = "/pages/([a-z-]+)";
  route.target = "pages";
  route.fn = [](Context&, const httplib::Request& req, nlohmann::ordered_json&) {
    static const std::map<std::string, std::string> kTitles = {
        {"chat", "Chat de atención"},
        {"creditos", "Información de créditos"},
        {"solicitud", "Solicitud de productos"},
        {"sedes", "Nuestras sedes"},
        {"informacion", "Información de productos"},
        {"pqrfs", "Peticiones, quejas, reclamos y sugerencias"},
        {"pago", "Pagos en línea"},
        {"recibo", "Recibo de pago"},
        {"credito-express", "Crédito express"},
        {"afiliarte", "Afíliate a Cooperativa Velmora"},
        // The partners' pages the agreements directory opens.
        {"convenio-optica", "Óptica Visión Clara"},
        {"convenio-drogueria", "Droguería La Botica"},
        {"convenio-gimnasio", "Gimnasio Forma Viva"},
        {"convenio-dental", "Clínica Dental Sonrisas"},
        {"convenio-papeleria", "Papelería Escolar Andina"},
        {"convenio-hotel", "Hotel Montaña Azul"},
    };
    const auto it = kTitles.find(req.matches[1].str());
    if (it == kTitles.end()) return Reply::status_text(404, "Not Found");
    const std::string title = replies::xml_escape(it->second);
    return Reply::text(
        "<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\"><title>" + title +
        "</title></head><body style=\"font-family:sans-serif;background:#01b0b8;color:#fff\"><h1>" + title +
        "</h1><p>Cooperativa Velmora</p></body></html>\n");
  };
  return route;
}

}  // namespace velmora::backend::scripts
