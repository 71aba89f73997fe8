// The page's leave, awaited with a bound.
#include "shell/desktop/page_leave.h"

#include <memory>
#include <utility>

#include "base/diagnostic.h"

namespace quillspire_lib::desktop {

namespace {

// An async function body: a returned promise is awaited by the web view before it answers.
constexpr const char* kLeaveFunction =
    "if (typeof window.__quillspireLeave === 'function') await window.__quillspireLeave();";

// Shared by the script's answer and the timer; whichever comes first ends the wait.
struct LeaveWait {
  // Cleared by finish() through std::exchange, so the first of the answer and the timer to call
  // finish() runs it and any later call finds it empty and does nothing.
  std::function<void()> done;
  // Passed to the script call; finish() cancels it, so a call still running when the bound fires
  // ends with G_IO_ERROR_CANCELLED, which on_answer does not report.
  GCancellable* cancellable = g_cancellable_new();
  // The timeout source's id; 0 once it has fired or been removed, so finish() removes it only when
  // it is still pending.
  guint timer = 0;
  ~LeaveWait() { g_object_unref(cancellable); }

  void finish() {
    if (auto run = std::exchange(done, nullptr)) {
      if (timer != 0) g_source_remove(std::exchange(timer, 0));
      g_cancellable_cancel(cancellable);
      run();
    }
  }
};

void on_answer(GObject* view, GAsyncResult* result, gpointer data) {
  // Takes ownership of the heap copy of the shared pointer handed over as user data, so this
  // reference is released when the callback returns.
  std::unique_ptr<std::shared_ptr<LeaveWait>> wait(static_cast<std::shared_ptr<LeaveWait>*>(data));
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  // Only the settling matters here; the function's value is dropped.
  if (value != nullptr) g_object_unref(value);
  if (error != nullptr) {
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      write_diagnostic_line(std::string("the page's leave work failed: ") + error->message);
    }
    g_error_free(error);
  }
  (*wait)->finish();
}

gboolean on_bound(gpointer data) {
  auto& wait = *static_cast<std::shared_ptr<LeaveWait>*>(data);
  // Zeroed before finish(): the source removes itself by returning G_SOURCE_REMOVE, and finish()
  // must not remove it a second time.
  wait->timer = 0;
  write_diagnostic_line("the page's leave work did not finish in time; closing without it");
  wait->finish();
  return G_SOURCE_REMOVE;
}

}  // namespace

void ask_page_to_leave(WebKitWebView* view, std::chrono::milliseconds bound,
                       std::function<void()> done) {
  // The timer and the script call each hold their own copy, so the wait lives until both have
  // released it; the timeout's copy is deleted by the destroy function when the source goes.
  auto wait = std::make_shared<LeaveWait>();
  wait->done = std::move(done);
  wait->timer = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(bound.count()), on_bound,
                                   new std::shared_ptr<LeaveWait>(wait), [](gpointer data) {
                                     delete static_cast<std::shared_ptr<LeaveWait>*>(data);
                                   });
  // -1 means the function text is NUL-terminated; the three nulls are no arguments, no script
  // world and no source URI.
  webkit_web_view_call_async_javascript_function(view, kLeaveFunction, -1, nullptr, nullptr,
                                                 nullptr, wait->cancellable, on_answer,
                                                 new std::shared_ptr<LeaveWait>(wait));
}

}  // namespace quillspire_lib::desktop
