// The desktop application handle.
#include "shell/desktop/desktop_app.h"

#include <future>

#include "shell/desktop/file_dialog.h"
#include "shell/desktop/gtk_thread.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/web_view.h"

namespace quillspire_lib::desktop {

// Builds {"event","payload"} and wraps it in a call guarded by `&&`, so a page that has not
// defined the delivery function ignores the event instead of throwing.
std::string event_delivery_script(const std::string& event, const OJson& payload) {
  OJson message = OJson::object();
  message["event"] = event;
  message["payload"] = payload;
  return "window.__QUILLSPIRE_DELIVER__ && window.__QUILLSPIRE_DELIVER__(" + to_text(message) +
         ");";
}

// The task runtime is created with the default number of worker threads.
DesktopApp::DesktopApp(ApplicationContext context)
    : context_(std::move(context)),
      runtime_(std::make_unique<TaskRuntime>(default_worker_threads())) {}

DesktopApp::~DesktopApp() = default;

Result<std::filesystem::path> DesktopApp::app_data_dir() {
  return resolve_app_data_dir(context_.config.identifier);
}

// The script is built on the calling thread, but the loop runs on the GTK thread, where pages_ is
// touched. The captured shared pointer keeps the app alive until that work runs. Success is
// returned at once, before delivery, and pages detached by then receive nothing.
Result<void> DesktopApp::emit(const std::string& event, const OJson& payload) {
  std::string script = event_delivery_script(event, payload);
  auto self = std::static_pointer_cast<DesktopApp>(shared_from_this());
  on_gtk_thread([self, script = std::move(script)] {
    for (PageView* page : self->pages_) page->run_script(script);
  });
  return {};
}

// Blocks the calling worker until the dialog answers. The promise is shared so that the response
// callback, which runs later on the GTK thread, owns it. With no attached window, the dialog has
// no parent.
Result<std::optional<std::filesystem::path>> DesktopApp::pick_file(const FileDialogFilter& filter) {
  // The dialog is answered on the GTK thread; waiting there for it would never end.
  if (is_gtk_thread()) return err("the file dialog cannot be awaited on the window's thread");
  auto answer = std::make_shared<std::promise<FileChoice>>();
  std::future<FileChoice> chosen = answer->get_future();
  auto self = std::static_pointer_cast<DesktopApp>(shared_from_this());
  on_gtk_thread([self, filter, answer] {
    GtkWindow* parent = self->window_ != nullptr ? self->window_->gtk() : nullptr;
    show_open_file_dialog(parent, filter,
                          [answer](FileChoice choice) { answer->set_value(std::move(choice)); });
  });
  return chosen.get();
}

void DesktopApp::spawn(std::function<void()> task) {
  runtime_->spawn(std::move(task));
}

void DesktopApp::spawn_after(std::chrono::milliseconds delay, std::function<void()> task) {
  runtime_->spawn_after(delay, std::move(task));
}

// Only one window exists, so a label other than its own, or no attached window, yields null.
MainWindow* DesktopApp::window_for(std::string_view label) const {
  if (window_ == nullptr || window_->label() != label) return nullptr;
  return window_;
}

Result<bool> DesktopApp::is_fullscreen(std::string_view window_label) {
  MainWindow* window = window_for(window_label);
  if (window == nullptr) return err(window_not_found_text(window_label));
  return window->is_fullscreen();
}

Result<void> DesktopApp::set_fullscreen(std::string_view window_label, bool value) {
  MainWindow* window = window_for(window_label);
  if (window == nullptr) return err(window_not_found_text(window_label));
  window->set_fullscreen(value);
  return {};
}

// The window and page pointers are borrowed; detach must run before either is destroyed.
void DesktopApp::attach(MainWindow* window, PageView* page) {
  window_ = window;
  pages_.push_back(page);
}

// Closes each page and clears the list, so later emits find no page to run scripts in.
void DesktopApp::detach() {
  for (PageView* page : pages_) page->close();
  pages_.clear();
  window_ = nullptr;
}

}  // namespace quillspire_lib::desktop
