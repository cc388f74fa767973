#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/display.hpp"
#include "engine/widgets.hpp"

namespace engine {
class Engine;
}

namespace velmora::account {

// Whether a reply of the stored-form script can be a password's stored form: not empty and no
// longer than the profile's column holds (100 bytes). Anything else never becomes a password.
bool formaGuardada(const std::string& reply);

// ---- what every form of the log-in road is drawn with ----

// The teal page under the whole form.
void fondo(engine::Group& group);

// An image of the road (the logo, as a rule) centred across the screen at height y.
void logo(engine::Group& group, float y, const std::string& file = "Images/logo.png");

// A white line centred across the screen at height y: the titles and the motto.
std::shared_ptr<engine::Text> leyenda(engine::Group& group, const std::string& text, float y,
                                      const std::string& font, float fontSize);

// The head of the recovery and change forms: the teal page, the logo and the form's title, measured
// from the top of the visible area.
void encabezado(engine::Group& group, float top, const std::string& title, const std::string& font,
                float fontSize);

// The head of the sign-in forms (log-in and password): logo, the "Welcome" image and the motto, all
// measured from the top of the visible area.
void bienvenida(engine::Group& group, float top);

// Gives `image` (when there is one) the tap listener `key`, which runs `action` and lets the tap go
// no further.
void attachTap(const std::shared_ptr<engine::Image>& image, const std::string& key,
               std::function<void()> action);

// A tick box with its white label: the label centred a little right of the middle, the box just
// left of it, both at height y.
struct Casilla {
  std::shared_ptr<engine::Text> etiqueta;
  std::shared_ptr<engine::Switch> caja;
};
Casilla casilla(engine::Group& group, const std::string& text, const std::string& id,
                const std::string& sheet, float y, bool on);

}  // namespace velmora::account
