#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.hpp"
#include "engine/stage.hpp"
#include "engine/util.hpp"

namespace velmora {

class App;

namespace quotas {

// "$" and the digits grouped in threes by "." from the right end; nothing read as a number.
std::string montoPunto(std::string_view text);
// A reply value (a number or its text) read as a number; nothing for anything else, an empty text,
// signs inside, letters, or a value too large to hold exactly.
std::optional<double> numero(const nlohmann::json& value);
std::optional<double> numero(std::string_view text);
// The shortest decimal text of a number (a whole number without a point).
std::string textoNumero(double n);
// The account number as the member sees it and as the services receive it: all but the last four
// characters hidden behind "x"; four characters or fewer shown whole.
std::string enmascarar(const std::string& cuenta);
// A field of the member profile as text ("" when missing).
std::string perfil(App& app, const char* key);
// A value of a reply record as text: texts as they stand, numbers in their shortest form.
std::string texto(const nlohmann::json& record, const char* key);

// One line of the member's quota as the quota search answers it.
struct Linea {
  std::string nombre;
  nlohmann::json monto, saldo, linea;
};
// The quota search reply: nothing unless it decodes and carries "SUCCESS"; else the lines, at most
// as many as `NumProductos` says and the reply holds.
std::optional<std::vector<Linea>> leerCupos(const std::string& body);

// The type names of the later steps, by quota type (1 to 3; "" otherwise).
const char* nombreTipo(int tipo);

// A first-generation picture (a resource under Images/) centred at (x, y); null when missing.
std::shared_ptr<engine::Image> imagen(engine::Group& g, const std::string& file, float x, float y);
std::shared_ptr<engine::Text> rotulo(engine::Group& g, const std::string& text, float x, float y,
                                     const char* font, float size, engine::Color color, float width = 0);

// Teal content area and the quota background picture, shared by every step.
void fondo(engine::Group& g);

inline constexpr engine::Color kMorado = engine::Color::rgb(128, 57, 140);

}  // namespace quotas
}  // namespace velmora
