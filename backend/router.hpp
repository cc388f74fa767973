#pragma once

#include <string_view>
#include <vector>

#include "backend/script.hpp"

namespace velmora::backend {

// The table of everything the backend answers: form scripts by path, and the other routes.
// A new script is one line here plus its file under scripts/.
class Router {
 public:
  Router();

  const ScriptDef* find(std::string_view path, bool bases_apart = false) const;
  const std::vector<ScriptDef>& scripts() const { return scripts_; }
  const std::vector<RawRoute>& raw_routes() const { return raw_; }

 private:
  std::vector<ScriptDef> scripts_;
  std::vector<RawRoute> raw_;
};

// Runs one form post through its script: parses the body, picks the query, compares the keys
// with what the app must send, applies a fault, calls the handler and writes the log line.
void handle_form_post(Context& ctx, const ScriptDef* script, const httplib::Request& req,
                      httplib::Response& res);

// The same frame (fault, errors, log line) around a route that is not a form post.
void handle_raw(Context& ctx, const RawRoute& route, const httplib::Request& req, httplib::Response& res);

}  // namespace velmora::backend
