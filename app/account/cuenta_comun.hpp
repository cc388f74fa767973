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

// Whether a reply of the stored-form script can be a password's stored form: not empty and no
// longer than the profile's column holds (100 bytes). Anything else never becomes a password.
bool formaGuardada(const std::string& reply);

// The first record of a store reader's list (the log-in record, the member profile), or an empty
// object when there is none.
nlohmann::json primero(const nlohmann::json& lista);

}  // namespace velmora::cuenta
