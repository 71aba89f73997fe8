// The headless application handle.
#include "shell/headless/headless_app.h"

namespace quillspire_lib {

// options_ is declared before runtime_, so it is already moved in when the worker count is read
// from it.
HeadlessApp::HeadlessApp(HeadlessOptions options)
    : options_(std::move(options)),
      runtime_(std::make_unique<TaskRuntime>(options_.worker_threads)) {}

// Waits for every task before the runtime goes, since tasks may still call into this handle.
HeadlessApp::~HeadlessApp() {
  runtime_->wait_idle();
  runtime_.reset();
}

Result<std::filesystem::path> HeadlessApp::app_data_dir() {
  // An explicit directory wins; otherwise it is resolved from the application identifier.
  if (options_.data_dir) return *options_.data_dir;
  return resolve_app_data_dir(kAppIdentifier);
}

Result<void> HeadlessApp::emit(const std::string& event, const OJson& payload) {
  // With no sink, an event is dropped and reported as a success.
  if (!options_.event_sink) return {};
  return options_.event_sink(event, payload);
}

Result<std::optional<std::filesystem::path>> HeadlessApp::pick_file(
    const FileDialogFilter& filter) {
  // With no callback, the dialog answers as cancelled: success with no path.
  if (!options_.pick_file) return std::optional<std::filesystem::path>{};
  return options_.pick_file(filter);
}

void HeadlessApp::spawn(std::function<void()> task) {
  runtime_->spawn(std::move(task));
}

void HeadlessApp::spawn_after(std::chrono::milliseconds delay, std::function<void()> task) {
  runtime_->spawn_after(delay, std::move(task));
}

void HeadlessApp::wait_until_idle() {
  runtime_->wait_idle();
}

}  // namespace quillspire_lib
