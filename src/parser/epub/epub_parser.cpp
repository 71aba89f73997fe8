// Chapters of an EPUB book from its table of contents or, failing that, from its spine.
// A table of contents need not lead into every file of the spine: a file no entry leads into
// belongs to the chapter of the entry before it in reading order (a file before the first
// entry's, to the first one), so the contents list stays the book's own, the chapters keep
// the places the entries give them, and no text is out of reach.
#include "parser/epub/epub_parser.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "base/diagnostic.h"
#include "base/stored_values.h"
#include "parser/epub/epub_body.h"
#include "parser/epub/epub_href.h"
#include "parser/epub/epub_html.h"
#include "parser/epub/epub_package.h"

namespace quillspire_lib::parser {

namespace {

void warn(const std::string& text) {
  write_diagnostic_line("警告: " + text);
}

std::string normalised_path(std::string_view path) {
  std::string normal(path);
  for (char& c : normal) {
    if (c == '\\') c = '/';
  }
  const std::size_t start = normal.find_first_not_of('/');
  return start == std::string::npos ? std::string() : normal.substr(start);
}

bool starts_with_dot_slash(std::string_view path) {
  return path.substr(0, 2) == "./";
}

ChapterData html_chapter(std::string title) {
  ChapterData chapter;
  chapter.title = std::move(title);
  chapter.confidence_level = to_text(ConfidenceLevel::Explicit);
  chapter.render_mode = to_text(RenderMode::Html);
  return chapter;
}

// How many unreadable files a message names before it only counts the rest.
constexpr std::size_t kNamedLostFiles = 3;

// A spine file read for a chapter, with what it shows the reader.
struct SpineFile {
  std::size_t position = 0;
  std::string markup;
  bool has_text = false;
  bool shows = false;  // text, or a picture that is not the book's cover
};

// The chapters made from spine files. The chapter of a table-of-contents entry shows the
// file the entry leads into together with the files that no entry leads into after it (and,
// for the first one, before it): a chapter document is made once and held by the first
// chapter made from its file; a later entry into the same file refers to that one. A file
// that cannot be read is remembered with its reason, so each entry into it counts as a lost
// chapter without reading it again.
class ChapterCollector {
 public:
  enum class Outcome { Made, NoItem, Lost };

  // `max_chapter_bytes`: past this size the files of one entry are shown as several chapters.
  ChapterCollector(EpubPackage& package, std::size_t max_chapter_bytes)
      : package_(package), cover_(package.cover_image_path()), max_bytes_(max_chapter_bytes) {}

  // The chapter of a table-of-contents entry into the spine file at `target`, made of the spine
  // files at `members` (reading order, `target` among them). Lost when the target file cannot
  // be read, even if the chapter is made of the other files.
  Outcome add_entry(std::size_t target, const std::string& label,
                    const std::vector<std::size_t>& members) {
    const auto path = package_.spine_item_path(target);
    if (!path) return Outcome::NoItem;
    if (const auto held = holders_.find(*path); held != holders_.end()) {
      chapters_.push_back(sharing_chapter(label, held->second));
      return Outcome::Made;
    }
    if (built_.count(*path) != 0)
      return unreadable_.count(*path) != 0 ? lose(*path) : Outcome::NoItem;
    built_.insert(*path);

    std::vector<SpineFile> files;  // what the chapter shows, in reading order
    Outcome target_read = Outcome::NoItem;
    for (const std::size_t position : members) {
      SpineFile file;
      // Once one entry's file is known to hold text, the others' need no look.
      const Outcome read_file = read(position, file, position != target || !named_text_);
      if (position == target) {
        target_read = read_file;
        if (read_file == Outcome::Made) {
          named_text_ = named_text_ || file.has_text;
          files.push_back(std::move(file));
        }
      } else if (read_file == Outcome::Made && file.shows) {
        other_text_ = other_text_ || file.has_text;
        files.push_back(std::move(file));
      }
    }
    if (files.empty()) return target_read;

    std::vector<std::vector<SpineFile>> pieces = cut_into_pieces(std::move(files));
    std::size_t held = pieces.size() - 1;  // the piece the entry shows
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (pieces[i].back().position >= target) {
        held = i;
        break;
      }
    }
    for (std::size_t i = 0; i < held; ++i) chapters_.push_back(own_chapter(label, pieces[i], 0));
    std::size_t frame = 0;
    for (std::size_t j = 0; j < pieces[held].size(); ++j) {
      if (pieces[held][j].position == target) frame = j;
    }
    holders_.emplace(*path, chapters_.size());
    chapters_.push_back(own_chapter(label, pieces[held], frame, true));
    for (std::size_t i = held + 1; i < pieces.size(); ++i) {
      following_[*path].push_back(own_chapter(label, pieces[i], 0));
    }
    return target_read;
  }

  // After the last entry into the file at `target`: the chapters of what followed it that did
  // not fit into its chapter.
  void close_entry_file(std::size_t target) {
    const auto path = package_.spine_item_path(target);
    if (!path) return;
    const auto following = following_.find(*path);
    if (following == following_.end()) return;
    for (ChapterData& chapter : following->second) chapters_.push_back(std::move(chapter));
    following_.erase(following);
  }

  // One chapter per spine file that shows something, titled from its headings.
  void add_spine_file(std::size_t position) {
    const auto path = package_.spine_item_path(position);
    if (!path) return;
    if (const auto held = holders_.find(*path); held != holders_.end()) {
      const std::string& markup = *chapters_[held->second].raw_html;
      chapters_.push_back(sharing_chapter(numbered_title(markup), held->second));
      return;
    }
    SpineFile file;
    if (read(position, file) != Outcome::Made || !file.shows) return;
    ChapterData chapter = html_chapter(numbered_title(file.markup));
    chapter.raw_html = std::move(file.markup);
    holders_.emplace(*path, chapters_.size());
    chapters_.push_back(std::move(chapter));
  }

  std::size_t made() const { return chapters_.size(); }
  // Whether a file an entry leads into holds text.
  bool named_text() const { return named_text_; }
  // Whether a file no entry leads into holds text.
  bool other_text() const { return other_text_; }

  // Starts over for another way of making the chapters; what is known unreadable stays so.
  void restart() {
    chapters_.clear();
    holders_.clear();
    built_.clear();
    following_.clear();
    lost_files_.clear();
    lost_set_.clear();
    lost_ = 0;
    named_text_ = false;
    other_text_ = false;
  }

  Result<ParseResult> result() && {
    if (chapters_.empty()) {
      const std::string reasons = lost_files_.empty() ? "" : ": " + reasons_text();
      return err("EPUB 解析错误: 没有可读的章节" + reasons);
    }
    ParseResult result;
    result.chapters = std::move(chapters_);
    if (lost_ > 0) {
      result.warning =
          "EPUB 有 " + std::to_string(lost_) + " 个章节无法读取，已跳过: " + reasons_text();
    }
    return result;
  }

 private:
  // Reads the spine file at `position`: NoItem when there is none, Lost (counted) when it
  // cannot be read. What it shows is found only when `look` is set.
  Outcome read(std::size_t position, SpineFile& file, bool look = true) {
    const auto path = package_.spine_item_path(position);
    if (!path) return Outcome::NoItem;
    if (unreadable_.count(*path) != 0) return lose(*path);
    auto text = package_.spine_item_text(position);
    if (!text) {
      unreadable_.emplace(*path, text.error());
      return lose(*path);
    }
    if (!*text) return Outcome::NoItem;
    file.position = position;
    file.markup = std::move(**text);
    if (!look) return Outcome::Made;
    const SpineItemBody body = inspect_body(file.markup);
    file.has_text = body.has_text;
    file.shows = body.has_text || shows_other_picture(body, *path);
    return Outcome::Made;
  }

  // Whether a page without text shows a picture other than the book's cover (an illustration
  // rather than the cover page).
  bool shows_other_picture(const SpineItemBody& body, const std::string& path) const {
    const std::string folder = archive_folder(path);
    return std::any_of(body.pictures.begin(), body.pictures.end(), [&](const std::string& address) {
      std::string resolved = resolve_href(folder, address);
      resolved = resolved.substr(0, resolved.find('#'));
      return !cover_ || resolved != *cover_;
    });
  }

  // The files in reading order, cut where a chapter would grow past the size one shows.
  std::vector<std::vector<SpineFile>> cut_into_pieces(std::vector<SpineFile> files) const {
    std::vector<std::vector<SpineFile>> pieces(1);
    std::size_t bytes = 0;
    for (SpineFile& file : files) {
      if (!pieces.back().empty() && bytes + file.markup.size() > max_bytes_) {
        pieces.emplace_back();
        bytes = 0;
      }
      bytes += file.markup.size();
      pieces.back().push_back(std::move(file));
    }
    return pieces;
  }

  // A chapter showing the files of one piece as one document around the file at `frame`;
  // titled `label` when it is the entry's own, else from its first file's headings.
  static ChapterData own_chapter(const std::string& label, std::vector<SpineFile>& piece,
                                 std::size_t frame, bool entrys_own = false) {
    std::string title = entrys_own ? label : spine_item_title(piece.front().markup).value_or(label);
    ChapterData chapter = html_chapter(std::move(title));
    if (piece.size() == 1) {
      chapter.raw_html = std::move(piece.front().markup);
      return chapter;
    }
    std::vector<std::string_view> markups;
    for (const SpineFile& file : piece) markups.emplace_back(file.markup);
    chapter.raw_html = join_bodies(markups, frame);
    return chapter;
  }

  ChapterData sharing_chapter(const std::string& title, std::size_t holder) const {
    ChapterData chapter = html_chapter(title);
    chapter.markup_of = holder;
    return chapter;
  }

  std::string numbered_title(const std::string& markup) const {
    return spine_item_title(markup).value_or("第 " + std::to_string(chapters_.size() + 1) + " 章");
  }

  Outcome lose(const std::string& path) {
    ++lost_;
    if (lost_set_.insert(path).second) lost_files_.push_back(path);
    return Outcome::Lost;
  }

  std::string reasons_text() const {
    std::string text;
    for (std::size_t i = 0; i < lost_files_.size() && i < kNamedLostFiles; ++i) {
      if (i > 0) text += "; ";
      text += unreadable_.at(lost_files_[i]);
    }
    if (lost_files_.size() > kNamedLostFiles) {
      text += "; 另有 " + std::to_string(lost_files_.size() - kNamedLostFiles) + " 个文件";
    }
    return text;
  }

  EpubPackage& package_;
  const std::optional<std::string> cover_;  // the cover image's archive path
  const std::size_t max_bytes_;
  std::vector<ChapterData> chapters_;
  std::unordered_map<std::string, std::size_t> holders_;  // path -> chapter holding it
  std::unordered_set<std::string> built_;                 // entry files whose chapter was made
  // path -> the chapters of what did not fit into its entries' chapter
  std::unordered_map<std::string, std::vector<ChapterData>> following_;
  std::unordered_map<std::string, std::string> unreadable_;  // path -> why
  std::vector<std::string> lost_files_;                      // in the order first met
  std::unordered_set<std::string> lost_set_;                 // the same, to look up
  std::size_t lost_ = 0;
  bool named_text_ = false;
  bool other_text_ = false;
};

// A table-of-contents entry and the spine position of the file it leads into.
struct LeadingEntry {
  const NavEntry* entry;
  std::size_t position;
};

// The entries that lead into a spine file, in table-of-contents order; the others are warned
// about and left out.
std::vector<LeadingEntry> leading_entries(const EpubPackage& package) {
  const ResourcePathTable paths = resource_path_table(package.resources());
  std::unordered_map<std::string, std::size_t> spine_positions;
  for (std::size_t position = 0; position < package.spine().size(); ++position) {
    spine_positions[package.spine()[position]] = position;  // a later listing wins
  }
  std::vector<const NavEntry*> entries;
  collect_toc_entries(package.navigation(), entries);

  std::vector<LeadingEntry> leading;
  for (const NavEntry* entry : entries) {
    const std::string target = entry->target.substr(0, entry->target.find('#'));
    const auto id = find_resource_id(paths, target);
    if (!id) {
      warn("找不到 TOC 条目的资源: " + target);
      continue;
    }
    const auto position = spine_positions.find(*id);
    if (position == spine_positions.end()) {
      warn("资源不在 Spine 中: " + target + " (id: " + *id + ")");
      continue;
    }
    leading.push_back({entry, position->second});
  }
  return leading;
}

// For each spine position an entry leads into, the positions its chapter shows, in reading
// order: its own, then those no entry leads into up to the next one it does. The files before
// the first such position go to the first. A file listed twice in the spine is shown once.
std::map<std::size_t, std::vector<std::size_t>> chapter_files(
    const EpubPackage& package, const std::vector<LeadingEntry>& leading) {
  std::set<std::size_t> targets;
  std::unordered_set<std::string> placed;
  for (const LeadingEntry& entry : leading) {
    if (!targets.insert(entry.position).second) continue;
    if (const auto path = package.spine_item_path(entry.position)) placed.insert(*path);
  }
  std::map<std::size_t, std::vector<std::size_t>> files;
  if (targets.empty()) return files;
  for (const std::size_t target : targets) files[target].push_back(target);
  for (std::size_t position = 0; position < package.spine().size(); ++position) {
    if (targets.count(position) != 0) continue;
    const auto path = package.spine_item_path(position);
    if (!path || !placed.insert(*path).second) continue;
    const auto next = targets.upper_bound(position);
    const std::size_t owner = next == targets.begin() ? *next : *std::prev(next);
    files[owner].push_back(position);
  }
  for (auto& [target, positions] : files) std::sort(positions.begin(), positions.end());
  return files;
}

void toc_chapters(EpubPackage& package, ChapterCollector& collector) {
  const std::vector<LeadingEntry> leading = leading_entries(package);
  const auto files = chapter_files(package, leading);
  std::unordered_map<std::size_t, std::size_t> last_entry;  // position -> entry index
  for (std::size_t i = 0; i < leading.size(); ++i) last_entry[leading[i].position] = i;

  for (std::size_t i = 0; i < leading.size(); ++i) {
    const std::size_t position = leading[i].position;
    const auto made = collector.add_entry(position, leading[i].entry->label, files.at(position));
    if (made != ChapterCollector::Outcome::Made) {
      warn("无法获取章节内容: " + std::to_string(position));
    }
    if (last_entry[position] == i) collector.close_entry_file(position);
  }
}

void spine_chapters(EpubPackage& package, ChapterCollector& collector) {
  warn("EPUB 文件没有 TOC，使用所有章节");
  for (std::size_t position = 0; position < package.spine().size(); ++position) {
    collector.add_spine_file(position);
  }
}

}  // namespace

void collect_toc_entries(const std::vector<NavEntry>& entries, std::vector<const NavEntry*>& out) {
  for (const NavEntry& entry : entries) {
    out.push_back(&entry);
    collect_toc_entries(entry.children, out);
  }
}

ResourcePathTable resource_path_table(const std::map<std::string, std::string>& resources) {
  ResourcePathTable table;
  for (const auto& [id, path] : resources) {
    table[path] = id;
    const std::string normal = normalised_path(path);
    table[normal] = id;
    if (starts_with_dot_slash(normal)) table[normal.substr(2)] = id;
  }
  return table;
}

std::optional<std::string> find_resource_id(const ResourcePathTable& table,
                                            std::string_view target) {
  const std::string normal = normalised_path(target);
  std::vector<std::string> keys{std::string(target), normal};
  if (starts_with_dot_slash(normal)) keys.push_back(normal.substr(2));
  keys.push_back("./" + normal);
  for (const std::string& key : keys) {
    if (const auto it = table.find(key); it != table.end()) return it->second;
  }
  return std::nullopt;
}

Result<ParseResult> EpubParser::parse(const std::filesystem::path& path, int32_t /*book_id*/,
                                      db::Connection& /*connection*/) {
  auto package = EpubPackage::open(path, limits_);
  if (!package) return err("EPUB 解析错误: " + package.error());

  ChapterCollector collector(*package, limits_.max_chapter_bytes);
  if (!package->navigation().empty()) toc_chapters(*package, collector);
  // A table of contents none of whose entries leads to a chapter would import the book as
  // completed and empty, and one that leads only to pages without text (a cover) would show
  // the whole text as one chapter under that page's name; the spine still has the book.
  if (collector.made() == 0 || (!collector.named_text() && collector.other_text())) {
    collector.restart();
    spine_chapters(*package, collector);
  }
  QS_TRY(result, std::move(collector).result());
  result.total_blocks = 0;
  result.quality = ParseQuality::Native;
  return result;
}

}  // namespace quillspire_lib::parser
