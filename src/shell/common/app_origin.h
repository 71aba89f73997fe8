// The application's own origin: the custom scheme under which the shell serves the embedded
// files. Only a page of this origin may use the command channel, and the window never
// navigates anywhere else.
#pragma once

#include <string>
#include <string_view>

#include "config/permission_table.h"

namespace quillspire_lib {

inline constexpr std::string_view kAppScheme = "quillspire";
inline constexpr std::string_view kAppHost = "localhost";

// "quillspire://localhost/" followed by `path` (a path inside the embedded files).
std::string app_url(std::string_view path);

// True when `uri` is an address of the application's own origin.
bool is_app_origin(std::string_view uri);

// True for a navigation the window may follow, in any frame: only the application's own
// origin. Empty documents ("about:blank") are refused too, since the top frame would lose the
// page to one.
bool may_navigate(std::string_view uri);

// The permission table's view of a page at `uri`.
CallOrigin call_origin_of(std::string_view uri);

}  // namespace quillspire_lib
