#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace velmora::cuenta {

using Formulario = std::vector<std::pair<std::string, std::string>>;
using Respuesta = std::function<void(bool isError, const std::string& response)>;

// The busy indicator of the account forms.
void ocupado(bool on);

// A POST of a form body; the reply goes to `done` (which guards itself against a screen that is
// gone). Nothing of the body reaches the console.
void enviar(const std::string& url, const Formulario& form, Respuesta done);

// The first record of a store reader's list (the log-in record, the member profile), or an empty
// object when there is none.
nlohmann::json primero(const nlohmann::json& lista);

}  // namespace velmora::cuenta
