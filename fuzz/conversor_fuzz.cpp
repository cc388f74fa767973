// The converter reply reader over arbitrary bytes: decoding, the records by count, the text
// fields and the amount tail never crash or throw; and the small JSON reader takes every text the
// general one takes (within its nesting limit).
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "datos/json_ligero.hpp"
#include "products/tag_reply.hpp"

namespace {

int depthOf(std::string_view s) {
  int depth = 0, worst = 0;
  for (char c : s) {
    if (c == '[' || c == '{') worst = std::max(worst, ++depth);
    if (c == ']' || c == '}') --depth;
  }
  return worst;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora::tag_reply;
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const auto doc = leerConversor(reply);
  (void)campo(doc, "generaRecibo", "codbarras");
  for (const char* element : {"infoAporte", "infoRadicado", "generaRecibo"}) {
    for (const auto* r : registros(doc, element, size % 7)) {
      (void)r->campo("Id");
      (void)r->valor("x");
      (void)sinCola(campo(doc, element, "Resultado"));
    }
  }
  (void)sinCola(reply);

  const bool ours = velmora::json_ligero::leer(reply).has_value();
  const bool general = !nlohmann::json::parse(reply.begin(), reply.end(), nullptr, false).is_discarded();
  // Ours may take what the general reader refuses (a number beyond a double's range stays literal
  // text here); it must never refuse JSON the general reader takes.
  // The general reader takes a NUL byte as the end of its input; ours refuses what follows a value.
  if (general && !ours && depthOf(reply) < 60 && reply.find('\0') == std::string_view::npos) std::abort();
  return 0;
}
