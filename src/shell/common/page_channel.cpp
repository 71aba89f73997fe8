// Routing of the page's calls.
#include "shell/common/page_channel.h"

#include "base/json_parse.h"
#include "base/json_string.h"
#include "lib/dispatcher.h"

namespace quillspire_lib {

namespace {

constexpr const char* kNotAnObjectText = "the page's message is not an object";

}  // namespace

// Keys other than cmd and args are ignored. An absent or null args leaves call.args at its
// default.
Result<PageCall> parse_page_message(Json message) {
  if (!message.is_object()) return err(kNotAnObjectText);
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return err("the page's message names no command");
  PageCall call{cmd->get<std::string>()};
  if (auto args = message.find("args"); args != message.end() && !args->is_null()) {
    call.args = std::move(*args);
  }
  return call;
}

Result<PageCall> read_page_message(std::string_view text) {
  // The values of the message's keys are the arguments and their peers: one level more.
  auto message = parse_bounded_json(text, kMaxArgumentDepth + 1);
  if (message) return parse_page_message(std::move(message).value());
  // Only a depth failure gets its own text. Any other parse failure, such as truncated text, is
  // reported as not an object.
  if (message.error() == JsonParseFailure::TooDeep) {
    return err("the page's message " + too_deep_text());
  }
  return err(kNotAnObjectText);
}

// Checks are made in this order: origin first, then commands with the shell prefix, which go
// through the permission table and run on the calling thread. Every other command goes to core,
// with a post function that queues work on the host's command thread.
void answer_page_call(PageCall call, const CallSource& source, ShellHost& host,
                      const CommandHandler& core, std::function<void(Answer)> reply) {
  // A page of any other origin may call nothing, the program's own commands included.
  if (source.origin.kind != CallOrigin::Kind::Local) {
    reply(err(acl_refusal_text(call.command)));
    return;
  }
  if (call.command.starts_with(kShellCommandPrefix)) {
    auto grants = host.context().permissions.resolve(call.command, source.window_label,
                                                     source.webview_label, source.origin);
    if (!grants) {
      reply(grants.take_error());
      return;
    }
    reply(run_shell_command(call.command, call.args, host));
    return;
  }
  std::string name = call.command;
  // reply is copied before it is moved into the Invocation, so the page still gets an answer when
  // core rejects the name.
  auto unanswered = reply;
  Invocation invocation{std::move(call.command), Payload(std::move(call.args)), host.app(),
                        std::move(reply),
                        [thread = &host.command_thread()](std::function<void()> work) {
                          thread->post(std::move(work));
                        }};
  // A false from core means no command of that name, and the saved copy answers with the not-found
  // text.
  if (!core(std::move(invocation))) unanswered(err(command_not_found_text(name)));
}

// Builds {"ok": value} or {"error": text}; a failure "x" gives {"error":"x"}, with the text
// escaped as a JSON string.
std::string encode_answer(const Answer& answer) {
  std::string out;
  if (answer) {
    out = "{\"ok\":";
    append_json_value(out, answer.value());
  } else {
    out = "{\"error\":";
    append_json_value(out, OJson(answer.error()));
  }
  out += '}';
  return out;
}

}  // namespace quillspire_lib
