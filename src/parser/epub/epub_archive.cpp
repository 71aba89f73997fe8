// Bounded reading of the EPUB's ZIP container over libzip.
#include "parser/epub/epub_archive.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace quillspire_lib::parser {

namespace {

// Each zip_fread asks for at most this many bytes, so a read holds one chunk beside the growing
// content, and the per-entry cap is checked once per chunk before anything is appended.
constexpr std::size_t kChunkBytes = 64 * 1024;

// Our words for the open failures a reader meets; anything else gets libzip's own text.
constexpr std::array<std::pair<int, const char*>, 6> kOpenErrorTexts = {{
    {ZIP_ER_NOENT, "文件不存在"},
    {ZIP_ER_NOZIP, "不是 ZIP 文件"},
    {ZIP_ER_OPEN, "无法打开文件"},
    {ZIP_ER_READ, "读取文件失败"},
    {ZIP_ER_INCONS, "ZIP 文件已损坏"},
    {ZIP_ER_MEMORY, "内存不足"},
}};

// Codes in the table get its text; any other code is turned into libzip's own message through a
// temporary zip_error_t, which is finalized before the copied text is returned.
std::string open_error_text(int code) {
  const auto* known = std::find_if(kOpenErrorTexts.begin(), kOpenErrorTexts.end(),
                                   [code](const auto& entry) { return entry.first == code; });
  if (known != kOpenErrorTexts.end()) return known->second;
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Lets a std::unique_ptr close an opened entry on every return path of read, the error returns
// included.
struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

// zip_discard closes the archive without writing anything back, which fits a handle opened with
// ZIP_RDONLY.
void EpubArchive::Closer::operator()(zip* archive) const {
  zip_discard(archive);
}

// Only the leading run is stripped, and "./" or "/" further in stays. Example:
// "\OEBPS\text\c1.xhtml" becomes "/OEBPS/text/c1.xhtml" and then "OEBPS/text/c1.xhtml"; "/./a"
// gives "a", while "../a" stays as it is because ".." is not "./".
std::string loose_archive_name(std::string_view name) {
  std::string loose(name);
  std::replace(loose.begin(), loose.end(), '\\', '/');
  std::size_t start = 0;
  while (start < loose.size()) {
    if (loose[start] == '/') {
      ++start;
    } else if (loose.compare(start, 2, "./") == 0) {
      start += 2;
    } else {
      break;
    }
  }
  return loose.substr(start);
}

Result<EpubArchive> EpubArchive::open(const std::filesystem::path& path,
                                      const EpubReadLimits& limits) {
  // The C API would silently open the file named by the text before the NUL.
  if (path.native().find('\0') != std::string::npos) return err("EPUB 文件路径包含空字符");
  int code = 0;
  zip_t* handle = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (handle == nullptr) return err("无法打开 EPUB 文件: " + open_error_text(code));
  // The handle is owned before the entry count is checked, so the early return below discards it.
  EpubArchive archive(std::unique_ptr<zip, Closer>(handle), limits);

  const zip_int64_t count = zip_get_num_entries(handle, 0);
  if (count < 0 || static_cast<std::uint64_t>(count) > limits.max_entries) {
    return err("ZIP 条目过多: " + std::to_string(count));
  }
  for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
    // An entry whose name libzip can't give is skipped and can never be found. Both maps use
    // emplace, so when two entries share a name, or two names loosen to the same text, the first
    // index wins.
    const char* name = zip_get_name(handle, index, ZIP_FL_ENC_GUESS);
    if (name == nullptr) continue;
    archive.exact_names_.emplace(name, index);
    archive.loose_names_.emplace(loose_archive_name(name), index);
  }
  return archive;
}

// The exact match is tried first, so loose matching only comes in for names written with
// backslashes or a leading "/" or "./". The returned pointer points into a map and stays valid
// while the archive lives.
const std::uint64_t* EpubArchive::find(std::string_view name) const {
  if (auto it = exact_names_.find(std::string(name)); it != exact_names_.end()) {
    return &it->second;
  }
  if (auto it = loose_names_.find(loose_archive_name(name)); it != loose_names_.end()) {
    return &it->second;
  }
  return nullptr;
}

bool EpubArchive::contains(std::string_view name) const {
  return find(name) != nullptr;
}

// Chunks stay charged even when the read that inflated them later fails, so a failed read still
// uses up part of the book's budget.
bool EpubArchive::charge(std::uint64_t bytes) {
  if (inflated_ + bytes > limits_.max_book_bytes) return false;
  inflated_ += bytes;
  return true;
}

Result<std::string> EpubArchive::read(std::string_view name) {
  return read(name, limits_.max_entry_bytes, "文件过大: " + std::string(name));
}

Result<std::string> EpubArchive::read(std::string_view name, std::uint64_t max_bytes,
                                      const std::string& too_large_text) {
  // A caller can only tighten the cap: a larger max_bytes is clamped to max_entry_bytes.
  max_bytes = std::min(max_bytes, limits_.max_entry_bytes);
  const std::uint64_t* index = find(name);
  if (index == nullptr) return err("缺少文件: " + std::string(name));
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_.get(), *index, 0));
  if (!file) {
    return err("无法读取文件 " + std::string(name) + ": " +
               zip_error_strerror(zip_get_error(archive_.get())));
  }

  // The declared size only hints the allocation (a lying one costs address space, never
  // memory touched); the bytes actually inflated decide.
  std::string content;
  zip_stat_t stat;
  // The declared size is used only when libzip marks it valid, and reserving min(size, max_bytes)
  // keeps a huge declared size from reserving past the cap.
  if (zip_stat_index(archive_.get(), *index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
    content.reserve(static_cast<std::size_t>(std::min(stat.size, max_bytes)));
  }
  std::vector<char> chunk(kChunkBytes);
  while (true) {
    const zip_int64_t got = zip_fread(file.get(), chunk.data(), chunk.size());
    if (got < 0) {
      return err("无法读取文件 " + std::string(name) + ": " + zip_file_strerror(file.get()));
    }
    if (got == 0) break;
    const auto bytes = static_cast<std::uint64_t>(got);
    // Checked before charge and append, so content never exceeds max_bytes and a rejected chunk
    // never counts against the book. With max_bytes 100000, the first chunk of 65536 passes and
    // the second fails, since 65536 + 65536 = 131072.
    if (content.size() + bytes > max_bytes) return err(too_large_text);
    if (!charge(bytes)) return err("EPUB 内容过大: " + std::string(name));
    content.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return content;
}

}  // namespace quillspire_lib::parser
