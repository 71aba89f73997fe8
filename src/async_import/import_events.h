// The three events of the import, emitted to every page: progress of a book task, the failure
// of one, and a book accepted from the file dialog. Payload keys are written in the order the
// front end reads them.
#pragma once

#include <cstdint>
#include <string>

#include "base/app_handle.h"
#include "base/result.h"

namespace quillspire_lib::async_import {

// The three stages a book task reports, with the progress each stands for.
struct ImportStage {
  const char* status;
  double progress;
};
inline constexpr ImportStage kParsingStage{"parsing", 0.1};
inline constexpr ImportStage kSavingStage{"saving", 0.5};
inline constexpr ImportStage kCompletedStage{"completed", 1.0};

Result<void> emit_import_progress(AppHandle& app, int32_t book_id, const ImportStage& stage);
Result<void> emit_import_error(AppHandle& app, int32_t book_id, const std::string& error);
Result<void> emit_book_added(AppHandle& app, int32_t book_id);

}  // namespace quillspire_lib::async_import
