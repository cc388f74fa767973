#pragma once

#include <initializer_list>

namespace velmora {

class App;

// The pictures (files of the resource folder) the screen on display may lead to: decoded on
// worker threads while the member looks at it, so that the tap which opens the next screen decodes
// nothing, and kept decoded within the assets' budget for them. A later call names the next set.
void preverImagenes(App& app, std::initializer_list<const char*> files);
// The same for a section's screen: its own pictures, then home's and the menu's backgrounds, the
// dearest to decode again, which every section leads back to.
void preverImagenesConRegreso(App& app, std::initializer_list<const char*> files);

}  // namespace velmora
