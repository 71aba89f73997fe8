// The shell's own commands ("plugin:FAMILY|COMMAND") that the page may reach once the
// permission table lets them through: event subscription and emission, the window's full
// screen state and the application's name, version and identifier. Granted commands that
// this shell does not provide are answered with a plain "not supported" text.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "base/app_handle.h"
#include "base/command_thread.h"
#include "base/invocation.h"
#include "base/json.h"
#include "config/app_context.h"

namespace quillspire_lib {

// The page's event subscriptions. Every event is delivered to every page, which dispatches
// it to its own handlers; the registry hands out the ids the page unsubscribes with.
class EventListeners {
 public:
  uint32_t listen(const std::string& event);
  void unlisten(const std::string& event, uint32_t id);
  std::size_t count() const;

 private:
  mutable std::mutex mutex_;
  uint32_t next_id_ = 1;
  std::multimap<std::string, uint32_t> listeners_;
};

// What the shell's own commands need of the shell that hosts the page.
class ShellHost {
 public:
  virtual ~ShellHost() = default;
  virtual const ApplicationContext& context() const = 0;
  virtual App app() = 0;
  virtual EventListeners& listeners() = 0;
  // Where the core's synchronous commands run, one after another in the order they arrive.
  virtual CommandThread& command_thread() = 0;
  // Both are called on the thread that received the page's call.
  virtual Result<bool> is_fullscreen(std::string_view window_label) = 0;
  virtual Result<void> set_fullscreen(std::string_view window_label, bool value) = 0;
};

// Runs one shell command that the permission table has granted.
Answer run_shell_command(std::string_view command, const Json& args, ShellHost& host);

// The answer to a granted command that this shell does not provide.
std::string not_supported_text(std::string_view command);

// The answer to a window label that names no window of the application.
std::string window_not_found_text(std::string_view label);

}  // namespace quillspire_lib
