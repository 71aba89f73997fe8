// The EPUB parser: one chapter per table-of-contents entry (or spine item), each keeping its
// XHTML markup for display.
#pragma once

#include "parser/mod.h"

namespace quillspire_lib::parser {

class EpubParser final : public Parser {
 public:
  Result<ParseResult> parse(const std::filesystem::path& path, int32_t book_id,
                            db::Connection& connection) override;
  ParseQuality get_quality() const override { return ParseQuality::Native; }
  std::vector<std::string> supported_extensions() const override { return {"epub"}; }
};

}  // namespace quillspire_lib::parser
