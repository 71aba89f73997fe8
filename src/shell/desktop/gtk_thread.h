// Marshalling onto the GTK thread: work handed over from any thread runs there, inline when
// the caller is the GTK thread itself.
#pragma once

#include <glib.h>

#include <functional>
#include <memory>

namespace quillspire_lib::desktop {

inline void on_gtk_thread(std::function<void()> work) {
  auto* boxed = new std::function<void()>(std::move(work));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// True on the thread that runs the GTK main loop.
inline bool is_gtk_thread() {
  return g_main_context_is_owner(g_main_context_default());
}

// A GObject reference released when it goes out of scope.
template <class T>
struct GObjectDeleter {
  void operator()(T* object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

}  // namespace quillspire_lib::desktop
