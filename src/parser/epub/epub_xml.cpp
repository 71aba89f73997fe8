// Local-name matching and text collection over pugixml trees.
#include "parser/epub/epub_xml.h"

namespace quillspire_lib::parser {

// Takes the part after the last colon: "dc:title" gives "title", "a:b:c" gives "c", and a name
// without a colon comes back whole.
std::string_view local_name(std::string_view qualified) {
  const std::size_t colon = qualified.rfind(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

bool has_local_name(pugi::xml_node node, std::string_view name) {
  // The type check stops text and comment nodes from matching.
  return node.type() == pugi::node_element && local_name(node.name()) == name;
}

pugi::xml_node find_child(pugi::xml_node parent, std::string_view name) {
  for (pugi::xml_node child : parent.children()) {
    if (has_local_name(child, name)) return child;
  }
  return {};
}

pugi::xml_node find_descendant(pugi::xml_node parent, std::string_view name) {
  if (!parent) return {};
  return parent.find_node([name](pugi::xml_node node) { return has_local_name(node, name); });
}

std::string element_text(pugi::xml_node element) {
  std::string text;
  if (!element) return text;
  // pugixml's own traversal is iterative, so deep markup costs no stack.
  struct Collector : pugi::xml_tree_walker {
    std::string* out;
    bool for_each(pugi::xml_node& node) override {
      // CDATA reaches here as its own node because load_xml parses with parse_cdata; comments and
      // processing instructions are left out.
      if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        out->append(node.value());
      }
      return true;
    }
  } collector;
  collector.out = &text;
  element.traverse(collector);
  return text;
}

bool has_space_separated_token(std::string_view list, std::string_view token) {
  std::size_t start = 0;
  while (start < list.size()) {
    // Splits at each ASCII white-space byte and compares each token exactly, case included.
    std::size_t end = list.find_first_of(" \t\n\r\f", start);
    if (end == std::string_view::npos) end = list.size();
    if (list.substr(start, end - start) == token) return true;
    start = end + 1;
  }
  return false;
}

pugi::xml_parse_result load_xml(pugi::xml_document& document, std::string_view xml) {
  // encoding_auto lets pugixml detect the encoding from a byte-order mark or the XML declaration.
  return document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_cdata,
                              pugi::encoding_auto);
}

}  // namespace quillspire_lib::parser
