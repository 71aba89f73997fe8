// The language-model client: one conversation sent to the service that an AIConfig names,
// answered by the model's text or a user message; and the messages of failed requests.
#pragma once

#include "ai/http_client.h"
#include "ai/wire_formats.h"
#include "base/records.h"
#include "base/result.h"

namespace quillspire_lib {

// One of the four texts of a request that produced no answer.
std::string handle_request_error(http::Failure failure);

// Blocks the calling worker thread until the answer has arrived or a limit ran out.
Result<std::string> call_llm_api(const AIConfig& config, Messages messages,
                                 const http::Limits& limits = {});

}  // namespace quillspire_lib
