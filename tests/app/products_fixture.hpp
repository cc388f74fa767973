#pragma once

// The whole app past the version gate with a signed-in member in the local store, and helpers to
// build the replies of the product scripts the way the core system writes them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/App.hpp"
#include "base/Scroll_Bar.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/network.hpp"
#include "marco/Notificaciones.hpp"
#include "products/aportes.hpp"
#include "products/creditos.hpp"
#include "products/pago_productos.hpp"
#include "products/v_aportes.hpp"
#include "products/v_creditos.hpp"
#include "tests/app/home_fixture.hpp"

namespace productstest {

using Fields = std::vector<std::pair<std::string, std::string>>;

// A statement reply of `records` (each its fields in order) under `result` / "datoDTO".
inline std::string statement(const std::string& result, const std::vector<Fields>& records) {
  std::string xml = "<" + result + ">";
  nlohmann::json list = nlohmann::json::array();
  for (const auto& r : records) {
    xml += "<datoDTO>";
    nlohmann::json o = nlohmann::json::object();
    for (const auto& [k, v] : r) {
      xml += "<" + k + ">" + v + "</" + k + ">";
      o[k] = v;
    }
    xml += "</datoDTO>";
    list.push_back(o);
  }
  xml += "</" + result + ">";
  nlohmann::json doc;
  doc[result]["datoDTO"] = records.size() == 1 ? list[0] : list;
  if (records.empty()) doc[result] = nlohmann::json::object();
  return xml + doc.dump();
}

inline Fields line(int i) {
  return {{"Linea", "LINEA " + std::to_string(i)},
          {"Fechapago", "01/10/2027 00:00:00"},
          {"Valorpago", "85000"},
          {"Acumulado", "4250000"},
          {"Numapo", std::to_string(300000 + i)}};
}

inline std::string lines(int n) {
  std::vector<Fields> records;
  for (int i = 1; i <= n; ++i) records.push_back(line(i));
  return statement("WC_CONSULTAR_ESTADOCUENTAISERVICEResult", records);
}

inline Fields movement(const std::string& concepto, const std::string& valor,
                       const std::string& saldo = "1000") {
  return {{"Fecha", "12/15/2026 00:00:00"},
          {"Valor", valor},
          {"Concepto", concepto},
          {"Saldo", saldo},
          {"Codigo", "1"}};
}

inline std::string movements(const std::vector<Fields>& records) {
  return statement("WC_CONSULTAR_ESTADOCUENTAIISERVICEResult", records);
}

inline std::string movements(int n) {
  std::vector<Fields> records;
  for (int i = 0; i < n; ++i) records.push_back(movement("Pago cuota", "100"));
  return movements(records);
}

// The decoded form body of a request, as "k=v&k=v" without the leading "&".
inline std::string form(const engine::HttpRequest& r) {
  std::string body = engine::formDecode(r.body);
  return body.empty() || body[0] != '&' ? body : body.substr(1);
}

class ProductsFixture : public hometest::HomeFixture {
 public:
  using HomeFixture::HomeFixture;
  void begin() {
    toLogin();
    seed();
  }
  // A credit row: RADICADO, CODIGO, MONTO, SALDO, CUOTA, F_P_PAGO, F_U_PAGO, PLAZO, ESTADO, CODEUDOR, NOMBRE.
  void credito(const std::string& nombre, const std::string& estado, const std::string& codeudor,
               const std::string& radicado = "2023010456", const std::string& codigo = "4455") {
    app->fileSqlite->Insertar_Valores_Creditos(radicado, codigo, "15000000", "9875400", "498300",
                                               "01/15/2027 00:00:00", "12/15/2026 00:00:00", "36", estado,
                                               codeudor, nombre);
  }
  void openLines() {
    app->properties->Destroy();
    app->aportes->main();
    h.settle();
  }
  ::testing::AssertionResult answerLines(const std::string& body, int status = 200) {
    return h.respond("Estado_cuenta.php", body, status);
  }
  bool busy() { return eng->ui().activityIndicator(); }
  bool failureShown() { return h.hasText("No fue posible completar la solicitud."); }
  // Visit records (query 10) with their section codes, in order.
  std::vector<std::string> visits() {
    std::vector<std::string> out;
    for (const auto& r : h.requestsTo("insert_delete.php")) {
      const std::string f = form(r);
      if (f.rfind("Dato0=10&", 0) != 0) continue;
      const auto at = f.find("&Dato2=");
      out.push_back(f.substr(at + 7, f.find('&', at + 1) - at - 7));
    }
    return out;
  }
};

}  // namespace productstest
