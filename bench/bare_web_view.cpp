// The start-up benchmark's baseline: the least a program showing a page in a WebKitGTK view
// does — one GTK window, one web view drawn on the processor (as the application's), a small
// page given inline, the benchmark's hook injected and the page's console on standard
// output. Whatever time it takes to paint is the platform's, not the application's.
//
// Usage: quillspire_bare_web_view HOOK_FILE
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

constexpr const char* kPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Bare</title></head>"
    "<body style=\"background:#1a1a2e;color:#eee;font:16px sans-serif\">"
    "<h1>Library</h1><p>A page of text, painted.</p></body></html>";

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) {
    std::cerr << "usage: quillspire_bare_web_view HOOK_FILE\n";
    return 2;
  }
  std::ifstream file(argv[1]);
  std::stringstream hook;
  hook << file.rdbuf();
  if (!file) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  WebKitUserScript* script =
      webkit_user_script_new(hook.str().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);

  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr));
  g_object_unref(manager);
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1400, 900);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
