// Chapters of an EPUB book from its table of contents or, failing that, from its spine.
#include "parser/epub/epub_parser.h"

#include <cstdio>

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

ChapterData html_chapter(std::string title, std::string markup) {
  ChapterData chapter;
  chapter.title = std::move(title);
  chapter.confidence_level = to_text(ConfidenceLevel::Explicit);
  chapter.render_mode = to_text(RenderMode::Html);
  chapter.raw_html = std::move(markup);
  return chapter;
}

std::vector<ChapterData> toc_chapters(EpubPackage& package) {
  const ResourcePathTable paths = resource_path_table(package.resources());
  std::unordered_map<std::string, std::size_t> spine_positions;
  for (std::size_t position = 0; position < package.spine().size(); ++position) {
    spine_positions[package.spine()[position]] = position;  // a later listing wins
  }
  std::vector<const NavEntry*> entries;
  collect_toc_entries(package.navigation(), entries);

  std::vector<ChapterData> chapters;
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
    auto text = package.spine_item_text(position->second);
    if (!text) {
      warn("无法获取章节内容: " + std::to_string(position->second));
      continue;
    }
    chapters.push_back(html_chapter(entry->label, std::move(*text)));
  }
  return chapters;
}

std::vector<ChapterData> spine_chapters(EpubPackage& package) {
  warn("EPUB 文件没有 TOC，使用所有章节");
  std::vector<ChapterData> chapters;
  for (std::size_t position = 0; position < package.spine().size(); ++position) {
    auto text = package.spine_item_text(position);
    if (!text) continue;
    std::string title =
        spine_item_title(*text).value_or("第 " + std::to_string(chapters.size() + 1) + " 章");
    chapters.push_back(html_chapter(std::move(title), std::move(*text)));
  }
  return chapters;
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

  ParseResult result;
  if (!package->navigation().empty()) result.chapters = toc_chapters(*package);
  // A table of contents none of whose entries leads to a chapter would import the book as
  // completed and empty; the spine still has the book.
  if (result.chapters.empty()) result.chapters = spine_chapters(*package);
  result.total_blocks = 0;
  result.quality = ParseQuality::Native;
  return result;
}

}  // namespace quillspire_lib::parser
