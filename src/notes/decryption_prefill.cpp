// The parallel prefill of the kept decryptions: one fill of a library under a key, whose
// ranges of note ids any number of threads take one at a time, in the background or for a
// search that waits for it.
#include "notes/decryption_prefill.h"

#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "db/bounded_page_cache.h"
#include "db/connection_pool.h"
#include "encryption/key_fingerprint.h"

namespace quillspire_lib {

namespace {

// Ids a range at least: enough rows that taking one costs nothing beside its decrypting (a
// seek, a turn of the fill's lock and one of the set's against a few hundred texts), few
// enough that the threads end together (10,000 notes are 79 ranges for 8 threads, where 20
// ranges of 512 left some threads a whole range behind the others) and a stop, or a search
// waiting for a range a background thread took, waits a fraction of a millisecond. A range's
// texts are kept in one turn of the set's lock, which a fill of 100,000 notes held 14-21 ms in
// all with these ranges against 21-83 ms with ranges of 512.
constexpr int64_t kMinRangeIds = 128;
// At most this many ranges, however far apart the ids lie.
constexpr int64_t kMaxRanges = 1024;
// Kept bytes past which a prefill stops: the set keeps no more, and a full set's texts are
// decrypted again at every match anyway.
constexpr std::size_t kNearlyFull = 1u << 20;
// The page cache of a connection while it fills: a range is read once, front to back.
constexpr int kFillCacheKiB = 128;
// The decrypted bytes a thread gathers before it keeps them.
constexpr std::size_t kBatchBytes = 256u << 10;
// How much nicer than the program the background threads run.
constexpr int kBackgroundNiceness = 10;

// Taken as note_like takes them; what it would not decrypt is left to it. The table in id
// order: a range is a walk of its key.
constexpr const char* kRangeQuery =
    "SELECT id, content, highlighted_text FROM notes WHERE id >= ?1 AND id < ?2 AND "
    "deleted_at IS NULL";

// Each bound on its own: SQLite reads a lone MIN or MAX of the key from one end of the table,
// but MIN and MAX in one select from a scan of every note (tens of milliseconds at 100,000
// notes, before any thread could start).
constexpr const char* kBoundsQuery =
    "SELECT (SELECT MIN(id) FROM notes), (SELECT MAX(id) FROM notes)";

std::filesystem::path library_file(db::Connection& connection) {
  const char* name = sqlite3_db_filename(connection.handle(), "main");
  return name != nullptr ? std::filesystem::path(name) : std::filesystem::path();
}

class Fill {
 public:
  Fill(std::filesystem::path library, const encryption::Key& key, DecryptedTexts& texts)
      : library_(std::move(library)),
        key_(key),
        fingerprint_(encryption::key_fingerprint(key)),
        texts_(texts),
        epoch_(texts.begin_prefill(fingerprint_)),
        began_empty_(texts.notes_kept(fingerprint_) == 0) {}

  // Whether the fill is of this library, key and set, and still going or done well, with
  // nothing it kept dropped since it began.
  bool serves(const std::filesystem::path& library, const encryption::KeyFingerprint& fingerprint,
              const DecryptedTexts& texts) const {
    std::lock_guard lock(mutex_);
    return failure_.ok() && !stopped_ && library == library_ && fingerprint == fingerprint_ &&
           &texts == &texts_ && texts.epoch() == epoch_;
  }

  // Cuts the library's ids into ranges, once (whoever comes first). The number of ranges.
  Result<int64_t> plan(db::Connection& connection) {
    std::lock_guard lock(mutex_);
    if (!planned_) {
      QS_TRY(bounds, db::query_row(connection, kBoundsQuery, {},
                                   [](db::Statement& row) -> Result<std::pair<int64_t, int64_t>> {
                                     // No notes: an empty span.
                                     if (row.column_type(0) == SQLITE_NULL)
                                       return std::pair<int64_t, int64_t>{0, -1};
                                     return std::pair<int64_t, int64_t>{
                                         sqlite3_column_int64(row.handle(), 0),
                                         sqlite3_column_int64(row.handle(), 1)};
                                   }));
      first_id_ = bounds.first;
      const int64_t span = bounds.second - bounds.first + 1;
      width_ = std::max(kMinRangeIds, span / kMaxRanges + 1);
      ranges_ = span > 0 ? (span + width_ - 1) / width_ : 0;
      planned_ = true;
      // Room for every note at once, rather than grown (and copied) under the set's lock.
      if (span > 0) texts_.reserve(static_cast<std::size_t>(span));
    }
    return ranges_;
  }

  // Takes ranges and decrypts them on `connection` until none is left, the set is near full,
  // or the fill stops or failed.
  void work(db::Connection& connection) {
    if (auto planned = plan(connection); !planned) return finish_range(planned.take_error(), false);
    auto statement = connection.prepare(kRangeQuery);
    if (!statement) return finish_range(statement.take_error(), false);
    // The thread's decryptions gather here, and a text is decrypted into `plain`: reused
    // from range to range, let go when the thread's part is done.
    DecryptedTexts::Batch batch;
    std::string plain;
    while (const std::optional<int64_t> range = take()) {
      finish_range(decrypt_range(*statement, first_id_ + *range * width_, batch, plain));
    }
  }

  // work() on a connection of its own; nothing when none opens (the others do the work). The
  // connection is closed after, not kept idle: a fill runs once, and each one's page cache has
  // grown by the notes it read.
  void work_alone() {
    auto connection = db::ConnectionPool::open_library(library_);
    if (!connection) return;
    connection->close_on_return();
    // A small page cache serves the ranges as well, and the thread does not fill fresh memory
    // with pages it never reads again.
    const db::BoundedPageCache bounded(*connection, kFillCacheKiB);
    work(*connection);
  }

  // Waits until no range taken is being decrypted, and marks the set prefilled when every
  // range was done (or the set is near full). The first failure, if any.
  Result<void> wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return busy_ == 0; });
    mark_if_done();
    return failure_;
  }

  // The threads end after the row they are at.
  void stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    stopping_.store(true, std::memory_order_relaxed);
  }

 private:
  std::optional<int64_t> take() {
    std::lock_guard lock(mutex_);
    if (stopped_ || !failure_.ok() || next_ >= ranges_) return std::nullopt;
    if (texts_.bytes() + kNearlyFull >= texts_.max_bytes()) {
      full_ = true;
      return std::nullopt;
    }
    ++busy_;
    return next_++;
  }

  // The range's texts not kept yet, decrypted without the set's lock into the thread's batch
  // and kept a batch at a time: threads that took the lock twice a text waited on each other
  // more than they decrypted.
  Result<void> decrypt_range(db::Statement& statement, int64_t from, DecryptedTexts::Batch& batch,
                             std::string& plain) {
    batch.clear();
    statement.reset();
    QS_TRY_VOID(statement.bind(1, db::Value::of(from)));
    QS_TRY_VOID(statement.bind(2, db::Value::of(from + width_)));
    sqlite3_stmt* const row = statement.handle();
    while (!stopping_.load(std::memory_order_relaxed)) {
      QS_TRY(has_row, statement.step());
      if (!has_row) break;
      const auto id = static_cast<int32_t>(sqlite3_column_int64(row, 0));
      for (const auto field : {NoteField::Content, NoteField::HighlightedText}) {
        const int column = field == NoteField::Content ? 1 : 2;
        if (sqlite3_column_type(row, column) != SQLITE_TEXT) continue;
        // Read where SQLite holds it: valid until the next step.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(row, column));
        if (text == nullptr || size == 0) continue;
        const std::string_view stored(text, size);
        const uint64_t hash = stored_text_hash(stored);
        if (!began_empty_ && texts_.holds(fingerprint_, id, field, hash, size)) continue;
        batch.add(id, field, hash, size, DecryptedTexts::decrypt(stored, key_, plain));
      }
      if (batch.text_bytes() >= kBatchBytes) {
        texts_.keep_all(fingerprint_, batch);
        batch.clear();
      }
    }
    statement.reset();
    texts_.keep_all(fingerprint_, batch);
    batch.clear();
    return {};
  }

  // A range taken is done, or (`took` false) a thread could not start working.
  void finish_range(Result<void> outcome, bool took = true) {
    std::lock_guard lock(mutex_);
    if (!outcome && failure_.ok()) failure_ = std::move(outcome);
    if (took && busy_ > 0) --busy_;
    if (busy_ == 0) {
      mark_if_done();
      idle_.notify_all();
    }
  }

  // Under the lock.
  void mark_if_done() {
    if (marked_ || busy_ != 0 || stopped_ || !failure_.ok() || !planned_) return;
    if (next_ < ranges_ && !full_) return;
    marked_ = true;
    texts_.mark_prefilled(fingerprint_, epoch_);
  }

  const std::filesystem::path library_;
  const encryption::Key key_;
  const encryption::KeyFingerprint fingerprint_;
  DecryptedTexts& texts_;
  const uint64_t epoch_;
  // Whether the set held nothing under the key when the fill began (a program's first search):
  // its threads then decrypt without asking the set first, as only they are filling it (a
  // text another thread kept meanwhile is decrypted twice, and kept once).
  const bool began_empty_;
  std::atomic<bool> stopping_{false};

  mutable std::mutex mutex_;
  std::condition_variable idle_;
  bool planned_ = false;
  int64_t first_id_ = 0, width_ = kMinRangeIds, ranges_ = 0, next_ = 0;
  int busy_ = 0;
  bool full_ = false, stopped_ = false, marked_ = false;
  Result<void> failure_;
};

// The background fill and its threads. Destroyed at the program's end before what it uses
// (it is made after the key's fingerprint started the cipher library, and after the library
// connections' pool, which handed out the connection it was started from).
class Background {
 public:
  ~Background() { stop(); }

  std::shared_ptr<Fill> serving(const std::filesystem::path& library,
                                const encryption::KeyFingerprint& fingerprint,
                                const DecryptedTexts& texts) {
    std::lock_guard lock(mutex_);
    return fill_ && fill_->serves(library, fingerprint, texts) ? fill_ : nullptr;
  }

  void start(std::filesystem::path library, const encryption::Key& key,
             const encryption::KeyFingerprint& fingerprint, DecryptedTexts& texts,
             std::size_t threads) {
    std::shared_ptr<Fill> old;
    std::vector<std::thread> ended;
    {
      std::lock_guard lock(mutex_);
      if (fill_ && fill_->serves(library, fingerprint, texts)) return;
      old = std::exchange(fill_, std::make_shared<Fill>(std::move(library), key, texts));
      ended.swap(threads_);
      for (std::size_t t = 0; t < std::max<std::size_t>(threads, 1); ++t) {
        threads_.emplace_back([fill = fill_] {
          // Below the program's own threads: the window and its commands come first.
          const int niceness = getpriority(PRIO_PROCESS, 0);
          (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()),
                            std::min(niceness + kBackgroundNiceness, 19));
          fill->work_alone();
          // What the thread freed (its connection's page cache, its buffers) stays in its own
          // arena of the allocator, kept by the window for its whole life: given back now.
          ::malloc_trim(0);
        });
      }
    }
    end(old, ended);
  }

  void stop() {
    std::shared_ptr<Fill> old;
    std::vector<std::thread> ended;
    {
      std::lock_guard lock(mutex_);
      old = std::move(fill_);
      ended.swap(threads_);
    }
    end(old, ended);
  }

 private:
  static void end(const std::shared_ptr<Fill>& fill, std::vector<std::thread>& threads) {
    if (fill) fill->stop();
    for (std::thread& thread : threads) thread.join();
  }

  std::mutex mutex_;
  std::shared_ptr<Fill> fill_;
  std::vector<std::thread> threads_;
};

Background& background() {
  static Background instance;
  return instance;
}

}  // namespace

std::size_t prefill_threads() {
  // Counted once: the library reads the system's list of processors for it, three system
  // calls at every search.
  static const std::size_t threads =
      std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxPrefillThreads);
  return threads;
}

Result<void> prefill_decryptions(db::Connection& connection, const encryption::Key& key,
                                 DecryptedTexts& texts, std::size_t threads) {
  const encryption::KeyFingerprint fingerprint = encryption::key_fingerprint(key);
  // Once the whole library has been read, the searches after the first read nothing: what
  // changes later is decrypted as the search meets it.
  if (texts.prefilled(fingerprint)) return {};
  const std::filesystem::path library = library_file(connection);
  std::shared_ptr<Fill> fill = background().serving(library, fingerprint, texts);
  if (!fill) {
    // A fill of another library or key, or one whose texts were dropped meanwhile, would
    // only take the cores from this one.
    background().stop();
    fill = std::make_shared<Fill>(library, key, texts);
  }
  QS_TRY(ranges, fill->plan(connection));
  // A helper for every range beyond this thread's first, up to the threads asked for.
  const auto helpers = static_cast<std::size_t>(
      std::clamp<int64_t>(ranges - 1, 0, static_cast<int64_t>(threads) - 1));
  {
    std::vector<std::jthread> helping;
    for (std::size_t t = 0; t < helpers; ++t) helping.emplace_back([&fill] { fill->work_alone(); });
    const db::BoundedPageCache bounded(connection, kFillCacheKiB);
    fill->work(connection);
  }
  return fill->wait();
}

void start_background_prefill(db::Connection& connection, const encryption::Key& key,
                              DecryptedTexts& texts, std::size_t threads) {
  // The fingerprint first: it starts the cipher library before the fill's keeper is made.
  const encryption::KeyFingerprint fingerprint = encryption::key_fingerprint(key);
  if (texts.prefilled(fingerprint)) return;
  background().start(library_file(connection), key, fingerprint, texts, threads);
}

void stop_background_prefill() {
  background().stop();
}

}  // namespace quillspire_lib
