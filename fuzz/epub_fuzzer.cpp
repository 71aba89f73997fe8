// The EPUB parser and the import's metadata reader on a book file made from the input. An input
// that starts with "PK" is the file itself (the ZIP layer and its bounds); any other is a list
// of entries, each a line "@@ NAME" and the content up to the next such line, stored into a
// valid ZIP so that mutations reach the XML and XHTML instead of breaking the container.
#include <zip.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "parser/epub/epub_package.h"
#include "parser/epub/epub_parser.h"

namespace {

namespace fs = std::filesystem;
using namespace quillspire_lib;

struct Entry {
  std::string_view name;
  std::string_view content;
};

std::vector<Entry> split_entries(std::string_view input) {
  constexpr std::string_view kMark = "@@ ";
  constexpr std::string_view kNextMark = "\n@@ ";
  std::vector<Entry> entries;
  std::size_t at = input.starts_with(kMark) ? 0 : input.find(kNextMark);
  if (at != 0 && at != std::string_view::npos) ++at;
  while (at != std::string_view::npos) {
    const std::size_t name_start = at + kMark.size();
    const std::size_t line_end = input.find('\n', name_start);
    if (line_end == std::string_view::npos) {
      entries.push_back({input.substr(name_start), {}});
      break;
    }
    const std::size_t next = input.find(kNextMark, line_end);
    const std::size_t content_start = line_end + 1;
    const std::size_t content_end = next == std::string_view::npos ? input.size() : next;
    entries.push_back({input.substr(name_start, line_end - name_start),
                       content_end > content_start
                           ? input.substr(content_start, content_end - content_start)
                           : std::string_view()});
    at = next == std::string_view::npos ? next : next + 1;
  }
  return entries;
}

bool write_zip(const fs::path& path, const std::vector<Entry>& entries) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (archive == nullptr) return false;
  for (const Entry& entry : entries) {
    if (entry.name.empty() || entry.name.find('\0') != std::string_view::npos) continue;
    zip_source_t* source =
        zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    if (source == nullptr) continue;
    const std::string name(entry.name);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(source);
      continue;
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return false;
  }
  return true;
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One file for every input, in a folder of this process's own under the temporary folder.
const fs::path& book_dir() {
  static const fs::path dir = [] {
    fs::path made = fs::temp_directory_path() / ("epub_fuzzer." + std::to_string(getpid()));
    fs::create_directories(made);
    std::atexit([] { fs::remove_all(book_dir()); });
    return made;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const fs::path path = book_dir() / "book.epub";
  fs::remove(path);
  if (input.starts_with("PK")) {
    write_file(path, input);
  } else if (!write_zip(path, split_entries(input))) {
    return 0;
  }
  db::Connection unused;
  (void)parser::EpubParser().parse(path, 0, unused);
  (void)parser::read_epub_metadata(path);
  return 0;
}
