#pragma once

#include "engine/network.hpp"

namespace velmora {

// Whether a completed request failed: no reply at all, or an HTTP error status (a server error
// page is no answer of the script, whatever its body says).
inline bool respuestaFallida(const engine::NetworkEvent& ev) { return ev.isError || ev.status >= 400; }

}  // namespace velmora
