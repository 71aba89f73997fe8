// A walk over the tags and the character data of chapter markup, without building a tree: for
// the questions a tree is too dear for (a spine item's title, whether it shows anything, where
// its body lies). Comments, other markup declarations and the content of raw-text elements are
// neither tags nor text.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillspire_lib::parser {

struct Tag {
  std::string name;  // lower case
  bool closing = false;
  bool self_closing = false;
  std::size_t end = 0;  // position of the '>'
};

// The tag starting at the '<' at `pos`, or nothing when no tag starts there.
std::optional<Tag> tag_at(std::string_view markup, std::size_t pos);

// Elements whose content HTML parses as raw text up to their end tag ("title", "script", ...).
bool is_raw_text_element(std::string_view name);
// Elements that never hold content: their start tag opens nothing ("br", "img", ...).
bool is_void_element(std::string_view name);

// Called with each tag and the position of its '<'; returning false ends the walk.
using TagVisitor = std::function<bool(const Tag& tag, std::size_t pos)>;
// Called with each run of character data between tags; returning false ends the walk.
using TextVisitor = std::function<bool(std::string_view text)>;

// Walks the markup from `pos`, past comments, other markup declarations and the content of
// raw-text elements (a self-closing one has none), handing each tag to `on_tag` and, when
// given, each run of character data to `on_text`.
void walk_markup(std::string_view markup, std::size_t pos, const TagVisitor& on_tag,
                 const TextVisitor& on_text = nullptr);

// The value of the attribute `name` (lower case) in the text of a tag ("<img src='a.png'/>"),
// as written: quotes removed, character references left alone. Names compare case-blind.
std::optional<std::string_view> tag_attribute(std::string_view tag_text, std::string_view name);

}  // namespace quillspire_lib::parser
