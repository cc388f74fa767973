// The push vendor's "applicationOpen": the app reports that it was opened. The stand-in records
// the report and answers as the vendor does; the app only writes the reply to its console.
#include "backend/replies.hpp"
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

RawRoute application_open() {
  RawRoute route;
  route.method = "POST";
  route.pattern = "/json/1.3/applicationOpen";
  route.target = "applicationOpen";
  route.fn = [](Context& ctx, const httplib::Request& req, nlohmann::ordered_json& log) {
    nlohmann::ordered_json deviations = nlohmann::ordered_json::array();
    if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
      deviations.push_back("Content-Type is not application/json");
    }
    if (req.get_header_value("Accept-Language") != "en-US")
      deviations.push_back("Accept-Language is not en-US");
    const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) throw BadRequest("body is not a JSON object");
    log["json"] =
        nlohmann::ordered_json::parse(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    std::string application;
    std::string hwid;
    const auto request = body.find("request");
    if (request == body.end() || !request->is_object()) {
      deviations.push_back("no \"request\" object");
    } else {
      const auto app = request->find("application");
      const auto hw = request->find("hwid");
      if (app == request->end() || !app->is_string()) {
        deviations.push_back("request.application missing or not a text");
      } else {
        application = app->get<std::string>();
      }
      if (hw == request->end() || !hw->is_string()) {
        deviations.push_back("request.hwid missing or not a text");
      } else {
        hwid = hw->get<std::string>();
      }
      if (request->size() != 2) deviations.push_back("request holds members other than application and hwid");
    }
    if (body.size() != 1) deviations.push_back("body holds members other than request");
    if (!deviations.empty()) log["deviation"] = deviations;
    check_fits(ctx.db, "aperturas", {{"application", application}, {"hwid", hwid}});
    ctx.db.with([&](SQLite::Database& db) {
      SQLite::Statement q(db, "INSERT INTO aperturas (application, hwid, recibido) VALUES (?, ?, ?)");
      q.bind(1, application);
      q.bind(2, hwid);
      q.bind(3, now_text());
      q.exec();
    });
    return Reply::json({{"status_code", 200}, {"status_message", "OK"}, {"response", nullptr}});
  };
  return route;
}

}  // namespace velmora::backend::scripts
