// The fixed texts the library stores in its columns: a chapter's render mode and confidence
// level, a book's parse status. Code names them by these enums; to_text and from_text are the
// one place that spells them. Rows may hold other texts (written by hand or by an older
// program): from_text answers no value for those, and readers keep the stored text as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillspire_lib {

// How a chapter's content is served: built from its blocks, its stored HTML, or its Markdown.
enum class RenderMode { Irp, Html, Markdown };
// How sure the parser is of a chapter start: a heading it recognised, one it guessed from the
// layout, or none at all (the whole book as one chapter).
enum class ConfidenceLevel { Explicit, Inferred, Linear };
// Where a book's import stands; a failed one's status text carries the cause after "failed: ".
enum class ParseStatus { Pending, Parsing, Completed, Failed };

std::string to_text(RenderMode mode);
std::string to_text(ConfidenceLevel level);
std::string to_text(ParseStatus status);  // "failed: " for Failed, without a cause
// The status text of a failed import: "failed: " and the cause.
std::string failed_status_text(const std::string& cause);

template <class E>
std::optional<E> from_text(std::string_view text);
template <>
std::optional<RenderMode> from_text<RenderMode>(std::string_view text);
template <>
std::optional<ConfidenceLevel> from_text<ConfidenceLevel>(std::string_view text);
// Any text that starts with "failed: " is Failed.
template <>
std::optional<ParseStatus> from_text<ParseStatus>(std::string_view text);

}  // namespace quillspire_lib
