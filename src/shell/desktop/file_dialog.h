// The native open-file dialog with one named filter, shown on the GTK thread.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "lib/app_handle.h"

namespace quillspire_lib::desktop {

using FileChoice = Result<std::optional<std::filesystem::path>>;

// Shows the dialog over `parent` and calls `done` once it closes (no value: cancelled).
// Must be called on the GTK thread; `done` runs there too.
void show_open_file_dialog(GtkWindow* parent, const FileDialogFilter& filter,
                           std::function<void(FileChoice)> done);

// The pattern that matches files ending in ".EXTENSION" whatever the case of its letters,
// since the dialog's patterns compare case-sensitively: "epub" gives "*.[eE][pP][uU][bB]".
std::string case_blind_pattern(const std::string& extension);

}  // namespace quillspire_lib::desktop
