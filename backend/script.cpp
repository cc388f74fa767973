/*
 * Builds replies, reads form keys and works out which script and which server base a path means.
 * base_role_of turns a path into a base bit; ScriptDef::answers matches with it, and the router
 * stores it in Call::via, where expect_base checks it. A bit of 0 means the base cannot be told,
 * and base checks are then skipped.
 */
#include "backend/script.hpp"

#include "backend/replies.hpp"

namespace velmora::backend {

Reply Reply::text(std::string body) {
  Reply reply;
  reply.body = std::move(body);
  return reply;
}

Reply Reply::json(const nlohmann::ordered_json& value) {
  Reply reply;
  reply.body = replies::json_text(value);
  reply.content_type = "application/json; charset=UTF-8";
  return reply;
}

Reply Reply::status_text(int status, std::string body) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.content_type = "text/plain; charset=UTF-8";
  return reply;
}

const std::string& Call::arg(std::string_view key) const {
  const std::string* value = form.find(key);
  // Handlers can use the result unchecked, since the router turns this exception into a 400.
  if (value == nullptr) throw BadRequest("missing key " + std::string(key));
  return *value;
}

namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

const char* base_name(unsigned base) {
  switch (base) {
    case kQueryBase:
      return "query";
    case kPointsBase:
      return "points";
    default:
      return "general";
  }
}

}  // namespace

unsigned base_role_of(std::string_view path, bool bases_apart) {
  if (starts_with(path, kQueryPrefix)) return kQueryBase;
  if (starts_with(path, kPointsPrefix)) return kPointsBase;
  return bases_apart && starts_with(path, kBase) ? kGeneralBase : 0u;
}

bool ScriptDef::answers(std::string_view path, bool bases_apart) const {
  // Scripts outside kBase have one address and ignore the base bits.
  if (base != kBase) return path == this->path();
  const unsigned via = base_role_of(path, bases_apart);
  const std::string_view prefix = via == kQueryBase    ? kQueryPrefix
                                  : via == kPointsBase ? kPointsPrefix
                                                       : kBase;
  if (!starts_with(path, prefix) || path.substr(prefix.size()) != name) return false;
  // actualizar.php carries only kQueryBase, so "/Tesmarol/actualizar.php" matches while the bases
  // are shared (via 0) but not once they are apart (2 & 1 = 0).
  return via == 0 || (bases & via) != 0;
}

void Call::expect_base(unsigned base, const std::string& what) {
  // Only records the mismatch; the handler carries on.
  if (via != 0 && via != base) {
    deviations.push_back(what + " belongs under the " + base_name(base) + " base, not the " + base_name(via) +
                         " base");
  }
}

}  // namespace velmora::backend
