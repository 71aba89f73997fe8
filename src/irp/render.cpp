// Rendering of text runs to an HTML fragment; the marks' ranges are not used, every mark
// covers its whole run.
#include "irp/render.h"

#include <array>
#include <utility>

namespace quillspire_lib::irp {

namespace {

struct Entity {
  char plain;
  const char* escaped;
};

constexpr std::array<Entity, 3> kTextEntities{{{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}}};
constexpr std::array<Entity, 5> kAttributeEntities{
    {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"}}};

// The text between two characters to escape is appended in one piece.
template <std::size_t N>
std::string escape_with(std::string_view text, const std::array<Entity, N>& entities) {
  std::string out;
  out.reserve(text.size());
  // plain_from is where the current unescaped span begins. For "a<b", "a" is appended, then
  // "&lt;", then "b" at the end.
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* escaped = nullptr;
    for (const auto& entity : entities) {
      // Every entity is checked for each character, and a match sets the replacement text.
      if (entity.plain == text[i]) escaped = entity.escaped;
    }
    if (escaped == nullptr) continue;
    out.append(text, plain_from, i - plain_from);
    out += escaped;
    plain_from = i + 1;
  }
  out.append(text, plain_from);
  return out;
}

struct Wrapper {
  MarkType type;
  const char* before;
  const char* after;
};

constexpr std::array<Wrapper, 5> kWrappers{{
    {MarkType::Bold, "<strong>", "</strong>"},
    {MarkType::Italic, "<em>", "</em>"},
    {MarkType::Code, "<code>", "</code>"},
    {MarkType::Underline, "<u>", "</u>"},
    {MarkType::Strikethrough, "<s>", "</s>"},
}};

// A link without an href adds nothing.
std::string wrap_link(std::string inner, const TextMark& mark) {
  if (!mark.attributes) return inner;
  const auto href = mark.attributes->find("href");
  if (href == mark.attributes->end()) return inner;
  return "<a href='" + escape_html_attribute(href->second) + "'>" + inner + "</a>";
}

// Each call wraps around what earlier marks produced. So Bold then Italic gives
// "<em><strong>x</strong></em>".
std::string wrap(std::string inner, const TextMark& mark) {
  if (mark.mark_type == MarkType::Link) return wrap_link(std::move(inner), mark);
  // Link is absent from kWrappers because it is handled above. A mark type with no wrapper leaves
  // the text as it is.
  for (const auto& wrapper : kWrappers) {
    if (wrapper.type == mark.mark_type) return wrapper.before + inner + wrapper.after;
  }
  return inner;
}

}  // namespace

std::string escape_html_text(std::string_view text) {
  return escape_with(text, kTextEntities);
}

std::string escape_html_attribute(std::string_view value) {
  return escape_with(value, kAttributeEntities);
}

std::string render_runs_to_html(const std::vector<TextRun>& runs) {
  std::string html;
  for (const auto& run : runs) {
    std::string piece = escape_html_text(run.text);
    // Only each mark's type is used here. start and end are ignored, so a mark applies to the
    // whole run.
    for (const auto& mark : run.marks) piece = wrap(std::move(piece), mark);
    // Runs are joined with no separator between them.
    html += piece;
  }
  return html;
}

}  // namespace quillspire_lib::irp
