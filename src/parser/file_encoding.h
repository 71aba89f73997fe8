// The encoding of a plain-text book file, found the way choose_encoding finds it for the file's
// bytes but reading them a chunk at a time, in pieces at once: the parser learns it before its
// first paragraph without holding the book whole.
#pragma once

#include <cstddef>

#include "base/result.h"
#include "parser/book_file.h"
#include "parser/text_decoding.h"

namespace quillspire_lib::parser {

// choose_encoding's answer for the file's bytes, except that valid_utf8 also says, after a
// UTF-8 byte-order mark, whether the bytes after it are valid UTF-8.
Result<EncodingChoice> choose_file_encoding(const OpenBookFile& file);

// gbk_decoding_replaces for the file's bytes from `begin` on.
Result<bool> file_gbk_decoding_replaces(const OpenBookFile& file, std::size_t begin);

}  // namespace quillspire_lib::parser
