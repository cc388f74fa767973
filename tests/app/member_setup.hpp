#pragma once

// What the points and quota tests start from: the three service bases set apart, so that each
// request shows which base it went to, and María signed in with her stored records.

#include <string>

#include "base/App.hpp"
#include "datos/FileSqlite.hpp"
#include "tests/support/harness.hpp"

namespace velmoratest {

inline HarnessOptions basesApart() {
  HarnessOptions o;
  o.settings = {{"servidor", "http://general.test/G/"},
                {"servidor_base", "http://query.test/Q/"},
                {"servidor_mispuntos", "http://points.test/P/"}};
  return o;
}

// María's profile; `tipoUsuario` "1" is a member.
inline void perfilMaria(velmora::App& app, const std::string& tipoUsuario = "1") {
  app.fileSqlite->Insertar_Valores_Login("4711", "1020304050", "1", "María", "Restrepo", "x", tipoUsuario,
                                         "000871", "m@correo.co", "F", "310", "Calle 1", "05001");
}

// Her internal record and her profile.
inline void guardarMaria(velmora::App& app, const std::string& tipoUsuario = "1") {
  app.fileSqlite->Insertar_Valores_Interna("4711", "1020304050", "1", "0", "2026-12-01", "T-88");
  perfilMaria(app, tipoUsuario);
}

}  // namespace velmoratest
