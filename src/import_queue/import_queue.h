// The bounded import queue, the one state shared between the import's threads: waiting tasks
// first in, first out, and the tasks being imported by book id, with a limit on how many may
// be active. It only orders and counts; it starts nothing and knows nothing of parsing.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "base/result.h"
#include "import_queue/import_task.h"

namespace quillspire_lib::import_queue {

// Locks are always taken in the order admission, queue, active, and held only for one
// operation. A std::mutex cannot be poisoned: a holder that throws releases it and every
// operation leaves its collection unchanged when it fails, so the only failure left is an
// allocation failure while a task is stored, reported with the prefix of the lock involved.
class ImportQueue {
 public:
  explicit ImportQueue(std::size_t max_concurrent = 3);

  // Appends the task at the back.
  Result<void> enqueue(ImportTask task) const;

  // The oldest waiting task when fewer than the limit are active, else nothing. The task is
  // marked active under the same locks, so its slot is taken at this moment and no other
  // taker can overrun the limit between taking a task and marking it.
  Result<std::optional<ImportTask>> dequeue() const;

  // Stores the task as active under its book id, replacing an entry with the same id. Kept as
  // the queue's documented operation (its tests use it); the loop marks tasks in dequeue.
  Result<void> mark_active(ImportTask task) const;

  // Removes the book's entry from the active tasks; an id that is not there changes nothing.
  Result<void> mark_completed(int32_t book_id) const;

  std::size_t queue_size() const;
  std::size_t active_count() const;
  std::size_t max_concurrent() const { return max_concurrent_; }

  // Whether a task of this book is waiting or active.
  bool holds(int32_t book_id) const;

  // Held by whoever decides whether a book may be queued, from its check of `holds` to its
  // `enqueue`, so that two admissions of one book cannot both pass.
  std::unique_lock<std::mutex> lock_admission() const;

  // Admission paused: while the start-up's work on the library runs (the pass over imports
  // an ended program left), acceptance waits, so it never races that work. Paused once, before
  // any command runs, and resumed once that work has ended.
  void pause_admissions() const;
  void resume_admissions() const;
  // Returns once admissions are not paused.
  void wait_until_admitting() const;

 private:
  struct Waiting {
    std::mutex mutex;
    std::deque<ImportTask> tasks;
  };
  struct Active {
    std::mutex mutex;
    std::unordered_map<int32_t, ImportTask> tasks;
  };

  // Shared so that copies of the queue object share both collections.
  std::shared_ptr<Waiting> queue_ = std::make_shared<Waiting>();
  std::shared_ptr<Active> active_ = std::make_shared<Active>();
  struct Pause {
    std::mutex mutex;
    std::condition_variable resumed;
    bool paused = false;
  };

  std::shared_ptr<std::mutex> admission_ = std::make_shared<std::mutex>();
  std::shared_ptr<Pause> pause_ = std::make_shared<Pause>();
  std::size_t max_concurrent_;
};

// A book's place among the active imports, released when the guard goes, on every path.
class ImportSlot {
 public:
  ImportSlot(std::shared_ptr<const ImportQueue> queue, int32_t book_id)
      : queue_(std::move(queue)), book_id_(book_id) {}
  ~ImportSlot() { release(); }
  ImportSlot(const ImportSlot&) = delete;
  ImportSlot& operator=(const ImportSlot&) = delete;

  int32_t book_id() const { return book_id_; }
  void release() {
    if (auto queue = std::exchange(queue_, nullptr)) (void)queue->mark_completed(book_id_);
  }

 private:
  std::shared_ptr<const ImportQueue> queue_;
  int32_t book_id_;
};

}  // namespace quillspire_lib::import_queue
