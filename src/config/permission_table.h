// The window permission table: which of the shell's own commands ("plugin:FAMILY|COMMAND")
// the page in window "main" may call. It is built once with the application context from the
// permission sets of the shell's families and plug-ins and the capability of "main", and is
// read-only afterwards. The program's own commands lie outside it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace quillspire_lib {

// Where the calling page came from: the files the shell serves itself, or a remote address.
struct CallOrigin {
  enum class Kind { Local, Remote } kind = Kind::Local;
  std::string url;  // the remote page's address; empty for a local page
  static CallOrigin local() { return {}; }
  static CallOrigin remote(std::string url) { return {Kind::Remote, std::move(url)}; }
};

struct GrantContext {
  CallOrigin::Kind kind = CallOrigin::Kind::Local;
  std::string url_pattern;  // for a remote grant
};

struct CommandGrant {
  GrantContext context;
  std::vector<std::string> window_patterns;
  std::vector<std::string> webview_patterns;
  std::optional<int> scope_id;
};

struct ScopeLists {
  std::vector<Json> allow;
  std::vector<Json> deny;
};

struct PermissionTable {
  std::map<std::string, std::vector<CommandGrant>, std::less<>> granted;
  std::map<std::string, std::vector<CommandGrant>, std::less<>> denied;
  std::map<int, ScopeLists> command_scopes;
  std::map<std::string, ScopeLists, std::less<>> global_scopes;
  bool checks_own_commands = false;

  // The grants under which `command` may run for this window, webview and page; the
  // refusal text when there are none.
  Result<std::vector<const CommandGrant*>> resolve(std::string_view command,
                                                   std::string_view window_label,
                                                   std::string_view webview_label,
                                                   const CallOrigin& origin) const;
};

// The prefix of the shell's own commands.
inline constexpr std::string_view kShellCommandPrefix = "plugin:";

// "Command NAME not allowed by ACL".
std::string acl_refusal_text(std::string_view command);

// Matches a label against a pattern in which "*" stands for any run of characters.
bool label_matches(std::string_view pattern, std::string_view label);

// The table of this application: the default sets of the nine core families and of the
// dialog, file-system and HTTP plug-ins, and full screen, for window "main".
PermissionTable build_permission_table();

}  // namespace quillspire_lib
