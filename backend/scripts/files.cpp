// Files served by GET: member photos (DIR/fotos) and advert images (the seed's publicidad folder).
// The requested name is checked against a strict pattern before it is joined to a folder.
#include "backend/database.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

bool is_file_name(const std::string& name) {
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (const char c : name) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return name.find("..") == std::string::npos;
}

std::string content_type_of(const std::string& name) {
  auto ends = [&](std::string_view suffix) {
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  if (ends(".png")) return "image/png";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  return "application/octet-stream";
}

Reply serve(const std::filesystem::path& dir, const std::string& name, nlohmann::ordered_json& log) {
  if (!is_file_name(name)) throw BadRequest("bad file name");
  const auto file = dir / name;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    log["found"] = false;
    return Reply::status_text(404, "Not Found");
  }
  Reply reply;
  reply.body = read_text_file(file);
  reply.content_type = content_type_of(name);
  log["found"] = true;
  return reply;
}

}  // namespace

RawRoute fotos() {
  RawRoute route;
  route.method = "GET";
  route.pattern = std::string(kBase) + "Fotos/([^/]+)";
  route.target = "Fotos";
  route.fn = [](Context& ctx, const httplib::Request& req, nlohmann::ordered_json& log) {
    return serve(ctx.photos_dir(), req.matches[1].str(), log);
  };
  return route;
}

namespace {

// A GET of files from a folder of the seed, under `prefixes` (joined as alternatives).
RawRoute seed_files(const std::string& prefixes, const char* folder, const char* target) {
  RawRoute route;
  route.method = "GET";
  route.pattern = "(?:" + prefixes + ")" + target + "/([^/]+)";
  route.target = target;
  const std::string dir = folder;
  route.fn = [dir](Context& ctx, const httplib::Request& req, nlohmann::ordered_json& log) {
    return serve(ctx.seed_dir / dir, req.matches[1].str(), log);
  };
  return route;
}

}  // namespace

// The home screen fetches adverts under the query base.
RawRoute publicidad() {
  return seed_files(std::string(kBase) + "|" + kQueryPrefix, "publicidad", "Publicidad");
}

// The pictures of the reward catalogue's sections and products, under the query base.
RawRoute catalogo_imagenes() {
  RawRoute route = seed_files(std::string(kBase) + "|" + kQueryPrefix, "catalogo", "Imagenes/Catalogo");
  route.target = "Imagenes";
  return route;
}

}  // namespace velmora::backend::scripts
