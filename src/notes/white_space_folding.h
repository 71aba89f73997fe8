// The white space the note search treats as one space: every run of the ASCII space,
// \t\n\v\f\r, U+0085, the no-break spaces U+00A0 and U+202F, U+1680, U+2000-U+200A, the line
// and paragraph separators, U+205F and the ideographic space U+3000 reads as one ' ', so that
// "Mr. Martin" finds "Mr.\u00a0Martin". Texts are read as LIKE reads them: up to their first
// NUL.
#pragma once

#include <cstddef>
#include <string>

namespace quillspire_lib {

// Whether `text` (`size` bytes, text[size] == 0) reads differently folded: it holds white space
// other than single ASCII spaces. Most texts do not, so this is a scan of 16 bytes a step with
// no copy; `size` may stop short of an earlier NUL.
bool needs_folding(const char* text, std::size_t size);

// `text` up to its first NUL with every run of white space as one space, into `out` (cleared
// first, so that a caller can reuse its buffer).
void fold_into(std::string& out, const char* text);

}  // namespace quillspire_lib
