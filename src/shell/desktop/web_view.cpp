// The web view, its web context and the command channel.
#include "shell/desktop/web_view.h"

#include <chrono>
#include <utility>

#include "shell/common/app_origin.h"
#include "shell/common/asset_server.h"
#include "shell/common/page_channel.h"
#include "shell/desktop/gtk_thread.h"
#include "shell/desktop/page_leave.h"
#include "shell/desktop/script_dialog.h"

namespace quillspire_lib::desktop {

namespace {

// Must match the detail in the "script-message-with-reply-received::quillspire" connection made in
// the constructor.
constexpr const char* kChannelName = "quillspire";
// The page tells the shell of its first contentful paint through this handler, so that the
// window is shown only then.
constexpr const char* kPaintedChannelName = "quillspire_painted";
// A page that has loaded paints within moments; one that has not after this is blank.
constexpr std::chrono::milliseconds kPaintAfterLoad{5000};
// A buffered paint observer also sees a paint made before it was created; it reports once, on
// first-contentful-paint, and disconnects. Where observing "paint" throws, the first animation
// frame after "load" is reported instead.
constexpr const char* kPaintedScript = R"js((() => {
  const painted = () => window.webkit.messageHandlers.quillspire_painted.postMessage(null);
  try {
    new PerformanceObserver((list, observer) => {
      if (list.getEntries().some((entry) => entry.name === "first-contentful-paint")) {
        observer.disconnect();
        painted();
      }
    }).observe({ type: "paint", buffered: true });
  } catch (error) {
    window.addEventListener("load", () => requestAnimationFrame(painted));
  }
})();)js";

// Answers the application scheme from the embedded files; a missing path is looked up as "".
void answer_asset_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* assets = static_cast<const EmbeddedAssets*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto answer = serve_asset(*assets, path != nullptr ? path : "");
  // No embedded file for the path: the request ends with G_IO_ERROR_NOT_FOUND and no body.
  if (!answer) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no embedded file for %s",
                                path != nullptr ? path : "");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The body is moved to the heap so the bytes can point at it without a copy; the free function
  // deletes the vector when the last reference to the bytes goes.
  auto* body = new std::vector<uint8_t>(std::move(answer->body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(),
      [](gpointer owned) { delete static_cast<std::vector<uint8_t>*>(owned); }, body);
  // The stream keeps its own reference to the bytes, so the unref below drops only this function's
  // reference.
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  // Read before the unref, while this function still holds the bytes.
  const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), answer->media_type.c_str());
  // These replace every header of the answer, so the media type is named here again.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer->media_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy",
                              std::string(kPageSecurityPolicy).c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes them
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// One web context for the whole application, created with the first page.
WebKitWebContext* application_web_context(const EmbeddedAssets& assets,
                                          const std::filesystem::path& storage_dir) {
  // A function-local static: the lambda runs on the first call only; later calls ignore their
  // arguments and get the same context, which is never released. The registered assets must
  // therefore outlive it.
  static WebKitWebContext* context = [&] {
    // A storage directory of /x gives /x/data and /x/cache.
    const std::string data = (storage_dir / "data").string();
    const std::string cache = (storage_dir / "cache").string();
    GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    WebKitWebContext* made = webkit_web_context_new_with_website_data_manager(manager.get());
    const std::string scheme(kAppScheme);
    webkit_web_context_register_uri_scheme(made, scheme.c_str(), answer_asset_request,
                                           const_cast<EmbeddedAssets*>(&assets), nullptr);
    // Marks the scheme as secure for WebKit's security checks.
    webkit_security_manager_register_uri_scheme_as_secure(
        webkit_web_context_get_security_manager(made), scheme.c_str());
    return made;
  }();
  return context;
}

// Injected into the top frame only; the manager keeps its own reference, so this one is dropped
// after adding.
void add_user_script(WebKitUserContentManager* manager, const std::string& source,
                     WebKitUserScriptInjectionTime when) {
  WebKitUserScript* script = webkit_user_script_new(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, when, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// The label is written as JSON text, so quotes or backslashes in it still make a valid string
// literal: the label main gives window.__QUILLSPIRE_WINDOW_LABEL__ = "main";
std::string label_script(const std::string& label) {
  return "window.__QUILLSPIRE_WINDOW_LABEL__ = " + to_text(OJson(label)) + ";";
}

// The reply handle and the script context the answer is made in, kept until the answer
// arrives (from the command thread or a runtime worker, later).
struct PendingReply {
  // Takes its own references to both, released in the destructor; copying is deleted so they are
  // released once.
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
};

// The whole message of the application's own page, parsed with the depth bound.
Result<PageCall> read_message(JSCValue* value) {
  // An indent of 0 gives compact JSON; when no text comes back, the empty string is parsed
  // instead.
  gchar* text = jsc_value_to_json(value, 0);
  auto call = read_page_message(text != nullptr ? text : "");
  g_free(text);
  return call;
}

// {"cmd": NAME} when the message names a command, {} for another object, null for no object.
Json name_only(JSCValue* value) {
  // Arrays are objects in JavaScript, so they are excluded here by name.
  if (!jsc_value_is_object(value) || jsc_value_is_array(value)) return nullptr;
  Json message = Json::object();
  // Only "cmd" is read; when it is missing or not a string the result is {}.
  GObjectPtr<JSCValue> cmd(jsc_value_object_get_property(value, "cmd"));
  if (cmd && jsc_value_is_string(cmd.get())) {
    gchar* name = jsc_value_to_string(cmd.get());
    message["cmd"] = std::string(name != nullptr ? name : "");
    g_free(name);
  }
  return message;
}

void send_reply(const std::shared_ptr<PendingReply>& pending, const std::string& text) {
  GObjectPtr<JSCValue> value(jsc_value_new_string(pending->context, text.c_str()));
  webkit_script_message_reply_return_value(pending->reply, value.get());
}

}  // namespace

PageView::PageView(DesktopApp& app, CommandHandler core, const WindowConfig& window,
                   const PageOptions& options)
    : app_(app), core_(std::move(core)), label_(window.label) {
  // The first PageView creates the shared context; for later pages the storage directory given
  // here has no effect.
  WebKitWebContext* context = application_web_context(app.context().assets, options.storage_dir);
  GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  // Injected at document start, so the label is set before the page's own scripts run.
  add_user_script(manager.get(), label_script(label_), WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
  add_user_script(manager.get(), kPaintedScript, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
  // Each handler's signal is connected before its channel is registered; the signal details repeat
  // the channel names.
  g_signal_connect(manager.get(), "script-message-received::quillspire_painted",
                   G_CALLBACK(on_painted), this);
  webkit_user_content_manager_register_script_message_handler(manager.get(), kPaintedChannelName);
  add_user_script(manager.get(), kPageLanguageScript, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
  g_signal_connect(manager.get(), "script-message-received::quillspire_lang",
                   G_CALLBACK(on_language), this);
  webkit_user_content_manager_register_script_message_handler(manager.get(), kPageLanguageChannel);
  // Added at document end, after the document has been parsed.
  if (options.test_hook_script) {
    add_user_script(manager.get(), *options.test_hook_script,
                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);
  }
  // The reply form of the channel: on_message returns TRUE and answers later through a
  // PendingReply.
  g_signal_connect(manager.get(), "script-message-with-reply-received::quillspire",
                   G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager.get(),
                                                                         kChannelName, nullptr);
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                       "user-content-manager", manager.get(), nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // A page turn by key lands at once, as a reader's page does, instead of gliding for a
  // quarter of a second.
  webkit_settings_set_enable_smooth_scrolling(settings, FALSE);
  // The page is text, cards and panels: drawn on the processor it looks the same, paints first
  // sooner, and the web process keeps no graphics context and its buffers (about 100 MiB
  // with a software GL driver).
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The console goes to stdout only when a test hook script is present.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings,
                                                              options.test_hook_script.has_value());
  const Rgba& c = window.background_color;
  // Each 0–255 channel becomes 0.0–1.0: 255 gives 1.0, 128 about 0.502.
  const GdkRGBA background{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
  webkit_web_view_set_background_color(view_, &background);
  // `this` is the user data of every signal, so the PageView must outlive the view's signals.
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(on_script_dialog), this);
}

void PageView::leave(std::chrono::milliseconds bound, std::function<void()> done) {
  ask_page_to_leave(view_, bound, std::move(done));
}

void PageView::on_language(WebKitUserContentManager*, WebKitJavascriptResult* result,
                           gpointer self) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  gchar* language = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  // A value that is not a string is stored as ""; show_script_dialog picks its button words from
  // what is stored.
  static_cast<PageView*>(self)->language_ = language != nullptr ? language : "";
  g_free(language);
}

gboolean PageView::on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog,
                                    gpointer self_pointer) {
  auto* self = static_cast<PageView*>(self_pointer);
  // When the view is not yet in a window the top-level widget is not a toplevel, and the dialog
  // gets no parent.
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWindow* parent = gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
  return show_script_dialog(parent, dialog, self->app_.context().config.product_name,
                            self->language_);
}

void PageView::load(const std::string& url, std::function<void()> painted) {
  // Replaces any earlier callback that has not run yet.
  painted_ = std::move(painted);
  webkit_web_view_load_uri(view_, url.c_str());
}

void PageView::report_painted() {
  // The callback is cleared before it runs, so the paint message, the timer, a failed load or an
  // ended web process each find it empty once one of them has run it.
  if (auto painted = std::exchange(painted_, nullptr)) painted();
}

void PageView::on_painted(WebKitUserContentManager*, JSCValue*, gpointer self) {
  static_cast<PageView*>(self)->report_painted();
}

void PageView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  // Each finished load starts its own timer; after 5000 ms it calls report_painted, which does
  // nothing if the paint was already reported.
  g_timeout_add(
      kPaintAfterLoad.count(),
      [](gpointer page) {
        static_cast<PageView*>(page)->report_painted();
        return G_SOURCE_REMOVE;
      },
      self);
}

void PageView::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                         gpointer self) {
  static_cast<PageView*>(self)->report_painted();
}

gboolean PageView::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer self) {
  static_cast<PageView*>(self)->report_painted();
  // FALSE leaves the failure to further handlers and the web view's own handling.
  return FALSE;
}

void PageView::run_script(const std::string& script) {
  // No cancellable and no callback: the script's result is discarded.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

gboolean PageView::on_message(WebKitUserContentManager*, JSCValue* value,
                              WebKitScriptMessageReply* reply, gpointer self_pointer) {
  auto* self = static_cast<PageView*>(self_pointer);
  // Shared by the early refusal below and the answer callback, so the reply stays held until
  // whichever answers.
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  // The origin decides first: of a page of another origin only the command's name is read,
  // for the refusal; its arguments are never turned into text or parsed.
  const char* uri = webkit_web_view_get_uri(self->view_);
  // The origin comes from the view's current URI; a view with no URI is judged as "".
  const CallSource source{self->label_, self->label_, call_origin_of(uri != nullptr ? uri : "")};
  // Only a page of the application's own origin has its whole message parsed; any other gets just
  // the name, so the refusal can name the command.
  auto call = source.origin.kind == CallOrigin::Kind::Local ? read_message(value)
                                                            : parse_page_message(name_only(value));
  if (!call) {
    // A message that cannot be read is answered at once with its error.
    send_reply(pending, encode_answer(call.take_error()));
    return TRUE;
  }
  // The lambda captures its own copy of the open flag, so it can still check the flag after the
  // PageView has gone.
  answer_page_call(std::move(call).value(), source, self->app_, self->core_,
                   [pending, open = self->open_](Answer answer) {
                     // Commands answer from the command thread or a worker; the reply belongs to
                     // the GTK thread, and is dropped once the window is gone.
                     on_gtk_thread([pending, open, text = encode_answer(answer)] {
                       // The flag is read on the GTK thread, the thread close() writes it on.
                       if (*open) send_reply(pending, text);
                     });
                   });
  // TRUE tells the web view the reply will be given, possibly later.
  return TRUE;
}

gboolean PageView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer) {
  // Requests for a new window are always ignored.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Decisions other than navigation and new windows are left to the web view.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A navigation may_navigate allows gets the default handling; one with no URI or one it refuses
  // is ignored.
  if (uri != nullptr && may_navigate(uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace quillspire_lib::desktop
