// Commands that change notes. create_note and update_note write the note row and its tag
// links in one transaction and read the note back inside it, so a failing tag link leaves
// neither a new note behind nor an updated note without its old links; update_note leaves a
// note whose text cannot be read under the key as it is.
#include "lib/commands/note_change_commands.h"

#include "db/paths.h"
#include "notes/decrypted_texts.h"
#include "notes/note_key.h"
#include "notes/note_store.h"
#include "notes/trash.h"

namespace quillspire_lib::commands {

namespace {

// The stored form of an optional note text: NULL for an absent or empty text, else the
// cipher's text. `prefix` introduces an encryption failure.
Result<db::Value> stored_text(const std::optional<std::string>& text, const encryption::Key& key,
                              const std::string& prefix) {
  if (!text || text->empty()) return db::Value::null();
  auto sealed = encryption::encrypt_content(*text, key);
  if (!sealed.ok()) return err(prefix + sealed.error().display());
  return db::Value::of(std::move(sealed).value());
}

Result<void> with_prefix(Result<int64_t> outcome, const std::string& prefix) {
  if (!outcome) return err(prefix + outcome.error());
  return {};
}

// A statement with the note id as its only parameter, answered null or prefix + error.
Result<void> run_on_note(AppHandle& app, const char* sql, int32_t id, const char* prefix) {
  QS_TRY(connection, open_library(app));
  return with_prefix(db::execute_with(connection, sql, {db::Value::of(id)}), prefix);
}

// Refuses to change a note whose stored text cannot be read under the key: whatever is saved
// over it (the page autosaves what it shows) would replace the only copy of it. A note that
// does not exist is left to the update, which answers as it always did.
Result<void> refuse_unreadable(db::Connection& connection, int32_t id, const encryption::Key& key,
                               const std::string& prefix) {
  auto stored = db::query_row(
      connection, "SELECT content, highlighted_text FROM notes WHERE id = ?1", {db::Value::of(id)},
      [](db::Statement& row)
          -> Result<std::pair<std::optional<std::string>, std::optional<std::string>>> {
        QS_TRY(content, row.get_opt_text(0));
        QS_TRY(highlighted_text, row.get_opt_text(1));
        return std::pair{std::move(content), std::move(highlighted_text)};
      });
  if (db::is_no_rows(stored)) return {};
  if (!stored) return err(prefix + stored.error());
  const auto unreadable = NoteDecryption(key).unreadable(id, stored->first, stored->second);
  if (unreadable) return err(prefix + *unreadable + "，这条笔记不能修改，以免覆盖原文");
  return {};
}

// Reads the note back and commits: the answer is exactly what was stored.
Result<Note> commit_and_answer(db::Connection& connection, db::Transaction& transaction, int32_t id,
                               const encryption::Key& key, const std::string& prefix) {
  QS_TRY(note, get_note_by_id_with_decrypt(connection, id, key));
  if (auto committed = transaction.commit(); !committed) return err(prefix + committed.error());
  return note;
}

}  // namespace

Result<Note> create_note(AppHandle& app, CreateNoteRequest request) {
  const std::string prefix = "创建笔记失败: ";
  QS_TRY(connection, open_library(app));
  QS_TRY(key, get_encryption_key(app, connection));
  QS_TRY(content, stored_text(request.content, key, "加密内容失败: "));
  QS_TRY(highlighted, stored_text(request.highlighted_text, key, "加密高亮文本失败: "));
  auto transaction = db::Transaction::begin(connection);
  if (!transaction) return err(prefix + transaction.error());
  auto inserted = db::execute_with(
      connection,
      "INSERT INTO notes (title, content, category_id, book_id, chapter_index, "
      "highlighted_text, annotation_type, position_start, position_end) \n"
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
      {db::Value::of(request.title), content, db::Value::of(request.category_id),
       db::Value::of(request.book_id), db::Value::of(request.chapter_index), highlighted,
       db::Value::of(request.annotation_type), db::Value::of(request.position_start),
       db::Value::of(request.position_end)});
  QS_TRY_VOID(with_prefix(std::move(inserted), prefix));
  const auto id = static_cast<int32_t>(connection.last_insert_rowid());
  for (const int32_t tag_id : request.tag_ids.value_or(std::vector<int32_t>{})) {
    QS_TRY_VOID(with_prefix(
        db::execute_with(connection,
                         "INSERT OR IGNORE INTO note_tags (note_id, tag_id) VALUES (?1, ?2)",
                         {db::Value::of(id), db::Value::of(tag_id)}),
        "关联标签失败: "));
  }
  return commit_and_answer(connection, *transaction, id, key, prefix);
}

Result<Note> update_note(AppHandle& app, UpdateNoteRequest request) {
  const std::string prefix = "更新笔记失败: ";
  QS_TRY(connection, open_library(app));
  QS_TRY(key, get_encryption_key(app, connection));
  std::string assignments;
  std::vector<db::Value> values;
  if (request.title) {
    assignments += "title = ?, ";
    values.push_back(db::Value::of(*request.title));
  }
  if (request.content) {
    QS_TRY(content, stored_text(request.content, key, "加密内容失败: "));
    assignments += "content = ?, ";
    values.push_back(std::move(content));
  }
  if (request.category_id) {
    // Absent and null both keep the category, so category 0 (ids start at 1) clears it.
    assignments += "category_id = ?, ";
    values.push_back(*request.category_id == kNoCategory ? db::Value::null()
                                                         : db::Value::of(*request.category_id));
  }
  assignments += "updated_at = CURRENT_TIMESTAMP";
  values.push_back(db::Value::of(request.id));
  auto transaction = db::Transaction::begin(connection);
  if (!transaction) return err(prefix + transaction.error());
  QS_TRY_VOID(refuse_unreadable(connection, request.id, key, prefix));
  QS_TRY_VOID(with_prefix(
      db::execute_with(connection, "UPDATE notes SET " + assignments + " WHERE id = ?", values),
      prefix));
  if (request.tag_ids) {
    QS_TRY_VOID(db::execute_with(connection, "DELETE FROM note_tags WHERE note_id = ?1",
                                 {db::Value::of(request.id)}));
    for (const int32_t tag_id : *request.tag_ids) {
      QS_TRY_VOID(with_prefix(
          db::execute_with(connection, "INSERT INTO note_tags (note_id, tag_id) VALUES (?1, ?2)",
                           {db::Value::of(request.id), db::Value::of(tag_id)}),
          "更新标签失败: "));
    }
  }
  return commit_and_answer(connection, *transaction, request.id, key, prefix);
}

Result<void> delete_note(AppHandle& app, int32_t id) {
  return run_on_note(app, "UPDATE notes SET deleted_at = CURRENT_TIMESTAMP WHERE id = ?1", id,
                     "删除笔记失败: ");
}

Result<void> restore_note(AppHandle& app, int32_t id) {
  return run_on_note(app, "UPDATE notes SET deleted_at = NULL WHERE id = ?1", id, "恢复笔记失败: ");
}

Result<void> permanently_delete_note(AppHandle& app, int32_t id) {
  QS_TRY_VOID(run_on_note(app, "DELETE FROM notes WHERE id = ?1", id, "永久删除笔记失败: "));
  DecryptedTexts::shared().forget(id);
  return {};
}

Result<uint32_t> cleanup_trash(AppHandle& app) {
  QS_TRY(connection, open_library(app));
  auto removed = purge_old_trash(connection);
  if (!removed) return err("清理回收站失败: " + removed.error());
  return static_cast<uint32_t>(*removed);
}

}  // namespace quillspire_lib::commands
