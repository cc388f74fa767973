#include "account/cuenta_comun.hpp"

#include "engine/engine.hpp"

namespace velmora::cuenta {

void ocupado(bool on) { engine::Engine::current().ui().setActivityIndicator(on); }

void enviar(const std::string& url, const Formulario& form, Respuesta done) {
  engine::RequestParams params;
  params.body = engine::formBody(form);
  engine::Engine::current().network().request(
      url, "POST",
      [done = std::move(done)](const engine::NetworkEvent& ev) {
        if (done) done(ev.isError, ev.response);
      },
      params);
}

bool formaGuardada(const std::string& reply) { return !reply.empty() && reply.size() <= 100; }

nlohmann::json primero(const nlohmann::json& lista) {
  if (lista.is_array() && !lista.empty() && lista.front().is_object()) return lista.front();
  return nlohmann::json::object();
}

}  // namespace velmora::cuenta
