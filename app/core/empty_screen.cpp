/*
 * Records where back leads, passing over the screen itself and its partner.
 */
#include "core/empty_screen.hpp"

namespace velmora {

void EmptyScreenWithOpener::opened(const std::string& opener) {
  if (opener == screenId()) return;
  opener_ = opener == partner_ ? partnerOpener() : opener;
}

}  // namespace velmora
