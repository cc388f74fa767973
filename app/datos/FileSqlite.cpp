#include "datos/FileSqlite.hpp"

#include "base/App.hpp"
#include "engine/engine.hpp"

namespace velmora {

std::string FileSqlite::defaultDirectory() const { return app.engine.device().documentsDir(); }

}  // namespace velmora
