// The page's alert and confirm boxes.
#include "shell/desktop/script_dialog.h"

namespace quillspire_lib::desktop {

// Reports the root's lang once the root exists and again after every change of that attribute;
// when there is no root at injection time it waits for DOMContentLoaded, and a missing root
// reports "".
const char* const kPageLanguageScript = R"js((() => {
  const report = () => {
    const root = document.documentElement;
    window.webkit.messageHandlers.quillspire_lang.postMessage(root ? root.lang : "");
  };
  const watch = () => {
    report();
    new MutationObserver(report).observe(document.documentElement, {
      attributes: true,
      attributeFilter: ["lang"],
    });
  };
  if (document.documentElement) watch();
  else document.addEventListener("DOMContentLoaded", watch, { once: true });
})();)js";

namespace {

struct ButtonWords {
  const char* ok;
  const char* cancel;
};

// Any language starting with "zh" (for example "zh-CN" or "zh-TW") gets the Chinese words; every
// other value, the empty one included, gets English.
ButtonWords button_words(std::string_view language) {
  if (language.starts_with("zh")) return {"确定", "取消"};
  return {"OK", "Cancel"};
}

// The page's box, answered once the dialog goes (by a button, Escape, or the window closing).
struct OpenDialog {
  // Holds its own reference taken in show_script_dialog, released in on_destroy, so the page's box
  // outlives the signal handler that showed it.
  WebKitScriptDialog* page_dialog;
  // Stays false unless OK was pressed, so a dialog dismissed any other way answers a confirm as
  // cancelled.
  bool confirmed = false;
};

// Any response but OK counts as not confirmed; destroying the dialog leads to on_destroy, which
// answers the page.
void on_response(GtkDialog* dialog, gint response, gpointer data) {
  static_cast<OpenDialog*>(data)->confirmed = response == GTK_RESPONSE_OK;
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Every way the dialog goes, including with its parent through GTK_DIALOG_DESTROY_WITH_PARENT,
// ends here, so the page is answered in one place.
void on_destroy(GtkWidget*, gpointer data) {
  auto* open = static_cast<OpenDialog*>(data);
  // Only a confirm carries a result; an alert is just closed.
  if (webkit_script_dialog_get_dialog_type(open->page_dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(open->page_dialog, open->confirmed);
  }
  // The page is answered before the reference is dropped and the record freed.
  webkit_script_dialog_close(open->page_dialog);
  webkit_script_dialog_unref(open->page_dialog);
  delete open;
}

}  // namespace

bool show_script_dialog(GtkWindow* parent, WebKitScriptDialog* dialog, const std::string& title,
                        std::string_view language) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  // Prompts and the leave confirmation return false so the web view handles them itself.
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return false;
  const ButtonWords words = button_words(language);
  // The message goes through "%s" so that text from the page is not read as a format string.
  GtkWidget* box = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s", webkit_script_dialog_get_message(dialog));
  gtk_window_set_title(GTK_WINDOW(box), title.c_str());
  // Cancel is added before OK, so OK is the last button.
  if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
    gtk_dialog_add_button(GTK_DIALOG(box), words.cancel, GTK_RESPONSE_CANCEL);
  }
  gtk_dialog_add_button(GTK_DIALOG(box), words.ok, GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  // Ownership of the record passes to on_destroy, which deletes it.
  auto* open = new OpenDialog{webkit_script_dialog_ref(dialog)};
  g_signal_connect(box, "response", G_CALLBACK(on_response), open);
  g_signal_connect(box, "destroy", G_CALLBACK(on_destroy), open);
  gtk_widget_show_all(box);
  // The dialog is only shown here; the page is answered later, when it is destroyed.
  return true;
}

}  // namespace quillspire_lib::desktop
