// SQLite connection, statement and strict column reading.
#include "db/connection.h"

#include <cctype>
#include <chrono>
#include <limits>
#include <thread>

#include "db/connection_pool.h"

namespace quillspire_lib::db {

namespace {

const char* type_name(int type) {
  switch (type) {
    case SQLITE_NULL:
      return "Null";
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    default:
      return "Blob";
  }
}

}  // namespace

Connection::~Connection() {
  close();
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, nullptr);
    pooled_ = std::exchange(other.pooled_, false);
    undo_on_return_ = std::move(other.undo_on_return_);
  }
  return *this;
}

void Connection::close() {
  sqlite3* handle = std::exchange(handle_, nullptr);
  auto undo = std::move(undo_on_return_);
  undo_on_return_.clear();
  if (handle == nullptr) return;
  if (!std::exchange(pooled_, false)) {
    sqlite3_close_v2(handle);
    return;
  }
  for (const auto& step : undo) step(handle);
  ConnectionPool::give_back(handle);
}

void Connection::undo_on_return(std::function<void(sqlite3*)> undo) {
  undo_on_return_.push_back(std::move(undo));
}

namespace {

// SQLite's own timeout handler sleeps up to 100 ms between looks, so a writer of another
// process keeps missing the short gaps a long write leaves between its steps. This one looks
// every 250 µs, for the same 5 s.
constexpr auto kBusyTimeout = std::chrono::milliseconds(5000);
constexpr auto kBusyLook = std::chrono::microseconds(250);

int wait_while_busy(void*, int count) {
  // One busy wait at a time on a thread; count 0 starts it.
  thread_local std::chrono::steady_clock::time_point started;
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) started = now;
  if (now - started >= kBusyTimeout) return 0;
  std::this_thread::sleep_for(kBusyLook);
  return 1;
}

// SQLite counts every allocation it makes under one process-wide lock unless told not to
// before its first use; nothing here reads those counts, and a search or a sort of thousands
// of rows makes hundreds of thousands of allocations. Told once, before the first connection
// (if something else in the process started SQLite first, it changes nothing).
void skip_memory_counts() {
  static const int done = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)done;
}

}  // namespace

namespace {

Result<Connection> open_with(const std::string& name, int flags) {
  skip_memory_counts();
  sqlite3* handle = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection conn(handle);
  if (rc != SQLITE_OK) {
    std::string message = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    return err(message);
  }
  sqlite3_extended_result_codes(handle, 1);
  sqlite3_busy_handler(handle, wait_while_busy, nullptr);
  int enabled = 0;
  if (sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_FKEY, 1, &enabled) != SQLITE_OK ||
      enabled != 1) {
    return err(conn.last_error());
  }
  // Never through a memory map of the file, whatever SQLite was built with: a library shrunk
  // under the program (by another program, a failing disk) would end it with SIGBUS at the
  // first mapped read past its new end, where a read(2) comes back short and SQLite answers
  // "database disk image is malformed".
  QS_TRY_VOID(conn.execute("PRAGMA mmap_size = 0"));
  return conn;
}

// A path as a URI file name: every byte but letters, digits, '/' and "-._~" percent-encoded.
std::string file_uri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

Result<std::string> checked_name(const std::filesystem::path& path) {
  const std::string& name = path.native();
  if (name.find('\0') != std::string::npos) {
    return err("path contains a NUL character: " + path.string());
  }
  return name;
}

}  // namespace

Result<Connection> Connection::open(const std::filesystem::path& path) {
  QS_TRY(name, checked_name(path));
  return open_with(name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI);
}

Result<Connection> Connection::open_as_it_stands(const std::filesystem::path& path) {
  QS_TRY(name, checked_name(path));
  return open_with(file_uri(name) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

bool Connection::read_only() const {
  return handle_ != nullptr && sqlite3_db_readonly(handle_, "main") == 1;
}

std::string Connection::last_error() const {
  return handle_ != nullptr ? sqlite3_errmsg(handle_) : "no connection";
}

Result<void> Connection::execute(std::string_view sql) {
  const char* next = sql.data();
  const char* const end = sql.data() + sql.size();
  while (next < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(handle_, next, static_cast<int>(end - next), &raw, &tail) != SQLITE_OK) {
      return err(last_error());
    }
    if (raw != nullptr) {
      Statement statement(handle_, raw);
      QS_TRY_VOID(statement.run());
    }
    if (tail == nullptr || tail <= next) break;
    next = tail;
  }
  return {};
}

Result<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    return err(last_error());
  }
  if (stmt == nullptr) return err("not an SQL statement");
  return Statement(handle_, stmt);
}

int64_t Connection::last_insert_rowid() const {
  return sqlite3_last_insert_rowid(handle_);
}

Result<int64_t> execute_with(Connection& conn, std::string_view sql,
                             const std::vector<Value>& params) {
  auto stmt = conn.prepare(sql);
  if (!stmt) return stmt.take_error();
  if (auto bound = stmt->bind_all(params); !bound) return bound.take_error();
  return stmt->run();
}

Statement::~Statement() {
  if (stmt_ != nullptr) sqlite3_finalize(stmt_);
}

std::string Statement::last_error() const {
  return sqlite3_errmsg(db_);
}

Result<void> Statement::bind(int index, const Value& value) {
  int rc = SQLITE_OK;
  switch (value.kind) {
    case Value::Kind::Null:
      rc = sqlite3_bind_null(stmt_, index);
      break;
    case Value::Kind::Integer:
      rc = sqlite3_bind_int64(stmt_, index, value.integer);
      break;
    case Value::Kind::Real:
      rc = sqlite3_bind_double(stmt_, index, value.real);
      break;
    case Value::Kind::Text:
      rc = sqlite3_bind_text64(stmt_, index, value.text.data(), value.text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
      break;
  }
  if (rc != SQLITE_OK) return err(last_error());
  return {};
}

Result<void> Statement::bind_all(const std::vector<Value>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    QS_TRY_VOID(bind(static_cast<int>(i + 1), values[i]));
  }
  return {};
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  turn_.release();
}

Result<bool> Statement::step() {
  // Outside a transaction a writing statement is a transaction of its own: it waits for the
  // turn here rather than in SQLite's busy handler.
  if (!turn_.held() && sqlite3_get_autocommit(db_) != 0 && sqlite3_stmt_readonly(stmt_) == 0) {
    turn_ = WriterTurn::take();
  }
  const int rc = sqlite3_step(stmt_);
  if (rc != SQLITE_ROW) turn_.release();
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return err(last_error());
}

Result<int64_t> Statement::run() {
  while (true) {
    auto row = step();
    if (!row) return row.take_error();
    if (!*row) break;
  }
  return sqlite3_changes64(db_);
}

std::string Statement::type_error(int col) const {
  const char* name = sqlite3_column_name(stmt_, col);
  return std::string("Invalid column type ") + type_name(column_type(col)) +
         " at index: " + std::to_string(col) + ", name: " + (name != nullptr ? name : "?");
}

Result<int64_t> Statement::get_i64(int col) const {
  if (column_type(col) != SQLITE_INTEGER) return err(type_error(col));
  return static_cast<int64_t>(sqlite3_column_int64(stmt_, col));
}

Result<int32_t> Statement::get_i32(int col) const {
  auto wide = get_i64(col);
  if (!wide) return wide.take_error();
  if (*wide < std::numeric_limits<int32_t>::min() || *wide > std::numeric_limits<int32_t>::max()) {
    return err("Integer " + std::to_string(*wide) + " out of range at index " +
               std::to_string(col));
  }
  return static_cast<int32_t>(*wide);
}

Result<double> Statement::get_f64(int col) const {
  const int type = column_type(col);
  if (type == SQLITE_FLOAT) return sqlite3_column_double(stmt_, col);
  if (type == SQLITE_INTEGER) return static_cast<double>(sqlite3_column_int64(stmt_, col));
  return err(type_error(col));
}

Result<std::string> Statement::get_text(int col) const {
  QS_TRY(text, get_text_view(col));
  return std::string(text);
}

Result<std::string_view> Statement::get_text_view(int col) const {
  if (column_type(col) != SQLITE_TEXT) return err(type_error(col));
  const auto* bytes = sqlite3_column_text(stmt_, col);
  const int size = sqlite3_column_bytes(stmt_, col);
  return std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

template <class T, class Get>
static Result<std::optional<T>> optional_of(const Statement& stmt, int col, Get get) {
  if (stmt.column_type(col) == SQLITE_NULL) return std::optional<T>{};
  auto value = (stmt.*get)(col);
  if (!value) return value.take_error();
  return std::optional<T>(std::move(value).value());
}

Result<std::optional<int32_t>> Statement::get_opt_i32(int col) const {
  return optional_of<int32_t>(*this, col, &Statement::get_i32);
}
Result<std::optional<int64_t>> Statement::get_opt_i64(int col) const {
  return optional_of<int64_t>(*this, col, &Statement::get_i64);
}
Result<std::optional<double>> Statement::get_opt_f64(int col) const {
  return optional_of<double>(*this, col, &Statement::get_f64);
}
Result<std::optional<std::string>> Statement::get_opt_text(int col) const {
  return optional_of<std::string>(*this, col, &Statement::get_text);
}
Result<std::optional<std::string_view>> Statement::get_opt_text_view(int col) const {
  return optional_of<std::string_view>(*this, col, &Statement::get_text_view);
}

Result<Transaction> Transaction::begin(Connection& conn) {
  WriterTurn turn = WriterTurn::take();
  QS_TRY_VOID(conn.execute("BEGIN IMMEDIATE"));
  return Transaction(conn, std::move(turn));
}

Transaction::~Transaction() {
  if (conn_ != nullptr) (void)conn_->execute("ROLLBACK");
}

Result<void> Transaction::commit() {
  if (conn_ == nullptr) return err("transaction already ended");
  auto done = conn_->execute("COMMIT");
  if (done) {
    conn_ = nullptr;
    turn_.release();
  }
  return done;
}

}  // namespace quillspire_lib::db
