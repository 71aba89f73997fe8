// Chapters of an EPUB book from its table of contents or, failing that, from its spine.
#include "parser/epub/epub_parser.h"

#include <cstdio>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "base/diagnostic.h"
#include "base/stored_values.h"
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

// The chapters made from spine files. A file's markup is read once and held by the first
// chapter made from it; a later chapter from the same file refers to that one. A file that
// cannot be read is remembered with its reason, so each entry into it counts as a lost
// chapter without reading it again.
class ChapterCollector {
 public:
  enum class Outcome { Made, NoItem, Lost };
  // The title of a chapter made from this markup.
  using TitleOf = std::function<std::string(const std::string& markup)>;

  explicit ChapterCollector(EpubPackage& package) : package_(package) {}

  Outcome add(std::size_t position, const TitleOf& title_of) {
    const auto path = package_.spine_item_path(position);
    if (!path) return Outcome::NoItem;
    if (unreadable_.count(*path) != 0) return lose(*path);
    if (const auto held = holders_.find(*path); held != holders_.end()) {
      ChapterData chapter = html_chapter(title_of(*chapters_[held->second].raw_html));
      chapter.markup_of = held->second;
      chapters_.push_back(std::move(chapter));
      return Outcome::Made;
    }
    auto text = package_.spine_item_text(position);
    if (!text) {
      unreadable_.emplace(*path, text.error());
      return lose(*path);
    }
    if (!*text) return Outcome::NoItem;
    ChapterData chapter = html_chapter(title_of(**text));
    chapter.raw_html = std::move(**text);
    holders_.emplace(*path, chapters_.size());
    chapters_.push_back(std::move(chapter));
    return Outcome::Made;
  }

  std::size_t made() const { return chapters_.size(); }

  // Starts over for another way of making the chapters; what is known unreadable stays so.
  void restart() {
    chapters_.clear();
    holders_.clear();
    lost_files_.clear();
    lost_set_.clear();
    lost_ = 0;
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
  std::vector<ChapterData> chapters_;
  std::unordered_map<std::string, std::size_t> holders_;     // path -> chapter holding it
  std::unordered_map<std::string, std::string> unreadable_;  // path -> why
  std::vector<std::string> lost_files_;                      // in the order first met
  std::unordered_set<std::string> lost_set_;                 // the same, to look up
  std::size_t lost_ = 0;
};

void toc_chapters(EpubPackage& package, ChapterCollector& collector) {
  const ResourcePathTable paths = resource_path_table(package.resources());
  std::unordered_map<std::string, std::size_t> spine_positions;
  for (std::size_t position = 0; position < package.spine().size(); ++position) {
    spine_positions[package.spine()[position]] = position;  // a later listing wins
  }
  std::vector<const NavEntry*> entries;
  collect_toc_entries(package.navigation(), entries);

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
    const auto made =
        collector.add(position->second, [entry](const std::string&) { return entry->label; });
    if (made != ChapterCollector::Outcome::Made) {
      warn("无法获取章节内容: " + std::to_string(position->second));
    }
  }
}

void spine_chapters(EpubPackage& package, ChapterCollector& collector) {
  warn("EPUB 文件没有 TOC，使用所有章节");
  for (std::size_t position = 0; position < package.spine().size(); ++position) {
    collector.add(position, [&collector](const std::string& markup) {
      return spine_item_title(markup).value_or("第 " + std::to_string(collector.made() + 1) +
                                               " 章");
    });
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

  ChapterCollector collector(*package);
  if (!package->navigation().empty()) toc_chapters(*package, collector);
  // A table of contents none of whose entries leads to a chapter would import the book as
  // completed and empty; the spine still has the book.
  if (collector.made() == 0) {
    collector.restart();
    spine_chapters(*package, collector);
  }
  QS_TRY(result, std::move(collector).result());
  result.total_blocks = 0;
  result.quality = ParseQuality::Native;
  return result;
}

}  // namespace quillspire_lib::parser
