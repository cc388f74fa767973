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

// The app's three server bases. `kBase` answers for all three (the app's default gives them one
// address); the query base and the points base also have prefixes of their own, so a run that sets
// the three bases apart shows which base each request used. With the backend setting
// "bases_apart", `kBase` stands for the general base alone.
enum BaseRole : unsigned { kGeneralBase = 1, kQueryBase = 2, kPointsBase = 4 };
inline constexpr const char* kQueryPrefix = "/Consultas/Tesmarol/";
inline constexpr const char* kPointsPrefix = "/MisPuntos/Tesmarol/";
// The base a request reached by its path; 0 for `kBase` while the bases are not apart (any base).
unsigned base_role_of(std::string_view path, bool bases_apart);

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
  // The base the request came under (base_role_of) and what the handler found amiss in it.
  unsigned via = 0;
  std::vector<std::string> deviations;
  // For scripts that serve two bases: `what` (an operation, a query) belongs under `base`.
  void expect_base(unsigned base, const std::string& what);
};

using ScriptFn = std::function<Reply(Call&)>;

struct QueryDef {
  int number = 0;
  ExpectedKeys keys;
  ScriptFn fn;
  // The bases the query belongs under (BaseRole bits); the numbered scripts are the query base's.
  unsigned bases = kQueryBase;
};

// An operation of a script that one key of the body selects (`operacion`, `QUERY`), with its own
// keys and handler.
struct OperationDef {
  std::string value;
  ExpectedKeys keys;
  ScriptFn fn;
};

// A form script: its base, its file name and either its named keys and handler, or (numbered
// scripts) its queries, chosen by `Dato0`, or its operations, chosen by the key `selector`.
struct ScriptDef {
  std::string base = kBase;
  std::string name;
  ExpectedKeys keys;
  ScriptFn fn;
  std::vector<QueryDef> queries;
  std::string selector;
  std::vector<OperationDef> operations;
  // The bases that reach it (BaseRole bits); scripts under `kBase` only.
  unsigned bases = kGeneralBase;

  std::string path() const { return base + name; }
  // Whether `path` names this script under one of its bases.
  bool answers(std::string_view path, bool bases_apart) const;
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
