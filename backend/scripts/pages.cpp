// Small HTML pages behind the link table and the partners' addresses, so that the web view and the
// system browser have something real to show: the complaints portal, the join page, the product
// request forms, the partners' pages, the chat page and the others, plain HTML and CSS, no scripts.
#include <map>

#include "backend/replies.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

namespace {

// One look for every page: the cooperative's teal band over a light page.
constexpr const char* kStyle = R"css(
body { margin: 0; font-family: sans-serif; color: #263238; background: #f4f7f7; font-size: 15px; }
.band { background: #01b0b8; color: #ffffff; padding: 14px 16px 16px 16px; }
.band h1 { margin: 0; font-size: 22px; }
.band p { margin: 4px 0 0 0; font-size: 13px; }
.body { padding: 4px 16px 20px 16px; }
h2 { font-size: 17px; color: #00838a; margin: 18px 0 6px 0; }
p { margin: 8px 0; line-height: 1.35; }
ul { margin: 6px 0; padding-left: 22px; }
li { margin: 4px 0; }
a { color: #00838a; }
.card { background: #ffffff; border: 1px solid #d5e0e0; border-radius: 6px; padding: 10px 12px; margin: 10px 0; }
.note { font-size: 13px; color: #546e7a; }
label { display: block; font-size: 13px; margin: 10px 0 3px 0; color: #37474f; }
.field { display: block; background: #ffffff; border: 1px solid #9eb3b3; height: 30px; border-radius: 4px; }
.area { display: block; background: #ffffff; border: 1px solid #9eb3b3; height: 80px; border-radius: 4px; }
.button { display: block; background: #01b0b8; color: #ffffff; text-align: center; padding: 10px 0;
  margin: 16px 0 8px 0; border-radius: 6px; font-weight: bold; text-decoration: none; }
.call { display: block; background: #ffffff; color: #00838a; text-align: center; padding: 10px 0;
  margin: 10px 0; border: 2px solid #01b0b8; border-radius: 6px; font-weight: bold; text-decoration: none; }
.them { background: #ffffff; border: 1px solid #d5e0e0; border-radius: 8px; padding: 8px 10px; margin: 8px 40px 8px 0; }
.us { background: #d8f3f4; border-radius: 8px; padding: 8px 10px; margin: 8px 0 8px 40px; }
.who { font-size: 12px; color: #607d8b; margin: 0 0 2px 0; }
table { width: 100%; border-collapse: collapse; }
td { padding: 5px 0; border-bottom: 1px solid #e0e8e8; font-size: 14px; }
td.v { text-align: right; font-weight: bold; }
)css";

// The cooperative's service line, as a phone link.
constexpr const char* kPhoneLink = "tel:+576044441234";
constexpr const char* kPhoneText = "(604) 444 1234";

std::string page(const std::string& title, const std::string& subtitle, const std::string& body) {
  const std::string t = replies::xml_escape(title);
  return "<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
         t + "</title><style>" + kStyle + "</style></head><body><div class=\"band\"><h1>" + t + "</h1><p>" +
         replies::xml_escape(subtitle) + "</p></div><div class=\"body\">" + body + "</div></body></html>\n";
}

std::string field(const char* label, bool area = false) {
  return std::string("<label>") + label + "</label><div class=\"" + (area ? "area" : "field") + "\"></div>";
}

std::string complaints() {
  return page("Peticiones, quejas, reclamos y sugerencias", "Cooperativa Velmora · Atención al asociado",
              "<p>Cuéntanos qué necesitas. Respondemos cada solicitud en un plazo máximo de quince días "
              "hábiles y te avisamos por correo electrónico.</p>"
              "<h2>¿Qué puedes radicar?</h2><ul>"
              "<li><b>Petición:</b> información o documentos sobre tus productos.</li>"
              "<li><b>Queja:</b> inconformidad con la atención recibida.</li>"
              "<li><b>Reclamo:</b> un cobro, un descuento o un servicio que no corresponde.</li>"
              "<li><b>Sugerencia:</b> una idea para mejorar nuestros servicios.</li>"
              "<li><b>Felicitación:</b> algo que hicimos bien.</li></ul>"
              "<h2>Radica tu solicitud</h2><form>" +
                  field("Nombre completo") + field("Documento de identidad") + field("Correo electrónico") +
                  field("Tipo de solicitud") + field("Describe tu solicitud", true) +
                  "<div class=\"button\">Enviar solicitud</div></form>"
                  "<h2>Otros canales</h2><div class=\"card\"><p>Línea de atención: <a href=\"" +
                  kPhoneLink + "\">" + kPhoneText +
                  "</a></p><p>Línea gratuita: <a href=\"TEL:018000417000\">01 8000 41 7000</a></p>"
                  "<p class=\"note\">Lunes a viernes de 7:00 a. m. a 6:00 p. m., sábados de 8:00 a. m. "
                  "a 12:00 m.</p></div>"
                  "<p class=\"note\">Tus datos se tratan según la política de protección de datos personales "
                  "de la cooperativa.</p>");
}

std::string join() {
  return page("Afíliate a Cooperativa Velmora", "Ahorra, accede a crédito y crece con nosotros",
              "<p>Ser asociado te da acceso a ahorro con rendimientos, créditos con tasas preferenciales, "
              "convenios con descuentos y el plan de puntos.</p>"
              "<h2>Requisitos</h2><ul><li>Ser mayor de edad o contar con un representante.</li>"
              "<li>Copia del documento de identidad.</li><li>Un aporte inicial desde $50.000.</li></ul>"
              "<h2>Déjanos tus datos</h2><form>" +
                  field("Nombre completo") + field("Documento de identidad") + field("Celular") +
                  field("Ciudad") +
                  "<div class=\"button\">Quiero afiliarme</div></form>"
                  "<p class=\"note\">Un asesor te llamará en los próximos dos días hábiles.</p>");
}

std::string creditRequest() {
  return page(
      "Solicitud de crédito", "Completa tus datos y un asesor estudiará tu solicitud",
      "<form>" + field("Nombre completo") + field("Documento de identidad") + field("Monto solicitado") +
          field("Plazo en meses") + field("Destino del crédito", true) +
          "<div class=\"button\">Enviar solicitud</div></form>"
          "<div class=\"card\"><p>Asesoría de crédito: <a href=\"tel:+576044441235\">(604) 444 1235</a>"
          "</p></div><p class=\"note\">La aprobación depende del estudio de crédito y de tu capacidad "
          "de pago.</p>");
}

std::string creditExpress() {
  return page("Crédito express", "Dinero en tu cuenta en menos de 24 horas",
              "<p>Para gastos imprevistos, hasta dos salarios mínimos, sin codeudor y con descuento por "
              "nómina.</p><table>"
              "<tr><td>Monto</td><td class=\"v\">Hasta $2.600.000</td></tr>"
              "<tr><td>Plazo</td><td class=\"v\">De 1 a 12 meses</td></tr>"
              "<tr><td>Tasa</td><td class=\"v\">1,45 % mensual</td></tr></table>"
              "<h2>Solicítalo por teléfono</h2><p>Un asesor toma tu solicitud en la llamada.</p>"
              "<a class=\"call\" href=\"" +
                  std::string(kPhoneLink) + "\">Llamar a un asesor</a>" +
                  "<p class=\"note\">Sujeto a estudio de crédito. Aplica para asociados activos.</p>");
}

std::string chat() {
  return page(
      "Chat de atención", "Un asesor te atiende de lunes a sábado",
      "<div class=\"them\"><p class=\"who\">Asesor Velmora</p>¡Hola! ¿En qué te podemos ayudar hoy?</div>"
      "<div class=\"us\"><p class=\"who\">Tú</p>Quiero saber el saldo de mis aportes.</div>"
      "<div class=\"them\"><p class=\"who\">Asesor Velmora</p>Con gusto. Lo encuentras en la "
      "app, en Aportes; también te lo enviamos al correo registrado.</div>" +
          field("Escribe tu mensaje") +
          "<div class=\"button\">Enviar</div>"
          "<p class=\"note\">También puedes llamarnos al <a href=\"" +
          kPhoneLink + "\">" + kPhoneText + "</a>.</p>");
}

struct Partner {
  const char* name;
  const char* kind;
  const char* offer;
  const char* address;
};

std::string partner(const Partner& p) {
  return page(p.name, std::string("Convenio ") + p.kind,
              std::string("<div class=\"card\"><h2>Beneficio para asociados</h2><p>") + p.offer +
                  "</p></div><h2>Cómo usarlo</h2><ul><li>Presenta tu documento de identidad.</li>"
                  "<li>Indica que eres asociado de Cooperativa Velmora.</li>"
                  "<li>El descuento se aplica en caja.</li></ul><h2>Dónde</h2><p>" +
                  p.address +
                  "</p><p class=\"note\">Beneficio sujeto a las condiciones del establecimiento.</p>");
}

std::string plain(const std::string& title, const std::string& text) {
  return page(title, "Cooperativa Velmora", "<p>" + text + "</p>");
}

}  // namespace

std::string page_html(const std::string& name) {
  static const std::map<std::string, Partner> kPartners = {
      {"convenio-optica",
       {"Óptica Visión Clara", "de salud visual",
        "20 % de descuento en monturas y lentes formulados, examen de la vista sin costo.",
        "Carrera 43A # 14-109, Medellín"}},
      {"convenio-drogueria",
       {"Droguería La Botica", "de salud",
        "10 % de descuento en medicamentos y productos de cuidado personal.", "Calle 10 # 5-32, Envigado"}},
      {"convenio-gimnasio",
       {"Gimnasio Forma Viva", "de bienestar", "Inscripción gratis y 15 % de descuento en el plan mensual.",
        "Avenida El Poblado # 8-40, Medellín"}},
      {"convenio-dental",
       {"Clínica Dental Sonrisas", "de salud oral",
        "Valoración gratis y 25 % de descuento en limpieza y blanqueamiento.", "Carrera 7 # 72-13, Bogotá"}},
      {"convenio-papeleria",
       {"Papelería Escolar Andina", "de educación", "12 % de descuento en útiles escolares y de oficina.",
        "Calle 5 # 38-25, Cali"}},
      {"convenio-hotel",
       {"Hotel Montaña Azul", "de turismo",
        "30 % de descuento en alojamiento de domingo a jueves, desayuno incluido.",
        "Kilómetro 3 vía Termales, Santa Rosa de Cabal"}},
  };
  if (auto it = kPartners.find(name); it != kPartners.end()) return partner(it->second);
  if (name == "pqrfs") return complaints();
  if (name == "afiliarte") return join();
  if (name == "solicitud") return creditRequest();
  if (name == "credito-express") return creditExpress();
  if (name == "chat") return chat();
  static const std::map<std::string, std::pair<std::string, std::string>> kOthers = {
      {"creditos",
       {"Información de créditos",
        "Conoce las líneas de crédito: libre inversión, vivienda, educación y "
        "crédito express, con tasas preferenciales para asociados."}},
      {"sedes",
       {"Nuestras sedes",
        "Medellín, Envigado, Bogotá y Cali: de lunes a viernes de 8:00 a. m. a "
        "5:00 p. m."}},
      {"informacion",
       {"Información de productos",
        "Ahorro a la vista, CDAT, ahorro programado y aportes "
        "sociales."}},
      {"pago", {"Pagos en línea", "Paga tus cuotas y aportes con la referencia de tu recibo."}},
      {"recibo", {"Recibo de pago", "Tu recibo de pago se genera desde la app, en Pagos."}},
  };
  const auto it = kOthers.find(name);
  return it == kOthers.end() ? std::string() : plain(it->second.first, it->second.second);
}

RawRoute pages() {
  RawRoute route;
  route.method = "GET";
  route.pattern = "/pages/([a-z-]+)";
  route.target = "pages";
  route.fn = [](Context&, const httplib::Request& req, nlohmann::ordered_json&) {
    std::string html = page_html(req.matches[1].str());
    if (html.empty()) return Reply::status_text(404, "Not Found");
    return Reply::text(std::move(html));
  };
  return route;
}

}  // namespace velmora::backend::scripts
