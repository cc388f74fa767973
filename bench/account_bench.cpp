/*
 * Times the local store's operations and the readers that parse server replies. Each store
 * benchmark opens a LocalStore in a temporary folder of its own, while the reader benchmarks build
 * a synthetic reply before their loop, so that only the parsing is timed. The reader benchmarks
 * run over several reply sizes and pass the requested size on for a complexity fit.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "datos/json_ligero.hpp"
#include "datos/local_store.hpp"
#include "datos/replies.hpp"

namespace {

namespace fs = std::filesystem;

// Owns a fresh folder for one benchmark run. Declare it before the store that uses it: locals are
// destroyed in reverse order, so the store goes first and the folder after it.
struct TempDir {
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
    // mkdtemp replaces the six X characters inside tmpl and creates the folder, so path is copied
    // only once that has succeeded.
    if (mkdtemp(tmpl.data()) != nullptr) path = tmpl;
  }
  ~TempDir() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

// One store operation as the screens run them: open, statement(s), close.
void BM_StoreReplaceFlag(benchmark::State& state) {
  TempDir dir;
  velmora::LocalStore store(dir.path);
  for (auto _ : state) store.Insertar_Valores_Aportes("true");
}
BENCHMARK(BM_StoreReplaceFlag)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_StoreReadLoginRecord(benchmark::State& state) {
  TempDir dir;
  velmora::LocalStore store(dir.path);
  // Written once ahead of the loop, so the timed part is the read alone.
  store.Insertar_Valores_Interna("55", "1020304050", "1", "1", "2026-12-01", "55");
  // DoNotOptimize keeps the compiler from dropping a read whose result is otherwise unused.
  for (auto _ : state) benchmark::DoNotOptimize(store.Ver_Datos_Interno());
}
BENCHMARK(BM_StoreReadLoginRecord)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_StoreAppendCredit(benchmark::State& state) {
  TempDir dir;
  velmora::LocalStore store(dir.path);
  // Nothing here clears the store between iterations, so every insert after the first works on a
  // store that earlier ones have written to.
  for (auto _ : state) {
    store.Insertar_Valores_Creditos("7001", "55", "1000000", "250000", "50000", "2027-02-01", "2027-01-01",
                                    "24", "1", "0", "Libre inversión");
  }
}
BENCHMARK(BM_StoreAppendCredit)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Every store write of a sign-in whose credit import brings 50 credits.
void BM_SignInStoreWrites50Credits(benchmark::State& state) {
  TempDir dir;
  velmora::LocalStore store(dir.path);
  for (auto _ : state) {
    store.Eliminar_Creditos();
    store.Insertar_Valores_Login("55", "1020304050", "1", "Ana María", "Ruiz O'Neil", "s7x", "1", "A-1",
                                 "a@b.co", "F", "3001234567", "Calle 1 # 2-3", "11001");
    store.Insertar_Valores_Interna("55", "1020304050", "1", "1", "2026-12-01", "55");
    // Codes run from 7000 to 7049; the tenth argument is "0" for the first 40 credits and "1" for
    // the last 10.
    for (int i = 0; i < 50; ++i) {
      store.Insertar_Valores_Creditos(std::to_string(7000 + i), "55", "1000000", "250000", "50000",
                                      "2027-02-01", "2027-01-01", "24", "1", i < 40 ? "0" : "1",
                                      "Libre inversión");
    }
    store.Insertar_Valores_Aportes("true");
  }
}
BENCHMARK(BM_SignInStoreWrites50Credits)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Joins five-value rows end to end, with no separator and no enclosing array, numbering them from
// 0 in the first value. It stops at the first row that reaches the requested size, so the result
// exceeds it by less than one row.
std::string rowList(std::size_t bytes) {
  std::string out;
  int i = 0;
  while (out.size() < bytes) {
    out +=
        "[\"" + std::to_string(i++) + "\",\"tok-abcdefghijklmnop\",\"imei-1234567890\",\"Modelo X\",\"55\"]";
  }
  return out;
}

void BM_RowListQuoteEnded(benchmark::State& state) {
  const std::string reply = rowList(static_cast<std::size_t>(state.range(0)));
  const velmora::replies::Fields fields = {"ID", "TOKEN", "IMEI", "MODELO", "USUARIO_CODIGO"};
  for (auto _ : state) benchmark::DoNotOptimize(velmora::replies::quoteEndedRows(reply, fields));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// The range gives 64 KiB, 256 KiB, 1 MiB and 4 MiB, the points Complexity fits its curve to.
BENCHMARK(BM_RowListQuoteEnded)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_RowListSingleRow(benchmark::State& state) {
  // One long row: the reader stops once it has the named fields, whatever follows.
  const std::string reply = rowList(static_cast<std::size_t>(state.range(0)));
  const velmora::replies::Fields fields = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  for (auto _ : state) benchmark::DoNotOptimize(velmora::replies::singleRow(reply, fields));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RowListSingleRow)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Builds a reply that holds the same records twice: an XML document, then its JSON form directly
// after it. Both grow in the same loop and their combined length is checked against the requested
// size; the closing tags and brackets come on top.
std::string statementReply(std::size_t bytes) {
  std::string xml = "<?xml version=\"1.0\"?><WS_CONSULTAR_DEUDORResult>";
  std::string js = "{\"WS_CONSULTAR_DEUDORResult\":{\"desembolsoDTO\":[";
  int i = 0;
  while (xml.size() + js.size() < bytes) {
    std::string n = std::to_string(i);
    xml += "<desembolsoDTO><I_Num_Radic>" + n +
           "</I_Num_Radic><C_Nombre>Libre inversion</C_Nombre></desembolsoDTO>";
    // The comma goes before every object but the first, so the array has no trailing one.
    if (i) js += ",";
    js += "{\"I_Num_Radic\":\"" + n + "\",\"C_Nombre\":\"Libre inversion\"}";
    ++i;
  }
  // The JSON tail closes the record array, the result object and the outer object, in that order.
  return xml + "</WS_CONSULTAR_DEUDORResult>" + js + "]}}";
}

void BM_StatementRead(benchmark::State& state) {
  const std::string reply = statementReply(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmora::json_ligero::leerEstadoGeneral(
        reply, "<desembolsoDTO>", "WS_CONSULTAR_DEUDORResult", "desembolsoDTO"));
  }
  // The rate counts the real reply length, while the complexity fit below uses the requested size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StatementRead)
    ->Arg(64 << 10)
    ->Arg(4 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
