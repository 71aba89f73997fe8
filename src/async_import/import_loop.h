// The queue loop of the background import: takes waiting books while fewer than the limit are
// active and runs each as its own runtime task; with nothing to take it waits one second on a
// runtime timer (holding no worker thread) and ends once the queue and the active set are empty.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "base/app_handle.h"
#include "import_queue/import_queue.h"

namespace quillspire_lib::async_import {

// The work of one book. Its slot among the active imports is held for it and released when
// it returns, or throws.
using BookWork = std::function<void(const App& app, const import_queue::ImportTask& task)>;

inline constexpr std::chrono::milliseconds kIdleWait = std::chrono::seconds(1);

// The application has no import queue registered (its setup step has not run).
inline constexpr const char* kQueueMissingText = "导入队列未初始化";

// Starts a queue loop on the application's import queue with the importer's book task.
void process_import_queue(const App& app);

// The same loop over any queue and book work; the first take happens at once.
void run_import_loop(const App& app, std::shared_ptr<const import_queue::ImportQueue> queue,
                     BookWork work, std::chrono::milliseconds idle_wait = kIdleWait);

}  // namespace quillspire_lib::async_import
