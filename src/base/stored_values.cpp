// The texts of the stored enums, each table once.
#include "base/stored_values.h"

#include <array>
#include <utility>

namespace quillspire_lib {

namespace {

// Both directions scan the same table, so a stored text and its parsing can never disagree.
template <class E, std::size_t N>
using TextTable = std::array<std::pair<E, const char*>, N>;

constexpr TextTable<RenderMode, 3> kRenderModes{
    {{RenderMode::Irp, "irp"}, {RenderMode::Html, "html"}, {RenderMode::Markdown, "markdown"}}};
constexpr TextTable<ConfidenceLevel, 3> kConfidenceLevels{{{ConfidenceLevel::Explicit, "explicit"},
                                                           {ConfidenceLevel::Inferred, "inferred"},
                                                           {ConfidenceLevel::Linear, "linear"}}};
// Failed's text is a prefix that a cause follows, so to_text(Failed) gives only "failed: ".
constexpr TextTable<ParseStatus, 4> kParseStatuses{{{ParseStatus::Pending, "pending"},
                                                    {ParseStatus::Parsing, "parsing"},
                                                    {ParseStatus::Completed, "completed"},
                                                    {ParseStatus::Failed, "failed: "}}};

// A linear scan; a value missing from the table gives an empty string.
template <class E, std::size_t N>
std::string text_of(const TextTable<E, N>& table, E value) {
  for (const auto& [entry, text] : table) {
    if (entry == value) return text;
  }
  return {};
}

// An exact comparison: any other text, including one that differs in case or spacing, gives no
// value.
template <class E, std::size_t N>
std::optional<E> value_of(const TextTable<E, N>& table, std::string_view text) {
  for (const auto& [entry, entry_text] : table) {
    if (text == entry_text) return entry;
  }
  return std::nullopt;
}

}  // namespace

std::string to_text(RenderMode mode) {
  return text_of(kRenderModes, mode);
}

std::string to_text(ConfidenceLevel level) {
  return text_of(kConfidenceLevels, level);
}

std::string to_text(ParseStatus status) {
  return text_of(kParseStatuses, status);
}

// For example, the cause "bad archive" gives "failed: bad archive".
std::string failed_status_text(const std::string& cause) {
  return to_text(ParseStatus::Failed) + cause;
}

template <>
std::optional<RenderMode> from_text<RenderMode>(std::string_view text) {
  return value_of(kRenderModes, text);
}

template <>
std::optional<ConfidenceLevel> from_text<ConfidenceLevel>(std::string_view text) {
  return value_of(kConfidenceLevels, text);
}

template <>
std::optional<ParseStatus> from_text<ParseStatus>(std::string_view text) {
  // The prefix test comes first because a stored failure carries its cause, which the exact lookup
  // would miss. The bare "failed: " also lands here, while "failed" without the colon gives no
  // value.
  if (text.starts_with(to_text(ParseStatus::Failed))) return ParseStatus::Failed;
  return value_of(kParseStatuses, text);
}

}  // namespace quillspire_lib
