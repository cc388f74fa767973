#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Screen.hpp"
#include "engine/display.hpp"
#include "shell/overlay_stack.hpp"

namespace velmora {

struct ScreenDescriptor;

// A first-generation screen whose content is still to come: it keeps the whole screen contract
// (probe, registration, bottom and top bar, the disable/enable pair with its delay, the dim
// overlay) over a plain background, so navigation, dialogs and push messages work on its id.
class EmptyScreen : public Screen {
 public:
  EmptyScreen(App& app, std::string id);

  void main() override;
  void Destroy() override;
  void Remove() override;
  void Add() override;
  void Addline() override;
  void Destroyline() override;
  bool onDisplay() const override;

  const std::string& screenId() const { return id_; }
  const engine::GroupPtr& group() const { return group_; }
  bool enabled() const { return enabled_; }

 protected:
  // Runs once the probe succeeded, before the screen registers: the current id is its opener.
  virtual void opened(const std::string& opener) {}
  // Section code of the visit record sent on opening (0: none).
  virtual int sectionCode() const;

  const ScreenDescriptor& row() const { return *row_; }

 private:
  std::string id_;
  const ScreenDescriptor* row_;
  engine::GroupPtr group_;
  OverlayStack overlays_;
  // Bumped whenever the group goes, so a delayed Add finds out its screen is gone.
  std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);
  bool enabled_ = false;
};

// An empty screen whose back button returns to where it was opened from. Two such screens link to
// each other: reopened over itself one keeps its opener, and opened from its partner it takes the
// partner's opener, so that back never bounces between the two.
class EmptyScreenWithOpener : public EmptyScreen {
 public:
  EmptyScreenWithOpener(App& app, std::string id, std::string partner)
      : EmptyScreen(app, std::move(id)), partner_(std::move(partner)) {}
  // The screen this one was opened from (its back button returns there).
  const std::string& Respuesta_Pantalla() const { return opener_; }

 protected:
  void opened(const std::string& opener) override;
  // The opener of the partner screen.
  virtual const std::string& partnerOpener() const = 0;

 private:
  std::string partner_;
  std::string opener_;
};

}  // namespace velmora
