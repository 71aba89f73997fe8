// The application handle of the desktop window, and the host of the shell's own commands:
// it resolves the data directory from the identifier, delivers events to every page from any
// thread, shows the open-file dialog for a waiting worker, runs tasks on the runtime and the
// page's synchronous commands on the command thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/app_handle.h"
#include "base/task_runtime.h"
#include "config/app_context.h"
#include "shell/common/shell_commands.h"

namespace quillspire_lib::desktop {

class MainWindow;
class PageView;

class DesktopApp final : public AppHandle, public ShellHost {
 public:
  explicit DesktopApp(ApplicationContext context);
  ~DesktopApp() override;

  Result<std::filesystem::path> app_data_dir() override;
  Result<void> emit(const std::string& event, const OJson& payload) override;
  Result<std::optional<std::filesystem::path>> pick_file(const FileDialogFilter& filter) override;
  void spawn(std::function<void()> task) override;
  void spawn_after(std::chrono::milliseconds delay, std::function<void()> task) override;

  const ApplicationContext& context() const override { return context_; }
  App app() override { return shared_from_this(); }
  EventListeners& listeners() override { return listeners_; }
  CommandThread& command_thread() override { return commands_; }
  Result<bool> is_fullscreen(std::string_view window_label) override;
  Result<void> set_fullscreen(std::string_view window_label, bool value) override;

  // Called on the GTK thread once the window and its page exist.
  void attach(MainWindow* window, PageView* page);
  // Called on the GTK thread when the window is being destroyed: events, replies and dialogs
  // still on their way no longer reach it.
  void detach();

 private:
  MainWindow* window_for(std::string_view label) const;

  const ApplicationContext context_;
  std::unique_ptr<TaskRuntime> runtime_;
  EventListeners listeners_;
  CommandThread commands_;
  // Touched on the GTK thread only.
  MainWindow* window_ = nullptr;
  std::vector<PageView*> pages_;
};

// The script that hands one event to the page module's delivery function.
std::string event_delivery_script(const std::string& event, const OJson& payload);

}  // namespace quillspire_lib::desktop
