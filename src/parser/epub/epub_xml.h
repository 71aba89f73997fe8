// XML helpers for the package documents. pugixml is not namespace-aware, so elements are
// matched by their local name ("dc:title" and "title" alike). pugixml never reads a DTD or
// an external entity: a DOCTYPE is skipped and unknown entity references stay as written.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace quillspire_lib::parser {

std::string_view local_name(std::string_view qualified);
bool has_local_name(pugi::xml_node node, std::string_view name);

// The first child element, or the first descendant element in document order, by local name.
pugi::xml_node find_child(pugi::xml_node parent, std::string_view name);
pugi::xml_node find_descendant(pugi::xml_node parent, std::string_view name);

// All character data inside the element, concatenated in document order.
std::string element_text(pugi::xml_node element);

// Whether a space-separated attribute value (properties="nav svg") holds `token`.
bool has_space_separated_token(std::string_view list, std::string_view token);

pugi::xml_parse_result load_xml(pugi::xml_document& document, std::string_view xml);

}  // namespace quillspire_lib::parser
