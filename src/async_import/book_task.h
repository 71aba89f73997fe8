// The book task of the background import: one book parsed, stored whole and completed, with
// its progress events; on any failure its row reads "failed: " and the cause, and the page
// gets import-error. It runs on a runtime worker, holding it until the book is done.
#pragma once

#include <chrono>
#include <functional>

#include "base/app_handle.h"
#include "base/result.h"
#include "import_queue/import_task.h"

namespace quillspire_lib::async_import {

// The task as the queue loop starts it: process_single_import, and the failure path when it
// fails or throws. The caller holds the book's slot and releases it afterwards.
void run_book_task(const App& app, const import_queue::ImportTask& task);

// The work of one book; an error text is the failure the failure path records. A stored book
// gives up its claim (import_owner.h).
Result<void> process_single_import(AppHandle& app, const import_queue::ImportTask& task);

// The failed status is written up to this many times, pausing 0.25 s, 0.5 s, 1 s, ... between
// attempts (each attempt also waits up to the busy timeout for another program's write).
inline constexpr int kFailureWriteAttempts = 6;
inline constexpr std::chrono::milliseconds kFailureWritePause{250};

// Runs `write` until it succeeds or has failed `attempts` times, doubling the pause after
// each failure; the last outcome.
Result<void> retry_until_written(int attempts, std::chrono::milliseconds first_pause,
                                 const std::function<Result<void>()>& write);

// Gives up this program's claim on the book (import_owner.h).
void release_claim(AppHandle& app, int32_t book_id);

}  // namespace quillspire_lib::async_import
