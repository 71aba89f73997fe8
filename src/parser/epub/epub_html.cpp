// Gumbo over chapter markup, with two guards against what XHTML feeds an HTML5 parser: a
// self-closing raw-text element ("<title/>") is written out as a start and an end tag, so it
// does not swallow the rest of the document, and markup nested beyond reason is not parsed.
#include "parser/epub/epub_html.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "parser/text_util.h"

namespace quillspire_lib::parser {

namespace {

constexpr std::size_t kMaxNesting = 4096;

// Elements whose content HTML parses as raw text up to their end tag.
constexpr std::array<std::string_view, 9> kRawTextElements = {
    "title", "script", "style", "textarea", "iframe", "noscript", "noembed", "noframes", "xmp"};

// Elements that never hold content or that a sibling of the same kind closes.
constexpr std::array<std::string_view, 22> kNonNesting = {
    "area",   "base",  "br",  "col", "embed", "hr", "img", "input",  "link", "meta", "param",
    "source", "track", "wbr", "p",   "li",    "dt", "dd",  "option", "tr",   "td",   "th"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

struct Tag {
  std::string name;  // lower case
  bool closing = false;
  bool self_closing = false;
  std::size_t end = 0;  // position of the '>'
};

// The tag starting at the '<' at `pos`, or nothing when no tag starts there.
std::optional<Tag> tag_at(std::string_view markup, std::size_t pos) {
  Tag tag;
  std::size_t i = pos + 1;
  if (i < markup.size() && markup[i] == '/') tag.closing = true, ++i;
  const std::size_t name_start = i;
  while (i < markup.size() && (std::isalnum(static_cast<unsigned char>(markup[i])) != 0 ||
                               markup[i] == ':' || markup[i] == '-')) {
    tag.name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(markup[i]))));
    ++i;
  }
  if (i == name_start || std::isalpha(static_cast<unsigned char>(markup[name_start])) == 0) {
    return std::nullopt;
  }
  const std::size_t close = markup.find('>', i);
  if (close == std::string_view::npos) return std::nullopt;
  tag.end = close;
  tag.self_closing = close > pos && markup[close - 1] == '/';
  return tag;
}

// The markup with "<title .../>" and its kind written as "<title ...></title>", and the
// deepest nesting of elements it opens (a close estimate, no tree built).
std::pair<std::string, std::size_t> prepare(std::string_view markup) {
  std::string out;
  out.reserve(markup.size());
  std::size_t depth = 0;
  std::size_t deepest = 0;
  std::size_t copied = 0;
  for (std::size_t pos = markup.find('<'); pos != std::string_view::npos;
       pos = markup.find('<', pos + 1)) {
    if (markup.compare(pos, 4, "<!--") == 0) {
      const std::size_t end = markup.find("-->", pos + 4);
      if (end == std::string_view::npos) break;
      pos = end + 2;
      continue;
    }
    const auto tag = tag_at(markup, pos);
    if (!tag) continue;
    if (tag->closing) {
      if (depth > 0) --depth;
    } else if (tag->self_closing && contains(kRawTextElements, tag->name)) {
      out.append(markup.substr(copied, tag->end - 1 - copied));
      out.append("></").append(tag->name).append(">");
      copied = tag->end + 1;
    } else if (!contains(kNonNesting, tag->name)) {
      // HTML ignores the "/" of "<div/>": the element stays open.
      deepest = std::max(deepest, ++depth);
    }
    pos = tag->end;
  }
  out.append(markup.substr(copied));
  return {std::move(out), deepest};
}

}  // namespace

HtmlDocument::HtmlDocument(std::string_view markup) {
  auto [prepared, deepest] = prepare(markup);
  if (deepest > kMaxNesting) return;
  markup_ = std::move(prepared);
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;
  output_ = gumbo_parse_with_options(&options, markup_.data(), markup_.size());
}

HtmlDocument::~HtmlDocument() {
  if (output_ != nullptr) gumbo_destroy_output(&kGumboDefaultOptions, output_);
}

void for_each_element(const GumboNode* node, const std::function<bool(const GumboNode&)>& visit) {
  if (node == nullptr) return;
  std::vector<const GumboNode*> pending{node};
  while (!pending.empty()) {
    const GumboNode* current = pending.back();
    pending.pop_back();
    if (current->type != GUMBO_NODE_ELEMENT && current->type != GUMBO_NODE_DOCUMENT) continue;
    if (current->type == GUMBO_NODE_ELEMENT && current != node && !visit(*current)) return;
    const GumboVector& children = current->type == GUMBO_NODE_ELEMENT
                                      ? current->v.element.children
                                      : current->v.document.children;
    for (unsigned i = children.length; i > 0; --i) {
      pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
    }
  }
}

std::string node_text(const GumboNode& node) {
  std::string text;
  std::vector<const GumboNode*> pending{&node};
  while (!pending.empty()) {
    const GumboNode* current = pending.back();
    pending.pop_back();
    switch (current->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_CDATA:
      case GUMBO_NODE_WHITESPACE:
        text.append(current->v.text.text);
        break;
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE: {
        const GumboVector& children = current->v.element.children;
        for (unsigned i = children.length; i > 0; --i) {
          pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
        }
        break;
      }
      default:
        break;
    }
  }
  return text;
}

std::optional<std::string_view> attribute(const GumboNode& element, const char* name) {
  if (element.type != GUMBO_NODE_ELEMENT) return std::nullopt;
  const GumboAttribute* found = gumbo_get_attribute(&element.v.element.attributes, name);
  if (found == nullptr) return std::nullopt;
  return std::string_view(found->value);
}

namespace {

constexpr std::array<GumboTag, 6> kHeadingTags = {GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3,
                                                  GUMBO_TAG_H4, GUMBO_TAG_H5, GUMBO_TAG_H6};

// Words that make a short first paragraph a chapter heading.
constexpr std::array<std::string_view, 8> kHeadingWords = {"章",   "节",   "序",      "前言",
                                                           "后记", "附录", "Chapter", "Section"};

constexpr std::size_t kMaxParagraphTitleBytes = 99;

}  // namespace

std::optional<std::string> spine_item_title(std::string_view markup) {
  const HtmlDocument document(markup);
  // The first element of each heading level and the first paragraph, in one pass.
  std::array<const GumboNode*, kHeadingTags.size()> first_heading{};
  const GumboNode* first_paragraph = nullptr;
  for_each_element(document.root(), [&](const GumboNode& element) {
    const GumboTag tag = element.v.element.tag;
    for (std::size_t level = 0; level < kHeadingTags.size(); ++level) {
      if (tag == kHeadingTags[level] && first_heading[level] == nullptr) {
        first_heading[level] = &element;
      }
    }
    if (tag == GUMBO_TAG_P && first_paragraph == nullptr) first_paragraph = &element;
    return true;
  });

  for (const GumboNode* heading : first_heading) {
    if (heading == nullptr) continue;
    const std::string text = node_text(*heading);
    const std::string_view trimmed = trim_white_space(text);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  if (first_paragraph == nullptr) return std::nullopt;
  const std::string text = node_text(*first_paragraph);
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty() || trimmed.size() > kMaxParagraphTitleBytes) return std::nullopt;
  const bool reads_like_heading = std::any_of(
      kHeadingWords.begin(), kHeadingWords.end(),
      [&](std::string_view word) { return trimmed.find(word) != std::string_view::npos; });
  if (!reads_like_heading) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace quillspire_lib::parser
