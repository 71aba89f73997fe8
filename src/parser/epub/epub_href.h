// References inside an EPUB package: hrefs are percent-encoded and relative to the folder of
// the document that holds them; they resolve to archive paths ("OEBPS/text/ch1.xhtml").
#pragma once

#include <string>
#include <string_view>

namespace quillspire_lib::parser {

// The folder part of an archive path, with its trailing '/' ("" for a root file).
std::string archive_folder(std::string_view archive_path);

// The href (path, then an optional '#' fragment, kept as it is) resolved against `folder`:
// decoded, '.' and '..' segments applied ('..' never climbs above the root) and empty
// segments dropped; a leading '/' starts at the archive root. Backslashes are left alone.
std::string resolve_href(std::string_view folder, std::string_view href);

}  // namespace quillspire_lib::parser
