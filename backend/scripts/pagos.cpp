// The two payment pages the payment options open in the system browser: the receipt page at the
// root of the backend host, and the payment portal (its "#/pagos/<document>" part never reaches a
// server). Plain pages: the browser has something real to show.
#include "backend/replies.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

Reply page(const std::string& title, const std::string& text) {
  const std::string t = replies::xml_escape(title);
  return Reply::text(
      "<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\"><title>" + t +
      "</title></head><body style=\"font-family:sans-serif;background:#01b0b8;color:#fff\"><h1>" + t +
      "</h1><p>" + replies::xml_escape(text) + "</p><p>Cooperativa Velmora</p></body></html>\n");
}

}  // namespace

RawRoute recibos_pago() {
  RawRoute route;
  route.method = "GET";
  route.pattern = "/GeneracionRecibosPago/?";
  route.target = "GeneracionRecibosPago";
  route.fn = [](Context&, const httplib::Request&, nlohmann::ordered_json&) {
    return page("Generación de recibos de pago", "Consulta e imprime el recibo de pago de tus productos.");
  };
  return route;
}

RawRoute portal_pagos() {
  RawRoute route;
  route.method = "GET";
  route.pattern = std::string(kBase) + "TesmarolPagos/?";
  route.target = "TesmarolPagos";
  route.fn = [](Context&, const httplib::Request&, nlohmann::ordered_json&) {
    return page("Pagos en línea", "Paga tus aportes y créditos en línea.");
  };
  return route;
}

}  // namespace velmora::backend::scripts
