// The body of a spine item: whether it shows the reader anything (text, or a picture that is
// not the book's cover), and the joining of several items' bodies into one chapter document.
// Both come from one walk over the tags (epub_tags.h), never a tree.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillspire_lib::parser {

struct SpineItemBody {
  // Characters that show, outside tags, comments and raw text (a title, a script, a style).
  bool has_text = false;
  // The addresses of its pictures (<img src>, SVG <image href>), as written.
  std::vector<std::string> pictures;
  // Its body element: the '<' and the '>' of the first start tag, and the '<' of the last end
  // tag; nothing where the document has none.
  std::optional<std::size_t> open;
  std::optional<std::size_t> open_end;
  std::optional<std::size_t> close;
};

SpineItemBody inspect_body(std::string_view markup);

// Whether character data, as written, holds a character that shows: anything but white space,
// invisible format characters (a byte-order mark, a zero-width space) and references to them
// ("&nbsp;", "&#160;", "&#x200B;").
bool shows_text(std::string_view text);

// One document from the markup of several spine items in reading order: the item at `frame`
// gives the document around the bodies (its head, its own body in place); every other item's
// body joins it at that item's place, as a <div> with the attributes of that body (its id and
// language stay).
std::string join_bodies(const std::vector<std::string_view>& markups, std::size_t frame);

}  // namespace quillspire_lib::parser
