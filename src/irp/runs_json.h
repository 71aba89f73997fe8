// The stored JSON form of a block's text runs (the blocks.runs_json column): written compact
// in a fixed key order, read leniently (positional arrays, unknown keys skipped, the one-key
// mark-type object) but refusing duplicate keys, unknown mark types and trailing content.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "irp/model.h"

namespace quillspire_lib::irp {

// "Bold", "Italic", "Link", "Code", "Underline", "Strikethrough".
const char* mark_type_name(MarkType type);
// The mark type of exactly one of the six names (case included); no value otherwise.
std::optional<MarkType> mark_type_from_name(std::string_view name);

// The compact JSON text of `runs`. Fails only on text that is not valid UTF-8.
Result<std::string> runs_to_json(const std::vector<TextRun>& runs);
// The same text for runs whose texts and attributes are known to be valid UTF-8 (the caller
// checked or decoded them), written without checking them again.
std::string valid_runs_to_json(const std::vector<TextRun>& runs);

// Parses a stored run list; the error is the JSON reader's description of the fault.
Result<std::vector<TextRun>> runs_from_json(std::string_view text);

}  // namespace quillspire_lib::irp
