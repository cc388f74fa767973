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
  if (value == nullptr) throw BadRequest("missing key " + std::string(key));
  return *value;
}

}  // namespace velmora::backend
