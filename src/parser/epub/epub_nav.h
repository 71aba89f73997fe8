// The navigation tree of an EPUB: read from the NCX table of contents, or from the EPUB 3
// navigation document's "toc" list when the package has no usable NCX.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillspire_lib::parser {

struct NavEntry {
  std::string label;   // as written, not trimmed
  std::string target;  // archive path, with its '#' fragment when it has one
  std::vector<NavEntry> children;
};

// Entries nested deeper than this are kept, in order, as further children of their ancestor
// at this depth, so the flattened order is the same and no recursion runs deeper.
inline constexpr std::size_t kMaxNavDepth = 64;

// The navMap of an NCX document whose archive path is `ncx_path`; empty when it has none or
// does not parse.
std::vector<NavEntry> parse_ncx(std::string_view xml, std::string_view ncx_path);

// The list of the navigation document's <nav epub:type="toc"> (else of its first <nav>).
std::vector<NavEntry> parse_nav_document(std::string_view markup, std::string_view nav_path);

}  // namespace quillspire_lib::parser
