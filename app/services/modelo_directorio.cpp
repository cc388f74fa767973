/*
 * Turns three row-list replies into linked offices, cities and departments, then answers which
 * departments to list, which ones a search finds and which offices one opens to. The three readers
 * may run in any order, but contar() must follow them: each reader clears contado_, and until it
 * is set again buscar() and oficinasDe() return nothing. Counting and opening match ids as
 * numbers, searching matches them as texts. Offices stay unparsed until oficina() is asked for
 * one, since counting needs their city column alone.
 */
#include "services/modelo_directorio.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

#include "datos/replies.hpp"
#include "services/texto_servicios.hpp"

namespace velmora::services {

namespace {

// Only this layout has URL and CONVENIO_ID, and only the next has CORREO, LATITUD and LONGITUD.
// Both must keep CIUDAD_ID, the column contar() links offices by.
const replies::Fields kOficinasConvenios = {"ID",      "NOMBRE", "DIRECCION",   "TELEFONO", "CELULAR",
                                            "HORARIO", "URL",    "CONVENIO_ID", "CIUDAD_ID"};
const replies::Fields kOficinasSedes = {"ID",      "NOMBRE", "DIRECCION", "TELEFONO", "CELULAR",
                                        "HORARIO", "CORREO", "CIUDAD_ID", "LATITUD",  "LONGITUD"};
const replies::Fields kCiudades = {"ID", "NOMBRE", "DEPARTAMENTO_ID"};
const replies::Fields kDepartamentos = {"ID", "NOMBRE"};

// An empty f is found at position 0 of any text, which is how an empty search matches every
// department.
bool contiene(const std::string& lowered, std::string_view f) { return lowered.find(f) != std::string::npos; }

}  // namespace

void ModeloDirectorio::leerOficinas(std::string_view reply) {
  const bool convenios = tipo_ == TipoDirectorio::Convenios;
  // Only the rows and each one's city are found now: the count needs no more.
  filasOficinas_ = replies::QuoteEndedIndex(std::string(reply),
                                            convenios ? kOficinasConvenios : kOficinasSedes, "CIUDAD_ID");
  // One empty slot per row, filled by oficina() on demand. Clearing frees the offices already
  // read, so pointers from an earlier oficinasDe() must be dropped before a new list is read.
  leidas_.clear();
  leidas_.resize(filasOficinas_.size());
  todas_.clear();
  contado_ = false;
}

// Parses row i on its first request and serves the kept copy afterwards. A position past the end
// gets one shared blank office instead of failing. Each office has its own allocation, so
// references to it hold until leerOficinas() runs again.
const Oficina& ModeloDirectorio::oficina(std::size_t i) const {
  static const Oficina kNinguna;
  if (i >= leidas_.size()) return kNinguna;
  if (leidas_[i]) return *leidas_[i];
  const bool convenios = tipo_ == TipoDirectorio::Convenios;
  const replies::Record r = filasOficinas_.record(i);
  auto o = std::make_unique<Oficina>();
  o->nombre = r.get("NOMBRE");
  o->direccion = r.get("DIRECCION");
  o->telefono = r.get("TELEFONO");
  o->celular = r.get("CELULAR");
  o->horario = r.get("HORARIO");
  if (convenios) {
    o->url = replies::urlUnescape(r.get("URL"));
  } else {
    o->correo = r.get("CORREO");
  }
  o->ciudadId = r.get("CIUDAD_ID");
  o->nombreMin = minusculasAZ(o->nombre);
  leidas_[i] = std::move(o);
  return *leidas_[i];
}

const std::vector<Oficina>& ModeloDirectorio::oficinas() const {
  // Equal sizes mean the list is complete, because leerOficinas() empties it. It holds copies, at
  // other addresses than the offices oficina() returns.
  if (todas_.size() != leidas_.size()) {
    todas_.clear();
    todas_.reserve(leidas_.size());
    for (std::size_t i = 0; i < leidas_.size(); ++i) todas_.push_back(oficina(i));
  }
  return todas_;
}

void ModeloDirectorio::leerCiudades(std::string_view reply) {
  auto rows = replies::quoteEndedRows(reply, kCiudades);
  ciudades_.clear();
  ciudades_.reserve(rows.records.size());
  for (const auto& r : rows.records) {
    Ciudad c{r.get("ID"), r.get("NOMBRE"), r.get("DEPARTAMENTO_ID"), {}};
    c.nombreMin = minusculasAZ(c.nombre);
    ciudades_.push_back(std::move(c));
  }
  contado_ = false;
}

void ModeloDirectorio::leerDepartamentos(std::string_view reply) {
  auto rows = replies::quoteEndedRows(reply, kDepartamentos);
  departamentos_.clear();
  departamentos_.reserve(rows.records.size());
  for (const auto& r : rows.records) {
    // The count stays zero until contar() runs, so conOficinas() finds nothing right after this.
    Departamento d{r.get("ID"), r.get("NOMBRE"), {}, 0};
    d.nombreMin = minusculasAZ(d.nombre);
    departamentos_.push_back(std::move(d));
  }
  contado_ = false;
}

// Builds the id maps first, then resolves each office in a single pass. With city 5 listed under
// department 1 and later under department 2, ciudadPorId[5] ends at the later entry, so an office
// in city 5 counts for department 2 alone. Two department entries with id 2 would both count it.
void ModeloDirectorio::contar() {
  // An office's city is the last city-list entry with its id; its department, every department
  // entry with that city's department id. Ids that are no number match nothing.
  std::unordered_map<double, std::size_t> ciudadPorId;
  std::vector<std::optional<double>> depDeCiudad(ciudades_.size());
  for (std::size_t i = 0; i < ciudades_.size(); ++i) {
    if (auto id = replies::number(ciudades_[i].id)) ciudadPorId[*id] = i;
    depDeCiudad[i] = replies::number(ciudades_[i].departamentoId);
  }
  std::unordered_map<double, std::vector<std::size_t>> depPorId;
  for (std::size_t i = 0; i < departamentos_.size(); ++i) {
    departamentos_[i].oficinas = 0;
    if (auto id = replies::number(departamentos_[i].id)) depPorId[*id].push_back(i);
  }
  const std::size_t n = filasOficinas_.size();
  oficinaTieneDep_.assign(n, false);
  oficinaDep_.assign(n, 0);
  oficinaCiudad_.assign(n, std::numeric_limits<double>::quiet_NaN());
  oficinasPorCiudad_.clear();
  porCiudad_ = false;
  // The same city runs on over neighbouring offices: its lookups are kept for the next one.
  std::string_view ultimoTexto;
  bool ultimoVisto = false;
  std::optional<double> ciudad;
  // Both pointers look into depDeCiudad and depPorId, which must not change during the loop. A
  // null dep means an unknown city or one without a numeric department; a null deps means no
  // department entry has that id.
  const std::optional<double>* dep = nullptr;
  const std::vector<std::size_t>* deps = nullptr;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view texto = filasOficinas_.kept(i);
    if (!ultimoVisto || texto != ultimoTexto) {
      ultimoVisto = true;
      ultimoTexto = texto;
      ciudad = replies::number(texto);
      dep = nullptr;
      deps = nullptr;
      if (ciudad) {
        auto c = ciudadPorId.find(*ciudad);
        if (c != ciudadPorId.end() && depDeCiudad[c->second]) {
          dep = &depDeCiudad[c->second];
          auto d = depPorId.find(**dep);
          if (d != depPorId.end()) deps = &d->second;
        }
      }
    }
    if (!ciudad) continue;
    oficinaCiudad_[i] = *ciudad;
    if (!dep) continue;
    oficinaTieneDep_[i] = true;
    oficinaDep_[i] = **dep;
    if (deps)
      for (std::size_t k : *deps) ++departamentos_[k].oficinas;
  }
  // Each id keeps a list of positions, because buscar() marks every entry that shares it.
  ciudadesPorTexto_.clear();
  for (std::size_t i = 0; i < ciudades_.size(); ++i) ciudadesPorTexto_[ciudades_[i].id].push_back(i);
  departamentosPorTexto_.clear();
  for (std::size_t i = 0; i < departamentos_.size(); ++i)
    departamentosPorTexto_[departamentos_[i].id].push_back(i);
  contado_ = true;
}

std::vector<std::size_t> ModeloDirectorio::conOficinas() const {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < departamentos_.size(); ++i)
    if (departamentos_[i].oficinas > 0) out.push_back(i);
  return out;
}

// Marks departments first and collects them afterwards, so several hits on one department give it
// once and list order is kept. Unlike conOficinas(), the result can include departments without
// offices.
std::vector<std::size_t> ModeloDirectorio::buscar(std::string_view texto,
                                                  std::string_view placeholder) const {
  if (!contado_) return {};
  const std::string f = minusculasAZ(texto);
  const bool todos = f == minusculasAZ(placeholder);
  std::vector<char> marcado(departamentos_.size(), todos ? 1 : 0);
  if (!todos) {
    for (std::size_t i = 0; i < departamentos_.size(); ++i)
      if (contiene(departamentos_[i].nombreMin, f)) marcado[i] = 1;
    auto marcarDep = [&](const std::string& depId) {
      auto d = departamentosPorTexto_.find(depId);
      if (d == departamentosPorTexto_.end()) return;
      for (std::size_t k : d->second) marcado[k] = 1;
    };
    for (const auto& c : ciudades_)
      if (contiene(c.nombreMin, f)) marcarDep(c.departamentoId);
    // The first search that gets here parses every office not yet read, because the index keeps
    // only their city texts.
    for (std::size_t i = 0; i < numOficinas(); ++i) {
      const Oficina& o = oficina(i);
      if (!contiene(o.nombreMin, f)) continue;
      auto c = ciudadesPorTexto_.find(o.ciudadId);
      if (c == ciudadesPorTexto_.end()) continue;
      for (std::size_t k : c->second) marcarDep(ciudades_[k].departamentoId);
    }
  }
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < marcado.size(); ++i)
    if (marcado[i]) out.push_back(i);
  return out;
}

std::vector<const Oficina*> ModeloDirectorio::oficinasDe(std::size_t departamento) const {
  std::vector<const Oficina*> out;
  if (!contado_ || departamento >= departamentos_.size()) return out;
  auto dep = replies::number(departamentos_[departamento].id);
  if (!dep) return out;
  // A city listed twice gives its offices once, and an office shows only under the department it
  // was counted for, so that what opens matches the count on the header.
  if (!porCiudad_) {
    // Gathered once after each contar(), which clears both the map and this flag.
    porCiudad_ = true;
    for (std::size_t i = 0; i < oficinaCiudad_.size(); ++i)
      if (!std::isnan(oficinaCiudad_[i])) oficinasPorCiudad_[oficinaCiudad_[i]].push_back(i);
  }
  std::unordered_set<double> vistas;
  for (const auto& c : ciudades_) {
    auto cdep = replies::number(c.departamentoId);
    auto cid = replies::number(c.id);
    // The insert must stay last: a city entry under another department then does not use up the
    // id. With city 5 under departments 1 and 2, opening 2 skips the first entry and still accepts
    // the second.
    if (!cdep || !cid || *cdep != *dep || !vistas.insert(*cid).second) continue;
    auto it = oficinasPorCiudad_.find(*cid);
    if (it == oficinasPorCiudad_.end()) continue;
    // In that same example, opening department 1 reaches city 5 too, but its offices were counted
    // for 2 and are left out here.
    for (std::size_t i : it->second)
      if (oficinaTieneDep_[i] && oficinaDep_[i] == *dep) out.push_back(&oficina(i));
  }
  return out;
}

}  // namespace velmora::services
