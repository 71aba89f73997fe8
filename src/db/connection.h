// RAII wrappers over the SQLite C API: a Connection (a library connection goes back to the
// pool of idle ones when dropped, connection_pool.h), prepared Statements with positional
// parameters, and strict column reading that checks the stored type before
// it converts (SQLite's own getters coerce silently). Every write runs in the process's
// writer turn (writer_turn.h): a statement that changes rows outside a transaction takes it
// for its run, a Transaction for its life. Errors are SQLite's message, or this layer's
// description for a missing row or a value of the wrong type.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "db/writer_turn.h"

namespace quillspire_lib::db {

class Statement;

class Connection {
 public:
  Connection() = default;
  explicit Connection(sqlite3* handle) : handle_(handle) {}
  ~Connection();
  Connection(Connection&& other) noexcept
      : handle_(std::exchange(other.handle_, nullptr)),
        pooled_(std::exchange(other.pooled_, false)),
        undo_on_return_(std::move(other.undo_on_return_)) {}
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens read-write, creating the file, with URI names, extended result codes, a busy
  // timeout of 5000 ms (looking again every 250 µs), foreign-key enforcement and reads that
  // never go through a memory map of the file (so a shrunk file is an error, not a signal).
  static Result<Connection> open(const std::filesystem::path& path);
  // Opens the file for reading only, as it stands in the file, without locks and without its
  // log: for a library where no log can be made beside it (a read-only directory or mount),
  // which nothing can write then either.
  static Result<Connection> open_as_it_stands(const std::filesystem::path& path);

  // True when the library cannot be written through this connection (SQLite opens a file it
  // may not write for reading only); every write then fails with SQLite's read-only error.
  bool read_only() const;
  // Closed instead of handed back to the pool when dropped: for a connection left with state
  // that could not be undone.
  void close_on_return() { pooled_ = false; }

  sqlite3* handle() const { return handle_; }
  std::string last_error() const;

  // Runs one or more statements without parameters, one after the other, each as a Statement
  // (so a write takes the writer turn).
  Result<void> execute(std::string_view sql);
  Result<Statement> prepare(std::string_view sql);
  int64_t last_insert_rowid() const;

  // State an operation set on this connection that the next user of a pooled connection must
  // not inherit (a function holding a key): `undo` runs when the connection is handed back.
  // A connection that is closed instead takes the state with it.
  void undo_on_return(std::function<void(sqlite3*)> undo);

 private:
  friend class ConnectionPool;
  void close();

  sqlite3* handle_ = nullptr;
  // Handed back to the pool instead of closed.
  bool pooled_ = false;
  std::vector<std::function<void(sqlite3*)>> undo_on_return_;
};

// One value to bind: NULL, an integer, a real or a text.
struct Value {
  enum class Kind { Null, Integer, Real, Text } kind = Kind::Null;
  int64_t integer = 0;
  double real = 0.0;
  std::string text;

  static Value null() { return {}; }
  static Value of(int64_t v) { return {Kind::Integer, v, 0.0, {}}; }
  static Value of(double v) { return {Kind::Real, 0, v, {}}; }
  static Value of(std::string v) { return {Kind::Text, 0, 0.0, std::move(v)}; }
  template <class T>
  static Value of(const std::optional<T>& v) {
    return v ? of(*v) : null();
  }
  static Value of(int32_t v) { return of(static_cast<int64_t>(v)); }
  static Value of(const char* v) { return of(std::string(v)); }
  static Value of(bool v) { return of(static_cast<int64_t>(v ? 1 : 0)); }
};

class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~Statement();
  Statement(Statement&& other) noexcept
      : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)), turn_(std::move(other.turn_)) {}
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1.
  Result<void> bind(int index, const Value& value);
  Result<void> bind_all(const std::vector<Value>& values);
  // Makes the statement ready to run again with new bindings (a failure of the previous run
  // was already reported by its step).
  void reset();

  // Steps once: true when a row is ready, false when the statement is done. A statement that
  // writes outside a transaction takes the writer turn first and holds it until it is done.
  Result<bool> step();
  // Steps to the end, for statements that return no rows; gives the number of rows changed.
  Result<int64_t> run();

  // Strict column readers; index from 0.
  Result<int32_t> get_i32(int col) const;
  Result<int64_t> get_i64(int col) const;
  Result<double> get_f64(int col) const;  // an integer value is converted
  Result<std::string> get_text(int col) const;
  Result<std::optional<int32_t>> get_opt_i32(int col) const;
  Result<std::optional<int64_t>> get_opt_i64(int col) const;
  Result<std::optional<double>> get_opt_f64(int col) const;
  Result<std::optional<std::string>> get_opt_text(int col) const;
  // The text where SQLite holds it, with the strict check of get_text: valid until the row's
  // next step or the statement's reset (a list written straight from its rows).
  Result<std::string_view> get_text_view(int col) const;
  Result<std::optional<std::string_view>> get_opt_text_view(int col) const;
  int column_type(int col) const { return sqlite3_column_type(stmt_, col); }

  sqlite3_stmt* handle() const { return stmt_; }

 private:
  std::string type_error(int col) const;
  std::string last_error() const;

  sqlite3* db_;
  sqlite3_stmt* stmt_;
  WriterTurn turn_;
};

// The error text for a query that was expected to give a row and gave none.
inline constexpr const char* kNoRowsText = "Query returned no rows";

// The error of a query_row that found no row: its text is kNoRowsText, its kind NoRows.
inline Error no_rows_error() {
  return Error{kNoRowsText, ErrorKind::NoRows};
}

// True when `result` failed because its query found no row.
template <class T>
bool is_no_rows(const Result<T>& result) {
  return !result && result.failure().kind == ErrorKind::NoRows;
}

// Runs a query with parameters and reads its first row with `read`; no row is an error.
template <class Read>
auto query_row(Connection& conn, std::string_view sql, const std::vector<Value>& params,
               Read&& read) -> decltype(read(std::declval<Statement&>())) {
  auto stmt = conn.prepare(sql);
  if (!stmt) return stmt.take_error();
  if (auto bound = stmt->bind_all(params); !bound) return bound.take_error();
  auto has_row = stmt->step();
  if (!has_row) return has_row.take_error();
  if (!*has_row) return no_rows_error();
  return read(*stmt);
}

// Runs a statement with parameters that returns no rows; gives the number of rows changed.
Result<int64_t> execute_with(Connection& conn, std::string_view sql,
                             const std::vector<Value>& params);

// Runs a query and reads every row with `read`; the first failing row fails the whole list.
template <class Read>
auto query_list(Connection& conn, std::string_view sql, const std::vector<Value>& params,
                Read&& read)
    -> Result<std::vector<std::decay_t<decltype(read(std::declval<Statement&>()).value())>>> {
  using Item = std::decay_t<decltype(read(std::declval<Statement&>()).value())>;
  auto stmt = conn.prepare(sql);
  if (!stmt) return stmt.take_error();
  if (auto bound = stmt->bind_all(params); !bound) return bound.take_error();
  std::vector<Item> items;
  while (true) {
    auto has_row = stmt->step();
    if (!has_row) return has_row.take_error();
    if (!*has_row) break;
    auto item = read(*stmt);
    if (!item) return item.take_error();
    items.push_back(std::move(item).value());
  }
  return items;
}

// A write transaction (BEGIN IMMEDIATE) that rolls back unless committed. It holds the writer
// turn from before it begins until it ends.
class Transaction {
 public:
  static Result<Transaction> begin(Connection& conn);
  ~Transaction();
  Transaction(Transaction&& other) noexcept
      : conn_(std::exchange(other.conn_, nullptr)), turn_(std::move(other.turn_)) {}
  Transaction& operator=(Transaction&&) = delete;
  Result<void> commit();

 private:
  Transaction(Connection& conn, WriterTurn turn) : conn_(&conn), turn_(std::move(turn)) {}
  Connection* conn_;
  WriterTurn turn_;
};

}  // namespace quillspire_lib::db
