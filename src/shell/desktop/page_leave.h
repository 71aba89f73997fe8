// Before the window closes, the page is asked to finish its leave work (the reading place, a
// note edit not yet saved): its window.__quillspireLeave() is awaited, for at most a bound, so
// a page that hangs, has crashed or never loaded does not keep the program alive.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>

namespace quillspire_lib::desktop {

// GTK thread only. `done` runs once, on the GTK thread, when the page's leave has settled
// (fulfilled or rejected), when the page cannot be asked, or `bound` after the call, whichever
// comes first. The view must outlive the call's answer or its bound.
void ask_page_to_leave(WebKitWebView* view, std::chrono::milliseconds bound,
                       std::function<void()> done);

}  // namespace quillspire_lib::desktop
