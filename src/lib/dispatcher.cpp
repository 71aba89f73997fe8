// Dispatch of one invocation. No exception leaves a command: it becomes the error text.
#include "lib/dispatcher.h"

#include <exception>
#include <memory>

#include "lib/command_table.h"

namespace quillspire_lib {

// Builds the text for a bad argument, e.g. key "id", command "get_note", detail "missing" gives
// "invalid args `id` for command `get_note`: missing".
std::string argument_error(std::string_view command, std::string_view key,
                           const std::string& detail) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + detail;
}

std::string command_not_found_text(const std::string& name) {
  return "Command " + name + " not found";
}

namespace {

// A std::exception becomes an error with its what() text; anything else thrown becomes an error
// naming the command.
Answer run_guarded(const CommandSpec& entry, AppHandle& app, const Payload& payload) {
  try {
    return entry.run(app, payload, entry.name);
  } catch (const std::exception& e) {
    return err(e.what());
  } catch (...) {
    return err("command " + std::string(entry.name) + " failed with an unknown error");
  }
}

}  // namespace

bool dispatch_command(Invocation invocation) {
  const CommandSpec* entry = find_command(invocation.command);
  if (entry == nullptr) return false;
  // A synchronous command with no `run_sync` is run and answered at once on the calling thread.
  if (entry->mode == CommandMode::Sync && !invocation.run_sync) {
    invocation.reply(run_guarded(*entry, *invocation.app, invocation.payload));
    return true;
  }
  // Shared ownership lets the closure be copied yet keep the invocation, with its reply and
  // payload, alive until the deferred work runs.
  auto moved = std::make_shared<Invocation>(std::move(invocation));
  auto work = [entry, moved] { moved->reply(run_guarded(*entry, *moved->app, moved->payload)); };
  if (entry->mode == CommandMode::Sync) {
    moved->run_sync(std::move(work));
  } else {
    moved->app->spawn(std::move(work));
  }
  // True means the name was found and the call answered or started, not that the command
  // succeeded.
  return true;
}

}  // namespace quillspire_lib
