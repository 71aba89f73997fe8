// The permission vocabulary of the shell (the sets of each family and plug-in), the capability
// of window "main", and the resolution of the two into the table the shell consults.
#include "config/permission_table.h"

#include <vector>

namespace quillspire_lib {

namespace {

// One named permission set: the id a capability lists, the family that forms the middle of each
// command name it grants, the commands themselves, and the families whose global scope entry
// granting it creates.
struct PermissionSet {
  std::string_view id;
  std::string_view family;
  std::vector<std::string_view> commands;
  // Of the sets below, only "fs:default" lists one; build_permission_table turns each entry into
  // an empty global_scopes entry.
  std::vector<std::string_view> global_scope_families;
};

// Each family's and plug-in's permission sets. Only the sets the capability names are listed;
// the shell plug-in has none granted and so appears nowhere.
const std::vector<PermissionSet>& permission_sets() {
  // A function-local static is built once, on first call, and lives to the end of the program, so
  // the pointers find_set returns into it stay valid.
  static const std::vector<PermissionSet> sets = {
      {"core:app:default",
       "app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "version",
        "shell_version"},
       {}},
      {"core:event:default", "event", {"emit", "emit_to", "listen", "unlisten"}, {}},
      {"core:image:default", "image", {"from_bytes", "from_path", "new", "rgba", "size"}, {}},
      {"core:menu:default",
       "menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"},
       {}},
      {"core:path:default",
       "path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"},
       {}},
      {"core:resources:default", "resources", {"close"}, {}},
      {"core:tray:default",
       "tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
        "set_visible"},
       {}},
      {"core:webview:default",
       "webview",
       {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"},
       {}},
      {"core:window:default",
       "window",
       {"available_monitors",
        "current_monitor",
        "cursor_position",
        "get_all_windows",
        "inner_position",
        "inner_size",
        "internal_toggle_maximize",
        "is_always_on_top",
        "is_closable",
        "is_decorated",
        "is_enabled",
        "is_focused",
        "is_fullscreen",
        "is_maximizable",
        "is_maximized",
        "is_minimizable",
        "is_minimized",
        "is_resizable",
        "is_visible",
        "monitor_from_point",
        "outer_position",
        "outer_size",
        "primary_monitor",
        "scale_factor",
        "theme",
        "title"},
       {}},
      {"core:window:allow-set-fullscreen", "window", {"set_fullscreen"}, {}},
      {"dialog:default", "dialog", {"ask", "confirm", "message", "open", "save"}, {}},
      {"fs:default",
       "fs",
       {"exists", "mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next"},
       {"fs"}},
      {"http:default", "http", {"fetch", "fetch_cancel", "fetch_read_body", "fetch_send"}, {}},
  };
  return sets;
}

// A capability grants every listed permission set to each window label in `windows`.
struct Capability {
  std::string_view identifier;
  std::vector<std::string_view> windows;
  std::vector<std::string_view> permissions;
};

// The one capability of the application, for the page the shell serves in window "main".
const Capability kMainCapability = {
    "default",
    {"main"},
    {"core:app:default", "core:event:default", "core:image:default", "core:menu:default",
     "core:path:default", "core:resources:default", "core:tray:default", "core:webview:default",
     "core:window:default", "dialog:default", "fs:default", "http:default",
     "core:window:allow-set-fullscreen"},
};

// Linear search by exact id; nullptr for an id no set has.
const PermissionSet* find_set(std::string_view id) {
  for (const auto& set : permission_sets()) {
    if (set.id == id) return &set;
  }
  return nullptr;
}

// The kinds must agree; a local grant then matches any local page, and a remote grant matches when
// its url_pattern globs the page's url.
bool origin_matches(const GrantContext& context, const CallOrigin& origin) {
  if (context.kind != origin.kind) return false;
  if (context.kind == CallOrigin::Kind::Local) return true;
  return label_matches(context.url_pattern, origin.url);
}

// An empty pattern list matches nothing.
bool any_matches(const std::vector<std::string>& patterns, std::string_view label) {
  for (const auto& pattern : patterns) {
    if (label_matches(pattern, label)) return true;
  }
  return false;
}

}  // namespace

// For "plugin:fs|exists" this gives "Command plugin:fs|exists not allowed by ACL".
std::string acl_refusal_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

// Example, pattern "a*c" and label "abbc": 'a' matches; '*' records star 1 and resume 1; 'c' fails
// on 'b' twice, each time restarting after the star one label character later; then 'c' matches
// and the pattern is used up, so true. An empty pattern matches only an empty label.
bool label_matches(std::string_view pattern, std::string_view label) {
  // Greedy glob over '*' with backtracking to the last star.
  std::size_t p = 0, l = 0, star = std::string_view::npos, resume = 0;
  while (l < label.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = l;
    } else if (p < pattern.size() && pattern[p] == label[l]) {
      ++p;
      ++l;
    } else if (star != std::string_view::npos) {
      // Only the most recent star is retried: it absorbs one more label character and matching
      // resumes just after it.
      p = star + 1;
      l = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The loop above lets trailing stars match the empty rest, so "main*" matches "main".
  return p == pattern.size();
}

Result<std::vector<const CommandGrant*>> PermissionTable::resolve(std::string_view command,
                                                                  std::string_view window_label,
                                                                  std::string_view webview_label,
                                                                  const CallOrigin& origin) const {
  // A denial refuses the command even when grants for it exist.
  if (denied.contains(command)) return err(acl_refusal_text(command));
  auto it = granted.find(command);
  if (it == granted.end()) return err(acl_refusal_text(command));
  std::vector<const CommandGrant*> matching;
  // A grant qualifies when its origin matches and either the window label fits one of its window
  // patterns or the webview label one of its webview patterns.
  for (const auto& grant : it->second) {
    if (!origin_matches(grant.context, origin)) continue;
    if (any_matches(grant.window_patterns, window_label) ||
        any_matches(grant.webview_patterns, webview_label)) {
      // These pointers reach into the table's own vectors and stay valid only while the table is
      // alive and unchanged.
      matching.push_back(&grant);
    }
  }
  // An unknown, denied or unmatched command all give the same text, so the caller cannot tell them
  // apart.
  if (matching.empty()) return err(acl_refusal_text(command));
  return matching;
}

PermissionTable build_permission_table() {
  PermissionTable table;
  // Sets are visited in capability order; every id listed there has a set, so none is skipped
  // today.
  for (std::string_view id : kMainCapability.permissions) {
    const PermissionSet* set = find_set(id);
    if (set == nullptr) continue;
    for (std::string_view command : set->commands) {
      CommandGrant grant;
      grant.context.kind = CallOrigin::Kind::Local;
      grant.window_patterns.assign(kMainCapability.windows.begin(), kMainCapability.windows.end());
      // For set "core:window:allow-set-fullscreen" (family "window") and command "set_fullscreen",
      // this gives "plugin:window|set_fullscreen".
      std::string name =
          std::string(kShellCommandPrefix) + std::string(set->family) + "|" + std::string(command);
      // The first use of a name creates its list; a name reached from two sets gets one grant from
      // each. No grant has webview patterns or a scope id.
      table.granted[std::move(name)].push_back(std::move(grant));
    }
    for (std::string_view family : set->global_scope_families) {
      // try_emplace leaves an existing entry alone, so a family named by several sets gets a
      // single entry with empty allow and deny lists.
      table.global_scopes.try_emplace(std::string(family));
    }
  }
  return table;
}

}  // namespace quillspire_lib
