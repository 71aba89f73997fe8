// The main window.
#include "shell/desktop/main_window.h"

#include <cstdio>

#include "shell/desktop/gtk_thread.h"

namespace quillspire_lib::desktop {

namespace {

// The rule applies only to windows with the class "quillspire", which is added to this window.
// Alpha 0–255 is scaled to 0–1; for example, 128 becomes 0.502. The local provider reference is
// released when the function ends.
void set_background(GtkWindow* window, const Rgba& color) {
  char css[96];
  std::snprintf(css, sizeof css, "window.quillspire { background-color: rgba(%d,%d,%d,%.3f); }",
                color.red, color.green, color.blue, color.alpha / 255.0);
  GObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), css, -1, nullptr);
  GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(window));
  gtk_style_context_add_class(style, "quillspire");
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// The pixel data must be exactly width × height × 4 bytes, for example 4096 for 32 × 32; any other
// size leaves the window without an icon. The product is taken in size_t.
void set_icon(GtkWindow* window, const WindowIcon& icon) {
  if (icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4) return;
  // The pixels are constant data of the program: the image refers to them without a copy.
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_data(
      icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
      static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr));
  gtk_window_set_icon(window, pixbuf.get());
}

}  // namespace

// Minimum-size hints are set only when either minimum is positive. Maximise and full screen are
// requested before the window is shown. The state-event handler keeps fullscreen_ current from
// then on.
MainWindow::MainWindow(const WindowConfig& config, const WindowIcon& icon)
    : label_(config.label), window_(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))) {
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  if (config.min_width > 0 || config.min_height > 0) {
    GdkGeometry hints{};
    hints.min_width = config.min_width;
    hints.min_height = config.min_height;
    gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  if (config.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window_, config.resizable);
  gtk_window_set_decorated(window_, config.decorations);
  gtk_window_set_deletable(window_, config.closable);
  set_background(window_, config.background_color);
  set_icon(window_, icon);
  if (config.maximized) gtk_window_maximize(window_);
  if (config.fullscreen) gtk_window_fullscreen(window_);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state_event), this);
}

// The page is given the window's default size so that it lays out as it will appear. Showing the
// off-screen window makes the page paint.
void MainWindow::stage(GtkWidget* page) {
  stage_ = gtk_offscreen_window_new();
  int width = 0;
  int height = 0;
  gtk_window_get_default_size(window_, &width, &height);
  gtk_widget_set_size_request(page, width, height);
  gtk_container_add(GTK_CONTAINER(stage_), page);
  gtk_widget_show_all(stage_);
}

// The extra reference keeps the page alive while it is between containers, since removing it drops
// the stage's hold on it. Clearing the size request lets the page follow the window's size.
void MainWindow::show(GtkWidget* page, bool focus) {
  if (stage_ != nullptr) {
    // The page keeps what it has drawn; it is only moved, never made again.
    g_object_ref(page);
    gtk_container_remove(GTK_CONTAINER(stage_), page);
    gtk_widget_set_size_request(page, -1, -1);
    gtk_container_add(GTK_CONTAINER(window_), page);
    g_object_unref(page);
    gtk_widget_destroy(stage_);
    stage_ = nullptr;
  } else {
    gtk_container_add(GTK_CONTAINER(window_), page);
  }
  gtk_widget_show_all(GTK_WIDGET(window_));
  if (focus) {
    gtk_window_present(window_);
    gtk_widget_grab_focus(page);
  }
}

void MainWindow::set_fullscreen(bool value) {
  if (value) {
    gtk_window_fullscreen(window_);
  } else {
    gtk_window_unfullscreen(window_);
  }
}

// Returns FALSE so that other handlers of the state event still run.
gboolean MainWindow::on_state_event(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  static_cast<MainWindow*>(self)->fullscreen_ =
      (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  return FALSE;
}

}  // namespace quillspire_lib::desktop
