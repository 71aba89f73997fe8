// The import queue's operations: each takes its locks in the queue-then-active order.
#include "import_queue/import_queue.h"

#include <cassert>

#include <new>
#include <string>
#include <utility>

namespace quillspire_lib::import_queue {

namespace {

constexpr const char* kQueueLockText = "锁定任务队列失败: ";
constexpr const char* kActiveLockText = "锁定活动任务失败: ";

// The highest of the queue's locks this thread holds (admission is held by callers across
// operations and comes first, so it is checked only when taken).
enum LockRank { kNoLock = 0, kQueueLock = 1, kActiveLock = 2 };
thread_local LockRank held_rank = kNoLock;

// A lock of the queue taken only above every one this thread already holds: taking them in one
// order on every thread is what keeps two threads from each waiting for the other's.
class RankedLock {
 public:
  RankedLock(std::mutex& mutex, LockRank rank) : outer_(enter(rank)), lock_(mutex) {}
  ~RankedLock() { held_rank = outer_; }
  RankedLock(const RankedLock&) = delete;
  RankedLock& operator=(const RankedLock&) = delete;

 private:
  static LockRank enter(LockRank rank) {
    assert(held_rank < rank && "the import queue's locks are taken admission, queue, active");
    return std::exchange(held_rank, rank);
  }
  LockRank outer_;
  std::lock_guard<std::mutex> lock_;
};

// Storing a task can only fail by running out of memory; the collections give the strong
// guarantee, so the failed operation leaves them as they were.
template <class Store>
Result<void> store_or_report(const char* prefix, Store&& store) {
  try {
    store();
    return {};
  } catch (const std::bad_alloc& e) {
    return err(std::string(prefix) + e.what());
  }
}

}  // namespace

ImportQueue::ImportQueue(std::size_t max_concurrent) : max_concurrent_(max_concurrent) {}

Result<void> ImportQueue::enqueue(ImportTask task) const {
  RankedLock lock(queue_->mutex, kQueueLock);
  return store_or_report(kQueueLockText, [&] { queue_->tasks.push_back(std::move(task)); });
}

Result<std::optional<ImportTask>> ImportQueue::dequeue() const {
  RankedLock queue_lock(queue_->mutex, kQueueLock);
  RankedLock active_lock(active_->mutex, kActiveLock);
  if (queue_->tasks.empty() || active_->tasks.size() >= max_concurrent_) {
    return std::optional<ImportTask>{};
  }
  // The task leaves the queue only once its active entry exists, so a failure keeps it
  // waiting at the front.
  ImportTask& front = queue_->tasks.front();
  auto stored = store_or_report(kActiveLockText,
                                [&] { active_->tasks.insert_or_assign(front.book_id, front); });
  if (!stored) return stored.take_error();
  assert(active_->tasks.size() <= max_concurrent_ && "dequeue never runs past the limit");
  std::optional<ImportTask> taken(std::move(front));
  queue_->tasks.pop_front();
  return taken;
}

Result<void> ImportQueue::mark_active(ImportTask task) const {
  RankedLock lock(active_->mutex, kActiveLock);
  return store_or_report(kActiveLockText, [&] {
    const int32_t id = task.book_id;
    active_->tasks.insert_or_assign(id, std::move(task));
  });
}

Result<void> ImportQueue::mark_completed(int32_t book_id) const {
  RankedLock lock(active_->mutex, kActiveLock);
  active_->tasks.erase(book_id);
  return {};
}

std::size_t ImportQueue::queue_size() const {
  RankedLock lock(queue_->mutex, kQueueLock);
  return queue_->tasks.size();
}

std::size_t ImportQueue::active_count() const {
  RankedLock lock(active_->mutex, kActiveLock);
  return active_->tasks.size();
}

bool ImportQueue::holds(int32_t book_id) const {
  RankedLock queue_lock(queue_->mutex, kQueueLock);
  RankedLock active_lock(active_->mutex, kActiveLock);
  if (active_->tasks.contains(book_id)) return true;
  for (const ImportTask& task : queue_->tasks) {
    if (task.book_id == book_id) return true;
  }
  return false;
}

std::unique_lock<std::mutex> ImportQueue::lock_admission() const {
  assert(held_rank == kNoLock && "admission is taken before the queue's other locks");
  return std::unique_lock<std::mutex>(*admission_);
}

void ImportQueue::pause_admissions() const {
  std::lock_guard lock(pause_->mutex);
  pause_->paused = true;
}

void ImportQueue::resume_admissions() const {
  {
    std::lock_guard lock(pause_->mutex);
    pause_->paused = false;
  }
  pause_->resumed.notify_all();
}

void ImportQueue::wait_until_admitting() const {
  std::unique_lock lock(pause_->mutex);
  pause_->resumed.wait(lock, [this] { return !pause_->paused; });
}

}  // namespace quillspire_lib::import_queue
