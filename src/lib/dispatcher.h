// The command dispatcher: selects one of the 40 commands by its exact name, takes its
// arguments, runs it (synchronous commands where the invocation's `run_sync` says, else on the
// calling thread; task commands on the runtime) and answers the call.
#pragma once

#include "base/invocation.h"

namespace quillspire_lib {

// Returns false when the name is no command (the shell then answers "Command NAME not
// found"); otherwise the call has been answered or its task started.
bool dispatch_command(Invocation invocation);

// The shell's answer to a name that is no command.
std::string command_not_found_text(const std::string& name);

}  // namespace quillspire_lib
