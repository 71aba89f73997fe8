// How the lines of one paragraph join in the plain-text and PDF parsers: with a blank between
// them, or with nothing where the break falls between East Asian characters, whose text sets
// no spaces between words (a blank there shows as a gap: "更新 的内容").
#pragma once

#include <string>
#include <string_view>

namespace quillspire_lib::parser {

// Whether a line break between these two characters goes without a blank: both are wide or
// fullwidth (Han, kana, CJK and fullwidth punctuation, halfwidth katakana), or one is and the
// other is punctuation of ambiguous width (the quotation marks, dashes and ellipsis that
// Chinese text shares with Latin text), and neither is Hangul, whose text spaces its words.
// Latin text, and a break between Latin and Chinese text, keep the blank.
bool break_joins_without_space(char32_t before, char32_t after);

// The same for the last character of `line` and the first of `next` (false when either is
// empty or not well-formed UTF-8 there).
bool lines_join_without_space(std::string_view line, std::string_view next);

// `text` with every line feed replaced by a blank, or removed where it joins two characters
// without a space; every other byte (a carriage return too) stays.
std::string join_line_feeds(std::string_view text);

}  // namespace quillspire_lib::parser
