#include "account/credit_import.hpp"

#include "base/App.hpp"
#include "base/properties.hpp"
#include "base/respuesta.hpp"
#include "datos/FileSqlite.hpp"
#include "datos/replies.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace velmora {

using nlohmann::json;

CreditImport::CreditImport(App& app) : app(app) {}

void CreditImport::post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& form,
                        Handler handler) {
  road_.post(url, engine::formBody(form),
             [this, handler](const engine::NetworkEvent& ev) { (this->*handler)(ev); });
}

void CreditImport::start(Member member) {
  sequence_.renew();
  road_.opening();
  member_ = std::move(member);
  own_ = false;
  running_ = true;
  post(app.properties->servidor() + "Deudores.php", {{"Dato1", member_.codigoCore}}, &CreditImport::onOwn);
}

void CreditImport::append(const json& r, const std::string& codigo, const std::string& codeudor,
                          const std::string& nombre) {
  using replies::textField;
  app.fileSqlite->Insertar_Valores_Creditos(
      textField(r, "I_Num_Radic"), codigo, textField(r, "D_Monto_Apro"), textField(r, "D_Saldo_Cap"),
      textField(r, "D_Cuota"), textField(r, "F_F_Prox_Pago"), textField(r, "F_F_Ult_Pago"),
      textField(r, "D_Plazo"), textField(r, "C_Estado"), codeudor, nombre);
}

void CreditImport::onOwn(const engine::NetworkEvent& ev) {
  const std::string& response = ev.response;
  // Only the text is read: a failed request reads as an empty one.
  if (response.size() >= kDebtorMinimum) {
    own_ = true;
    for (const json& r : replies::statementRecords(response, "<desembolsoDTO>", "WS_CONSULTAR_DEUDORResult",
                                                   "desembolsoDTO")) {
      append(r, member_.codigoApp, "0", replies::textField(r, "C_Nombre"));
    }
  }
  post(app.properties->servidor() + "Codeudores.php", {{"Dato1", member_.codigoCore}},
       &CreditImport::onCosigned);
}

void CreditImport::onCosigned(const engine::NetworkEvent& ev) {
  const std::string& response = ev.response;
  if (!response.empty()) {
    for (const json& r : replies::statementRecords(response, "<desembolsoDTO>", "WS_CONSULTAR_CODEUDORResult",
                                                   "desembolsoDTO")) {
      append(r, replies::textField(r, "I_Cod_Cliente"), "1", replies::textField(r, "C_Nombre"));
    }
  }
  post(app.properties->servidor() + "Estado_cuenta.php",
       {{"id", member_.identificacion}, {"tipo_id", member_.tipo}, {"producto", "2"}},
       &CreditImport::onContributions);
}

void CreditImport::onContributions(const engine::NetworkEvent& ev) {
  const std::string& response = ev.response;
  if (!own_ && response.size() >= kContributionsMinimum) own_ = true;
  app.fileSqlite->Insertar_Valores_Aportes(own_ ? "true" : "false");
  if (member_.asociado.empty()) {
    // The credit source is asked by associate code; a person without one has nothing there.
    engine::log("credit import: no associate code, the credit source is not asked");
    end();
    return;
  }
  post(app.properties->segundoHost() + "QorCreditos.php", {{"IdEstudiante", member_.asociado}},
       &CreditImport::onSource);
}

void CreditImport::onSource(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  if (!isError) {
    json reply = json::parse(response, nullptr, false);
    if (reply.is_object()) {
      auto flag = reply.find("flag");
      auto qor = reply.find("qor");
      if (flag != reply.end() && flag->is_boolean() && flag->get<bool>() && qor != reply.end() &&
          qor->is_object()) {
        append(*qor, replies::textField(*qor, "I_Cod_Cliente"), replies::textField(*qor, "c_codeudor"),
               replies::textField(*qor, "nombre"));
      }
    }
  }
  end();
}

void CreditImport::end() {
  running_ = false;
  road_.busy(false);
}

}  // namespace velmora
