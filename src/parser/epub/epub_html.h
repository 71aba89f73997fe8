// Chapter markup of an EPUB read as HTML (gumbo's HTML5 tree builder): the document tree,
// the text inside an element, and the title a spine item gives itself through its headings.
#pragma once

#include <gumbo.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillspire_lib::parser {

class HtmlDocument {
 public:
  explicit HtmlDocument(std::string_view markup);
  ~HtmlDocument();
  HtmlDocument(const HtmlDocument&) = delete;
  HtmlDocument& operator=(const HtmlDocument&) = delete;

  // Null for markup nested too deeply to parse in reasonable time (the tree builder slows
  // down with the square of the nesting depth).
  const GumboNode* root() const { return output_ ? output_->root : nullptr; }

 private:
  std::string markup_;
  GumboOutput* output_ = nullptr;
};

// Visits the elements under `node` in document order until `visit` returns false.
void for_each_element(const GumboNode* node, const std::function<bool(const GumboNode&)>& visit);

// All text inside the node, concatenated in document order.
std::string node_text(const GumboNode& node);

// The value of an attribute, or nothing.
std::optional<std::string_view> attribute(const GumboNode& element, const char* name);

// The title a spine item gives itself: the first h1..h6 with text, else a short first
// paragraph that reads like a chapter heading. Nothing: the caller numbers the chapter.
std::optional<std::string> spine_item_title(std::string_view markup);

}  // namespace quillspire_lib::parser
