// The top-level window built from a window record: title, size and minimum size, centring,
// the opaque background behind the page, the icon, the off-screen stage where the page first
// paints, and its full-screen state.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "config/app_context.h"

namespace quillspire_lib::desktop {

class MainWindow {
 public:
  MainWindow(const WindowConfig& config, const WindowIcon& icon);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* gtk() const { return window_; }
  const std::string& label() const { return label_; }

  // Lays the page out and lets it paint at the window's size in an off-screen window, while
  // the window itself is not shown yet (a page draws nothing while nothing shows it).
  void stage(GtkWidget* page);
  // Moves the page in (from the off-screen window, when staged), shows the window and gives
  // the page the keyboard focus.
  void show(GtkWidget* page, bool focus);

  // The state the window system last reported.
  bool is_fullscreen() const { return fullscreen_; }
  void set_fullscreen(bool value);

 private:
  static gboolean on_state_event(GtkWidget*, GdkEventWindowState* event, gpointer self);

  std::string label_;
  GtkWindow* window_;
  GtkWidget* stage_ = nullptr;  // the off-screen window holding the page until shown
  bool fullscreen_ = false;
};

}  // namespace quillspire_lib::desktop
