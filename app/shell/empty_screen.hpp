#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Screen.hpp"
#include "engine/display.hpp"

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
  std::vector<std::weak_ptr<engine::DisplayObject>> overlays_;
  // Bumped whenever the group goes, so a delayed Add finds out its screen is gone.
  std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);
  bool enabled_ = false;
};

}  // namespace velmora
