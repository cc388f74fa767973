#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/Module.hpp"
#include "core/request_road.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/network.hpp"

namespace velmora {

// The redemption flow: the city step (city and branch pickers, "Buscar catalogos"), the catalogue
// list with the balance, the section grid, and over the grid the product list, the product detail
// and the redemption confirmation as layers. At most one base step is on display at a time.
class Catalogo : public Module {
 public:
  explicit Catalogo(App& app);

  void inicio();
  void Seleccion(const std::string& ciudad);
  // With a list it becomes the kept one; without, the kept one serves.
  void listadoCatalogos(std::optional<nlohmann::json> catalogos = std::nullopt);
  void seccion(const std::string& titulo, const nlohmann::json& secciones);
  void ListaProductos(const std::string& titulo, const std::string& seccion, const nlohmann::json& productos);
  void DetalleProductos(const std::string& titulo, const std::string& seccion,
                        const nlohmann::json& producto);
  void DetalleCompras(const std::string& titulo, const std::string& seccion, const nlohmann::json& producto);

  bool enPantalla() const;
  // Removes every step on display.
  void quitar();

  // The folder inside the documents folder that holds the downloaded pictures.
  static constexpr const char* kCarpetaImagenes = "imagenes_puntos";
  // Ids become file names only when they are plain names: letters, digits, "-" and "_".
  static bool nombrePlano(const std::string& id);
  // A picture path the app downloads under the query base: no scheme, no "//" start, no "..".
  static bool rutaImagenAceptable(const std::string& ruta);

 private:
  struct Capa {
    engine::GroupPtr group;
    std::unique_ptr<engine::Lifetime> life;
  };
  engine::GroupPtr nuevaBase(engine::GroupPtr g);
  void quitarBase();
  void quitarCapas();
  void quitarCapaSuperior(const engine::Group* g);
  // A layer over the step beneath: touch shield, frame with title and subtitle.
  Capa& abrirCapa(const std::string& titulo, const std::string& seccion, double* contenido);
  std::function<void(const engine::NetworkEvent&)> conImagenes(
      const char* que, const char* prefijo, const std::function<void(const nlohmann::json&)>& completa);
  std::function<void()> salir();

  void ciudades(const engine::NetworkEvent& ev);
  void sedes(const engine::NetworkEvent& ev);
  void buscarCatalogos();
  void estado(const engine::NetworkEvent& ev);
  void catalogos(const engine::NetworkEvent& ev);
  void elegirCatalogo(const std::string& id);
  void elegirSeccion(const std::string& id);
  // Downloads the pictures of `lista` one after the other; `completa` once the last is in.
  void cadena(nlohmann::json&& lista, const std::string& prefijo,
              const std::function<void(const nlohmann::json&)>& completa);
  void descargar(const std::shared_ptr<const nlohmann::json>& lista, std::size_t i,
                 const std::string& prefijo, const std::function<void(const nlohmann::json&)>& completa);
  void filaProducto(const engine::GroupPtr& g, double x, double y, const nlohmann::json& producto);
  // "Redimir" under a layer's content `c` (a group drawn in screen coordinates in the layer `g`,
  // below its header ending at `top`): where the layer puts it while the content ends above it;
  // on a screen too short for both (a tablet), the content and the button go into a list between
  // the header and the bottom bar, the button right under the content.
  void redimirBajo(const engine::GroupPtr& g, const engine::GroupPtr& c, double top, engine::Lifetime& vida,
                   std::function<void()> alRedimir);
  void redimir(std::size_t capa, const nlohmann::json& producto);

  engine::GroupPtr base_;
  engine::GroupPtr parteSede_;
  std::vector<Capa> capas_;
  engine::Lifetime life_;         // the base step on display
  RequestRoad road_{app, life_};  // every base step is an opening of its own
  engine::Lifetime sede_;         // the branch part of the city step
  engine::Lifetime cadena_;       // the picture chain under way

  nlohmann::json catalogos_ = nlohmann::json::array();
  std::string titulo_, subtitulo_;
  nlohmann::json secciones_ = nlohmann::json::array();
  nlohmann::json productos_ = nlohmann::json::array();
};

}  // namespace velmora
