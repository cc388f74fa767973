/*
 * Runs the import as a chain of reply handlers: each one stores what its reply holds and posts the
 * next request, so the database writes follow the order of the requests. The member's codes and
 * own_ are kept in the object because they are needed across several replies. An empty reply adds
 * no credit but does not stop the chain. Both ways out, a member without an associate code and the
 * last reply, go through end().
 */
#include "account/credit_import.hpp"

#include "base/App.hpp"
#include "base/properties.hpp"
#include "base/respuesta.hpp"
#include "datos/FileSqlite.hpp"
#include "datos/json_ligero.hpp"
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
  // Renewed before road_ is used, so the requests that follow belong to the new turn. own_ is
  // cleared below because the object is reused and would otherwise carry over the previous
  // member's result.
  sequence_.renew();
  road_.opening();
  member_ = std::move(member);
  own_ = false;
  running_ = true;
  post(app.properties->servidor() + "Deudores.php", {{"Dato1", member_.codigoCore}}, &CreditImport::onOwn);
}

void CreditImport::append(const Field& field, const std::string& codigo, const std::string& codeudor,
                          const std::string& nombre) {
  app.fileSqlite->Insertar_Valores_Creditos(
      field("I_Num_Radic"), codigo, field("D_Monto_Apro"), field("D_Saldo_Cap"), field("D_Cuota"),
      field("F_F_Prox_Pago"), field("F_F_Ult_Pago"), field("D_Plazo"), field("C_Estado"), codeudor, nombre);
}

void CreditImport::appendStatement(std::string_view response, std::string_view result, bool cosigned) {
  // The records point into the reply's own texts: only the fields stored are made into strings.
  const auto estado = json_ligero::leerEstadoGeneral(response, "<desembolsoDTO>", result, "desembolsoDTO");
  for (const json_ligero::Registro& r : estado.registros) {
    // Reads from r by reference, so it is valid only within this pass of the loop.
    const Field field = [&r](const char* name) { return r.campo(name); };
    // An own credit is filed under the member's app code and marked "0"; a co-signed one under the
    // client code in its own record and marked "1".
    append(field, cosigned ? r.campo("I_Cod_Cliente") : member_.codigoApp, cosigned ? "1" : "0",
           r.campo("C_Nombre"));
  }
}

void CreditImport::onOwn(const engine::NetworkEvent& ev) {
  const std::string& response = ev.response;
  // Only the text is read: a failed request reads as an empty one.
  if (response.size() >= kDebtorMinimum) {
    // Set by the reply's length alone, even if no record is then found in it: 159 characters leave
    // it false, 160 make it true.
    own_ = true;
    appendStatement(response, "WS_CONSULTAR_DEUDORResult", false);
  }
  post(app.properties->servidor() + "Codeudores.php", {{"Dato1", member_.codigoCore}},
       &CreditImport::onCosigned);
}

void CreditImport::onCosigned(const engine::NetworkEvent& ev) {
  const std::string& response = ev.response;
  if (!response.empty()) appendStatement(response, "WS_CONSULTAR_CODEUDORResult", true);
  post(app.properties->servidor() + "Estado_cuenta.php",
       {{"id", member_.identificacion}, {"tipo_id", member_.tipo}, {"producto", "2"}},
       &CreditImport::onContributions);
}

void CreditImport::onContributions(const engine::NetworkEvent& ev) {
  const std::string& response = ev.response;
  // Either reply is enough. Without an own-credit reply, 149 characters here store "false" and 150
  // store "true"; co-signed credits do not count.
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
    // With exceptions off, malformed text gives a discarded value, which fails the is_object()
    // test.
    json reply = json::parse(response, nullptr, false);
    if (reply.is_object()) {
      auto flag = reply.find("flag");
      auto qor = reply.find("qor");
      // The type is tested before get<bool>(), which throws on anything but a boolean; a flag of 1
      // or "true" therefore stores nothing.
      if (flag != reply.end() && flag->is_boolean() && flag->get<bool>() && qor != reply.end() &&
          qor->is_object()) {
        const Field field = [&qor](const char* name) { return replies::textField(*qor, name); };
        append(field, field("I_Cod_Cliente"), field("c_codeudor"), field("nombre"));
      }
    }
  }
  // Outside the conditions, so a failed or unusable reply also ends the import.
  end();
}

void CreditImport::end() {
  running_ = false;
  road_.busy(false);
}

}  // namespace velmora
