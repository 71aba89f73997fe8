// The note search: one statement built from fixed fragments, every value bound as a
// parameter, the sort column and direction taken from a whitelist and the paging numbers
// written as decimal integers. Content and highlighted text are matched on their decrypted
// text through note_like() (the title through text_like(), both with white space folded on
// either side, so "Mr. Martin" finds "Mr.\u00a0Martin"), so the sort and the paging apply after
// the match.
#include "lib/commands/search_commands.h"

#include <optional>
#include <string_view>
#include <utility>

#include "db/bounded_page_cache.h"
#include "db/paths.h"
#include "notes/decryption_prefill.h"
#include "notes/note_key.h"
#include "notes/note_store.h"
#include "notes/note_text_function.h"

namespace quillspire_lib::commands {

namespace {

constexpr std::pair<std::string_view, std::string_view> kSortColumns[] = {
    {"title", "n.title"},
    {"updated_at", "n.updated_at"},
};
constexpr std::string_view kDefaultSortColumn = "n.created_at";

std::string_view sort_column(const std::optional<std::string>& sort_by) {
  for (const auto& [name, column] : kSortColumns) {
    if (sort_by == name) return column;
  }
  return kDefaultSortColumn;
}

// Whether the live notes' index, in creation order, serves the request: only when its order is
// the answer's and a limit can end the walk after the first notes it answers. Otherwise the
// notes are read in one pass of the table and only the matches are sorted: a walk of the index
// looks every note up in the table, dearer than the sort of a search's few matches.
bool walks_creation_order(const SearchNotesRequest& request) {
  return sort_column(request.sort_by) == kDefaultSortColumn && request.limit && *request.limit >= 0;
}

// The page cache of a search that reads the table in one pass: a table larger than the cache
// hits none of it (each page read pushes out the oldest), and SQLite's own 2 MB was fresh
// memory at the first search, half its time over 10,000 notes after the prefill (a warm search
// is no slower with the smaller cache).
constexpr int kOnePassCacheKiB = 128;

}  // namespace

SearchStatement search_statement(const SearchNotesRequest& request) {
  SearchStatement s;
  s.params.push_back(db::Value::of("%" + request.query + "%"));
  // One row per note (its id is the notes' key, and a note joins at most one category by the
  // categories' key), so the rows are distinct without asking: DISTINCT would only add a pass
  // over every matched row's columns, ciphertext included, half the time of a search that
  // matches every note.
  s.sql = "SELECT " + std::string(kNoteColumns);
  if (!walks_creation_order(request)) {
    constexpr std::string_view kTable = "FROM notes n";
    s.sql.insert(s.sql.find(kTable) + kTable.size(), " NOT INDEXED");
  }
  // SQLite tests the terms in the order written: the filters come first, so that a note in the
  // trash or outside the filters is never decrypted for the match.
  s.sql += "WHERE n.deleted_at IS NULL";
  // Numbered placeholders: the pattern's ?1 comes after them in the text.
  const auto bind = [&s](db::Value value) {
    s.params.push_back(std::move(value));
    return "?" + std::to_string(s.params.size());
  };
  if (request.category_id) {
    s.sql += " AND n.category_id = " + bind(db::Value::of(*request.category_id));
  }
  if (request.tag_id) {
    s.sql += " AND n.id IN (SELECT note_id FROM note_tags WHERE tag_id = " +
             bind(db::Value::of(*request.tag_id)) + ")";
  }
  if (request.tag_ids && !request.tag_ids->empty()) {
    s.sql += " AND n.id IN (SELECT note_id FROM note_tags WHERE tag_id IN (";
    for (std::size_t i = 0; i < request.tag_ids->size(); ++i) {
      s.sql += (i == 0 ? "" : ", ") + bind(db::Value::of((*request.tag_ids)[i]));
    }
    s.sql += ") GROUP BY note_id HAVING COUNT(DISTINCT tag_id) = " +
             bind(db::Value::of(static_cast<int64_t>(request.tag_ids->size()))) + ")";
  }
  if (request.start_date) {
    s.sql += " AND DATE(n.created_at) >= " + bind(db::Value::of(*request.start_date));
  }
  if (request.end_date) {
    s.sql += " AND DATE(n.created_at) <= " + bind(db::Value::of(*request.end_date));
  }
  s.sql +=
      " AND (text_like(?1, n.title) OR note_like(?1, n.content, n.id, 0) OR "
      "note_like(?1, n.highlighted_text, n.id, 1))";
  // Notes of the same sort key in the order they were made, whichever index the plan reads.
  s.sql += " ORDER BY " + std::string(sort_column(request.sort_by)) +
           (request.sort_order == "ASC" ? " ASC" : " DESC") + ", n.id";
  if (request.limit) {
    s.sql += " LIMIT " + std::to_string(*request.limit);
    if (request.offset) s.sql += " OFFSET " + std::to_string(*request.offset);
  }
  return s;
}

Result<std::vector<Note>> search_notes(AppHandle& app, SearchNotesRequest request) {
  QS_TRY(connection, open_library(app));
  // The key is needed before the statement runs: the match itself decrypts.
  QS_TRY(key, get_encryption_key(app, connection));
  QS_TRY_VOID(register_note_text_function(connection, key));
  QS_TRY_VOID(prefill_decryptions(connection, key, DecryptedTexts::shared(), prefill_threads()));
  const SearchStatement search = search_statement(request);
  std::optional<db::BoundedPageCache> bounded;
  if (!walks_creation_order(request)) bounded.emplace(connection, kOnePassCacheKiB);
  QS_TRY(statement, connection.prepare(search.sql));
  QS_TRY_VOID(statement.bind_all(search.params));
  QS_TRY(notes, collect_notes(connection, statement, keep_as_read));
  const NoteDecryption decrypt(key);
  for (Note& note : notes) QS_TRY_VOID(decrypt(note));
  return notes;
}

}  // namespace quillspire_lib::commands
