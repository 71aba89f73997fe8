// The note assistant: a note's prompt (note_prompt.h) sent to the active configuration's
// service with the assistant's own messages per provider family.
#pragma once

#include <string>

#include "ai/http_client.h"
#include "ai/note_prompt.h"
#include "base/app_handle.h"
#include "base/records.h"
#include "base/result.h"

namespace quillspire_lib {

// Opens its own connection, reads the active configuration and sends the prompt. Blocks the
// calling worker thread; the limits bound the wait as they do for the chat client.
Result<std::string> call_ai_assistant(AppHandle& app, const AIRequest& request,
                                      const http::Limits& limits = {});

}  // namespace quillspire_lib
