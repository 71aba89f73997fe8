// The Markdown parser: one chapter per ATX heading line, each keeping the whole file for the
// front end to render; it converts no Markdown itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parser/mod.h"

namespace quillspire_lib::parser {

class MarkdownParser final : public Parser {
 public:
  Result<ParseResult> parse(const std::filesystem::path& path, int32_t book_id,
                            db::Connection& connection) override;
  ParseQuality get_quality() const override { return ParseQuality::Native; }
  std::vector<std::string> supported_extensions() const override { return {"md", "markdown"}; }
};

struct MarkdownHeading {
  std::string title;
  int32_t level = 1;
};

// The heading of a line: one to six '#' at its very start, then a blank (U+0020).
std::optional<MarkdownHeading> markdown_heading(std::string_view line);

// The chapters of a Markdown text, which must be valid UTF-8.
ParseResult parse_markdown_text(const std::string& text);

}  // namespace quillspire_lib::parser
