// Start-up pass. The candidates are read first without the writer turn, so a start with
// nothing to mend writes nothing; the claims are read inside the write transaction, where no
// other program can accept a book between the read and the update. The chapters an ended
// program's store had written of a book are removed afterwards, in short steps.
#include "async_import/abandoned_imports.h"

#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "async_import/book_store.h"
#include "async_import/import_owner.h"
#include "base/diagnostic.h"
#include "base/stored_values.h"
#include "db/paths.h"
#include "db/schema.h"

namespace quillspire_lib::async_import {

namespace {

Result<std::vector<int32_t>> book_ids(db::Connection& conn, const std::string& sql) {
  return db::query_list(conn, sql, {}, [](db::Statement& row) { return row.get_i32(0); });
}

const std::string& unfinished_books() {
  static const std::string sql = "SELECT id FROM books WHERE parse_status IN ('" +
                                 to_text(ParseStatus::Pending) + "', '" +
                                 to_text(ParseStatus::Parsing) + "')";
  return sql;
}

// The books it marked failed.
Result<std::vector<int32_t>> fail_unclaimed(db::Connection& conn,
                                            const std::filesystem::path& data_dir) {
  QS_TRY(candidates, book_ids(conn, unfinished_books()));
  if (candidates.empty()) return candidates;
  QS_TRY(transaction, db::Transaction::begin(conn));
  const std::set<int32_t> claimed = books_of_running_owners(data_dir);
  QS_TRY(unfinished, book_ids(conn, unfinished_books()));
  std::vector<int32_t> failed;
  for (const int32_t id : unfinished) {
    if (claimed.contains(id)) continue;
    QS_TRY_VOID(db::execute_with(
        conn, "UPDATE books SET parse_status = ?1 WHERE id = ?2",
        {db::Value::of(failed_status_text(kImportInterruptedText)), db::Value::of(id)}));
    failed.push_back(id);
  }
  QS_TRY_VOID(transaction.commit());
  return failed;
}

}  // namespace

void fail_abandoned_imports(const App& app) {
  auto data_dir = ensure_app_data_dir(*app);
  auto library = get_db_path(*app);
  std::error_code ec;
  if (!data_dir || !library || !std::filesystem::exists(*library, ec)) return;  // no library yet
  auto conn = db::init_db(*library);
  if (!conn) return;
  auto failed = fail_unclaimed(*conn, *data_dir);
  if (!failed) {
    write_diagnostic_line("[WARNING] abandoned imports not marked failed: " + failed.error());
    return;
  }
  // What the ended program's store had written of them (an import again removes it too).
  for (const int32_t id : *failed) {
    if (auto discarded = discard_book_rows(*conn, id); !discarded) {
      write_diagnostic_line("[WARNING] chapters of abandoned book " + std::to_string(id) +
                            " not removed: " + discarded.error());
    }
  }
}

}  // namespace quillspire_lib::async_import
