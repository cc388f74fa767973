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

// The text of the failure message box: what the member sees when a request failed for good.
inline constexpr const char* kFalloSolicitud =
    "No fue posible completar la solicitud. Intenta de nuevo más tarde.";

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

  // A POST of a form body whose reply reaches `done` only while this opening of the screen
  // stands. Nothing of the body reaches the console.
  using Formulario = std::vector<std::pair<std::string, std::string>>;
  void enviar(const std::string& url, const Formulario& form,
              std::function<void(const engine::NetworkEvent&)> done);
  void enviar(const std::string& url, const std::string& body,
              std::function<void(const engine::NetworkEvent&)> done);

  // The same request once more after the road's wait (500 ms, then 1000 ms); false, and nothing
  // sent, once it went three times in this visit or when it creates something.
  bool repetir(const std::string& url, const Formulario& form,
               std::function<void(const engine::NetworkEvent&)> done);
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

  // The busy indicator.
  void ocupado(bool on);
  // A request failed for good: the busy indicator off, the screen disabled under a dim layer, and
  // the failure message box, whose button gives the screen back as it was, live.
  void fallo();

  void setEnabled(bool on) { enabled_ = on; }

 private:
  std::string id_;
  const ScreenDescriptor* row_;
  bool enabled_ = false;
};

}  // namespace velmora
