// Dispatch of one invocation. No exception leaves a command: it becomes the error text.
#include "lib/dispatcher.h"

#include <exception>
#include <memory>

#include "lib/command_table.h"

namespace quillspire_lib {

std::string argument_error(std::string_view command, std::string_view key,
                           const std::string& detail) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + detail;
}

std::string command_not_found_text(const std::string& name) {
  return "Command " + name + " not found";
}

namespace {

Answer run_guarded(const CommandSpec& spec, AppHandle& app, const Payload& payload) {
  try {
    return spec.run(app, payload, spec.name);
  } catch (const std::exception& e) {
    return err(e.what());
  } catch (...) {
    return err("command " + std::string(spec.name) + " failed with an unknown error");
  }
}

}  // namespace

bool dispatch_command(Invocation invocation) {
  const CommandSpec* spec = find_command(invocation.command);
  if (spec == nullptr) return false;
  if (spec->mode == CommandMode::Sync) {
    invocation.reply(run_guarded(*spec, *invocation.app, invocation.payload));
    return true;
  }
  App app = invocation.app;
  auto moved = std::make_shared<Invocation>(std::move(invocation));
  app->spawn([spec, moved] { moved->reply(run_guarded(*spec, *moved->app, moved->payload)); });
  return true;
}

}  // namespace quillspire_lib
