#pragma once

#include <string>
#include <utility>

#include "base/Module.hpp"
#include "datos/backend_records.hpp"
#include "datos/local_store.hpp"

namespace velmora {

// The module the other modules reach as `fileSqlite`: the member's records on the device (the
// local store) and the client of the member's app-level records on the backend, under one name.
class FileSqlite : public Module, public LocalStore, public BackendRecords {
 public:
  explicit FileSqlite(App& app) : Module(app), BackendRecords(app) {}
  FileSqlite(App& app, std::string directory)
      : Module(app), LocalStore(std::move(directory)), BackendRecords(app) {}

 protected:
  // The device's documents folder.
  std::string defaultDirectory() const override;
};

}  // namespace velmora
