// One call of a named command as a shell delivers it, and its answer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "base/app_handle.h"
#include "base/json.h"
#include "base/result.h"

namespace quillspire_lib {

struct RawBytes {
  std::vector<uint8_t> bytes;
};

// What the page sent: a JSON value (always an object from the front end) or raw bytes.
using Payload = std::variant<Json, RawBytes>;

// A success carries one JSON value; a failure carries the error text.
using Answer = Result<OJson>;

// Where a synchronous command runs: it is handed the command's whole work (running it and
// replying) and runs it, now or later, on a thread of the shell's choice.
using SyncRunner = std::function<void(std::function<void()>)>;

struct Invocation {
  std::string command;
  Payload payload;
  App app;
  // Called exactly once, from whatever thread finished the command.
  std::function<void(Answer)> reply;
  // Empty: a synchronous command runs on the calling thread before the dispatcher returns.
  SyncRunner run_sync = {};
};

// What hands a call to the core (the dispatcher): false when the name is no command.
using CommandHandler = std::function<bool(Invocation)>;

}  // namespace quillspire_lib
