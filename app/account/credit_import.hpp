#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/request_road.hpp"
#include "engine/lifetime.hpp"
#include "engine/network.hpp"

namespace velmora {

class App;

// Copies the member's credits into the local store during a sign-in and sets the contributions
// flag: own credits, co-signed credits, the contribution lines (only their length), then the one
// credit the second service host's credit source may hold. Strictly one request after another;
// the busy indicator goes off when the last one is answered.
class CreditImport {
 public:
  explicit CreditImport(App& app);

  struct Member {
    std::string codigoApp;       // the app-user record's CODIGO
    std::string codigoCore;      // the person's I_Codigo
    std::string identificacion;  // C_Identificacion
    std::string tipo;            // I_Tipo_Iden
    std::string asociado;        // C_Codigo_Asoc
  };
  // Starts a new import; replies of an import started before are dropped.
  void start(Member member);
  bool running() const { return running_; }

  // Own-credit replies shorter than this hold no credit; contribution replies at least this long
  // show that the member has contributions.
  static constexpr std::size_t kDebtorMinimum = 160;
  static constexpr std::size_t kContributionsMinimum = 150;

 private:
  using Handler = void (CreditImport::*)(const engine::NetworkEvent& ev);
  void post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& form,
            Handler handler);
  void onOwn(const engine::NetworkEvent& ev);
  void onCosigned(const engine::NetworkEvent& ev);
  void onContributions(const engine::NetworkEvent& ev);
  void onSource(const engine::NetworkEvent& ev);
  // A credit record's field by name, as text.
  using Field = std::function<std::string(const char*)>;
  void append(const Field& field, const std::string& codigo, const std::string& codeudor,
              const std::string& nombre);
  // The credits of a debtor or co-signer statement reply.
  void appendStatement(std::string_view response, std::string_view result, bool cosigned);
  void end();

  App& app;
  Member member_;
  bool own_ = false;
  bool running_ = false;
  // Each import has its own turn; replies of an earlier one are dropped, and its road is of that turn.
  engine::Lifetime sequence_;
  RequestRoad road_{app, sequence_};
};

}  // namespace velmora
