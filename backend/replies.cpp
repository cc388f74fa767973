/*
 * Builds reply texts: row lists, XML, JSON, and XML escaped inside a string element.
 * statement_reply renders the same records twice, through xml_element and xml_json, and joins the
 * results with nothing between them. The functions share no state; what matters is that text is
 * escaped once at each level, so tag_wrapped expects input whose text already went through
 * xml_escape.
 */
#include "backend/replies.hpp"

namespace velmora::backend::replies {

std::string row_list_value(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  for (const char c : value) {
    // Other characters, line ends included, pass unchanged; 1/2 becomes 1\/2.
    if (c == '\\' || c == '"' || c == '/') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// The rows (a, b) and (c) give ["a","b"]["c"]. No rows give an empty text, while a row without
// values gives [].
std::string row_list(const std::vector<std::vector<std::string>>& rows) {
  std::string out;
  for (const auto& row : rows) {
    out.push_back('[');
    bool first = true;
    for (const auto& value : row) {
      if (!first) out.push_back(',');
      first = false;
      out.push_back('"');
      out += row_list_value(value);
      out.push_back('"');
    }
    out.push_back(']');
  }
  return out;
}

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Only the text is escaped; name is written as it stands and must already be a valid element name.
std::string xml_element(std::string_view name, std::string_view text) {
  std::string out;
  out.push_back('<');
  out += name;
  if (text.empty()) {
    out += "/>";
    return out;
  }
  out.push_back('>');
  out += xml_escape(text);
  out += "</";
  out += name;
  out.push_back('>');
  return out;
}

nlohmann::ordered_json xml_json(const Record& record) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [name, text] : record) {
    if (text.empty()) {
      object[name] = nlohmann::ordered_json::object();
    } else {
      // Names should be unique within a record: a repeated one overwrites the earlier text here,
      // while the XML keeps both elements.
      object[name] = text;
    }
  }
  return object;
}

std::string json_text(const nlohmann::ordered_json& value) {
  // The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
  // throw.
  const std::string dumped = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::string out;
  out.reserve(dumped.size());
  // In JSON text angle brackets can occur only inside strings, so replacing them throughout leaves
  // the structure intact.
  for (const char c : dumped) {
    if (c == '<') {
      out += "\\u003c";
    } else if (c == '>') {
      out += "\\u003e";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string statement_reply(std::string_view result_element, std::string_view record_key,
                            const std::vector<Record>& records) {
  std::string xml;
  nlohmann::ordered_json result = nlohmann::ordered_json::object();
  if (records.empty()) {
    xml = "<" + std::string(result_element) + "/>";
  } else {
    xml = "<" + std::string(result_element) + ">";
    for (const auto& record : records) {
      xml += "<" + std::string(record_key) + ">";
      for (const auto& [name, text] : record) xml += xml_element(name, text);
      xml += "</" + std::string(record_key) + ">";
    }
    xml += "</" + std::string(result_element) + ">";
    // With record_key r, one record with a = 1 gives {"r":{"a":"1"}}, and two such records give
    // {"r":[{"a":"1"},{"a":"1"}]}.
    if (records.size() == 1) {
      result[std::string(record_key)] = xml_json(records.front());
    } else {
      nlohmann::ordered_json list = nlohmann::ordered_json::array();
      for (const auto& record : records) list.push_back(xml_json(record));
      result[std::string(record_key)] = std::move(list);
    }
  }
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  document[std::string(result_element)] = std::move(result);
  // json_text leaves no closing angle bracket in the JSON, so the last one in the reply marks the
  // end of the XML.
  return xml + json_text(document);
}

std::string escape_brackets(std::string_view xml) {
  std::string escaped;
  escaped.reserve(xml.size() + xml.size() / 2);
  for (const char c : xml) {
    if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>') {
      escaped += "&gt;";
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

std::string tag_wrapped(std::string_view inner_xml) {
  // Ampersands stay as they are, so entities already in inner_xml are not escaped a second time.
  const std::string escaped = escape_brackets(inner_xml);
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<string xmlns=\"http://tempuri.org/\">&lt;KAVRO&gt;" +
         escaped + "&lt;/KAVRO&gt;</string>";
}

}  // namespace velmora::backend::replies
