// The daily trash purge: a detached thread of its own that removes old trash once every 24
// hours for the life of the process and writes one line to standard output after each pass.
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <stop_token>

#include "base/app_handle.h"

namespace quillspire_lib {

inline constexpr std::chrono::milliseconds kCleanupPeriod = std::chrono::hours(24);

// Starts the purge thread and returns at once; the thread is never joined. It keeps only a
// weak reference to the application, which it needs to find the data directory.
void start_cleanup_task(const App& app);

// The thread's loop: ticks at start + period, start + 2 × period, ... (the first, immediate
// tick does nothing) until a stop is requested. The program never requests one.
void run_cleanup_loop(std::weak_ptr<AppHandle> app, std::chrono::milliseconds period,
                      std::stop_token stop, std::FILE* out);

// One pass: false when the data directory cannot be resolved, which ends the loop.
bool run_cleanup_pass(AppHandle& app, std::FILE* out);

}  // namespace quillspire_lib
