// consulta2.php: the version check. Query 16 comes from Android (and the simulator), 17 from iOS;
// Dato1 is the app's version number in base64. The reply says whether that version may still be
// used and carries the link table.
#include <sodium.h>

#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

// The link table's addresses all lead to pages of this server.
nlohmann::ordered_json link_table(const std::string& base) {
  return {
      {"chat", base + "/pages/chat"},
      {"creditos", base + "/pages/creditos"},
      {"solicitud", base + "/pages/solicitud"},
      {"Sedes", base + "/pages/sedes"},
      {"Informacion", base + "/pages/informacion"},
      {"Pqrfs", base + "/pages/pqrfs"},
      {"pago", base + "/pages/pago"},
      {"recibo", base + "/pages/recibo"},
      {"creditoExpress", base + "/pages/credito-express"},
      {"Afiliarte", base + "/pages/afiliarte"},
  };
}

// The version in the request, or nullopt for text that is not base64 of a whole number.
std::optional<long long> decode_version(const std::string& encoded) {
  std::string decoded(encoded.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(), encoded.data(),
                        encoded.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  decoded.resize(length);
  try {
    return parse_number(decoded, "version");
  } catch (const BadRequest&) {
    return std::nullopt;
  }
}

ScriptFn version_check(bool ios) {
  return [ios](Call& call) {
    const auto version = decode_version(call.dato(1));
    const int minimum = ios ? call.ctx.settings.min_version_ios : call.ctx.settings.min_version_android;
    // A version that cannot be read cannot be allowed.
    const bool accepted = version && *version >= minimum;
    call.note["version"] = version ? nlohmann::ordered_json(*version) : nlohmann::ordered_json(nullptr);
    call.note["accepted"] = accepted;
    return Reply::json({{"flag", accepted}, {"url", link_table(call.ctx.public_base(call.http))}});
  };
}

}  // namespace

ScriptDef consulta2() {
  ScriptDef def;
  def.name = "consulta2.php";
  def.bases = kQueryBase;
  def.queries = {
      {16, numbered(1), version_check(false)},
      {17, numbered(1), version_check(true)},
  };
  return def;
}

}  // namespace velmora::backend::scripts
