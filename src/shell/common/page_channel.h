// The command channel between the page and the shell, shared by the window and the test
// bridge: it reads the page's message {"cmd","args"}, refuses every call from a page not of the
// application's own origin, checks "plugin:" names against the permission table and runs the
// shell's own command, hands every other name to the core's dispatcher (its synchronous
// commands to run on the host's command thread), and writes the answer as {"ok":VALUE} or
// {"error":"TEXT"}.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/invocation.h"
#include "base/json.h"
#include "config/permission_table.h"
#include "shell/common/shell_commands.h"

namespace quillspire_lib {

struct PageCall {
  std::string command;
  Json args = Json::object();
};

// Who is calling: the window and webview labels and the origin of the calling page.
struct CallSource {
  std::string window_label;
  std::string webview_label;
  CallOrigin origin;
};

// The page's message as the page module posts it.
Result<PageCall> parse_page_message(Json message);

// The page's message as text (the window's and the bridge's form), read with the depth bound
// of arguments: text that is not JSON is answered as a message that is no object.
Result<PageCall> read_page_message(std::string_view text);

// Answers one call; `reply` is called exactly once: on the calling thread for refusals, the
// shell's own commands and names that are no command; on the host's command thread for the
// core's synchronous commands; from a runtime worker for its task commands.
void answer_page_call(PageCall call, const CallSource& source, ShellHost& host,
                      const CommandHandler& core, std::function<void(Answer)> reply);

// {"ok":VALUE} or {"error":"TEXT"}.
std::string encode_answer(const Answer& answer);

}  // namespace quillspire_lib
