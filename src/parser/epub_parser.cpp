// Stand-in for the EPUB parser until the EPUB package reader lands: it refuses every book, so
// the router and the import can be built and tested without it.
#include "parser/epub_parser.h"

namespace quillspire_lib::parser {

Result<ParseResult> EpubParser::parse(const std::filesystem::path& /*path*/, int32_t /*book_id*/,
                                      db::Connection& /*connection*/) {
  return err("EPUB 解析错误: EPUB 解析尚不可用");
}

}  // namespace quillspire_lib::parser
