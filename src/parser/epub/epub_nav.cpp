// Reading of the NCX (pugixml, compared by local names) and of the navigation document
// (gumbo) into the navigation tree.
#include "parser/epub/epub_nav.h"

#include <pugixml.hpp>

#include <cstring>
#include <functional>
#include <optional>

#include "parser/epub/epub_href.h"
#include "parser/epub/epub_html.h"
#include "parser/epub/epub_xml.h"

namespace quillspire_lib::parser {

namespace {

// Builds the children of one level with `make` (which gives an entry and the node whose
// children are its own); beyond kMaxNavDepth the subtree is appended flat, in document order.
template <class Node>
void build_level(const std::vector<Node>& nodes, std::size_t depth,
                 const std::function<std::pair<NavEntry, std::vector<Node>>(Node)>& make,
                 std::vector<NavEntry>& out) {
  // Entries above the depth limit are built by recursion. An entry at depth kMaxNavDepth - 1 is
  // pushed to out, and its whole subtree follows it in the same list as its siblings, so recursion
  // never goes deeper than kMaxNavDepth levels.
  for (const Node& node : nodes) {
    auto [entry, children] = make(node);
    if (depth + 1 < kMaxNavDepth) {
      build_level(children, depth + 1, make, entry.children);
      out.push_back(std::move(entry));
      continue;
    }
    out.push_back(std::move(entry));
    // Depth-first, each entry before its children, without recursion.
    std::vector<std::vector<Node>> stack{std::move(children)};
    std::vector<std::size_t> next{0};
    while (!stack.empty()) {
      if (next.back() == stack.back().size()) {
        stack.pop_back();
        next.pop_back();
        continue;
      }
      // The index is advanced before the child list is pushed, so when this node's children are
      // done the walk resumes at the node after it.
      auto [deep_entry, deep_children] = make(stack.back()[next.back()++]);
      out.push_back(std::move(deep_entry));
      stack.push_back(std::move(deep_children));
      next.push_back(0);
    }
  }
}

// Only direct children, in document order; deeper navPoints are reached when make runs for their
// parent.
std::vector<pugi::xml_node> nav_points(pugi::xml_node parent) {
  std::vector<pugi::xml_node> points;
  for (pugi::xml_node child : parent.children()) {
    if (has_local_name(child, "navPoint")) points.push_back(child);
  }
  return points;
}

// Direct children only, in document order, with non-element nodes skipped. The caller must pass an
// element node, since its element children are read without a type check.
std::vector<const GumboNode*> child_elements(const GumboNode& element, GumboTag tag) {
  std::vector<const GumboNode*> found;
  const GumboVector& children = element.v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag) found.push_back(child);
  }
  return found;
}

const GumboNode* first_child_element(const GumboNode& element, GumboTag tag) {
  const auto found = child_elements(element, tag);
  return found.empty() ? nullptr : found.front();
}

// Prefers the first nav whose epub:type holds the token "toc", stopping the walk there; otherwise
// falls back to the first nav of any kind. A null root, as for markup nested too deeply, gives
// null.
const GumboNode* toc_nav(const GumboNode* root) {
  const GumboNode* first_nav = nullptr;
  const GumboNode* toc = nullptr;
  for_each_element(root, [&](const GumboNode& element) {
    if (element.v.element.tag != GUMBO_TAG_NAV) return true;
    if (first_nav == nullptr) first_nav = &element;
    const auto type = attribute(element, "epub:type");
    if (type && has_space_separated_token(*type, "toc")) {
      toc = &element;
      return false;
    }
    return true;
  });
  return toc != nullptr ? toc : first_nav;
}

}  // namespace

// A document that does not load, or one without a navMap, yields no entries. Labels come from
// navLabel/text and targets from content src, resolved against the NCX's own folder; a navPoint
// without these parts keeps NavEntry's default label or target.
std::vector<NavEntry> parse_ncx(std::string_view xml, std::string_view ncx_path) {
  pugi::xml_document document;
  if (!load_xml(document, xml)) return {};
  const pugi::xml_node nav_map = find_descendant(document.document_element(), "navMap");
  if (!nav_map) return {};
  const std::string folder = archive_folder(ncx_path);

  const std::function<std::pair<NavEntry, std::vector<pugi::xml_node>>(pugi::xml_node)> make =
      [&](pugi::xml_node point) {
        NavEntry entry;
        const pugi::xml_node label = find_child(point, "navLabel");
        if (label) entry.label = element_text(find_child(label, "text"));
        const pugi::xml_node content = find_child(point, "content");
        if (content) entry.target = resolve_href(folder, content.attribute("src").value());
        return std::make_pair(std::move(entry), nav_points(point));
      };
  std::vector<NavEntry> entries;
  build_level(nav_points(nav_map), 0, make, entries);
  return entries;
}

// The list is the first ol or ul under the chosen nav in document order; for_each_element does not
// visit the nav itself. Nested lists are reached only through each li.
std::vector<NavEntry> parse_nav_document(std::string_view markup, std::string_view nav_path) {
  const HtmlDocument document(markup);
  const GumboNode* nav = toc_nav(document.root());
  if (nav == nullptr) return {};
  const GumboNode* list = nullptr;
  for_each_element(nav, [&](const GumboNode& element) {
    if (element.v.element.tag != GUMBO_TAG_OL && element.v.element.tag != GUMBO_TAG_UL) {
      return true;
    }
    list = &element;
    return false;
  });
  if (list == nullptr) return {};
  const std::string folder = archive_folder(nav_path);

  const auto items_of = [](const GumboNode* list_node) {
    return list_node == nullptr ? std::vector<const GumboNode*>{}
                                : child_elements(*list_node, GUMBO_TAG_LI);
  };
  const std::function<std::pair<NavEntry, std::vector<const GumboNode*>>(const GumboNode*)> make =
      [&](const GumboNode* item) {
        NavEntry entry;
        // The label and target come from the item's first direct a, or else its first direct span;
        // an item with neither still yields an entry, with an empty label, and keeps its sublist.
        const GumboNode* link = first_child_element(*item, GUMBO_TAG_A);
        if (link == nullptr) link = first_child_element(*item, GUMBO_TAG_SPAN);
        if (link != nullptr) {
          entry.label = node_text(*link);
          if (const auto href = attribute(*link, "href"))
            entry.target = resolve_href(folder, *href);
        }
        // An item's children are the li elements of its first direct ol, or else of its first
        // direct ul; an item with no sublist has no children.
        const GumboNode* sublist = first_child_element(*item, GUMBO_TAG_OL);
        if (sublist == nullptr) sublist = first_child_element(*item, GUMBO_TAG_UL);
        return std::make_pair(std::move(entry), items_of(sublist));
      };
  std::vector<NavEntry> entries;
  build_level(items_of(list), 0, make, entries);
  return entries;
}

}  // namespace quillspire_lib::parser
