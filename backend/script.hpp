#pragma once

#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/context.hpp"
#include "backend/expected_keys.hpp"
#include "backend/faults.hpp"
#include "backend/form.hpp"

namespace velmora::backend {

inline constexpr const char* kBase = "/Tesmarol/";
inline constexpr const char* kSecondHostBase = "/Lumatra_Tesmarol/";

struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "text/html; charset=UTF-8";

  static Reply text(std::string body);
  static Reply json(const nlohmann::ordered_json& value);
  static Reply status_text(int status, std::string body);
};

// A request the backend cannot read: answered with 400 and logged.
struct BadRequest : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One form request on its way through a script.
class Call {
 public:
  Call(Context& ctx, const FormBody& form, const httplib::Request& http) : ctx(ctx), form(form), http(http) {}

  // The value of a key; BadRequest when the body lacks it.
  const std::string& arg(std::string_view key) const;
  const std::string& dato(int n) const { return arg("Dato" + std::to_string(n)); }

  Context& ctx;
  const FormBody& form;
  const httplib::Request& http;
  // The fault this request was given, for the scripts that answer one themselves.
  const Fault* fault = nullptr;
  // Extra members for this request's log line (what was stored, which record matched ...).
  nlohmann::ordered_json note = nlohmann::ordered_json::object();
};

using ScriptFn = std::function<Reply(Call&)>;

struct QueryDef {
  int number = 0;
  ExpectedKeys keys;
  ScriptFn fn;
};

// A form script: its base, its file name and either its named keys and handler, or (numbered
// scripts) its queries, chosen by `Dato0`.
struct ScriptDef {
  std::string base = kBase;
  std::string name;
  ExpectedKeys keys;
  ScriptFn fn;
  std::vector<QueryDef> queries;

  std::string path() const { return base + name; }
  bool numbered() const { return !queries.empty(); }
};

// A request that is not a form post (JSON post, PUT upload, GET of a file or page). The handler
// may add members to the log line.
using RawFn = std::function<Reply(Context&, const httplib::Request&, nlohmann::ordered_json& log)>;

struct RawRoute {
  std::string method;   // "GET", "POST", "PUT"
  std::string pattern;  // httplib path pattern (a regular expression)
  std::string target;   // name used by the fault table and the log
  RawFn fn;
};

}  // namespace velmora::backend
