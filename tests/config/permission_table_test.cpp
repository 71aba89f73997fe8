// The compiled-in permission table: what it grants, to whom, and how a decision is made.
#include "config/permission_table.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace quillspire_lib;

// The compiled-in table holds 105 granted commands. It has no denials, no per-command scopes, and
// one global scope, "fs", whose allow and deny lists are both empty.
TEST(PermissionTable, GrantsTheDefaultSetsAndFullScreenToTheLocalPageOfMain) {
  const PermissionTable table = build_permission_table();
  EXPECT_EQ(table.granted.size(), 105u);
  EXPECT_TRUE(table.denied.empty());
  EXPECT_TRUE(table.command_scopes.empty());
  EXPECT_FALSE(table.checks_own_commands);
  ASSERT_EQ(table.global_scopes.size(), 1u);
  EXPECT_TRUE(table.global_scopes.at("fs").allow.empty());
  EXPECT_TRUE(table.global_scopes.at("fs").deny.empty());

  std::map<std::string, int> per_family;
  for (const auto& [name, grants] : table.granted) {
    ASSERT_TRUE(name.starts_with("plugin:")) << name;
    // Offset 7 skips "plugin:", and the family runs up to the "|". For example,
    // "plugin:window|set_fullscreen" counts under "window".
    per_family[name.substr(7, name.find('|') - 7)]++;
    // Every granted command has exactly one grant, which requires a local origin and window
    // "main", with no webview pattern and no scope id.
    ASSERT_EQ(grants.size(), 1u) << name;
    EXPECT_EQ(grants[0].context.kind, CallOrigin::Kind::Local);
    EXPECT_EQ(grants[0].window_patterns, std::vector<std::string>{"main"});
    EXPECT_TRUE(grants[0].webview_patterns.empty());
    EXPECT_FALSE(grants[0].scope_id.has_value());
  }
  // The family counts add up to the 105 grants: 7+5+4+7+4+5+22+8+1+11+4+27.
  const std::map<std::string, int> expected = {
      {"app", 7},   {"dialog", 5}, {"event", 4},     {"fs", 7},    {"http", 4},    {"image", 5},
      {"menu", 22}, {"path", 8},   {"resources", 1}, {"tray", 11}, {"webview", 4}, {"window", 27}};
  EXPECT_EQ(per_family, expected);
  for (const char* name :
       {"plugin:event|listen", "plugin:event|unlisten", "plugin:window|is_fullscreen",
        "plugin:window|set_fullscreen", "plugin:fs|read_file", "plugin:fs|mkdir",
        "plugin:http|fetch", "plugin:window|internal_toggle_maximize"}) {
    EXPECT_TRUE(table.granted.contains(name)) << name;
  }
}

// A command resolves only when it is granted, the label equals "main" exactly (case and length
// both count), and the origin is local. A remote origin, an ungranted plugin command, or an app
// command such as get_books all give the same "not allowed by ACL" message.
TEST(PermissionTable, ResolvesOnlyForTheLocalPageInWindowMain) {
  const PermissionTable table = build_permission_table();
  struct Case {
    const char* command;
    const char* window;
    CallOrigin origin;
    bool granted;
  };
  const Case cases[] = {
      {"plugin:window|set_fullscreen", "main", CallOrigin::local(), true},
      {"plugin:window|set_fullscreen", "main2", CallOrigin::local(), false},
      {"plugin:window|set_fullscreen", "Main", CallOrigin::local(), false},
      {"plugin:window|set_fullscreen", "", CallOrigin::local(), false},
      {"plugin:window|set_fullscreen", "main", CallOrigin::remote("https://example.com/"), false},
      {"plugin:window|set_title", "main", CallOrigin::local(), false},
      {"plugin:shell|open", "main", CallOrigin::local(), false},
      {"get_books", "main", CallOrigin::local(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " from " + c.window);
    // The same label is passed in both label positions, so each case varies only the window name.
    auto grants = table.resolve(c.command, c.window, c.window, c.origin);
    EXPECT_EQ(grants.ok(), c.granted);
    if (!grants.ok()) {
      EXPECT_EQ(grants.error(), std::string("Command ") + c.command + " not allowed by ACL");
    }
  }
}

// A "*" matches any run of characters, including an empty one, and a pattern with no star must
// equal the label. "a*c*e" fails on "abcd" because the pattern's final "e" must end the label.
TEST(PermissionTable, MatchesWindowPatternsWithWildcards) {
  struct Case {
    const char* pattern;
    const char* label;
    bool matches;
  };
  const Case cases[] = {
      {"main", "main", true},    {"main", "main-2", false}, {"main", "mai", false},
      {"main*", "main-2", true}, {"*", "", true},           {"*", "anything", true},
      {"a*c*e", "abcde", true},  {"a*c*e", "abcd", false},  {"*-editor", "note-editor", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(label_matches(c.pattern, c.label), c.matches) << c.pattern << " ~ " << c.label;
  }
}

}  // namespace
