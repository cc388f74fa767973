#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datos/replies.hpp"

// The data behind the agreements and branches directories: offices, cities and departments as the
// three row-list replies give them, each office's department, the departments that hold offices,
// the search over names and the offices a department opens to. No display here, so that the
// rules can be tested and measured alone.
namespace velmora::services {

struct Oficina {
  std::string nombre, direccion, telefono, celular, horario, correo, url, ciudadId;
  std::string nombreMin;  // lowered A to Z, for the search
};

struct Ciudad {
  std::string id, nombre, departamentoId;
  std::string nombreMin;
};

struct Departamento {
  std::string id, nombre;
  std::string nombreMin;
  std::size_t oficinas = 0;  // offices in a city of this department (ids compared as numbers)
};

enum class TipoDirectorio { Convenios, Sedes };

class ModeloDirectorio {
 public:
  explicit ModeloDirectorio(TipoDirectorio tipo) : tipo_(tipo) {}

  // Each reply read with the quote-ended rows rule; a reply without rows gives an empty list.
  void leerOficinas(std::string_view reply);
  void leerCiudades(std::string_view reply);
  void leerDepartamentos(std::string_view reply);
  // Counts every department's offices (after the three lists are in).
  void contar();

  // Positions in departamentos() of the departments with offices, in list order.
  std::vector<std::size_t> conOficinas() const;
  // The departments a search text finds by their own name, a city's or an office's (ids compared
  // as texts); the placeholder or an empty text finds them all.
  std::vector<std::size_t> buscar(std::string_view texto, std::string_view placeholder) const;
  // The offices a department opens to, city by city in city-list order, each office once.
  std::vector<const Oficina*> oficinasDe(std::size_t departamento) const;

  // The offices are found when their reply is read but each is read when first asked for (a
  // department opened, a search), so a long directory opens in the time its few shown rows take.
  std::size_t numOficinas() const { return filasOficinas_.size(); }
  const Oficina& oficina(std::size_t i) const;
  // Every office read (reads them all).
  const std::vector<Oficina>& oficinas() const;
  const std::vector<Ciudad>& ciudades() const { return ciudades_; }
  const std::vector<Departamento>& departamentos() const { return departamentos_; }
  bool contado() const { return contado_; }

 private:
  TipoDirectorio tipo_;
  replies::QuoteEndedIndex filasOficinas_;
  // The offices read so far, by position; the addresses stay while the list is the same.
  mutable std::vector<std::unique_ptr<Oficina>> leidas_;
  mutable std::vector<Oficina> todas_;
  std::vector<Ciudad> ciudades_;
  std::vector<Departamento> departamentos_;
  bool contado_ = false;
  // Filled by contar(): the department id (as a number) each office counts for, when it has one.
  std::vector<bool> oficinaTieneDep_;
  std::vector<double> oficinaDep_;
  // Each office's city id as a number (NaN when it is none), and the offices by city, gathered
  // when a department is first opened.
  std::vector<double> oficinaCiudad_;
  mutable std::unordered_map<double, std::vector<std::size_t>> oficinasPorCiudad_;
  mutable bool porCiudad_ = false;
  std::unordered_map<std::string, std::vector<std::size_t>> ciudadesPorTexto_, departamentosPorTexto_;
};

}  // namespace velmora::services
