// UTF-8 text helpers shared by the parsers and the import: trimming by the Unicode White_Space
// property, full Unicode lower-casing, scalar counting and line splitting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillspire_lib::parser {

// Whether the code point has the Unicode White_Space property.
bool is_unicode_white_space(char32_t code_point);

// The text without White_Space code points at either end. Bytes that are not valid UTF-8 count
// as text, so trimming stops at them.
std::string_view trim_white_space(std::string_view text);

// Full Unicode lower-casing (one code point may become several), independent of any locale.
// Input that is not valid UTF-8 has its bad sequences replaced by U+FFFD.
std::string to_lower_unicode(std::string_view text);

// The number of Unicode scalar values of valid UTF-8 text.
std::size_t count_scalar_values(std::string_view text);

// Lines split at each line feed, a carriage return right before it removed with it; the text
// after the last line feed is a line only when it is not empty.
std::vector<std::string_view> split_lines(std::string_view text);

// The lines of split_lines, handed to `on_line` one by one without a list of them.
template <class OnLine>
void for_each_line(std::string_view text, OnLine&& on_line) {
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    if (feed != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    on_line(line);
    if (feed == std::string_view::npos) break;
    text.remove_prefix(feed + 1);
  }
}

}  // namespace quillspire_lib::parser
