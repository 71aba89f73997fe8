// A book's import runs behind the window: on a thread of its own whose scheduling priority is
// lowered, so that parsing and storing a large book (and the threads the parsers start, which
// take the priority with them) leave the processors to the page while it draws.
#pragma once

#include <functional>

namespace quillspire_lib::async_import {

// How much nicer than its caller an import's thread is.
inline constexpr int kImportNiceness = 10;

// Runs `work` on a new thread kImportNiceness nicer than the calling one and returns once it
// is done; on the calling thread, at its own priority, when no thread can be had. The
// priority of the calling thread is left as it was (raising it back would need a privilege).
// What `work` throws is thrown here.
void run_at_background_priority(const std::function<void()>& work);

// The nice value of the calling thread.
int thread_niceness();

}  // namespace quillspire_lib::async_import
