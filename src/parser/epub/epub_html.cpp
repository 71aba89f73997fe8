// Gumbo over chapter markup, with two guards against what XHTML feeds an HTML5 parser: a
// self-closing raw-text element ("<title/>") is written out as a start and an end tag, so it
// does not swallow the rest of the document, and markup nested beyond reason is not parsed.
// A spine item's title is found by a pass over its tags; only the chosen element is parsed.
#include "parser/epub/epub_html.h"

#include <algorithm>
#include <array>
#include <vector>

#include "parser/epub/epub_tags.h"
#include "parser/text_util.h"

namespace quillspire_lib::parser {

namespace {

constexpr std::size_t kMaxNesting = 4096;

// Elements that a sibling of the same kind closes.
constexpr std::array<std::string_view, 8> kSiblingClosed = {"p",      "li", "dt", "dd",
                                                            "option", "tr", "td", "th"};

bool is_sibling_closed(std::string_view name) {
  return std::find(kSiblingClosed.begin(), kSiblingClosed.end(), name) != kSiblingClosed.end();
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
    } else if (tag->self_closing && is_raw_text_element(tag->name)) {
      out.append(markup.substr(copied, tag->end - 1 - copied));
      out.append("></").append(tag->name).append(">");
      copied = tag->end + 1;
    } else if (!is_void_element(tag->name) && !is_sibling_closed(tag->name)) {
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

// Markup of one candidate element handed to the tree builder at most; a heading or paragraph
// whose text lies further in is no title.
constexpr std::size_t kMaxCandidateBytes = 256 << 10;

// The markup of the element whose start tag is at `start`, up to the first end tag of an
// element it did not open (which, in the whole document, closes it or an ancestor), within
// kMaxCandidateBytes.
std::string_view candidate_markup(std::string_view markup, std::size_t start,
                                  std::string_view candidate) {
  const std::size_t limit = std::min(markup.size(), start + kMaxCandidateBytes);
  const std::string_view bounded = markup.substr(0, limit);
  std::size_t end = limit;
  std::vector<std::pair<std::string, std::size_t>> open;  // name, count
  bool first = true;
  walk_markup(bounded, start, [&](const Tag& tag, std::size_t pos) {
    if (first) {
      first = false;
      return true;
    }
    const auto it = std::find_if(open.begin(), open.end(),
                                 [&](const auto& entry) { return entry.first == tag.name; });
    if (!tag.closing) {
      if (is_void_element(tag.name)) return true;
      if (it == open.end()) {
        open.emplace_back(tag.name, 1);
      } else {
        ++it->second;
      }
      return true;
    }
    if (it != open.end() && it->second > 0) {
      --it->second;
      return true;
    }
    // A stray </br> is a line break, and a </p> with no paragraph open an empty paragraph;
    // neither closes anything.
    if (tag.name == "br" || (tag.name == "p" && candidate != "p")) return true;
    end = pos;
    return false;
  });
  return markup.substr(start, end - start);
}

// The text of the element starting at `start` as the tree builder reads it.
std::string candidate_text(std::string_view markup, std::size_t start, GumboTag tag) {
  const HtmlDocument document(candidate_markup(markup, start, gumbo_normalized_tagname(tag)));
  std::string text;
  for_each_element(document.root(), [&](const GumboNode& element) {
    if (element.v.element.tag != tag) return true;
    text = node_text(element);
    return false;
  });
  return text;
}

}  // namespace

// One pass over the tags finds the first start tag of each heading level and of a paragraph;
// only those elements go through the tree builder, so a long spine item never becomes a whole
// tree.
std::optional<std::string> spine_item_title(std::string_view markup) {
  const auto [prepared, deepest] = prepare(markup);
  if (deepest > kMaxNesting) return std::nullopt;
  constexpr std::array<std::string_view, kHeadingTags.size()> kHeadingNames = {"h1", "h2", "h3",
                                                                               "h4", "h5", "h6"};
  std::array<std::optional<std::size_t>, kHeadingTags.size()> first_heading{};
  std::optional<std::size_t> first_paragraph;
  std::size_t found = 0;
  walk_markup(prepared, 0, [&](const Tag& tag, std::size_t pos) {
    if (tag.closing) return true;
    for (std::size_t level = 0; level < kHeadingNames.size(); ++level) {
      if (tag.name == kHeadingNames[level] && !first_heading[level]) {
        first_heading[level] = pos;
        ++found;
      }
    }
    if (tag.name == "p" && !first_paragraph) {
      first_paragraph = pos;
      ++found;
    }
    return found < kHeadingTags.size() + 1;
  });

  for (std::size_t level = 0; level < kHeadingTags.size(); ++level) {
    if (!first_heading[level]) continue;
    const std::string text = candidate_text(prepared, *first_heading[level], kHeadingTags[level]);
    const std::string_view trimmed = trim_white_space(text);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  if (!first_paragraph) return std::nullopt;
  const std::string text = candidate_text(prepared, *first_paragraph, GUMBO_TAG_P);
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty() || trimmed.size() > kMaxParagraphTitleBytes) return std::nullopt;
  const bool reads_like_heading = std::any_of(
      kHeadingWords.begin(), kHeadingWords.end(),
      [&](std::string_view word) { return trimmed.find(word) != std::string_view::npos; });
  if (!reads_like_heading) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace quillspire_lib::parser
