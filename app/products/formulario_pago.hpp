#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/campo_imagen.hpp"
#include "core/screen_base.hpp"
#include "engine/widgets.hpp"
#include "products/tag_reply.hpp"
#include "services/pantalla_servicio.hpp"

namespace velmora {

// One payable product of a payment form, as the backend listed it.
struct ProductoPago {
  std::string nombre;   // what the picker shows
  std::string numero;   // the contribution or credit number
  std::string destino;  // credits only
  std::string plazo;    // credits only
  std::string cuota;    // the instalment, plain digits (empty until fetched)
  std::string fecha;    // the amount due today, plain digits (credits, empty until fetched)
  std::string total;    // the pay-off amount, plain digits (credits, empty until fetched)
};

// What the contribution and credit payment forms share: the page (title, caption, the member's
// name and document, two pickers over two frames, the amount field and the send button), the
// tag-wrapped requests through the converter, the one repeat on no data and the bounded rebuilds,
// and the amount field's editing, which lifts the form above the keyboard.
class FormularioPago : public ScreenBase {
 public:
  // The form's lift while the keyboard is up.
  static constexpr float kElevacion = -220;
  // Kinds of payment by their picker id.
  enum Tipo { kPorValor = 1, kPorCuota = 2, kPorFecha = 3, kTotal = 4 };

  FormularioPago(App& app, std::string id, std::string titulo, std::vector<std::string> tipos);

  // The payment code of the receipt generated last by this form; empty before any. Outlives the screen.
  const std::string& returnCodigo() const { return codigo_; }

  void Destroy() override;
  void Ocultar() override;
  void Visible() override;
  void Ocultar1() override;
  void Visible1() override;

  // The send button, as a tap on it runs it.
  void EventBotonEnviar();

  // The amount of a figure: grouped, and cut to ten characters and "..." when longer.
  static std::string figura(const std::string& plain);
  // The picker item name of a credit line: from its last blank on (the whole name without one).
  static std::string nombreCredito(const std::string& linea);
  // The picker item name of a contribution: its description from the seventh byte on.
  static std::string nombreAporte(const std::string& descripcion);

  // For tests and benchmarks.
  const std::vector<ProductoPago>& productos() const { return productos_; }
  const std::shared_ptr<engine::Text>& figuraProducto() const { return figProducto_; }
  const std::shared_ptr<engine::Text>& figuraMonto() const { return figMonto_; }
  const std::shared_ptr<engine::Image>& marcoProducto() const { return marcoProducto_; }
  const std::shared_ptr<engine::Image>& marcoMonto() const { return marcoMonto_; }
  const std::shared_ptr<engine::ScrollView>& area() const { return area_; }
  CampoImagen* campo() const { return campo_.get(); }
  bool campoActivo() const;
  bool enviando() const { return enviando_; }
  // The 1-based position of the chosen product in the picker (0: none); the chosen kind.
  std::size_t elegido() const;
  int tipo() const;

 protected:
  void opened(const std::string& opener) override;
  void build(engine::Group& group) override;
  void enable() override;

  // How a form's list of payable products reads: a converter reply shorter than `minimo` carries
  // no data; `cuenta` of `cabecera` counts the records under `registro`.
  struct Lista {
    std::size_t minimo;
    const char* cabecera;
    const char* cuenta;
    const char* registro;
  };
  using LeerProducto = ProductoPago (*)(const json_ligero::Valor& registro);

  // The request for the payable products (the form is built and busy when it is sent).
  virtual void pedirLista() = 0;
  // The request for the instalment of product `i`.
  virtual void pedirCuota(std::size_t i) = 0;
  // The receipt request for the chosen product, with the amount already chosen.
  virtual void pedirRecibo() = 0;
  // The amount the receipt is asked for, by the kind chosen; empty of a kind not yet fetched.
  virtual std::string montoElegido() const;
  // The amount figure after a picker closed with a product chosen.
  virtual void montoTrasProducto();
  virtual void montoTrasTipo();
  // Hides the amount frame while the kind picker is open (the credit form does).
  virtual bool ocultaMontoConTipos() const { return false; }
  // The typed amount, once editing ended (the contribution form raises it to the instalment).
  virtual std::string montoEscrito(const std::string& typed) const { return typed; }
  // The amount field's text when the form is built.
  virtual std::string campoInicial() const { return "0"; }

  // A tag-wrapped request: the script's reply is unwrapped and posted to the converter, whose
  // reply reaches `done` (an empty text when the script's reply carried no document). Network
  // errors and HTTP error statuses rebuild the form.
  // `Crea`: the receipt, sent once per tap; its failures give the form back as it was.
  enum class Envio { Consulta, Crea };
  void consultar(const std::string& script, const Formulario& form,
                 const std::function<void(const std::string&)>& done, Envio modo = Envio::Consulta);
  // A no-data answer: asked once more (after the road's wait, while its budget lasts) while no repeat
  // is pending, else the form is rebuilt.
  void sinDatos(const std::function<void()>& repetir);
  // The form built again (probe, visit record, list), at most twice in a row within one visit; then
  // the failure box.
  void reconstruir(const char* why);
  // The list's converter reply: no data is asked once more, no product leads home, products are
  // put in the pickers and their instalments fetched one after the other.
  void respuestaLista(const std::string& reply, const Lista& lista, LeerProducto leer);
  // The converter reply of product `i`'s instalment, under `elemento`.Resultado.
  void respuestaCuota(std::size_t i, const std::string& reply, const char* elemento);
  // The form is ready: every instalment arrived.
  void listo();
  // The receipt's converter reply: a success opens the payment options; anything else is the failure
  // box, the form as it was.
  void recibo(const std::string& reply);
  // Stops whatever this opening still waits for, then the failure message box.
  void fracaso(const char* why);
  void sinProductos();

  // The amount by the chosen product's instalment: put into the field by value, shown as the
  // figure by instalment (`cerrarCampo`: the field is no longer editable then).
  void montoDeCuota(bool cerrarCampo);
  void mostrarMonto(const std::string& text);
  void permitirEdicion(bool on);
  void actualizarCampo();
  void ponerCampo(const std::string& text);
  std::string documento() const { return documento_; }
  ProductoPago* productoElegido();
  const ProductoPago* productoElegido() const;
  std::string servidor() const;

  std::vector<ProductoPago> productos_;
  bool sindatos_ = false;
  bool enviando_ = false;
  bool editable_ = true;
  std::string codigo_;
  std::string documento_;

 private:
  void pickers();
  void empezarEdicion();
  void terminarEdicion();
  bool volver();

  std::string titulo_;
  std::vector<std::string> tipos_;
  std::string pantalla1_;
  // Set while sinDatos asks once more: consultar then repeats through the road.
  bool repitiendo_ = false, concedido_ = false;
  std::shared_ptr<engine::ScrollView> area_;
  std::shared_ptr<engine::Image> marcoProducto_, marcoMonto_, enviar_;
  std::shared_ptr<engine::Text> rotuloProducto_, rotuloMonto_, peso_, figProducto_, figMonto_;
  engine::GroupPtr picker1_, picker2_;
  std::unique_ptr<CampoImagen> campo_;
};

}  // namespace velmora
