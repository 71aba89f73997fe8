// The application handle: the one narrow interface through which the core reaches its shell.
// The desktop window, the headless harness and the tests each implement it. It resolves the
// application data directory, emits events to every page, shows the open-file dialog, runs
// tasks on the asynchronous runtime and holds the application-managed state.
#pragma once

#include <any>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace quillspire_lib {

// One named filter of the open-file dialog: a name and extensions without the dot.
struct FileDialogFilter {
  std::string name;
  std::vector<std::string> extensions;
};

class AppHandle : public std::enable_shared_from_this<AppHandle> {
 public:
  virtual ~AppHandle() = default;

  // The per-user application data directory (not created here).
  virtual Result<std::filesystem::path> app_data_dir() = 0;

  // Emits an event to every page; callable from any thread.
  virtual Result<void> emit(const std::string& event, const OJson& payload) = 0;

  // Shows the native open-file dialog and blocks until it closes. No value: cancelled.
  // Called from a runtime worker thread, never from the event-loop thread.
  virtual Result<std::optional<std::filesystem::path>> pick_file(
      const FileDialogFilter& filter) = 0;

  // Runs a task on the asynchronous runtime, now or after a delay. Tasks never throw out.
  virtual void spawn(std::function<void()> task) = 0;
  virtual void spawn_after(std::chrono::milliseconds delay, std::function<void()> task) = 0;

  // Application-managed state, one object per type, registered once by the setup step.
  template <class T>
  void manage(std::shared_ptr<T> state) {
    std::lock_guard lock(state_mutex_);
    state_[std::type_index(typeid(T))] = std::move(state);
  }
  template <class T>
  std::shared_ptr<T> try_state() const {
    std::lock_guard lock(state_mutex_);
    auto it = state_.find(std::type_index(typeid(T)));
    if (it == state_.end()) return nullptr;
    return std::any_cast<std::shared_ptr<T>>(it->second);
  }

 private:
  mutable std::mutex state_mutex_;
  std::map<std::type_index, std::any> state_;
};

using App = std::shared_ptr<AppHandle>;

// The application identifier, which also names the per-user data directory.
inline constexpr const char* kAppIdentifier = "com.quillspire.app";

// The data directory as the shell resolves it on Linux: $XDG_DATA_HOME (when set and
// absolute), else ~/.local/share, joined with the application identifier.
Result<std::filesystem::path> resolve_app_data_dir(const std::string& identifier);

}  // namespace quillspire_lib
