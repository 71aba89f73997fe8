// The table of the shell's own commands.
#include "shell/common/shell_commands.h"

#include <array>
#include <functional>

#include "lib/command_binding.h"

namespace quillspire_lib {

namespace {

using ShellCommandFn = Answer (*)(const Payload& args, std::string_view name, ShellHost& host);

// Accepts a name only if it is non-empty and every character is an ASCII letter, a digit, `-`,
// `/`, `:` or `_`; for example "book:opened" passes, while "book opened" fails at the space.
bool valid_event_name(std::string_view event) {
  if (event.empty()) return false;
  for (char c : event) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '/' || c == ':' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

// Reads the "event" argument as a string and returns any error from reading it unchanged; a string
// that fails the character check becomes an argument error that names the command and "event".
Result<std::string> event_arg(const Payload& args, std::string_view name) {
  auto event = take_argument<std::string>(args, name, "event");
  if (!event) return event;
  if (!valid_event_name(*event)) {
    return err(argument_error(name, "event",
                              "Event name must include only alphanumeric characters, `-`, `/`, "
                              "`:` and `_`."));
  }
  return event;
}

// The answer is the id the registry handed out; the page needs that id, together with the event
// name, to unsubscribe.
Answer listen(const Payload& args, std::string_view name, ShellHost& host) {
  auto event = event_arg(args, name);
  if (!event) return event.take_error();
  return OJson(host.listeners().listen(*event));
}

// Answers null whether or not a subscription matched, because the registry's unlisten does nothing
// for an unknown pair.
Answer unlisten(const Payload& args, std::string_view name, ShellHost& host) {
  auto event = event_arg(args, name);
  if (!event) return event.take_error();
  auto id = take_argument<uint64_t>(args, name, "eventId");
  if (!id) return id.take_error();
  host.listeners().unlisten(*event, static_cast<uint32_t>(*id));
  return OJson(nullptr);
}

// Relies on the payload holding a Json object, which run_shell_command guarantees. A missing
// "payload" becomes null; a present one is written as text and parsed again to turn it into the
// OJson type that emit takes.
OJson payload_of(const Payload& args) {
  const Json& object = std::get<Json>(args);
  auto it = object.find("payload");
  if (it == object.end()) return OJson(nullptr);
  return OJson::parse(to_text(*it));
}

// Both "emit" and "emit_to" run this; only "event" and "payload" are read, so the event goes
// wherever the application's emit delivers it.
Answer emit(const Payload& args, std::string_view name, ShellHost& host) {
  auto event = event_arg(args, name);
  if (!event) return event.take_error();
  auto sent = host.app()->emit(*event, payload_of(args));
  if (!sent) return sent.take_error();
  return OJson(nullptr);
}

// "label" is optional and defaults to "main"; an error from reading a present label is returned as
// is.
Result<std::string> window_label_arg(const Payload& args, std::string_view name) {
  auto label = take_argument<std::optional<std::string>>(args, name, "label");
  if (!label) return label.take_error();
  return label->value_or("main");
}

// The host's error for a label that names no window is passed on to the page unchanged.
Answer is_fullscreen(const Payload& args, std::string_view name, ShellHost& host) {
  auto label = window_label_arg(args, name);
  if (!label) return label.take_error();
  auto state = host.is_fullscreen(*label);
  if (!state) return state.take_error();
  return OJson(*state);
}

Answer set_fullscreen(const Payload& args, std::string_view name, ShellHost& host) {
  auto label = window_label_arg(args, name);
  if (!label) return label.take_error();
  auto value = take_argument<bool>(args, name, "value");
  if (!value) return value.take_error();
  auto set = host.set_fullscreen(*label, *value);
  if (!set) return set.take_error();
  return OJson(nullptr);
}

// The three app commands ignore their arguments and answer from the application context.
Answer app_name(const Payload&, std::string_view, ShellHost& host) {
  return OJson(host.context().package.name);
}
Answer app_version(const Payload&, std::string_view, ShellHost& host) {
  return OJson(host.context().package.version);
}
Answer app_identifier(const Payload&, std::string_view, ShellHost& host) {
  return OJson(host.context().config.identifier);
}

// The name is the full one the page sends, including its "plugin:FAMILY|" prefix.
struct ShellCommand {
  std::string_view name;
  ShellCommandFn run;
};

// Searched linearly by run_shell_command; "emit_to" shares emit, and "shell_version" shares
// app_version, so it answers the package version.
constexpr std::array<ShellCommand, 10> kShellCommands = {{
    {"plugin:event|listen", &listen},
    {"plugin:event|unlisten", &unlisten},
    {"plugin:event|emit", &emit},
    {"plugin:event|emit_to", &emit},
    {"plugin:window|is_fullscreen", &is_fullscreen},
    {"plugin:window|set_fullscreen", &set_fullscreen},
    {"plugin:app|name", &app_name},
    {"plugin:app|version", &app_version},
    {"plugin:app|shell_version", &app_version},
    {"plugin:app|identifier", &app_identifier},
}};

}  // namespace

// Ids count up from 1 under the lock and are never reused; one event may hold several ids because
// the map is a multimap.
uint32_t EventListeners::listen(const std::string& event) {
  std::lock_guard lock(mutex_);
  const uint32_t id = next_id_++;
  listeners_.emplace(event, id);
  return id;
}

// Removes only the entry whose event and id both match; an unknown pair changes nothing. The loop
// returns right after the erase, so the erased iterator is never advanced.
void EventListeners::unlisten(const std::string& event, uint32_t id) {
  std::lock_guard lock(mutex_);
  auto [first, last] = listeners_.equal_range(event);
  for (auto it = first; it != last; ++it) {
    if (it->second == id) {
      listeners_.erase(it);
      return;
    }
  }
}

// Counts subscriptions across all events, not distinct event names.
std::size_t EventListeners::count() const {
  std::lock_guard lock(mutex_);
  return listeners_.size();
}

std::string not_supported_text(std::string_view command) {
  return "Command " + std::string(command) + " is not supported by this shell";
}

std::string window_not_found_text(std::string_view label) {
  return "window not found: " + std::string(label);
}

// Requires an exact name match; the short name is the text after the first '|', so
// "plugin:window|set_fullscreen" gives "set_fullscreen". Arguments that are not an object are
// replaced by an empty object, so each command reports missing arguments instead of failing on a
// wrong type. A name absent from the table gets the "not supported" text.
Answer run_shell_command(std::string_view command, const Json& args, ShellHost& host) {
  // Argument errors name the command without its "plugin:FAMILY|" prefix.
  for (const auto& entry : kShellCommands) {
    if (entry.name != command) continue;
    const std::string_view short_name = command.substr(command.find('|') + 1);
    const Payload payload(args.is_object() ? args : Json::object());
    return entry.run(payload, short_name, host);
  }
  return err(not_supported_text(command));
}

}  // namespace quillspire_lib
