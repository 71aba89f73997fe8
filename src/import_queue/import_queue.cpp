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
  std::lock_guard lock(queue_->mutex);
  return store_or_report(kQueueLockText, [&] { queue_->tasks.push_back(std::move(task)); });
}

Result<std::optional<ImportTask>> ImportQueue::dequeue() const {
  std::lock_guard queue_lock(queue_->mutex);
  std::lock_guard active_lock(active_->mutex);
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
  std::lock_guard lock(active_->mutex);
  return store_or_report(kActiveLockText, [&] {
    const int32_t id = task.book_id;
    active_->tasks.insert_or_assign(id, std::move(task));
  });
}

Result<void> ImportQueue::mark_completed(int32_t book_id) const {
  std::lock_guard lock(active_->mutex);
  active_->tasks.erase(book_id);
  return {};
}

std::size_t ImportQueue::queue_size() const {
  std::lock_guard lock(queue_->mutex);
  return queue_->tasks.size();
}

std::size_t ImportQueue::active_count() const {
  std::lock_guard lock(active_->mutex);
  return active_->tasks.size();
}

bool ImportQueue::holds(int32_t book_id) const {
  std::lock_guard queue_lock(queue_->mutex);
  std::lock_guard active_lock(active_->mutex);
  if (active_->tasks.contains(book_id)) return true;
  for (const ImportTask& task : queue_->tasks) {
    if (task.book_id == book_id) return true;
  }
  return false;
}

std::unique_lock<std::mutex> ImportQueue::lock_admission() const {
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
