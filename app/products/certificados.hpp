#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/screen_base.hpp"
#include "engine/widgets.hpp"
#include "services/pantalla_servicio.hpp"

namespace velmora {

// Screen "certificados": the products certificate (kind 1) and the clearance (kind 2) generated
// by the backend and opened as PDF documents in the browser; the tax certificate (kind 3) asked
// for by e-mail once the backend allows it.
class certificados : public ScreenBase {
 public:
  explicit certificados(App& app) : ScreenBase(app, "certificados") {}

  void main() override;
  void Remove() override;
  void Ocultar() override;
  void Visible() override;

  // The tax-certificate request button, as a tap on it runs it.
  void EventBotonSolicitar();
  // The request text the cooperative receives for the tax certificate of `anio`.
  static std::string mensajeRenta(const std::string& nombres, const std::string& apellidos,
                                  const std::string& tipoId, const std::string& documento,
                                  const std::string& anio);

  // Generation results other than ready since the app started.
  int fallos() const { return entro_; }
  // The document's address for a kind and a document number.
  std::string direccionPdf(int kind, const std::string& documento) const;

 protected:
  // The products certificate and the clearance are logged as they open; the tax statement later.
  int sectionCode() const override;
  void opened(const std::string& opener) override;
  void build(engine::Group& group) override;
  void enable() override;

 private:
  void generar(bool otraVez = false);
  void respuestaConversor(const std::string& reply);
  void noGenerado(const char* why);
  void reconstruir(const char* why);
  void rendirse();
  void listo();
  void formularioRenta(engine::Group& g);
  void respuestaPermiso(const engine::NetworkEvent& ev);
  void aviso(const std::function<void()>& show);
  // Attaches the request button's tap (again); attaching twice changes nothing.
  void conectarSolicitar();

  std::shared_ptr<engine::Image> solicitar_;
  // Gives the request button its tap back a while after the year list closed.
  engine::Timer rearme_;
  std::string anio_;
  bool solicitando_ = false;

  int kind_ = 0;
  int entro_ = 0;
  std::string documento_;
  std::weak_ptr<engine::DisplayObject> cabecera_, titulo_, flecha_;
  // Held by the app's module for as long as it lives: the document's delayed opening outlives
  // the screen, never the module.
  // The module's own lifetime (the screen's is renewed when it goes): the wait for a ready
  // document outlives the screen, never the module.
  engine::Lifetime modulo_;
};

}  // namespace velmora
