#include "datos/outcome.hpp"

#include "base/respuesta.hpp"

namespace velmora {

Outcome Outcome::of(const engine::NetworkEvent& ev) {
  Outcome out;
  if (respuestaFallida(ev)) {
    // A backend that refused the change (an HTTP error status) fails as a lost connection does.
    out.kind = Kind::Failed;
    out.reason = ev.isError ? (ev.errorMessage.empty() ? std::string("connection failed") : ev.errorMessage)
                            : "status " + std::to_string(ev.status);
    return out;
  }
  out.kind = ev.response.empty() ? Kind::Empty : Kind::Ok;
  out.reply = ev.response;
  return out;
}

}  // namespace velmora
