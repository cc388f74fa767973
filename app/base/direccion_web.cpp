/*
 * Guards the two ways out to a web page: each opener checks the address first, and only one that
 * passes reaches the device or the web view. A refusal is logged and returned as false, so the
 * caller can tell.
 */
#include "base/direccion_web.hpp"

#include <string>

#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/native.hpp"

namespace velmora {

namespace {

bool empiezaCon(std::string_view address, std::string_view scheme) {
  if (address.size() < scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    char c = address[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != scheme[i]) return false;
  }
  return true;
}

void rechazar(std::string_view que) {
  engine::log(std::string(que) + ": the address is no web page; nothing opened");
}

}  // namespace

bool direccionWeb(std::string_view address) {
  return empiezaCon(address, "http://") || empiezaCon(address, "https://");
}

bool abrirEnNavegador(engine::Device& device, const std::string& address, std::string_view que) {
  if (!direccionWeb(address)) {
    rechazar(que);
    return false;
  }
  device.openUrl(address);
  return true;
}

bool cargarEnVista(engine::WebView& view, const std::string& address, std::string_view que) {
  if (!direccionWeb(address)) {
    rechazar(que);
    return false;
  }
  view.request(address);
  return true;
}

}  // namespace velmora
