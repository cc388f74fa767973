/*
 * Turns resource file names into resolved paths and announces them to the assets as one set of
 * expected images, a screen's own files first.
 */
#include "base/imagenes.hpp"

#include <string>
#include <vector>

#include "base/App.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"

namespace velmora {

namespace {
void prever(App& app, std::initializer_list<const char*> files, std::initializer_list<const char*> more) {
  engine::Assets& assets = app.engine.assets();
  std::vector<std::string> paths;
  paths.reserve(files.size() + more.size());
  // Named as a screen's newImage names them, so that the screen finds the decode.
  for (const char* file : files) paths.push_back(assets.resolve(file, engine::BaseDir::Resource));
  for (const char* file : more) paths.push_back(assets.resolve(file, engine::BaseDir::Resource));
  // Both lists go over in one call: backgrounds sent in a second call would count as the next set,
  // not as part of this one.
  assets.expectImages(paths);
}
}  // namespace

void preverImagenes(App& app, std::initializer_list<const char*> files) { prever(app, files, {}); }

void preverImagenesConRegreso(App& app, std::initializer_list<const char*> files) {
  prever(app, files, {"Images/fondo.jpg", "Images/fondo_menu.jpg"});
}

}  // namespace velmora
