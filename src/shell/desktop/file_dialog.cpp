// The open-file dialog. It is shown without blocking the GTK thread; its answer is handed to
// the waiting caller from the dialog's response signal.
#include "shell/desktop/file_dialog.h"

#include "shell/common/file_patterns.h"

namespace quillspire_lib::desktop {

namespace {

// Allocated per dialog and freed by on_response; it holds the dialog's reference until the answer
// arrives.
struct PendingDialog {
  GtkFileChooserNative* dialog;
  std::function<void(FileChoice)> done;
};

// Any response other than accept, such as cancel or closing the dialog, gives an empty optional
// rather than an error. An accepted choice without a local file name is an error. The name is
// copied into the path before g_free.
FileChoice choice_of(GtkFileChooserNative* dialog, int response) {
  if (response != GTK_RESPONSE_ACCEPT) return std::optional<std::filesystem::path>{};
  gchar* filename = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
  if (filename == nullptr) return err("the chosen file is not on a local file system");
  std::filesystem::path path(filename);
  g_free(filename);
  return std::optional<std::filesystem::path>(std::move(path));
}

// `done` is moved out before the dialog is released and `pending` deleted, so the callback runs
// only after the dialog's state is freed and still has its target.
void on_response(GtkNativeDialog* native, int response, gpointer data) {
  auto* pending = static_cast<PendingDialog*>(data);
  FileChoice choice = choice_of(GTK_FILE_CHOOSER_NATIVE(native), response);
  auto done = std::move(pending->done);
  g_object_unref(pending->dialog);
  delete pending;
  done(std::move(choice));
}

}  // namespace

// Adds one pattern per extension, made case-blind by case_blind_pattern, to a single filter.
// Returns as soon as the dialog is shown; the answer comes later through on_response.
void show_open_file_dialog(GtkWindow* parent, const FileDialogFilter& filter,
                           std::function<void(FileChoice)> done) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(nullptr, parent, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  GtkFileFilter* file_filter = gtk_file_filter_new();
  gtk_file_filter_set_name(file_filter, filter.name.c_str());
  for (const auto& extension : filter.extensions) {
    gtk_file_filter_add_pattern(file_filter, case_blind_pattern(extension).c_str());
  }
  // The chooser takes ownership of the floating filter.
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), file_filter);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // Ownership passes to the response handler, which deletes the record.
  auto* pending = new PendingDialog{dialog, std::move(done)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace quillspire_lib::desktop
