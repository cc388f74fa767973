#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen_core.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/native.hpp"
#include "engine/runtime.hpp"

namespace velmora {

class navegacion_var;

// The in-app web view: an outside page, or the barcode of the receipt generated last, shown in
// place of the screen on display under that screen's web-view bar. It registers no screen id: the
// current id stays that of the screen it replaced, which is how its back button knows what to
// rebuild. One view at a time.
class Chat : public ScreenCore {
 public:
  explicit Chat(App& app);
  ~Chat() override;

  using ScreenCore::main;
  // "Pqrsf": the complaints portal; "pago_productos_c_barras": the receipt barcode on white.
  // NOLINTNEXTLINE(bugprone-exception-escape): a screen's entry, not the program's main
  void main(const std::string& mode);
  // The join page, under the back-only bar of the log-in road.
  void login_web(const std::string& address);
  // A product form, under the product-request list's web-view bar.
  void solicitud_productos_web(const std::string& address);
  // A partner's page, under the agreements directory's web-view bar.
  void convenio_web(const std::string& address);

  void Destroy() override;
  // Disabled: links not handled, the native view hidden and the stand-by panel in its place (so
  // that a dialog can be drawn over it).
  void Remove() override;
  // 59 ms later the view answers again (in barcode mode the panel stays and the view stays hidden).
  void Add() override;

  // The address the barcode image is asked at: the service's root with the receipt code as the
  // barcode text and as the caption, percent-encoded both times.
  static std::string direccionCodigoBarras(std::string_view servicio, std::string_view codigo);

  // For inspection.
  std::shared_ptr<engine::WebView> webView() const { return web_.lock(); }
  std::shared_ptr<engine::Rect> panel() const { return panel_.lock(); }
  std::shared_ptr<engine::Image> codigoBarras() const { return barcode_.lock(); }
  bool modoCodigoBarras() const { return barcodeMode_; }

 protected:
  // The barcode text of the receipt generated last by the screen that opened the payment options
  // ("pago_creditos", "pago_aportes" or "v_creditos"); empty when there is none.
  virtual std::string codigoRecibo() const;

 private:
  // Builds the group, the stand-by panel, the bar and the native view; the page is not loaded.
  void abrir(const engine::GroupPtr& bar);
  // An outside page under the web-view bar `bar` makes: the view before goes first.
  void abrirPagina(engine::GroupPtr (navegacion_var::*bar)(), const std::string& address);
  void cargarEnlace(const char* key);
  void pedirCodigoBarras();
  void alPedirDireccion(const engine::UrlRequestEvent& event);
  void attachLinks();
  void mostrarError(const std::string& message);
  float dimShift() const override { return 100; }

  std::weak_ptr<engine::Rect> panel_;
  std::weak_ptr<engine::WebView> web_;
  std::weak_ptr<engine::Image> barcode_;
  bool barcodeMode_ = false;
  bool downloadPending_ = false;
  engine::Timer enableTimer_;
  // The screen's lifetime is renewed whenever the view goes, so that a delayed Add or a late barcode
  // finds it gone; this one is the module's own: a barcode that arrives for a view that went still switches
  // the busy indicator off, but nothing once the module itself is gone.
  engine::Lifetime alive_;
};

}  // namespace velmora
