#include <benchmark/benchmark.h>

#include <string>

#include "Pantallas/respuesta_puntos.hpp"

namespace {

namespace points = velmora::points;

constexpr std::size_t kReplyBytes = 1u << 20;

const char* kSummary =
    "3-Saldo Total Puntos: 1250,Desembolso de Crédito Educativo y Consumo: 950,Habito de Pago Mensual en "
    "Créditos: 300,Próximos Puntos a Vencer: 120,Fecha Vencimiento: 03/31/2027,Total Puntos Utilizados: 80,"
    "Total Puntos Vencidos: 7";

// A 1 MB status text: pairs the parser does not look for, then the seven it does.
std::string summaryWithOtherPairs() {
  std::string text = "3-";
  while (text.size() < kReplyBytes)
    text += "Puntos Sede Centro: 15,Puntos Convenio Salud: 40,Saldo Parcial: 9,";
  text += kSummary + 2;
  return text;
}

// A 1 MB status text of the seven pairs over and over: every occurrence is a value.
std::string summaryRepeated() {
  std::string text;
  while (text.size() < kReplyBytes) {
    text += kSummary;
    text += ',';
  }
  return text;
}

// A movements reply of about 1 MB: the summary, then the escaped XML of its movements.
std::string movementsReply() {
  std::string text = kSummary;
  text += "&lt;Movimientos&gt;";
  for (int i = 0; text.size() < kReplyBytes; ++i) {
    text +=
        "&lt;Movimiento&gt;&lt;Codigo_Variable&gt;" + std::to_string(i) +
        "&lt;/Codigo_Variable&gt;&lt;Nombre_Variable&gt;Pago puntual &amp; a tiempo&lt;/Nombre_Variable&gt;"
        "&lt;Saldo&gt;150&lt;/Saldo&gt;&lt;Fecha&gt;01/02/2027&lt;/Fecha&gt;&lt;/Movimiento&gt;";
  }
  text += "&lt;/Movimientos&gt;";
  return text;
}

void summaryBench(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(points::resumenPuntos(text, 7));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_PointsSummaryOtherPairs1MB(benchmark::State& state) { summaryBench(state, summaryWithOtherPairs()); }
BENCHMARK(BM_PointsSummaryOtherPairs1MB)->Unit(benchmark::kMillisecond);

void BM_PointsSummaryRepeatedLabels1MB(benchmark::State& state) { summaryBench(state, summaryRepeated()); }
BENCHMARK(BM_PointsSummaryRepeatedLabels1MB)->Unit(benchmark::kMillisecond);

// What the movements screen does with a reply: split it, parse its summary, unescape its XML.
void BM_PointsMovementsSplitAndUnescape1MB(benchmark::State& state) {
  const std::string reply = movementsReply();
  for (auto _ : state) {
    const auto parts = points::dividirMovimientos(reply);
    benchmark::DoNotOptimize(points::resumenPuntos(parts.resumen, 7));
    benchmark::DoNotOptimize(points::desescaparMovimientos(parts.xml));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_PointsMovementsSplitAndUnescape1MB)->Unit(benchmark::kMillisecond);

}  // namespace
