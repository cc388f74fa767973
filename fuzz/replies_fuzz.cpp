// Every reply reader over arbitrary bytes: none may crash, hang or throw, whatever the backend sends.
#include <cstdint>
#include <string_view>

#include "account/replies.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora::replies;
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const Fields fields{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
  auto rows = quoteEndedRows(reply, fields);
  for (const auto& r : rows.records) (void)r.toJson();
  (void)fixedTailRows(reply, fields, 1);
  (void)fixedTailRows(reply, fields, 9);
  (void)singleRow(reply, fields).toJson();
  (void)leadingFields(reply, fields).toJson();
  (void)urlUnescape(reply);
  for (const auto& rec : statementRecords(reply, "<datoDTO>", "resultado", "datoDTO")) {
    (void)textField(rec, "A");
  }
  return 0;
}
