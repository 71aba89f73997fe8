// The setup step, run once by the shell on its event-loop thread after the window exists:
// it registers the import queue as the only managed state, fails the imports an ended program
// left unfinished (async_import/abandoned_imports.h) and starts the trash purge.
#pragma once

#include "base/app_handle.h"
#include "base/result.h"

namespace quillspire_lib {

Result<void> setup_app(AppHandle& app);

}  // namespace quillspire_lib
