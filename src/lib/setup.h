// The setup step, run once by the shell on its event-loop thread after the window exists:
// it registers the import queue as the only managed state, starts the pass that fails the
// imports an ended program left unfinished (async_import/abandoned_imports.h) on the task
// runtime, with admissions paused until it ends, and starts the trash purge; and its
// counterpart at the end of the program.
#pragma once

#include "base/app_handle.h"
#include "base/result.h"

namespace quillspire_lib {

Result<void> setup_app(AppHandle& app);

// Closes the library connections kept idle for reuse (db/connection_pool.h), so that the last
// one checkpoints the log and removes it, as a program that opened a connection per command
// left its library. Shells call it once their commands have run, before the process ends
// without static destructors.
void close_kept_connections();

}  // namespace quillspire_lib
