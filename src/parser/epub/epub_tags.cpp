// The tag walk: a scan for '<' that recognises a tag by its name, skips comments and
// declarations whole, and jumps over raw text to its element's end tag.
#include "parser/epub/epub_tags.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace quillspire_lib::parser {

namespace {

// Compared byte for byte by contains, so a name must already be lower case, as tag_at makes
// Tag::name.
constexpr std::array<std::string_view, 9> kRawTextElements = {
    "title", "script", "style", "textarea", "iframe", "noscript", "noembed", "noframes", "xmp"};

constexpr std::array<std::string_view, 14> kVoidElements = {
    "area",  "base", "br",   "col",   "embed",  "hr",    "img",
    "input", "link", "meta", "param", "source", "track", "wbr"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Only the ASCII white space that separates attributes; a non-breaking space or other Unicode
// space is read as part of a name or value.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Only `written` is lowered, so `lower_name` must already be lower case: same_name("SRC", "src")
// holds, but same_name("src", "SRC") does not.
bool same_name(std::string_view written, std::string_view lower_name) {
  return written.size() == lower_name.size() &&
         std::equal(written.begin(), written.end(), lower_name.begin(),
                    [](char a, char b) { return lower(a) == b; });
}

}  // namespace

bool is_raw_text_element(std::string_view name) {
  return contains(kRawTextElements, name);
}

bool is_void_element(std::string_view name) {
  return contains(kVoidElements, name);
}

// Reads an optional '/', then a name of letters, digits, ':' and '-', lowering it as it goes, then
// finds the next '>'; attributes are not parsed. "<2a>" and "< p>" start no tag because the name
// must begin with a letter, and a '<' with no '>' anywhere after it gives nothing.
std::optional<Tag> tag_at(std::string_view markup, std::size_t pos) {
  Tag tag;
  std::size_t i = pos + 1;
  if (i < markup.size() && markup[i] == '/') tag.closing = true, ++i;
  const std::size_t name_start = i;
  while (i < markup.size() && (std::isalnum(static_cast<unsigned char>(markup[i])) != 0 ||
                               markup[i] == ':' || markup[i] == '-')) {
    tag.name.push_back(lower(markup[i]));
    ++i;
  }
  if (i == name_start || std::isalpha(static_cast<unsigned char>(markup[name_start])) == 0) {
    return std::nullopt;
  }
  const std::size_t close = markup.find('>', i);
  if (close == std::string_view::npos) return std::nullopt;
  tag.end = close;
  // A '/' just before the '>' marks the tag self-closing, as in "<br/>".
  tag.self_closing = close > pos && markup[close - 1] == '/';
  return tag;
}

void walk_markup(std::string_view markup, std::size_t pos, const TagVisitor& on_tag,
                 const TextVisitor& on_text) {
  // text_start marks where the pending character data begins; every skip below moves it past what
  // was skipped, so comments and declarations never reach on_text.
  std::size_t text_start = pos;
  // The character data from text_start up to `until`, if any; false ends the walk.
  const auto text_before = [&](std::size_t until) {
    if (!on_text || until <= text_start) return true;
    return on_text(markup.substr(text_start, until - text_start));
  };
  // Each step resumes one past `pos`, so every branch leaves `pos` on the last byte it consumed.
  for (pos = markup.find('<', pos); pos != std::string_view::npos;
       pos = markup.find('<', pos + 1)) {
    // Tested before the '!' case so that a comment holding a '>' is still skipped whole up to its
    // "-->"; an unclosed comment ends the walk.
    if (markup.compare(pos, 4, "<!--") == 0) {
      if (!text_before(pos)) return;
      const std::size_t end = markup.find("-->", pos + 4);
      if (end == std::string_view::npos) return;
      pos = end + 2;
      text_start = end + 3;
      continue;
    }
    // Declarations such as "<!DOCTYPE ...>" and processing instructions such as "<?xml ...?>" end
    // at their first '>'.
    if (pos + 1 < markup.size() && (markup[pos + 1] == '!' || markup[pos + 1] == '?')) {
      if (!text_before(pos)) return;
      const std::size_t end = markup.find('>', pos);
      if (end == std::string_view::npos) return;
      pos = end;
      text_start = end + 1;
      continue;
    }
    const auto tag = tag_at(markup, pos);
    if (!tag) continue;  // a '<' that starts no tag is text
    if (!text_before(pos)) return;
    if (!on_tag(*tag, pos)) return;
    pos = tag->end;
    text_start = tag->end + 1;
    // A self-closing "<script/>" opens no raw text, so the markup after it is walked as usual.
    if (!tag->closing && !tag->self_closing && is_raw_text_element(tag->name)) {
      // Everything up to the element's end tag is its text; never closed, the rest is.
      std::size_t end = markup.find("</", pos);
      while (end != std::string_view::npos) {
        const auto closing = tag_at(markup, end);
        // Only an end tag of the same name ends the raw text: in "<script>a</b></script>", "</b>"
        // is passed over.
        if (closing && closing->closing && closing->name == tag->name) break;
        end = markup.find("</", end + 2);
      }
      if (end == std::string_view::npos) return;
      // Set one before the end tag, so the loop's next find lands on its '<' and hands it on as an
      // ordinary closing tag.
      pos = end - 1;
      text_start = end;
    }
  }
  // The text after the last tag, if any; it is not reached when a visitor stopped the walk or an
  // earlier branch returned.
  text_before(markup.size());
}

// tag_text must start with the '<'. The element's name is skipped, then each attribute is read as
// a name with an optional '=' and a quoted or bare value, and the first whose name matches wins.
// An attribute without '=' gives an empty value, so "<input disabled>" with "disabled" gives ""
// rather than nothing.
std::optional<std::string_view> tag_attribute(std::string_view tag_text, std::string_view name) {
  std::size_t i = 1;
  while (i < tag_text.size() && !is_space(tag_text[i]) && tag_text[i] != '>' &&
         tag_text[i] != '/') {
    ++i;  // the element's name
  }
  while (i < tag_text.size() && tag_text[i] != '>') {
    if (is_space(tag_text[i]) || tag_text[i] == '/') {
      ++i;
      continue;
    }
    const std::size_t name_start = i;
    while (i < tag_text.size() && !is_space(tag_text[i]) && tag_text[i] != '=' &&
           tag_text[i] != '>' && tag_text[i] != '/') {
      ++i;
    }
    const std::string_view written = tag_text.substr(name_start, i - name_start);
    while (i < tag_text.size() && is_space(tag_text[i])) ++i;
    std::string_view value;
    if (i < tag_text.size() && tag_text[i] == '=') {
      ++i;
      while (i < tag_text.size() && is_space(tag_text[i])) ++i;
      if (i < tag_text.size() && (tag_text[i] == '"' || tag_text[i] == '\'')) {
        const char quote = tag_text[i++];
        const std::size_t close = tag_text.find(quote, i);
        // An unclosed quote runs the value to the end of the text.
        const std::size_t value_end = close == std::string_view::npos ? tag_text.size() : close;
        value = tag_text.substr(i, value_end - i);
        // This may step one past the end; the loop condition then ends the scan.
        i = value_end + 1;
      } else {
        const std::size_t value_start = i;
        while (i < tag_text.size() && !is_space(tag_text[i]) && tag_text[i] != '>') ++i;
        value = tag_text.substr(value_start, i - value_start);
      }
    }
    if (same_name(written, name)) return value;
  }
  return std::nullopt;
}

}  // namespace quillspire_lib::parser
