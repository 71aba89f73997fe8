// The queue loop. A book's slot is taken together with the task (the queue marks it active in
// the same locked step) and handed to the book task as a guard, so neither a second loop nor
// a failing book task can leave the count of active imports wrong.
#include "async_import/import_loop.h"

#include <string>
#include <utility>

#include "async_import/book_task.h"
#include "base/diagnostic.h"

namespace quillspire_lib::async_import {

namespace {

using import_queue::ImportQueue;
using import_queue::ImportSlot;

struct LoopState {
  App app;
  std::shared_ptr<const ImportQueue> queue;
  BookWork work;
  std::chrono::milliseconds idle_wait;
};

void start_book(const std::shared_ptr<const LoopState>& loop, import_queue::ImportTask task) {
  auto slot = std::make_shared<ImportSlot>(loop->queue, task.book_id);
  loop->app->spawn([loop, slot, task = std::move(task)]() mutable {
    const auto held = std::move(slot);
    loop->work(loop->app, task);
  });
}

void take_tasks(const std::shared_ptr<const LoopState>& loop) {
  while (true) {
    auto next = loop->queue->dequeue();
    if (!next) {
      write_diagnostic_line("获取任务失败: " + next.error());
      return;
    }
    if (!next->has_value()) break;
    start_book(loop, std::move(**next));
  }
  loop->app->spawn_after(loop->idle_wait, [loop] {
    if (loop->queue->queue_size() == 0 && loop->queue->active_count() == 0) return;
    take_tasks(loop);
  });
}

}  // namespace

void run_import_loop(const App& app, std::shared_ptr<const ImportQueue> queue, BookWork work,
                     std::chrono::milliseconds idle_wait) {
  take_tasks(std::make_shared<const LoopState>(
      LoopState{app, std::move(queue), std::move(work), idle_wait}));
}

void process_import_queue(const App& app) {
  auto queue = app->try_state<ImportQueue>();
  if (!queue) {
    write_diagnostic_line(std::string("获取任务失败: ") + kQueueMissingText);
    return;
  }
  run_import_loop(app, std::move(queue), &run_book_task);
}

}  // namespace quillspire_lib::async_import
