// guardarFotos.php: PUT of a member photo. The header `filename` names the member ("<code>.jpg");
// the file is stored as DIR/fotos/<code>.jpg with the code as the database holds it, so no part of
// the request ever becomes a path.
#include <fstream>

#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

constexpr std::size_t kMaxPhotoBytes = 10u << 20;

bool is_code(const std::string& text) {
  if (text.empty() || text.size() > 32) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

bool looks_like_jpeg(const std::string& body) {
  return body.size() >= 4 && static_cast<unsigned char>(body[0]) == 0xFF &&
         static_cast<unsigned char>(body[1]) == 0xD8 && static_cast<unsigned char>(body[2]) == 0xFF;
}

}  // namespace

RawRoute guardar_fotos() {
  RawRoute route;
  route.method = "PUT";
  route.pattern = std::string(kBase) + "guardarFotos\\.php";
  route.target = "guardarFotos.php";
  route.fn = [](Context& ctx, const httplib::Request& req, nlohmann::ordered_json& log) {
    const std::string filename = req.get_header_value("filename");
    log["filename"] = filename;
    log["bytes"] = req.body.size();
    constexpr std::string_view kSuffix = ".jpg";
    if (filename.size() <= kSuffix.size() ||
        filename.compare(filename.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
      throw BadRequest("header filename is not <code>.jpg");
    }
    const std::string code = filename.substr(0, filename.size() - kSuffix.size());
    if (!is_code(code)) throw BadRequest("header filename is not <code>.jpg");
    if (req.body.size() > kMaxPhotoBytes) throw BadRequest("photo larger than 10 MB");
    if (!looks_like_jpeg(req.body)) throw BadRequest("body is not a JPEG image");
    const std::string member = ctx.db.with([&](SQLite::Database& db) {
      SQLite::Statement q(db, "SELECT codigo FROM usuarios_app WHERE codigo = ?");
      q.bind(1, code);
      return q.executeStep() ? q.getColumn(0).getString() : std::string();
    });
    if (member.empty()) throw BadRequest("no app user " + code);
    std::filesystem::create_directories(ctx.photos_dir());
    // Written beside the photo and renamed over it, so a download never sees half a file.
    const auto target = ctx.photos_dir() / (member + ".jpg");
    const auto partial = ctx.photos_dir() / (member + ".jpg.part");
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out.write(req.body.data(), static_cast<std::streamsize>(req.body.size()));
      if (!out) throw std::runtime_error("cannot write the photo");
    }
    std::filesystem::rename(partial, target);
    log["stored"] = target.filename().string();
    return Reply::text("ok");
  };
  return route;
}

}  // namespace velmora::backend::scripts
