#include "products/certificados.hpp"

#include "App.hpp"
#include "shell/properties.hpp"

namespace velmora {

int certificados::sectionCode() const {
  switch (app.properties->returnCer()) {
    case 1:
      return 3;
    case 2:
      return 4;
    default:
      return 0;
  }
}

}  // namespace velmora
