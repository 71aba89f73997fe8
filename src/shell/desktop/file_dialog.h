// The native open-file dialog with one named filter, shown on the GTK thread.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "base/app_handle.h"

namespace quillspire_lib::desktop {

using FileChoice = Result<std::optional<std::filesystem::path>>;

// Shows the dialog over `parent` and calls `done` once it closes (no value: cancelled).
// Must be called on the GTK thread; `done` runs there too.
void show_open_file_dialog(GtkWindow* parent, const FileDialogFilter& filter,
                           std::function<void(FileChoice)> done);

}  // namespace quillspire_lib::desktop
