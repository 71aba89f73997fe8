// Routing of the page's calls.
#include "shell/common/page_channel.h"

#include "lib/dispatcher.h"

namespace quillspire_lib {

Result<PageCall> parse_page_message(const Json& message) {
  if (!message.is_object()) return err("the page's message is not an object");
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return err("the page's message names no command");
  PageCall call{cmd->get<std::string>()};
  if (auto args = message.find("args"); args != message.end() && !args->is_null()) {
    call.args = *args;
  }
  return call;
}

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
  auto unanswered = reply;
  Invocation invocation{std::move(call.command), Payload(std::move(call.args)), host.app(),
                        std::move(reply),
                        [thread = &host.command_thread()](std::function<void()> work) {
                          thread->post(std::move(work));
                        }};
  if (!core(std::move(invocation))) unanswered(err(command_not_found_text(name)));
}

std::string encode_answer(const Answer& answer) {
  OJson out = OJson::object();
  if (answer) {
    out["ok"] = answer.value();
  } else {
    out["error"] = answer.error();
  }
  return to_text(out);
}

}  // namespace quillspire_lib
