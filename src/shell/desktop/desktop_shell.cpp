// The desktop shell's builder and application: GTK is initialised when the application is
// built; at the event loop's first event the window "main" and its page are created from the
// context and the setup step runs, then the loop runs until the window is closed (by the
// user, or by SIGTERM, SIGINT or SIGHUP, which close it the same way). A close first lets the
// page finish its leave work (for at most kLeaveBound); commands the page sent before still
// finish before the process ends.
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <chrono>
#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/diagnostic.h"
#include "shell/common/app_origin.h"
#include "shell/desktop/desktop_app.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/shell_api.h"
#include "shell/desktop/web_view.h"

namespace quillspire_lib {

namespace {

using namespace desktop;

// Set only by the window smoke test and the start-up benchmark: a script the page runs at
// document end, whose console lines go to standard output.
constexpr const char* kTestHookVariable = "QUILLSPIRE_TEST_HOOK";

// The window is shown even if its page has said nothing by then.
constexpr std::chrono::milliseconds kShowAtTheLatest{20000};
// How long a close waits for the page's leave work (each of its handlers has 2 s).
constexpr std::chrono::milliseconds kLeaveBound{3000};

std::optional<std::string> read_test_hook() {
  const char* path = std::getenv(kTestHookVariable);
  if (path == nullptr || *path == '\0') return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class DesktopShellApp final : public ShellApp {
 public:
  DesktopShellApp(ApplicationContext context, SetupStep setup, CommandHandler core)
      : app_(std::make_shared<DesktopApp>(std::move(context))),
        setup_(std::move(setup)),
        core_(std::move(core)) {}

  int run() override {
    g_idle_add_full(G_PRIORITY_HIGH, &DesktopShellApp::first_event, this, nullptr);
    const guint stop_sources[] = {
        g_unix_signal_add(SIGTERM, &DesktopShellApp::on_stop_signal, this),
        g_unix_signal_add(SIGINT, &DesktopShellApp::on_stop_signal, this),
        g_unix_signal_add(SIGHUP, &DesktopShellApp::on_stop_signal, this)};
    gtk_main();
    // A second signal ends the process at once from here on.
    for (guint source : stop_sources) g_source_remove(source);
    // The window is gone; a note or a setting the page sent must not be cut off half-way.
    app_->command_thread().drain();
    return exit_code_;
  }

 private:
  static gboolean first_event(gpointer self) {
    static_cast<DesktopShellApp*>(self)->start();
    return G_SOURCE_REMOVE;
  }

  static gboolean on_stop_signal(gpointer self_pointer) {
    auto* self = static_cast<DesktopShellApp*>(self_pointer);
    if (self->window_ != nullptr && !self->closed_) {
      // As the window manager's close, also for a window not shown yet (its page may hold
      // work already), which gtk_window_close would not reach.
      self->close_after_leave();
    } else {
      gtk_main_quit();
    }
    return G_SOURCE_CONTINUE;
  }

  // The close request (the window's close button, a key of the window manager, or a stop
  // signal): the window goes once the page has finished its leave work or the bound passed.
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<DesktopShellApp*>(self)->close_after_leave();
    return TRUE;
  }

  void close_after_leave() {
    if (leaving_) return;
    leaving_ = true;
    page_->leave(kLeaveBound, [this] {
      if (!closed_) gtk_widget_destroy(GTK_WIDGET(window_->gtk()));
    });
  }

  static void on_window_destroyed(GtkWidget*, gpointer self_pointer) {
    auto* self = static_cast<DesktopShellApp*>(self_pointer);
    self->closed_ = true;
    self->app_->detach();
    gtk_main_quit();
  }

  void start() {
    const ApplicationContext& context = app_->context();
    const WindowConfig& config = context.config.windows.front();
    auto data_dir = app_->app_data_dir();
    if (!data_dir) return fail("no application data directory: " + data_dir.error());
    window_ = std::make_unique<MainWindow>(config, context.default_window_icon);
    g_signal_connect(window_->gtk(), "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window_->gtk(), "destroy", G_CALLBACK(on_window_destroyed), this);
    page_ = std::make_unique<PageView>(*app_, core_, config,
                                       PageOptions{*data_dir / "webview", read_test_hook()});
    app_->attach(window_.get(), page_.get());
    // The window appears once its page has painted, never with its bare background (see
    // PageView::load for when a page that does not paint is shown).
    window_->stage(page_->widget());
    page_->load(app_url(config.url), [this] { reveal(); });
    g_timeout_add(kShowAtTheLatest.count(), &DesktopShellApp::on_show_deadline, this);
    if (auto setup = setup_(*app_); !setup) fail("the setup step failed: " + setup.error());
  }

  void reveal() {
    if (shown_ || closed_) return;
    shown_ = true;
    window_->show(page_->widget(), app_->context().config.windows.front().focus);
  }

  static gboolean on_show_deadline(gpointer self) {
    static_cast<DesktopShellApp*>(self)->reveal();
    return G_SOURCE_REMOVE;
  }

  void fail(const std::string& message) {
    write_diagnostic_line("error while running the application: " + message);
    exit_code_ = 101;
    gtk_main_quit();
  }

  std::shared_ptr<DesktopApp> app_;
  SetupStep setup_;
  CommandHandler core_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<PageView> page_;
  bool shown_ = false;
  bool leaving_ = false;  // a close waits for the page's leave work
  bool closed_ = false;
  int exit_code_ = 0;
};

class DesktopShellBuilder final : public ShellBuilder {
 public:
  void setup(SetupStep step) override { setup_ = std::move(step); }
  void invoke_handler(CommandHandler handler) override { core_ = std::move(handler); }

  Result<std::unique_ptr<ShellApp>> build(ApplicationContext context) override {
    if (context.config.windows.empty()) return err("the configuration has no window");
    if (!gtk_init_check(nullptr, nullptr)) return err("cannot open the display");
    if (!setup_ || !core_) return err("the setup step and the command handler must be given");
    return std::unique_ptr<ShellApp>(
        std::make_unique<DesktopShellApp>(std::move(context), setup_, core_));
  }

 private:
  SetupStep setup_;
  CommandHandler core_;
};

}  // namespace

std::unique_ptr<ShellBuilder> make_desktop_shell_builder() {
  return std::make_unique<DesktopShellBuilder>();
}

}  // namespace quillspire_lib
