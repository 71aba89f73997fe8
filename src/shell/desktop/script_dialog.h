// The page's alert and confirm boxes as the program's own dialogs: titled with the program's
// name, with the buttons in the page's language where the program has their words (the
// language is the page's <html lang>, which the page reports through a message handler).
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace quillspire_lib::desktop {

// The message handler the page reports its <html lang> through, and the document-start script
// that reports it at first and after every change.
inline constexpr const char* kPageLanguageChannel = "quillspire_lang";
extern const char* const kPageLanguageScript;

// Shows an alert or a confirm of the page as a dialog over `parent` without blocking the GTK
// thread and answers the page when it is closed; true when handled. Other kinds (prompt, the
// leave confirmation) are left to the web view: false.
bool show_script_dialog(GtkWindow* parent, WebKitScriptDialog* dialog, const std::string& title,
                        std::string_view language);

}  // namespace quillspire_lib::desktop
