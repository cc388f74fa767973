#include "datos/replies.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace velmora::replies {

namespace {

constexpr std::string_view kSeparator = "\",\"";
// A row's first field starts after its opening bracket and quote.
constexpr std::size_t kFirstField = 2;
// Between a row's last field and the next row's first field: closing quote and bracket, opening
// bracket and quote.
constexpr std::size_t kRowGap = 4;

std::string cut(std::string_view s, std::size_t from, std::size_t to) {
  return std::string(s.substr(from, to - from));
}

// Reads the row whose first field starts at `pos`: its `count` fields but the last go to
// `values`, then `lastField` takes the last one from `start`, appends it and returns where the next
// row's first field starts. npos when the row never ends.
template <class Values, class LastField>
std::size_t readRow(std::string_view reply, std::size_t pos, std::size_t count, Values& values,
                    LastField& lastField) {
  std::size_t start = pos;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    std::size_t sep = reply.find(kSeparator, start);
    if (sep == std::string_view::npos) return std::string_view::npos;
    values.emplace_back(reply.substr(start, sep - start));
    start = sep + kSeparator.size();
  }
  return lastField(values, start);
}

// Where the values go when a row is only found, not read: the one at `at` is kept.
struct KeptValue {
  std::size_t at, seen = 0;
  std::string_view value;
  void emplace_back(std::string_view v) {
    if (seen++ == at) value = v;
  }
};

// Reads rows of `fields.size()` fields, each by readRow.
template <class LastField>
Rows scanRows(std::string_view reply, const Fields& fields, LastField lastField) {
  Rows out;
  if (fields.empty()) return out;
  auto names = std::make_shared<const Fields>(fields);
  std::size_t pos = kFirstField;
  while (pos < reply.size()) {
    std::vector<std::string> values;
    values.reserve(fields.size());
    const std::size_t next = readRow(reply, pos, fields.size(), values, lastField);
    if (next == std::string_view::npos) break;
    out.records.emplace_back(names, std::move(values));
    ++out.count;
    pos = next;
  }
  return out;
}

// The last field of a quote-ended row: up to the next double quote.
std::size_t quoteEnded(std::string_view reply, auto& values, std::size_t start) {
  std::size_t quote = reply.find('"', start);
  if (quote == std::string_view::npos) return std::string_view::npos;
  values.emplace_back(reply.substr(start, quote - start));
  return quote + kRowGap;
}

Record named(std::vector<std::string> values, const Fields& fields) {
  if (values.size() > fields.size()) values.resize(fields.size());
  return Record(std::make_shared<const Fields>(fields), std::move(values));
}

}  // namespace

const std::string& Record::get(std::string_view name) const {
  static const std::string kEmpty;
  std::size_t i = index(name);
  return i < values_.size() ? values_[i] : kEmpty;
}

std::size_t Record::index(std::string_view name) const {
  if (!names_) return values_.size();
  for (std::size_t i = 0; i < values_.size() && i < names_->size(); ++i) {
    if ((*names_)[i] == name) return i;
  }
  return values_.size();
}

json Record::toJson() const {
  json out = json::object();
  for (std::size_t i = 0; i < values_.size() && names_ && i < names_->size(); ++i)
    out[(*names_)[i]] = values_[i];
  return out;
}

Rows quoteEndedRows(std::string_view reply, const Fields& fields) {
  return scanRows(reply, fields,
                  [&](auto& values, std::size_t start) { return quoteEnded(reply, values, start); });
}

QuoteEndedIndex::QuoteEndedIndex(std::string reply, const Fields& fields, std::string_view kept)
    : reply_(std::move(reply)), names_(std::make_shared<const Fields>(fields)) {
  if (fields.empty()) return;
  const std::size_t at =
      kept.empty() ? fields.size()
                   : static_cast<std::size_t>(std::find(fields.begin(), fields.end(), kept) - fields.begin());
  const std::string_view text = reply_;
  auto last = [&](auto& values, std::size_t start) { return quoteEnded(text, values, start); };
  std::size_t pos = kFirstField;
  while (pos < text.size()) {
    KeptValue row{at, 0, {}};
    const std::size_t next = readRow(text, pos, fields.size(), row, last);
    if (next == std::string_view::npos) break;
    starts_.push_back(pos);
    if (at < fields.size())
      kept_.emplace_back(static_cast<std::size_t>(row.value.data() - text.data()), row.value.size());
    pos = next;
  }
}

std::string_view QuoteEndedIndex::kept(std::size_t i) const {
  if (i >= kept_.size()) return {};
  return std::string_view(reply_).substr(kept_[i].first, kept_[i].second);
}

Record QuoteEndedIndex::record(std::size_t i) const {
  if (i >= starts_.size()) return {};
  const std::string_view text = reply_;
  auto last = [&](auto& values, std::size_t start) { return quoteEnded(text, values, start); };
  std::vector<std::string> values;
  values.reserve(names_->size());
  readRow(text, starts_[i], names_->size(), values, last);
  return Record(names_, std::move(values));
}

Rows fixedTailRows(std::string_view reply, const Fields& fields, std::size_t tail) {
  return scanRows(reply, fields, [&](std::vector<std::string>& values, std::size_t start) -> std::size_t {
    if (start > reply.size() || reply.size() - start < tail) return std::string_view::npos;
    values.emplace_back(reply.substr(start, tail));
    return start + tail + kRowGap;
  });
}

Record singleRow(std::string_view reply, const Fields& fields) {
  std::vector<std::string> values;
  const std::size_t n = reply.size();
  std::size_t start = kFirstField;
  // Values past the named fields are never cut: the scan ends at the last named one.
  values.reserve(fields.size());
  while (values.size() < fields.size()) {
    std::size_t sep = reply.find(kSeparator, std::min(start, n));
    // The separator's last character must lie at least 12 positions before the reply's last one.
    if (sep == std::string_view::npos || sep + kSeparator.size() + 12 > n) {
      // The last value runs up to the closing quote and bracket.
      if (n >= 2 && start <= n - 2) values.push_back(cut(reply, start, n - 2));
      break;
    }
    values.push_back(cut(reply, start, sep));
    start = sep + kSeparator.size();
  }
  return named(std::move(values), fields);
}

Record leadingFields(std::string_view reply, const Fields& fields) {
  std::vector<std::string> values;
  const std::size_t n = reply.size();
  std::size_t start = kFirstField;
  while (values.size() < fields.size()) {
    std::size_t sep = reply.find(kSeparator, std::min(start, n));
    // A separator that ends the reply ends no field.
    if (sep == std::string_view::npos || sep + kSeparator.size() >= n) break;
    values.push_back(cut(reply, start, sep));
    start = sep + kSeparator.size();
  }
  return named(std::move(values), fields);
}

std::string urlUnescape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    bool beforeSlash = i + 1 < value.size() && value[i + 1] == '/';
    if (beforeSlash && value[i] != '/') continue;
    out += value[i];
  }
  return out;
}

std::string text(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
      return std::to_string(static_cast<std::int64_t>(d));
    }
    return value.dump();
  }
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  return {};
}

std::string textField(const json& object, const std::string& key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  return it == object.end() ? std::string() : text(*it);
}

std::optional<double> number(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // from_chars takes a "-" but no "+"; a "+" is taken here, and only in front of a digit or point.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  // Most amounts are a few plain digits: up to 15 of them a double holds exactly, so read as a whole
  // number they give the very double the decimal reader gives, at a fraction of its cost.
  const bool negativo = text.front() == '-';
  if (const std::string_view cifras = text.substr(negativo ? 1 : 0); !cifras.empty() && cifras.size() <= 15) {
    std::uint64_t whole = 0;
    std::size_t i = 0;
    for (; i < cifras.size() && cifras[i] >= '0' && cifras[i] <= '9'; ++i) {
      whole = whole * 10 + static_cast<std::uint64_t>(cifras[i] - '0');
    }
    if (i == cifras.size()) return negativo ? -static_cast<double>(whole) : static_cast<double>(whole);
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace velmora::replies
