// The start-up pass over imports that an ended program left unfinished: their books, still
// "pending" or "parsing" and claimed by no running program (import_owner.h), are marked
// failed, so they can be imported again, and what a store cut short had written of them is
// removed (readers never served it: the row did not say "completed").
#pragma once

#include "base/app_handle.h"

namespace quillspire_lib::async_import {

// The cause in the status of such a book: "failed: " followed by this text.
inline constexpr const char* kImportInterruptedText = "导入中断: 程序在导入完成前退出";

// Marks the abandoned books failed (one short transaction, only when there are some), then
// removes their chapters in short steps.
// Failures are written to standard error; the next start tries again.
void fail_abandoned_imports(const App& app);

}  // namespace quillspire_lib::async_import
