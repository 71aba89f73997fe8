// The EPUB book parser: one chapter per table-of-contents entry (flattened depth first), or
// one per spine item titled from its headings when the table of contents gives none. Every
// chapter keeps its spine item's whole XHTML for display and has no blocks.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "parser/epub/epub_archive.h"
#include "parser/epub/epub_nav.h"
#include "parser/mod.h"

namespace quillspire_lib::parser {

class EpubParser final : public Parser {
 public:
  EpubParser() = default;
  explicit EpubParser(const EpubReadLimits& limits) : limits_(limits) {}

  Result<ParseResult> parse(const std::filesystem::path& path, int32_t book_id,
                            db::Connection& connection) override;
  ParseQuality get_quality() const override { return ParseQuality::Native; }
  std::vector<std::string> supported_extensions() const override { return {"epub"}; }

 private:
  EpubReadLimits limits_;
};

// Appends each entry, and after it (recursively) all of its children, to `out`.
void collect_toc_entries(const std::vector<NavEntry>& entries, std::vector<const NavEntry*>& out);

// Resource path text to resource id, under the path as it is, its form with '/' for '\' and
// no leading '/', and that form without a leading "./".
using ResourcePathTable = std::unordered_map<std::string, std::string>;
ResourcePathTable resource_path_table(const std::map<std::string, std::string>& resources);

// The id of the resource that a table-of-contents target (fragment already cut) names.
std::optional<std::string> find_resource_id(const ResourcePathTable& table,
                                            std::string_view target);

}  // namespace quillspire_lib::parser
