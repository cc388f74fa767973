#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One writer per reply format the app reads. Every script builds its reply text through these so
// that the byte-level rules (separators, row gaps, where the JSON of a statement starts) live in
// one place.
namespace velmora::backend::replies {

// An ordered list of element name and text, as the core system renders one record.
using Record = std::vector<std::pair<std::string, std::string>>;

// Row-list reply: each row "[" + quoted values joined by "," + "]", rows back to back. The app
// reads values raw, so they are escaped the way the cooperative's scripts always wrote them:
// backslash, double quote and slash get a backslash in front (a web address arrives as "\/").
std::string row_list_value(std::string_view value);
std::string row_list(const std::vector<std::vector<std::string>>& rows);

// Text for an XML element's content or attribute: &, <, >, " escaped.
std::string xml_escape(std::string_view text);
// "<name>text</name>", or "<name/>" for empty text.
std::string xml_element(std::string_view name, std::string_view text);

// The JSON form of one record as the core system's XML-to-JSON bridge renders it: every element a
// string, an element without content an empty object.
nlohmann::ordered_json xml_json(const Record& record);

// JSON text for a reply. '<' and '>' inside strings are written as \u003c and \u003e so that a
// value can never fake a record tag or a ">{" in a statement reply; any JSON reader decodes them.
std::string json_text(const nlohmann::ordered_json& value);

// Statement reply: the XML document of the records and, directly after its last ">", the same
// content as JSON. The result element holds the records under `record_key`: none gives an empty
// element (an empty object in the JSON), one record an object, several an array.
std::string statement_reply(std::string_view result_element, std::string_view record_key,
                            const std::vector<Record>& records);

// The text with every "<" written "&lt;" and every ">" "&gt;", and nothing else changed: how the
// services escape the XML they carry inside a text reply.
std::string escape_brackets(std::string_view xml);

// Tag-wrapped reply: `inner_xml` (the root's child elements, plain XML with its text already
// escaped) framed by the root "KAVRO", with only its angle brackets written as entities, inside
// the service's own string element.
std::string tag_wrapped(std::string_view inner_xml);

}  // namespace velmora::backend::replies
