// A shell without a window: the application handle of the command harness and of the tests.
// Events go to a sink, the file dialog is answered by a callback, tasks run on a worker pool.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/app_handle.h"
#include "base/task_runtime.h"

namespace quillspire_lib {

struct HeadlessOptions {
  // No value: resolved as the program resolves it ($XDG_DATA_HOME or ~/.local/share).
  std::optional<std::filesystem::path> data_dir;
  // Receives every emitted event; the default discards them.
  std::function<Result<void>(const std::string& event, const OJson& payload)> event_sink;
  // Answers the open-file dialog; the default is a cancelled dialog.
  std::function<Result<std::optional<std::filesystem::path>>(const FileDialogFilter&)> pick_file;
  std::size_t worker_threads = default_worker_threads();
};

class HeadlessApp final : public AppHandle {
 public:
  explicit HeadlessApp(HeadlessOptions options);
  ~HeadlessApp() override;

  Result<std::filesystem::path> app_data_dir() override;
  Result<void> emit(const std::string& event, const OJson& payload) override;
  Result<std::optional<std::filesystem::path>> pick_file(const FileDialogFilter& filter) override;
  void spawn(std::function<void()> task) override;
  void spawn_after(std::chrono::milliseconds delay, std::function<void()> task) override;

  // Blocks until every task has ended and the import queue, if registered, is empty.
  void wait_until_idle();
  TaskRuntime& runtime() { return *runtime_; }

 private:
  HeadlessOptions options_;
  std::unique_ptr<TaskRuntime> runtime_;
};

}  // namespace quillspire_lib
