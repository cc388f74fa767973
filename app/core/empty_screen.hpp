#pragma once

#include <string>
#include <utility>

#include "core/screen_base.hpp"

namespace velmora {

// A first-generation screen with nothing to show: the screen base over its plain page, so that
// navigation, dialogs and push messages work on its id.
class EmptyScreen : public ScreenBase {
 public:
  using ScreenBase::ScreenBase;
};

// A screen whose back button returns to where it was opened from. Two such screens link to each
// other: reopened over itself one keeps its opener, and opened from its partner it takes the
// partner's opener, so that back never bounces between the two.
class EmptyScreenWithOpener : public ScreenBase {
 public:
  EmptyScreenWithOpener(App& app, std::string id, std::string partner)
      : ScreenBase(app, std::move(id)), partner_(std::move(partner)) {}
  // The screen this one was opened from (its back button returns there).
  std::string Respuesta_Pantalla() const override { return opener_; }

 protected:
  void opened(const std::string& opener) override;
  // The opener of the partner screen.
  virtual std::string partnerOpener() const = 0;

 private:
  std::string partner_;
  std::string opener_;
};

}  // namespace velmora
