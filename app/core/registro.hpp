#pragma once

#include <memory>
#include <string>

#include "engine/runtime.hpp"

namespace velmora {

class App;

// The usage log: fire-and-forget records on insert_delete.php whose replies are never read.
namespace registro {

// Local date and time as the backend stores it: year-MM-DD, then hour:minute:second without
// leading zeros ("2027-07-04 9:5:30").
std::string marcaTiempo(double epochSeconds);
// The date part alone ("2027-07-04").
std::string fecha(double epochSeconds);

// The section visit record (query 10) with a section code, under the query base.
void registroIngreso(App& app, int sectionCode);

// The position a screen sends with its event records; "0" and "0" until a location event came.
struct Ubicacion {
  std::string longitud = "0";
  std::string latitud = "0";
  engine::ListenerId listener;
};

// The event record (query 9). Kinds 1 (terms accepted) and 2 (home reached) go under the query
// base with the screen's position; on any platform but "ios" the screen is first subscribed to
// location events (once; the subscription lasts the whole run). Kind 3 (points-plan enrolment)
// carries the date alone and "0", "0" and goes under the points base.
void registroEvento(App& app, int kind, const std::shared_ptr<Ubicacion>& ubicacion = nullptr);
// The points-plan enrolment record (kind 3) dated from a clock reading the caller already made, so
// that it carries the same day as the enrolment it goes with.
void registroInscripcion(App& app, double epochSeconds);

// Subscribes `ubicacion` to location events: each fix overwrites it (longitude with four decimals,
// latitude with three); an event with an error shows the "GPS Location Error" alert.
void iniciarUbicacion(App& app, const std::shared_ptr<Ubicacion>& ubicacion);

}  // namespace registro
}  // namespace velmora
