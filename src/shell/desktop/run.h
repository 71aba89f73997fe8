// Process start-up: configures the shell, builds the application context on its own thread
// (8 MiB stack), builds the application and runs its event loop.
#pragma once

#include "shell/desktop/shell_api.h"

namespace quillspire_lib {

// Never returns: the process ends with the event loop's exit code, or 101 when the context
// or the application cannot be built.
[[noreturn]] void run();
[[noreturn]] void run_with(ShellBuilder& builder);

// Builds the context on a thread with an 8 MiB stack and joins it. A failure to start the
// thread or to build the context ends the process with exit code 101.
ApplicationContext build_context_on_thread();

}  // namespace quillspire_lib
