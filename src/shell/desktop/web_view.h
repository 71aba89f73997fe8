// The page of a window: a web view whose web context serves the embedded files under the
// application's own scheme and keeps its browser storage under the application data directory,
// with the command channel "quillspire", the window label injected at document start, and a
// navigation policy that keeps the view on the application's own origin.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/desktop/desktop_app.h"
#include "shell/desktop/shell_api.h"

namespace quillspire_lib::desktop {

struct PageOptions {
  std::filesystem::path storage_dir;  // browser storage and cache
  // Test runs only: a script added at document end, with the console written to stdout.
  std::optional<std::string> test_hook_script;
};

class PageView {
 public:
  PageView(DesktopApp& app, CommandHandler core, const WindowConfig& window,
           const PageOptions& options);
  PageView(const PageView&) = delete;
  PageView& operator=(const PageView&) = delete;

  GtkWidget* widget() const { return GTK_WIDGET(view_); }
  // `painted` runs once, on the GTK thread, when the page has first painted content; or when
  // there is nothing more to wait for: its load failed, its web process ended, or it loaded
  // and has not painted kPaintAfterLoad later.
  void load(const std::string& url, std::function<void()> painted);
  // GTK thread only.
  void run_script(const std::string& script);
  // GTK thread only: asks the page to finish its leave work; `done` runs once it has, or
  // `bound` later (see ask_page_to_leave).
  void leave(std::chrono::milliseconds bound, std::function<void()> done);
  // GTK thread only: the view is being destroyed; answers still on their way are dropped.
  void close() { *open_ = false; }

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  static void on_painted(WebKitUserContentManager*, JSCValue*, gpointer self);
  static void on_language(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                        gpointer self);
  void report_painted();
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);

  DesktopApp& app_;
  CommandHandler core_;
  std::string label_;
  WebKitWebView* view_;
  std::function<void()> painted_;
  std::string language_;  // the page's <html lang>, as it last reported it
  // Shared with the answers on their way to the page; read and written on the GTK thread.
  std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
};

}  // namespace quillspire_lib::desktop
