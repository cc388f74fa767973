#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/respuesta.hpp"
#include "core/screen_core.hpp"
#include "engine/display.hpp"
#include "engine/network.hpp"

namespace velmora {

struct ScreenDescriptor;

// What every first-generation content screen shares: the screen core (group, dim layers, lifetime),
// the enable state, and the opening every such screen goes through (probe, opener, back flag,
// visit record, menu state, then its content under the top bar and the bottom bar). A screen overrides
// build() for its content and only the operations where it differs.
class ScreenBase : public ScreenCore {
 public:
  ScreenBase(App& app, std::string id);

  void main() override;
  void Destroy() override;
  void Remove() override;
  void Add() override;

  const std::string& screenId() const { return id_; }
  bool enabled() const { return enabled_; }

 protected:
  // Runs once the probe succeeded, before the screen registers: the current id is its opener.
  virtual void opened(const std::string& opener) {}
  // Section code of the visit record sent on opening (0: none).
  virtual int sectionCode() const;
  // The screen's own content, drawn over the white page and under the bars. Called once per
  // opening with the group the screen owns.
  virtual void build(engine::Group& group) {}
  // Called after the screen's content is enabled again (Add once its delay has passed).
  virtual void enable() {}

  const ScreenDescriptor& row() const { return *row_; }
  bool hasRow() const { return row_ != nullptr; }
  float dimShift() const override;

  // `fn`, which sends once more a request that a service module sent `enviados` times in this visit,
  // after the road's wait; false, and nothing scheduled, once it went three times.
  bool reintentar(int enviados, std::function<void()> fn) { return road_.retry(enviados, std::move(fn)); }
  // The destroy-all step and this screen built again after the road's wait; false, and nothing
  // done, after two rebuilds in a row in this visit (the caller then shows the failure).
  bool reconstruir();
  // A request that creates something at the backend: once per tap, never repeated; false, and
  // nothing sent, while an earlier one is under way.
  bool crear(const std::string& url, const Formulario& form,
             std::function<void(const engine::NetworkEvent&)> done);

  // The reply of a list the screen shows as it comes: a failed request is the failure box; an
  // empty reply is nothing to show (the busy indicator off, the page as it is); any other reply
  // goes to `mostrar`, which shows what it read and answers whether the reply was one at all
  // (false: the failure box over what it showed). True only when it was read and shown; `que`
  // names the reply in the log ("the movements").
  bool mostrarRespuesta(const engine::NetworkEvent& ev, const char* que,
                        const std::function<bool(const std::string& reply)>& mostrar);

  void setEnabled(bool on) { enabled_ = on; }

 public:
  // cubrir() and the top bar of the screen's row inert too: the notices that are no failure (a
  // choice missing, nothing to show) and keep the member off the bar until their button.
  void cubrirConBarra();

 private:
  std::string id_;
  const ScreenDescriptor* row_;
  bool enabled_ = false;
};

}  // namespace velmora
