#include "backend/router.hpp"

#include <algorithm>
#include <functional>
#include <thread>

#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend {
namespace {

// Sends the reply as the fault bends it; returns the status that went out.
int send(const Reply& reply, const std::optional<Fault>& fault, httplib::Response& res) {
  res.status = reply.status;
  // At least one byte is announced, so even an empty reply leaves the client waiting for something
  // that never arrives.
  if (fault && fault->mode == FaultMode::Drop) {
    // Headers go out announcing a body that never comes; the connection is then closed.
    const std::size_t announced = std::max<std::size_t>(reply.body.size(), 1);
    res.set_content_provider(announced, reply.content_type,
                             [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    return res.status;
  }
  if (fault && fault->mode == FaultMode::Status) {
    // Whatever the script answered (it ran, as a real server may have done its part before
    // failing), the app gets the status and page of the fault.
    res.status = fault->code;
    res.set_content(fault->body, "text/html; charset=UTF-8");
    return res.status;
  }
  std::string body = reply.body;
  // Only a 200 body is altered; an error reply keeps its own text even when a fault is set.
  if (fault && reply.status == 200) body = apply_fault(*fault, std::move(body));
  res.set_content(body, reply.content_type.c_str());
  return res.status;
}

void wait_for(const std::optional<Fault>& fault) {
  // Called before the handler runs, so a delay also postpones the handler's effects, such as
  // database writes. It blocks the thread serving this request.
  if (fault && fault->mode == FaultMode::Delay && fault->ms > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(fault->ms));
  }
}

// The reason goes to the log alone; the client sees just "Bad Request".
Reply bad_request(nlohmann::ordered_json& log, const std::string& why) {
  log["error"] = why;
  return Reply::status_text(400, "Bad Request");
}

}  // namespace

Router::Router() {
  scripts_ = {
      scripts::consulta(),
      scripts::consulta2(),
      scripts::insert_delete(),
      scripts::actualizar(),
      scripts::password_encrip(),
      scripts::personas(),
      scripts::consultar_rol(),
      scripts::deudores(),
      scripts::codeudores(),
      scripts::estado_cuenta(),
      scripts::ciudades(),
      scripts::send_notification(),
      scripts::qor_creditos(),
      scripts::enviar_email_cooperativa(),
      scripts::estado_cuenta_ii(),
      scripts::personas_ii(),
      scripts::recibo_pago_recibos(),
      scripts::conversor(),
      scripts::ws_mis_puntos(),
      scripts::quota_index(),
      scripts::listar_periodos_y_univ(),
      scripts::consulta_operacion(),
      scripts::recibo_pago_aportes(),
      scripts::recibo_pago_aportes_cuotas(),
      scripts::recibo_pago_aportes_recibo(),
      scripts::recibos_pago_lista(),
      scripts::recibo_pago_cuota(),
      scripts::recibo_pago_fecha(),
      scripts::recibo_pago_total(),
      scripts::pdfrecibos(),
      scripts::validacion_certificado_retencion(),
      scripts::enviar_email(),
  };
  raw_ = {
      scripts::application_open(), scripts::guardar_fotos(), scripts::fotos(),
      scripts::publicidad(),       scripts::pages(),         scripts::barcode(),
      scripts::recibos_pago(),     scripts::portal_pagos(),  scripts::catalogo_imagenes(),
      scripts::salida_pdf(),
  };
}

const ScriptDef* Router::find(std::string_view path, bool bases_apart) const {
  // The first match wins, so table order decides if two scripts answer one path. The pointer
  // refers into scripts_ and must not outlive the Router; null becomes a 404 in run_form_post.
  for (const auto& script : scripts_) {
    if (script.answers(path, bases_apart)) return &script;
  }
  return nullptr;
}

namespace {

// Everything of a form post up to its reply; `log` and `fault` are filled on the way.
Reply run_form_post(Context& ctx, const ScriptDef* script, const httplib::Request& req,
                    nlohmann::ordered_json& log, std::optional<Fault>& fault) {
  if (script == nullptr) {
    log["deviation"] = nlohmann::ordered_json::array({"unknown script"});
    return Reply::status_text(404, "Not Found");
  }
  log["script"] = script->name;
  std::string why;
  const auto form = parse_form_body(req.body, &why);
  if (!form) {
    log["body_bytes"] = req.body.size();
    return bad_request(log, "unreadable form body: " + why);
  }

  const ExpectedKeys* expected = &script->keys;
  const ScriptFn* fn = &script->fn;
  std::optional<int> query;
  unsigned query_bases = 0;
  if (script->numbered()) {
    const std::string* number = form->find("Dato0");
    long long n = 0;
    try {
      if (number == nullptr) throw BadRequest("missing key Dato0");
      n = scripts::parse_number(*number, "Dato0");
    } catch (const BadRequest& e) {
      log_form(log, *form, nullptr);
      log["deviation"] = nlohmann::ordered_json::array({e.what()});
      return bad_request(log, e.what());
    }
    log["query"] = n;
    const auto def = std::find_if(script->queries.begin(), script->queries.end(),
                                  [n](const QueryDef& q) { return q.number == n; });
    if (def == script->queries.end()) {
      log_form(log, *form, nullptr);
      log["deviation"] = nlohmann::ordered_json::array({"unknown query " + std::to_string(n)});
      return bad_request(log, "unknown query");
    }
    query = def->number;
    expected = &def->keys;
    fn = &def->fn;
    query_bases = def->bases;
  } else if (!script->operations.empty()) {
    const std::string* value = form->find(script->selector);
    const auto def = std::find_if(script->operations.begin(), script->operations.end(),
                                  [value](const OperationDef& op) { return value && op.value == *value; });
    if (def == script->operations.end()) {
      const std::string why =
          value ? "unknown " + script->selector + " " + *value : "missing key " + script->selector;
      log_form(log, *form, nullptr);
      log["deviation"] = nlohmann::ordered_json::array({why});
      return bad_request(log, why);
    }
    log["operation"] = def->value;
    expected = &def->keys;
    fn = &def->fn;
  }

  log_form(log, *form, expected);
  if (const auto deviations = check_keys(*expected, *form); !deviations.empty()) {
    log["deviation"] = deviations;
  }
  // Keyed by a digest of the body: a huge form costs the watch no more than a small one.
  if (ctx.log.storm(script->name + '\n' + std::to_string(std::hash<std::string>{}(req.body)))) {
    if (!log.contains("deviation")) log["deviation"] = nlohmann::ordered_json::array();
    log["deviation"].push_back("the same request a fourth time within 3 s");
  }
  fault = ctx.faults.take(script->name, query);
  if (fault) log["fault"] = fault->to_json();
  wait_for(fault);

  Call call(ctx, *form, req);
  call.via = base_role_of(req.path, ctx.settings.bases_apart);
  if (query && call.via != 0 && (query_bases & call.via) == 0) {
    call.deviations.push_back("query " + std::to_string(*query) + " of " + script->name +
                              " is not sent under this base");
  }
  if (fault) call.fault = &*fault;
  Reply reply;
  try {
    reply = (*fn)(call);
  } catch (const BadRequest& e) {
    reply = bad_request(log, e.what());
  } catch (const std::exception& e) {
    log["error"] = std::string("internal: ") + e.what();
    reply = Reply::status_text(500, "Internal Server Error");
  }
  if (!call.note.empty()) log["result"] = call.note;
  if (!call.deviations.empty()) {
    if (!log.contains("deviation")) log["deviation"] = nlohmann::ordered_json::array();
    for (const auto& d : call.deviations) log["deviation"].push_back(d);
  }
  return reply;
}

}  // namespace

void handle_form_post(Context& ctx, const ScriptDef* script, const httplib::Request& req,
                      httplib::Response& res) {
  nlohmann::ordered_json log = {{"method", req.method}, {"path", req.path}};
  // Owned here because send needs the fault after run_form_post has returned.
  std::optional<Fault> fault;
  const Reply reply = run_form_post(ctx, script, req, log, fault);
  log["status"] = send(reply, fault, res);
  ctx.log.append(log);
}

void handle_raw(Context& ctx, const RawRoute& route, const httplib::Request& req, httplib::Response& res) {
  nlohmann::ordered_json log = {{"method", req.method}, {"path", req.path}, {"script", route.target}};
  // Taken before the body is looked at, so unlike a form post, a request the handler then refuses
  // has taken its fault too.
  const std::optional<Fault> fault = ctx.faults.take(route.target, std::nullopt);
  if (fault) log["fault"] = fault->to_json();
  wait_for(fault);
  Reply reply;
  try {
    // The handler writes straight into log, so members it adds before throwing are kept.
    reply = route.fn(ctx, req, log);
  } catch (const BadRequest& e) {
    reply = bad_request(log, e.what());
  } catch (const std::exception& e) {
    log["error"] = std::string("internal: ") + e.what();
    reply = Reply::status_text(500, "Internal Server Error");
  }
  log["status"] = send(reply, fault, res);
  ctx.log.append(log);
}

}  // namespace velmora::backend
