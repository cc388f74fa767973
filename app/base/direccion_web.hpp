#pragma once

#include <string>
#include <string_view>

namespace engine {
class Device;
class WebView;
}  // namespace engine

namespace velmora {

// Whether an address is a web page (http or https, in any case). Addresses the backend hands us
// open, in the web view or the system browser, only then: any other scheme (file:, javascript:,
// another app's) would read the device's files or run script in our view.
bool direccionWeb(std::string_view address);

// The system browser gets a web page only; anything else is logged under `que` and opened nowhere.
// Returns whether it was handed over.
bool abrirEnNavegador(engine::Device& device, const std::string& address, std::string_view que);

// The web view loads a web page only; anything else is logged under `que`, and the view keeps
// what it showed. Returns whether the page was asked for.
bool cargarEnVista(engine::WebView& view, const std::string& address, std::string_view que);

}  // namespace velmora
