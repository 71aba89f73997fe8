// Category and tag commands: the two listings, tag creation, a readable dump of the tags and
// the repair of the built-in categories.
#include "lib/commands/category_tag_commands.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <utility>

#include "db/paths.h"
#include "notes/note_key.h"
#include "notes/note_store.h"

namespace quillspire_lib::commands {

namespace {

Result<std::vector<Tag>> list_rows(db::Connection& connection, const char* sql) {
  return db::query_list(connection, sql, {}, read_tag_row);
}

// The two listings the page loads at start: a library whose notes cannot be read under the
// key file answers why, rather than lists that look as if all were well.
Result<std::vector<Tag>> list_for_notes(AppHandle& app, const char* sql) {
  QS_TRY(connection, open_library(app));
  QS_TRY_VOID(check_encryption_key(app, connection));
  return list_rows(connection, sql);
}

const char* short_escape(UChar32 c) {
  static constexpr std::pair<UChar32, const char*> kEscapes[] = {
      {'"', "\\\""}, {'\\', "\\\\"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\r', "\\r"},
  };
  for (const auto& [character, escape] : kEscapes) {
    if (c == character) return escape;
  }
  return nullptr;
}

// A text between double quotes, escaped so that every character can be seen: quote and
// backslash, tab, line feed and carriage return, and control or format characters as
// \u{hex}. Everything else, Chinese included, stays as it is.
std::string quoted(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  int32_t i = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (i < length) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(text.data(), i, length, c);
    if (c < 0) {  // a malformed byte sequence shows as the replacement character
      out += "\xEF\xBF\xBD";
      continue;
    }
    if (const char* escape = short_escape(c)) {
      out += escape;
      continue;
    }
    const int8_t category = u_charType(c);
    if (category == U_CONTROL_CHAR || category == U_FORMAT_CHAR) {
      std::string digits;
      for (auto v = static_cast<uint32_t>(c); v != 0 || digits.empty(); v >>= 4) {
        digits.insert(digits.begin(), kHex[v & 0xF]);
      }
      out += "\\u{" + digits + "}";
    } else {
      out.append(text, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    }
  }
  return out + "\"";
}

}  // namespace

Result<std::vector<Category>> get_categories(AppHandle& app) {
  return list_for_notes(app, "SELECT id, name, color FROM categories ORDER BY id");
}

Result<std::vector<Tag>> get_tags(AppHandle& app) {
  return list_for_notes(app, "SELECT id, name, color FROM tags ORDER BY name");
}

Result<Tag> create_tag(AppHandle& app, std::string name, std::optional<std::string> color) {
  QS_TRY(connection, open_library(app));
  auto inserted = db::execute_with(connection, "INSERT INTO tags (name, color) VALUES (?1, ?2)",
                                   {db::Value::of(name), db::Value::of(color)});
  if (!inserted) return err("创建标签失败: " + inserted.error());
  const auto id = static_cast<int32_t>(connection.last_insert_rowid());
  return db::query_row(connection, "SELECT id, name, color FROM tags WHERE id = ?1",
                       {db::Value::of(id)}, read_tag_row);
}

Result<std::string> debug_get_all_tags(AppHandle& app) {
  QS_TRY(connection, open_library(app));
  QS_TRY(tags, list_rows(connection, "SELECT id, name, color FROM tags ORDER BY id"));
  std::string text = "All tags in database:\n";
  for (std::size_t n = 0; n < tags.size(); ++n) {
    const Tag& tag = tags[n];
    text += std::to_string(n + 1) + ". ID: " + std::to_string(tag.id) + ", Name: " + tag.name +
            ", Color: " + (tag.color ? "Some(" + quoted(*tag.color) + ")" : "None") + "\n";
  }
  return text;
}

Result<std::string> cleanup_duplicate_categories(AppHandle& app) {
  static constexpr const char* kRenames[] = {
      "UPDATE categories SET name = '概念' WHERE id = 1",
      "UPDATE categories SET name = '观点' WHERE id = 2",
      "UPDATE categories SET name = '疑问' WHERE id = 3",
      "UPDATE categories SET name = '行动' WHERE id = 4",
  };
  QS_TRY(connection, open_library(app));
  for (const char* rename : kRenames) QS_TRY_VOID(db::execute_with(connection, rename, {}));
  QS_TRY(deleted, db::execute_with(connection,
                                   "DELETE FROM categories WHERE id > 4 AND name IN ('概念', "
                                   "'观点', '疑问', '行动', 'Concept', 'Opinion', 'Question', "
                                   "'Action')",
                                   {}));
  return "Updated 4 categories and deleted " + std::to_string(deleted) + " duplicates";
}

}  // namespace quillspire_lib::commands
