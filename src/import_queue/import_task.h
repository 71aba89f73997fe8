// One queued book import: the book's row id and file path, with the bookkeeping fields a
// task carries. Tasks are plain values, copied whole when a queue loop hands them on.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace quillspire_lib::import_queue {

// The state of a task. Every task is made Pending and keeps it: the progress of an import
// lives in the book's parse status and its events, not here.
struct ImportStatus {
  enum class Kind { Pending, Parsing, Saving, Completed, Cancelled, Failed };
  Kind kind = Kind::Pending;
  std::string error;  // only for Failed
};

struct ImportTask {
  std::string file_path;  // exactly as the import was given it
  ImportStatus status;
  std::chrono::system_clock::time_point created_at = std::chrono::system_clock::now();
  int32_t book_id = 0;
  float progress = 0.0F;
};

}  // namespace quillspire_lib::import_queue
