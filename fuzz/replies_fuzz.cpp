// Every reply reader over arbitrary bytes: none may crash, hang or throw, whatever the backend sends,
// and each keeps the promises its callers build on (values taken from the reply, never more of
// them than the names asked for, row counts that match the rows). A broken promise aborts, so the
// fuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "datos/json_ligero.hpp"
#include "datos/replies.hpp"

namespace {

using namespace velmora::replies;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "reply reader broke its promise: %s\n", what);
  std::abort();
}

void checkStatement(const velmora::json_ligero::Estado& estado, std::size_t tags) {
  require(estado.registros.size() <= tags, "more statement records than record tags");
  for (const auto& rec : estado.registros) {
    for (const auto& c : rec.campos()) {
      const auto value = rec.valor(c.clave);
      if (value) require(*value == rec.campo(c.clave), "a statement field reads differently as a value");
    }
  }
}

bool within(std::string_view reply, const std::string& value) {
  return value.empty() || reply.find(value) != std::string_view::npos;
}

void checkRecord(std::string_view reply, const Record& r, const Fields& fields) {
  require(r.size() <= fields.size(), "more values than names");
  for (const auto& v : r.values()) require(within(reply, v), "a value that is not in the reply");
  for (std::size_t i = 0; i < fields.size(); ++i) {
    require(r.has(fields[i]) == (i < r.size()), "has() disagrees with the values read");
    if (i >= r.size()) require(r.get(fields[i]).empty(), "a field the row did not reach is not empty");
  }
  const json j = r.toJson();
  require(j.is_object() && j.size() <= r.size(), "the JSON form holds values the row has not");
  (void)j.dump(-1, ' ', false, json::error_handler_t::replace);
}

void checkRows(std::string_view reply, const Rows& rows, const Fields& fields, std::size_t tail) {
  require(rows.count == rows.records.size(), "the row count is not the number of rows");
  for (const auto& r : rows.records) {
    require(r.size() == fields.size(), "a row with a missing field");
    for (std::size_t i = 0; i + 1 < r.size(); ++i)
      require(r.values()[i].find("\",\"") == std::string::npos, "a value that holds a separator");
    if (tail) require(r.values().back().size() == tail, "a fixed tail of the wrong length");
    checkRecord(reply, r, fields);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  // The shapes the app reads: one name, the device rows (5), the app-user row (10).
  static const Fields one{"A"};
  static const Fields five{"ID", "TOKEN", "IMEI", "MODELO", "USUARIO_CODIGO"};
  static const Fields ten{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};

  for (const Fields* fields : {&one, &five, &ten}) {
    const Rows quoted = quoteEndedRows(reply, *fields);
    checkRows(reply, quoted, *fields, 0);
    // The index finds the same rows, and reads each as the whole read does.
    const QuoteEndedIndex index{std::string(reply), *fields};
    require(index.size() == quoted.records.size(), "the index finds another number of rows");
    for (std::size_t i = 0; i < index.size(); ++i)
      require(index.record(i).values() == quoted.records[i].values(), "an indexed row reads differently");
    require(index.record(index.size()).size() == 0, "a row past the index's end");
    for (const auto& r : quoted.records)
      require(r.values().back().find('"') == std::string::npos, "a quote-ended value holds a quote");
    for (std::size_t tail : {std::size_t{1}, std::size_t{9}})
      checkRows(reply, fixedTailRows(reply, *fields, tail), *fields, tail);
    checkRecord(reply, singleRow(reply, *fields), *fields);
    checkRecord(reply, leadingFields(reply, *fields), *fields);
  }

  const std::string unescaped = urlUnescape(reply);
  require(unescaped.size() <= reply.size(), "unescaping made the text longer");

  // The statement shapes: the debtor and co-signer lists and a generic one.
  struct Statement {
    std::string_view tag;
    const char* result;
    const char* key;
  };
  for (const Statement& s : {Statement{"<desembolsoDTO>", "WS_CONSULTAR_DEUDORResult", "desembolsoDTO"},
                             Statement{"<desembolsoDTO>", "WS_CONSULTAR_CODEUDORResult", "desembolsoDTO"},
                             Statement{"<datoDTO>", "resultado", "datoDTO"}}) {
    std::size_t tags = 0;
    for (auto p = reply.find(s.tag); p != std::string_view::npos; p = reply.find(s.tag, p + s.tag.size()))
      ++tags;
    // The credit import's reader (the last of a repeated name counts) and the movements screens'
    // reader of the same reply: records follow the tag count, and a field reads alike whichever
    // way it is asked for.
    checkStatement(velmora::json_ligero::leerEstadoGeneral(reply, s.tag, s.result, s.key), tags);
    checkStatement(velmora::json_ligero::leerEstado(reply, s.tag, s.result, s.key), tags);
  }
  return 0;
}
