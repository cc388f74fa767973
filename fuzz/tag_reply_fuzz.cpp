// The unwrapping of a tag-wrapped reply over arbitrary bytes: never a crash or a throw, and what it
// gives is always the root framed by the tag word.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "products/tag_reply.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora::tag_reply;
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const auto xml = convertirDato(reply);
  if (xml) {
    const std::string_view x = *xml;
    if (x.substr(0, 7) != "<KAVRO>" || x.size() < 15 || x.substr(x.size() - 8) != "</KAVRO>") std::abort();
    // Nothing but the content is carried over: the result is never longer than the reply allows.
    if (x.size() > reply.size() + 16) std::abort();
  }
  return 0;
}
