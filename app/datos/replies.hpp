#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Readers of the backend's reply texts. They keep no state, never throw and never fail: any text,
// however broken, gives a (possibly empty) result. Lengths are bytes of the reply text.
namespace velmora::replies {

using json = nlohmann::json;
using Fields = std::vector<std::string>;

// ---- row lists: ["v1","v2",...]["v1","v2",...] with no escapes and nothing between rows ----

// One row: its values in column order under the caller's field names. A field the row did not
// reach is absent (get gives empty text). Rows share their names, so long lists stay cheap.
class Record {
 public:
  Record() = default;
  Record(std::shared_ptr<const Fields> names, std::vector<std::string> values)
      : names_(std::move(names)), values_(std::move(values)) {}
  std::size_t size() const { return values_.size(); }
  bool has(std::string_view name) const { return index(name) < values_.size(); }
  const std::string& get(std::string_view name) const;
  const std::vector<std::string>& values() const { return values_; }
  // The same record as a JSON object (field name -> text).
  json toJson() const;

 private:
  std::size_t index(std::string_view name) const;
  std::shared_ptr<const Fields> names_;
  std::vector<std::string> values_;
};

struct Rows {
  std::vector<Record> records;  // one per complete row, in reply order
  std::size_t count = 0;        // the number of rows read (the list length callers use)
};

// Rows whose last field ends at the first double quote after its separator (any number of rows).
Rows quoteEndedRows(std::string_view reply, const Fields& fields);
// The rows quoteEndedRows reads, found but not read: each row is read when it is asked for, so a
// long list costs what is shown of it. Keeps its own copy of the reply.
class QuoteEndedIndex {
 public:
  QuoteEndedIndex() = default;
  // `kept`: the name of one field whose text each row keeps at hand while the rows are found.
  QuoteEndedIndex(std::string reply, const Fields& fields, std::string_view kept = {});
  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  // The i-th row as quoteEndedRows gives it (an empty record past the end).
  Record record(std::size_t i) const;
  // The kept field of the i-th row (empty when none was kept or past the end).
  std::string_view kept(std::size_t i) const;

 private:
  std::string reply_;
  std::shared_ptr<const Fields> names_;
  std::vector<std::size_t> starts_;
  std::vector<std::pair<std::size_t, std::size_t>> kept_;  // offset and length in reply_
};
// Rows whose last field is exactly `tail` characters (any number of rows).
Rows fixedTailRows(std::string_view reply, const Fields& fields, std::size_t tail = 1);
// Exactly one row; a separator counts only when it ends at least 12 positions before the end, and
// the last field runs up to the reply's last two characters. Fields past the named ones are ignored.
Record singleRow(std::string_view reply, const Fields& fields);
// Exactly one row made of the fields that end at a separator; the row's last value is never read,
// so it must carry one value more than the caller names.
Record leadingFields(std::string_view reply, const Fields& fields);

// The empty rules: "10 characters or fewer" is atMost(reply, 10), "shorter than 3" is atMost(reply, 2).
inline bool atMost(std::string_view reply, std::size_t bytes) { return reply.size() <= bytes; }

// Drops every character that stands right before a slash, from the second character on, so that
// each backslash-slash pair of a reply becomes one slash.
std::string urlUnescape(std::string_view value);

// A text field of XML-derived JSON: an empty element arrives as an object (or array) and reads as
// empty text; numbers and booleans read as their text; an absent field or null reads as empty text.
std::string text(const json& value);
std::string textField(const json& object, const std::string& key);

// A reply's or the store's text read as a number, as amounts, counts, result codes and ids are
// compared: blanks (space, tab, line ends) around it allowed, one optional sign, a decimal number
// with an optional fraction and exponent. Nothing for anything else: the empty text, letters,
// grouping marks ("1.234,5"), a currency sign, a value out of range ("inf" or too many digits).
std::optional<double> number(std::string_view text);

}  // namespace velmora::replies
