// Data-path figures: sequential requests on one kept-alive connection to the stand-in backend
// (20 under 50 ms in all), the contribution-movements and credit statement readers at 1 MB and
// 16 MB (200 MB/s or more), the single-row reader over long rows (linear in its input). The store
// writes are measured in account_bench.cpp.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "backend/server.hpp"
#include "datos/json_ligero.hpp"
#include "datos/replies.hpp"
#include "products/v_aportes.hpp"

namespace {

namespace fs = std::filesystem;

// A stand-in backend on a free loopback port with a data folder of its own.
struct Backend {
  Backend() {
    std::random_device random;
    dir = fs::temp_directory_path() / ("velmora-data-bench-" + std::to_string(random()));
    velmora::backend::ServerOptions options;
    options.data_dir = dir;
    server = std::make_unique<velmora::backend::BackendServer>(std::move(options));
    std::string error;
    if (!server->bind(&error)) throw std::runtime_error(error);
    server->start();
  }
  ~Backend() {
    server->stop();
    server.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::unique_ptr<velmora::backend::BackendServer> server;
};

constexpr int kSequential = 20;

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// One request on `curl` (the app's transport), the connection kept for the next one.
bool ask(CURL* curl, const std::string& url) {
  static const char kBody[] = "Dato1=55";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, kBody);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(sizeof kBody - 1));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
  long status = 0;
  const bool sent = curl_easy_perform(curl) == CURLE_OK;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return sent && status == 200;
}

std::string scriptUrl(const Backend& backend) {
  return "http://127.0.0.1:" + std::to_string(backend.server->port()) + "/Tesmarol/consultarRol.php";
}

// The sign-in's pattern: one request after the other, each sent when the previous reply is in,
// all on one kept-alive connection.
void BM_BackendKeptAlive20Sequential(benchmark::State& state) {
  Backend backend;
  const std::string url = scriptUrl(backend);
  CURL* curl = curl_easy_init();
  if (!ask(curl, url)) state.SkipWithError("the backend did not answer");
  for (auto _ : state) {
    for (int i = 0; i < kSequential; ++i) {
      if (!ask(curl, url)) state.SkipWithError("the backend did not answer");
    }
  }
  curl_easy_cleanup(curl);
}
BENCHMARK(BM_BackendKeptAlive20Sequential)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same 20 requests, each on a new connection: what a kept-alive connection must not lose to.
void BM_BackendNewConnection20Sequential(benchmark::State& state) {
  Backend backend;
  const std::string url = scriptUrl(backend);
  for (auto _ : state) {
    for (int i = 0; i < kSequential; ++i) {
      CURL* curl = curl_easy_init();
      if (!ask(curl, url)) state.SkipWithError("the backend did not answer");
      curl_easy_cleanup(curl);
    }
  }
}
BENCHMARK(BM_BackendNewConnection20Sequential)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A statement reply of about `bytes`: the XML document followed by its JSON form, `record` objects
// under `result`.
template <class Record>
std::string statementOfSize(const std::string& result, std::size_t bytes, Record record) {
  std::string xml = "<" + result + ">";
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  std::size_t js = 0;
  for (int i = 0; xml.size() + js < bytes; ++i) {
    nlohmann::ordered_json o = record(i);
    xml += "<datoDTO>";
    for (auto it = o.begin(); it != o.end(); ++it) {
      xml += "<" + it.key() + ">" + it.value().template get<std::string>() + "</" + it.key() + ">";
    }
    xml += "</datoDTO>";
    js += o.dump().size() + 1;
    list.push_back(std::move(o));
  }
  xml += "</" + result + ">";
  nlohmann::ordered_json doc;
  doc[result]["datoDTO"] = std::move(list);
  return xml + doc.dump();
}

std::string movementsOfSize(std::size_t bytes) {
  return statementOfSize("WC_CONSULTAR_ESTADOCUENTAIISERVICEResult", bytes, [](int i) {
    return nlohmann::ordered_json{{"Fecha", "12/15/2026 00:00:00"},
                                  {"Valor", std::to_string(85000 + i)},
                                  {"Concepto", i % 3 ? "Pago cuota" : "Cierre anual"},
                                  {"Saldo", "4250000"},
                                  {"Codigo", "1"}};
  });
}

std::string creditsOfSize(std::size_t bytes) {
  std::string reply = statementOfSize("WS_CONSULTAR_DEUDORResult", bytes, [](int i) {
    return nlohmann::ordered_json{{"I_Num_Radic", std::to_string(7000 + i)},
                                  {"D_Monto_Apro", "1000000"},
                                  {"D_Saldo_Cap", "250000"},
                                  {"D_Cuota", "50000"},
                                  {"F_F_Prox_Pago", "2027-02-01"},
                                  {"F_F_Ult_Pago", "2027-01-01"},
                                  {"D_Plazo", "24"},
                                  {"C_Estado", "1"},
                                  {"C_Nombre", "Libre inversion"}};
  });
  // The credit records are tagged desembolsoDTO, renamed in one pass: a rename in place moves the
  // rest of the reply each time, which made the 16 MiB setup take seconds.
  std::string tagged;
  tagged.reserve(reply.size() + reply.size() / 4);
  std::size_t from = 0;
  for (std::size_t p = reply.find("datoDTO"); p != std::string::npos; p = reply.find("datoDTO", p + 7)) {
    tagged.append(reply, from, p - from);
    tagged += "desembolsoDTO";
    from = p + 7;
  }
  tagged.append(reply, from);
  return tagged;
}

// The contribution movements screen's reader (the statement read, then each movement's texts).
void BM_MovementsStatementRead(benchmark::State& state) {
  const std::string reply = movementsOfSize(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto read = velmora::v_aportes::leerMovimientos(reply);
    if (!read.leida || read.movimientos.empty()) state.SkipWithError("the reply did not read");
    benchmark::DoNotOptimize(read.movimientos.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_MovementsStatementRead)
    ->Arg(64 << 10)
    ->Arg(4 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond);

// The credit import's reader of the debtor statement.
void BM_CreditStatementRead(benchmark::State& state) {
  const std::string reply = creditsOfSize(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto read = velmora::json_ligero::leerEstadoGeneral(reply, "<desembolsoDTO>", "WS_CONSULTAR_DEUDORResult",
                                                        "desembolsoDTO");
    if (read.registros.empty()) state.SkipWithError("the reply did not read");
    benchmark::DoNotOptimize(read.registros.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_CreditStatementRead)->Arg(64 << 10)->Arg(4 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

// The recovered member's row: the thirteen named fields of one row, however long the row runs.
void BM_SingleRowLongRow(benchmark::State& state) {
  std::string reply = "[\"";
  for (int i = 0; reply.size() < static_cast<std::size_t>(state.range(0)); ++i) {
    reply += "value-" + std::to_string(i) + "\",\"";
  }
  reply += "end\"]";
  const velmora::replies::Fields fields = {"CODIGO", "ID",   "TIPO_ID", "NOMBRES", "APELLIDOS", "PASS", "PRI",
                                           "TIPO",   "ASOC", "ULTIMO",  "MAIL",    "SEXO",      "CEL"};
  for (auto _ : state) benchmark::DoNotOptimize(velmora::replies::singleRow(reply, fields));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SingleRowLongRow)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 16 << 20)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace
