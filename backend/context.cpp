#include "backend/context.hpp"

namespace velmora::backend {

std::string Context::public_base(const httplib::Request& request) const {
  if (!settings.public_url.empty()) return settings.public_url;
  const std::string host_header = request.get_header_value("Host");
  // Only a plain host[:port] is echoed back; anything else falls back to the bound address.
  bool plain = !host_header.empty() && host_header.size() < 256;
  for (const char c : host_header) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == ':' || c == '[' || c == ']';
    if (!ok) plain = false;
  }
  if (plain) return "http://" + host_header;
  return "http://" + host + ":" + std::to_string(port);
}

}  // namespace velmora::backend
