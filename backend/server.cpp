#include "backend/server.hpp"

#include <sys/socket.h>

#include <algorithm>

#include "backend/replies.hpp"
#include "backend/worker_pool.hpp"

namespace velmora::backend {
namespace {

constexpr int kListenBacklog = 1024;
// Connections served at once; as many as the listen queue holds.
constexpr std::size_t kMostWorkers = 1024;

bool from_loopback(const httplib::Request& req) {
  const std::string& a = req.remote_addr;
  return a == "127.0.0.1" || a == "::1" || a == "::ffff:127.0.0.1" || a.rfind("127.", 0) == 0;
}

nlohmann::ordered_json table(SQLite::Database& db, const char* sql, const std::vector<const char*>& names) {
  SQLite::Statement q(db, sql);
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& row : all_rows(q)) {
    nlohmann::ordered_json item = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < names.size() && i < row.size(); ++i) item[names[i]] = row[i];
    out.push_back(std::move(item));
  }
  return out;
}

void reply_json(httplib::Response& res, int status, const nlohmann::ordered_json& body) {
  res.status = status;
  res.set_content(replies::json_text(body), "application/json; charset=UTF-8");
}

}  // namespace

BackendServer::BackendServer(ServerOptions options) : options_(std::move(options)) {
  std::filesystem::create_directories(options_.data_dir);
  const std::string secret = options_.settings.password_secret
                                 ? *options_.settings.password_secret
                                 : PasswordHasher::load_or_create_secret(options_.data_dir / "secret.key");
  hasher_ = std::make_unique<PasswordHasher>(secret);
  db_ = std::make_unique<Database>(options_.data_dir / "backend.db", options_.seed_dir, *hasher_,
                                   options_.reset);
  log_ = std::make_unique<RequestLog>(options_.data_dir / "requests.jsonl");
  for (const auto& fault : options_.settings.faults) faults_.set(fault);
  ctx_ = std::make_unique<Context>(Context{*db_, options_.settings, faults_, *log_, *hasher_,
                                           options_.data_dir, options_.seed_dir, options_.host, 0});

  if (db_->seeded()) {
    // A fresh database starts with the seed's photos and an empty mailbox.
    std::filesystem::remove_all(ctx_->photos_dir());
    std::filesystem::remove_all(ctx_->mailbox_dir());
    std::filesystem::create_directories(ctx_->photos_dir());
    const auto seed_photos = options_.seed_dir / "fotos";
    if (std::filesystem::is_directory(seed_photos)) {
      for (const auto& entry : std::filesystem::directory_iterator(seed_photos)) {
        if (entry.path().extension() == ".jpg") {
          std::filesystem::copy_file(entry.path(), ctx_->photos_dir() / entry.path().filename(),
                                     std::filesystem::copy_options::overwrite_existing);
        }
      }
    }
  }
  std::filesystem::create_directories(ctx_->mailbox_dir());

  const auto threads = static_cast<std::size_t>(std::max(4, options_.threads));
  // The server owns the queue it gets from this factory (its interface takes a raw pointer). A
  // kept-alive connection holds its worker until the client closes it or the keep-alive timeout
  // ends it, so the pool grows instead of making a new connection wait for one.
  http_.new_task_queue = [threads] { return new WorkerPool(threads, std::max(threads, kMostWorkers)); };
  http_.set_keep_alive_timeout(2);
  // A reply goes out in two writes (headers, then body). With Nagle's algorithm on, the second
  // write of every reply after the first on a kept-alive connection waits for the client's
  // delayed acknowledgement of the first (some 40 ms), so small writes are sent at once.
  http_.set_tcp_nodelay(true);
  // The library listens with a backlog of 5, which drops connections when many arrive at once,
  // so the listening socket is kept for bind() to raise it. Address reuse only: the library's
  // default also sets port reuse, which would let a second backend share a busy port (and take
  // half of its requests) instead of failing to start.
  http_.set_socket_options([this](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listen_socket_ = sock;
  });
  http_.set_payload_max_length(16u << 20);
  install_routes();
}

BackendServer::~BackendServer() { stop(); }

bool BackendServer::bind(std::string* error) {
  if (options_.port == 0) {
    port_ = http_.bind_to_any_port(options_.host);
  } else {
    port_ = http_.bind_to_port(options_.host, options_.port) ? options_.port : -1;
  }
  if (port_ <= 0) {
    if (error) *error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    return false;
  }
  ctx_->port = port_;
  if (listen_socket_ != INVALID_SOCKET) ::listen(listen_socket_, kListenBacklog);
  return true;
}

void BackendServer::run() {
  {
    std::lock_guard lock(run_mutex_);
    if (stopping_) return;
    serving_ = true;
  }
  http_.listen_after_bind();
  serving_ = false;
}

void BackendServer::start() {
  thread_ = std::thread([this] { run(); });
  for (int i = 0; i < 5000 && !http_.is_running() && !stopping_; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void BackendServer::stop() {
  bool serving = false;
  {
    std::lock_guard lock(run_mutex_);
    stopping_ = true;
    serving = serving_;
  }
  if (serving) {
    // The server ignores a stop that comes before its accept loop has begun.
    for (int i = 0; i < 5000 && serving_ && !http_.is_running(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    http_.stop();
  }
  if (thread_.joinable()) thread_.join();
}

void BackendServer::install_routes() {
  Context& ctx = *ctx_;

  // Control interface for tests, loopback only.
  auto control = [this](auto fn) {
    return [this, fn](const httplib::Request& req, httplib::Response& res) {
      nlohmann::ordered_json log = {{"method", req.method}, {"path", req.path}, {"control", true}};
      if (!from_loopback(req)) {
        reply_json(res, 403, {{"error", "control requests are accepted from loopback only"}});
      } else {
        fn(req, res);
      }
      log["status"] = res.status;
      log_->append(log);
    };
  };
  http_.Post("/__control/fault", control([this](const httplib::Request& req, httplib::Response& res) {
               const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
               const auto mode = body.is_object() ? body.find("mode") : body.end();
               if (mode != body.end() && *mode == "none") {
                 std::optional<int> query;
                 if (const auto q = body.find("query"); q != body.end() && q->is_number_integer())
                   query = q->get<int>();
                 const auto script = body.find("script");
                 faults_.clear(script != body.end() && script->is_string()
                                   ? std::optional<std::string>(script->get<std::string>())
                                   : std::nullopt,
                               query);
                 reply_json(res, 200, {{"faults", faults_.to_json()}});
                 return;
               }
               std::string why;
               auto fault = Fault::from_json(body, &why);
               if (!fault) {
                 reply_json(res, 400, {{"error", why}});
                 return;
               }
               faults_.set(std::move(*fault));
               reply_json(res, 200, {{"faults", faults_.to_json()}});
             }));
  http_.Delete("/__control/fault", control([this](const httplib::Request&, httplib::Response& res) {
                 faults_.clear(std::nullopt, std::nullopt);
                 reply_json(res, 200, {{"faults", faults_.to_json()}});
               }));
  http_.Get("/__control/state", control([this](const httplib::Request&, httplib::Response& res) {
              reply_json(res, 200, state());
            }));

  for (const auto& route : router_.raw_routes()) {
    auto handler = [&ctx, &route](const httplib::Request& req, httplib::Response& res) {
      handle_raw(ctx, route, req, res);
    };
    if (route.method == "GET") http_.Get(route.pattern, handler);
    if (route.method == "POST") http_.Post(route.pattern, handler);
    if (route.method == "PUT") http_.Put(route.pattern, handler);
  }

  // Every other POST is a form script, known or not (an unknown one is answered 404 and logged).
  // The scripts' bodies are read here: read by the HTTP layer, a form-encoded body over 8 KiB
  // would be refused with 413, far below the size limit above (a converter request carries a
  // whole document).
  http_.Post(R"(.*\.php)", [this, &ctx](const httplib::Request& req, httplib::Response& res,
                                        const httplib::ContentReader& content) {
    httplib::Request full = req;
    const bool whole = content([&full](const char* data, std::size_t length) {
      full.body.append(data, length);
      return true;
    });
    if (!whole) {
      // Over the size limit (or cut short): refused as the layer refuses it, and logged by the
      // error handler below.
      res.status = 413;
      return;
    }
    handle_form_post(ctx, router_.find(full.path, ctx.settings.bases_apart), full, res);
  });
  http_.Post(".*", [this, &ctx](const httplib::Request& req, httplib::Response& res) {
    handle_form_post(ctx, router_.find(req.path, ctx.settings.bases_apart), req, res);
  });
  auto unknown = [this](const httplib::Request& req, httplib::Response& res) {
    res.status = 404;
    res.set_content("Not Found", "text/plain; charset=UTF-8");
    log_->append({{"method", req.method},
                  {"path", req.path},
                  {"deviation", nlohmann::ordered_json::array({"unknown path"})},
                  {"status", 404}});
  };
  http_.Get(".*", unknown);
  http_.Put(".*", unknown);
  http_.Delete(".*", unknown);
  // Requests the HTTP layer refuses before any route sees them (a bad request line, a body over
  // the size limit) still get their log line. Routes always answer with a body, so an error
  // response without one comes from the layer.
  http_.set_error_handler(
      httplib::Server::HandlerWithResponse([this](const httplib::Request& req, httplib::Response& res) {
        // A dropped reply has no body but a provider that fails: the route logged it already.
        if (!res.body.empty() || res.content_provider_) return httplib::Server::HandlerResponse::Unhandled;
        log_->append({{"method", req.method},
                      {"path", req.path},
                      {"error", "refused by the HTTP layer"},
                      {"status", res.status}});
        return httplib::Server::HandlerResponse::Unhandled;
      }));
  http_.set_exception_handler(
      [this](const httplib::Request& req, httplib::Response& res, const std::exception_ptr&) {
        res.status = 500;
        res.set_content("Internal Server Error", "text/plain; charset=UTF-8");
        log_->append(
            {{"method", req.method}, {"path", req.path}, {"error", "unhandled exception"}, {"status", 500}});
      });
}

nlohmann::ordered_json BackendServer::state() {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  db_->with([&](SQLite::Database& db) {
    out["app_users"] =
        table(db,
              "SELECT codigo, id, tipo_id, nombres, apellidos, password, primer_ingreso, tipo_usuario, "
              "codigo_asociado, ultimo_ingreso, fecha_registro FROM usuarios_app ORDER BY codigo",
              {"CODIGO", "ID", "TIPO_ID", "NOMBRES", "APELLIDOS", "PASSWORD", "PRIMER_INGRESO",
               "TIPO_USUARIO", "CODIGO_ASOCIADO", "ULTIMO_INGRESO", "FECHA_REGISTRO"});
    out["devices"] = table(db, "SELECT id, token, imei, modelo, usuario_codigo FROM dispositivos ORDER BY id",
                           {"ID", "TOKEN", "IMEI", "MODELO", "USUARIO_CODIGO"});
    out["notices"] =
        table(db, "SELECT id, titulo, texto, fecha, usuario_codigo FROM notificaciones ORDER BY id",
              {"id", "titulo", "texto", "fecha", "usuario_codigo"});
    out["pushes"] =
        table(db, "SELECT id, token, tipo, dato3, usuario_codigo, recibido FROM pushes ORDER BY id",
              {"id", "token", "tipo", "dato3", "usuario_codigo", "recibido"});
    out["data_updates"] =
        table(db,
              "SELECT id, codigo, email, celular, ciudad, direccion, fecha, recibido FROM "
              "actualizaciones_datos ORDER BY id",
              {"id", "codigo", "email", "celular", "ciudad", "direccion", "fecha", "recibido"});
    out["events"] =
        table(db, "SELECT id, fecha_hora, longitud, latitud, tipo, codigo, recibido FROM eventos ORDER BY id",
              {"id", "fecha_hora", "longitud", "latitud", "tipo", "codigo", "recibido"});
    out["visits"] = table(db, "SELECT id, fecha_hora, seccion, codigo, recibido FROM visitas ORDER BY id",
                          {"id", "fecha_hora", "seccion", "codigo", "recibido"});
    out["app_opens"] = table(db, "SELECT id, application, hwid, recibido FROM aperturas ORDER BY id",
                             {"id", "application", "hwid", "recibido"});
    out["points_enrolments"] =
        table(db, "SELECT i_codigo, estado, fecha FROM puntos_inscripciones ORDER BY i_codigo",
              {"codigo", "estado", "fecha"});
    out["points_movements"] = table(
        db, "SELECT id, i_codigo, tipo, nombre, puntos, fecha, producto FROM puntos_movimientos ORDER BY id",
        {"id", "codigo", "tipo", "nombre", "puntos", "fecha", "producto"});
    out["quota_requests"] = table(
        db,
        "SELECT id, fecha_hora, dato2, dato3, descripcion, codigo, estado FROM cupos_solicitudes ORDER BY id",
        {"id", "fecha_hora", "dato2", "dato3", "descripcion", "codigo", "estado"});
    out["quota_uses"] =
        table(db,
              "SELECT id, documento, linea, valor, directo, observacion, observacion2, periodo, universidad, "
              "programa, semestre, resultado FROM cupos_usos ORDER BY id",
              {"id", "documento", "linea", "valor", "directo", "observacion", "observacion2", "periodo",
               "universidad", "programa", "semestre", "resultado"});
  });
  nlohmann::ordered_json mailbox = nlohmann::ordered_json::array();
  std::vector<std::filesystem::path> mails;
  for (const auto& entry : std::filesystem::directory_iterator(ctx_->mailbox_dir()))
    mails.push_back(entry.path());
  std::sort(mails.begin(), mails.end());
  for (const auto& mail : mails) {
    mailbox.push_back({{"file", mail.filename().string()}, {"text", read_text_file(mail)}});
  }
  out["mailbox"] = std::move(mailbox);
  nlohmann::ordered_json photos = nlohmann::ordered_json::array();
  for (const auto& entry : std::filesystem::directory_iterator(ctx_->photos_dir())) {
    if (entry.path().extension() == ".jpg") photos.push_back(entry.path().filename().string());
  }
  out["photos"] = std::move(photos);
  out["faults"] = faults_.to_json();
  return out;
}

}  // namespace velmora::backend
