// conversor.php: the XML of a tag-wrapped reply (or the points plan's own XML) as JSON. The root
// gives no key: its child elements are the members of the top-level object. An element that
// occurs once is an object of its children, or its text when it has none; elements of one name
// that occur several times form an array in document order; an element without content is an
// empty object. Attributes and text beside child elements are not rendered. With nothing to
// render (no child, or XML that does not parse) the answer is "{}" and a line feed.
//
// The XML is parsed without network access, and a document that brings a DTD is refused: no
// external entity is ever fetched and no entity of the document's own is expanded.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <memory>

#include "backend/replies.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

using ordered = nlohmann::ordered_json;

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

std::string name_of(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

bool has_element_child(const xmlNode* node) {
  for (const xmlNode* c = node->children; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) return true;
  }
  return false;
}

std::string text_of(const xmlNode* node) {
  std::string out;
  for (const xmlNode* c = node->children; c; c = c->next) {
    if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content) {
      out += reinterpret_cast<const char*>(c->content);
    }
  }
  return out;
}

ordered children_of(const xmlNode* node, int depth);

ordered value_of(const xmlNode* node, int depth) {
  if (has_element_child(node)) return children_of(node, depth + 1);
  const std::string text = text_of(node);
  if (text.empty()) return ordered::object();
  return text;
}

ordered children_of(const xmlNode* node, int depth) {
  ordered object = ordered::object();
  // Deeper than any reply the core system writes: the rest is not rendered.
  if (depth > 64) return object;
  std::map<std::string, int> occurrences;
  for (const xmlNode* c = node->children; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) ++occurrences[name_of(c)];
  }
  for (const xmlNode* c = node->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    const std::string name = name_of(c);
    if (occurrences[name] == 1) {
      object[name] = value_of(c, depth);
    } else {
      if (!object.contains(name)) object[name] = ordered::array();
      object[name].push_back(value_of(c, depth));
    }
  }
  return object;
}

}  // namespace

ScriptDef conversor() {
  ScriptDef def;
  def.name = "conversor.php";
  // The contribution screens reach it under the general base, the points movements under the
  // query base.
  def.bases = kGeneralBase | kQueryBase;
  def.keys = ExpectedKeys{{"string1"}, {}};
  def.fn = [](Call& call) {
    const std::string& xml = call.arg("string1");
    static constexpr const char* kNothing = "{}\n";
    if (xml.empty() || xml.size() > std::size_t{4} * 1024 * 1024) {
      call.note["converted"] = false;
      return Reply::text(kNothing);
    }
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "conversor.xml", "UTF-8",
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA));
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root || doc->intSubset || doc->extSubset) {
      call.note["converted"] = false;
      return Reply::text(kNothing);
    }
    const ordered object = children_of(root, 0);
    call.note["converted"] = !object.empty();
    if (object.empty()) return Reply::text(kNothing);
    return Reply::text(replies::json_text(object) + "\n");
  };
  return def;
}

}  // namespace velmora::backend::scripts
