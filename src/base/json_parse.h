// Reading JSON text that comes from outside the process (the page's calls, the harness's
// arguments): the value is built without recursion and refused once it nests deeper than a
// bound, so no later copy, comparison or write of it can run out of stack.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"

namespace quillspire_lib {

// How deep a command's arguments may nest: the argument object itself is level 1.
inline constexpr std::size_t kMaxArgumentDepth = 128;

enum class JsonParseFailure { Invalid, TooDeep };

// The value of `text`, or why there is none: text that is not one JSON value (trailing
// content and invalid UTF-8 included), or arrays and objects nested more than `max_depth`
// levels. Reading stops at the first level too deep.
Result<Json, JsonParseFailure> parse_bounded_json(std::string_view text, std::size_t max_depth);

// How the channels name a refused value: "nests values more than 128 levels deep".
std::string too_deep_text();

}  // namespace quillspire_lib
