#pragma once

// Readers written from the app's reading rules, so the backend's replies are checked the way the
// app will take them apart (not the way the backend wrote them).

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::backend::testing {

inline constexpr std::string_view kSeparator = "\",\"";

// Quote-ended rows with k fields: every complete row, in order.
inline std::vector<std::vector<std::string>> read_quote_ended(const std::string& reply, std::size_t k) {
  std::vector<std::vector<std::string>> rows;
  if (reply.size() < 2) return rows;
  std::size_t start = 2;
  std::vector<std::string> row;
  while (start <= reply.size()) {
    if (row.size() == k - 1) {
      const std::size_t quote = reply.find('"', start);
      if (quote == std::string::npos) break;
      row.push_back(reply.substr(start, quote - start));
      rows.push_back(row);
      row.clear();
      start = quote + 4;  // closing quote, "]", "[", opening quote
      continue;
    }
    const std::size_t sep = reply.find(kSeparator, start);
    if (sep == std::string::npos) break;
    row.push_back(reply.substr(start, sep - start));
    start = sep + kSeparator.size();
  }
  return rows;
}

// Leading fields: the fields of the one row that end at a separator whose last character is not
// the reply's last character.
inline std::vector<std::string> read_leading_fields(const std::string& reply) {
  std::vector<std::string> fields;
  std::size_t start = 2;
  while (start < reply.size()) {
    const std::size_t sep = reply.find(kSeparator, start);
    if (sep == std::string::npos || sep + kSeparator.size() - 1 >= reply.size() - 1) break;
    fields.push_back(reply.substr(start, sep - start));
    start = sep + kSeparator.size();
  }
  return fields;
}

// Single row: separators count while their last character lies 12 or more positions before the
// reply's last character; the last field runs to the reply's last two characters.
inline std::vector<std::string> read_single_row(const std::string& reply) {
  std::vector<std::string> fields;
  if (reply.size() < 4) return fields;
  const std::size_t last = reply.size() - 1;
  std::size_t start = 2;
  while (true) {
    const std::size_t sep = reply.find(kSeparator, start);
    if (sep == std::string::npos || sep + kSeparator.size() - 1 + 12 > last) break;
    fields.push_back(reply.substr(start, sep - start));
    start = sep + kSeparator.size();
  }
  fields.push_back(reply.substr(start, reply.size() - 2 - start));
  return fields;
}

struct Statement {
  std::size_t count = 0;
  std::vector<nlohmann::json> records;
  bool decoded = false;
};

// Statement reply: JSON from the "{" of the last ">{", record count from the record tag.
inline Statement read_statement(const std::string& reply, const std::string& tag, const std::string& result,
                                const std::string& key) {
  Statement out;
  for (std::size_t at = reply.find(tag); at != std::string::npos; at = reply.find(tag, at + 1)) ++out.count;
  const std::size_t cut = reply.rfind(">{");
  if (out.count == 0 || cut == std::string::npos) return out;
  const nlohmann::json doc = nlohmann::json::parse(reply.substr(cut + 1), nullptr, false);
  if (doc.is_discarded()) return out;
  out.decoded = true;
  const auto r = doc.find(result);
  if (r == doc.end()) return out;
  const auto k = r->find(key);
  if (k == r->end()) return out;
  if (out.count == 1 && k->is_object()) out.records.push_back(*k);
  if (out.count > 1 && k->is_array()) {
    for (std::size_t i = 0; i < out.count && i < k->size(); ++i) out.records.push_back((*k)[i]);
  }
  return out;
}

}  // namespace velmora::backend::testing
