#include "base/imagenes.hpp"

#include <string>
#include <vector>

#include "base/App.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"

namespace velmora {

void preverImagenes(App& app, std::initializer_list<const char*> files) {
  engine::Assets& assets = app.engine.assets();
  std::vector<std::string> paths;
  paths.reserve(files.size());
  // Named as a screen's newImage names them, so that the screen finds the decode.
  for (const char* file : files) paths.push_back(assets.resolve(file, engine::BaseDir::Resource));
  assets.expectImages(paths);
}

}  // namespace velmora
