// The book task of the background import: one book parsed, stored whole and completed, with
// its progress events; on any failure its row reads "failed: " and the cause, and the page
// gets import-error. It runs on a runtime worker, holding it until the book is done.
#pragma once

#include "base/app_handle.h"
#include "base/result.h"
#include "import_queue/import_task.h"

namespace quillspire_lib::async_import {

// The task as the queue loop starts it: process_single_import, and the failure path when it
// fails or throws. The caller holds the book's slot and releases it afterwards.
void run_book_task(const App& app, const import_queue::ImportTask& task);

// The work of one book; an error text is the failure the failure path records.
Result<void> process_single_import(AppHandle& app, const import_queue::ImportTask& task);

}  // namespace quillspire_lib::async_import
