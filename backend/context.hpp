#pragma once

#include <httplib.h>

#include <filesystem>
#include <string>

#include "backend/database.hpp"
#include "backend/faults.hpp"
#include "backend/password_hash.hpp"
#include "backend/request_log.hpp"
#include "backend/settings.hpp"

namespace velmora::backend {

// What every handler may use: the data, the settings, the fault table and the data folder.
struct Context {
  Database& db;
  const Settings& settings;
  FaultTable& faults;
  RequestLog& log;
  const PasswordHasher& hasher;
  std::filesystem::path data_dir;
  std::filesystem::path seed_dir;
  std::string host;
  int port = 0;

  // "http://host:port" as the app reached us (the Host header), for addresses handed back to it.
  std::string public_base(const httplib::Request& request) const;
  std::filesystem::path photos_dir() const { return data_dir / "fotos"; }
  std::filesystem::path mailbox_dir() const { return data_dir / "mailbox"; }
};

}  // namespace velmora::backend
