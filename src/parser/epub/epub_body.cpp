// What a spine item's body shows, and bodies joined into one document.
#include "parser/epub/epub_body.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "parser/epub/epub_tags.h"
#include "parser/text_util.h"

namespace quillspire_lib::parser {

namespace {

// Characters without the White_Space property that show nothing either.
constexpr std::array<char32_t, 6> kInvisible = {0x00AD, 0x200B, 0x200C, 0x200D, 0x2060, 0xFEFF};

// Named references to characters that show nothing.
constexpr std::array<std::string_view, 12> kInvisibleNames = {"nbsp",   "ensp",  "emsp",   "emsp13",
                                                              "emsp14", "numsp", "thinsp", "hairsp",
                                                              "shy",    "zwsp",  "zwj",    "zwnj"};

// A character shows nothing when it has the White_Space property or is one of the format
// characters listed above.
bool invisible(char32_t c) {
  return is_unicode_white_space(c) ||
         std::find(kInvisible.begin(), kInvisible.end(), c) != kInvisible.end();
}

// The code point of a numeric reference's digits ("x200B", "160"), or nothing.
std::optional<char32_t> numeric_reference(std::string_view digits) {
  // Only a leading 'x' or 'X' switches to hexadecimal, and hex letters are accepted only then. At
  // most eight digits keeps the value within char32_t: "x200B" gives 2·4096 + 11 = 8203, "160"
  // gives 160, while "", "x" and "12a" give nothing.
  const bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
  if (hex) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  char32_t value = 0;
  for (char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  return value;
}

// Whether the reference starting at the '&' at `at` names a character that shows nothing;
// `length` is set to its length when it does.
bool invisible_reference(std::string_view text, std::size_t at, std::size_t& length) {
  // The ';' must lie within 12 bytes of the '&', which limits a name to 11 bytes. "&emsp13;" has
  // its ';' 7 bytes after the '&', so the name is "emsp13" and the length is 8. An unterminated or
  // unknown reference returns false, and the caller then reads its '&' as a character that shows.
  const std::size_t semicolon = text.find(';', at);
  if (semicolon == std::string_view::npos || semicolon - at > 12) return false;
  const std::string_view name = text.substr(at + 1, semicolon - at - 1);
  bool hidden = false;
  if (!name.empty() && name[0] == '#') {
    const auto code_point = numeric_reference(name.substr(1));
    hidden = code_point && invisible(*code_point);
  } else {
    hidden =
        std::find(kInvisibleNames.begin(), kInvisibleNames.end(), name) != kInvisibleNames.end();
  }
  if (hidden) length = semicolon - at + 1;
  return hidden;
}

}  // namespace

bool shows_text(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // U8_NEXT indexes with int32_t, so only the first INT32_MAX bytes are examined; empty text
  // returns false.
  const auto size = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  int32_t i = 0;
  while (i < size) {
    std::size_t reference = 0;
    if (bytes[i] == '&' && invisible_reference(text, static_cast<std::size_t>(i), reference)) {
      i += static_cast<int32_t>(reference);
      continue;
    }
    UChar32 c = 0;
    U8_NEXT(bytes, i, size, c);
    // An ill-formed UTF-8 sequence gives a negative c and counts as a character that shows; the
    // scan stops at the first character that shows.
    if (c < 0 || !invisible(static_cast<char32_t>(c))) return true;
  }
  return false;
}

// Only the first body start tag is kept, while each body end tag overwrites close, so close ends
// up as the last one. Pictures come from img src, or from image href with xlink:href as the
// fallback; tags without these are ignored. Once text is found, later character data is not
// scanned, and every callback returns true, so the whole markup is walked.
SpineItemBody inspect_body(std::string_view markup) {
  SpineItemBody body;
  walk_markup(
      markup, 0,
      [&](const Tag& tag, std::size_t pos) {
        if (tag.name == "body") {
          if (tag.closing) {
            body.close = pos;
          } else if (!body.open) {
            body.open = pos;
            body.open_end = tag.end;
          }
          return true;
        }
        if (tag.closing || (tag.name != "img" && tag.name != "image")) return true;
        const std::string_view text = markup.substr(pos, tag.end - pos + 1);
        auto address = tag.name == "img" ? tag_attribute(text, "src") : tag_attribute(text, "href");
        if (!address && tag.name == "image") address = tag_attribute(text, "xlink:href");
        if (address) body.pictures.emplace_back(*address);
        return true;
      },
      [&](std::string_view text) {
        if (!body.has_text) body.has_text = shows_text(text);
        return true;
      });
  return body;
}

// For an item with a body start tag, its content runs from just after that tag to the last body
// end tag, or to the end of the markup when there is none or it lies before the content. An item
// without a body is wrapped whole. A frame index past the end leaves before and after empty, so
// every item becomes a div.
std::string join_bodies(const std::vector<std::string_view>& markups, std::size_t frame) {
  struct Part {
    std::string_view start_tag;  // the body's, or empty
    std::string_view content;
  };
  std::vector<Part> parts;
  std::size_t size = 0;
  std::string_view before;
  std::string_view after;
  for (std::size_t i = 0; i < markups.size(); ++i) {
    const std::string_view markup = markups[i];
    const SpineItemBody body = inspect_body(markup);
    Part part{{}, markup};
    if (body.open) {
      const std::size_t content_start = *body.open_end + 1;
      const std::size_t content_end =
          body.close && *body.close >= content_start ? *body.close : markup.size();
      part.start_tag = markup.substr(*body.open, content_start - *body.open);
      part.content = markup.substr(content_start, content_end - content_start);
      if (i == frame) {
        before = markup.substr(0, content_start);
        after = markup.substr(content_end);
      }
    }
    // Only an estimate for the reserve below, covering the start tag, the content and the added
    // div tags; append still grows the string if it falls short.
    size += part.content.size() + part.start_tag.size() + 8;
    parts.push_back(part);
  }

  std::string joined;
  joined.reserve(before.size() + size + after.size());
  joined.append(before);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The frame's content goes in bare because its own body start and end tags are already in
    // before and after.
    if (i == frame) {
      joined.append(parts[i].content);
      continue;
    }
    // "<body class='x'>" becomes "<div class='x'>"; a self-closing body's '/' is dropped.
    std::string_view attributes;
    if (!parts[i].start_tag.empty()) {
      // Drops "<body" (5 bytes) and the final '>': "<body class='x'>" (16 bytes) gives substr(5,
      // 10), which is " class='x'"; "<body/>" gives "/", which the next line removes.
      attributes = parts[i].start_tag.substr(5, parts[i].start_tag.size() - 6);
      if (!attributes.empty() && attributes.back() == '/') attributes.remove_suffix(1);
    }
    joined.append("<div").append(attributes).append(">");
    joined.append(parts[i].content).append("</div>");
  }
  joined.append(after);
  return joined;
}

}  // namespace quillspire_lib::parser
