// Percent-decoding and resolution of package hrefs to archive paths.
#include "parser/epub/epub_href.h"

#include <vector>

#include "base/percent_decode.h"

namespace quillspire_lib::parser {

// "OEBPS/text/ch1.xhtml" gives "OEBPS/text/", and a name with no '/' gives "".
std::string archive_folder(std::string_view archive_path) {
  const std::size_t slash = archive_path.rfind('/');
  return slash == std::string_view::npos ? std::string()
                                         : std::string(archive_path.substr(0, slash + 1));
}

std::string resolve_href(std::string_view folder, std::string_view href) {
  const std::size_t hash = href.find('#');
  const std::string_view path = href.substr(0, hash);
  const std::string decoded = percent_decode(path);
  const std::string joined =
      !decoded.empty() && decoded.front() == '/' ? decoded : std::string(folder) + decoded;

  std::vector<std::string_view> segments;
  const std::string_view all(joined);
  // The loop runs while start <= size, so the segment after the last '/' is seen, and the empty
  // one after a trailing '/' is dropped. Example: folder "OEBPS/text/" with "../img/a%20b.png#f"
  // joins to "OEBPS/text/../img/a b.png" and resolves to "OEBPS/img/a b.png#f", with the fragment
  // left undecoded.
  for (std::size_t start = 0; start <= all.size();) {
    std::size_t end = all.find('/', start);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view segment = all.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }

  std::string resolved;
  for (const auto segment : segments) {
    if (!resolved.empty()) resolved.push_back('/');
    resolved.append(segment);
  }
  if (hash != std::string_view::npos) resolved.append(href.substr(hash));
  return resolved;
}

}  // namespace quillspire_lib::parser
