// The command channel: the permission table's decisions for the shell's own commands, the
// refusal of pages of other origins, the program's own commands passing to the dispatcher
// (synchronous ones on the command thread, in the order they arrive, without holding the
// caller), and the shell's own command answers.
#include "shell/common/page_channel.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <set>
#include <thread>

#include "base/json_parse.h"
#include "lib/dispatcher.h"
#include "support/test_support.h"

namespace {

using namespace quillspire_lib;
using quillspire_test::TestApp;

// A host with one window, labelled "main", whose fullscreen state is the public field the tests
// read back; any other label gets the window-not-found error from both fullscreen methods.
class FakeHost final : public ShellHost {
 public:
  // The context comes from app_context::inner(), so the permission table consulted through
  // context() is that one.
  explicit FakeHost(App app) : context_(app_context::inner()), app_(std::move(app)) {}
  const ApplicationContext& context() const override { return context_; }
  App app() override { return app_; }
  EventListeners& listeners() override { return listeners_; }
  CommandThread& command_thread() override { return commands_; }
  Result<bool> is_fullscreen(std::string_view label) override {
    if (label != "main") return err(window_not_found_text(label));
    return fullscreen;
  }
  Result<void> set_fullscreen(std::string_view label, bool value) override {
    if (label != "main") return err(window_not_found_text(label));
    fullscreen = value;
    return {};
  }
  bool fullscreen = false;

 private:
  ApplicationContext context_;
  App app_;
  EventListeners listeners_;
  // Declared last, so the command thread is destroyed before the listeners, the application and
  // the context.
  CommandThread commands_;
};

class PageChannelTest : public ::testing::Test {
 protected:
  // Calls through the channel with the core's real dispatcher, or `core` when given.
  Answer call(const std::string& command, Json args, const CallSource& source,
              const CommandHandler& core = &dispatch_command) {
    // The channel may answer on another thread, so the answer is stored under the mutex and the
    // caller blocks on the condition variable until the callback has filled it.
    std::optional<Answer> answer;
    std::mutex mutex;
    std::condition_variable done;
    answer_page_call(PageCall{command, std::move(args)}, source, host_, core, [&](Answer a) {
      std::lock_guard lock(mutex);
      answer.emplace(std::move(a));
      done.notify_all();
    });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return answer.has_value(); });
    return std::move(*answer);
  }
  Answer call_from_main(const std::string& command, Json args = Json::object()) {
    return call(command, std::move(args), kMain);
  }

  // The main window with a local origin, the source most tests call from.
  const CallSource kMain{"main", "main", CallOrigin::local()};
  TestApp test_app_;
  // Declared after test_app_ so it is built from that application's shared pointer and destroyed
  // before test_app_, whose destructor waits for outstanding tasks.
  FakeHost host_{test_app_.shared()};
};

// Names with a trailing space, an empty plugin or an empty command must be refused like unknown
// ones; each call carries arguments that would turn fullscreen on if it got through.
TEST_F(PageChannelTest, RefusesShellCommandsTheTableDoesNotGrant) {
  const char* refused[] = {
      "plugin:window|set_title",
      "plugin:window|close",
      "plugin:window|set_size",
      "plugin:shell|open",
      "plugin:shell|execute",
      "plugin:shell|spawn",
      "plugin:fs|write_file",
      "plugin:fs|remove",
      "plugin:fs|rename",
      "plugin:webview|print",
      "plugin:unknown|anything",
      "plugin:window|set_fullscreen ",
      "plugin:",
      "plugin:window|",
  };
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    auto answer = call_from_main(name, {{"label", "main"}, {"value", true}});
    ASSERT_FALSE(answer.ok());
    // The refusal text is exact and the same for every name, built from the name as given.
    EXPECT_EQ(answer.error(), std::string("Command ") + name + " not allowed by ACL");
  }
  // Still false, so none of the refused set_fullscreen variants reached the host.
  EXPECT_FALSE(host_.fullscreen);
}

// Order matters: set_fullscreen sits between the two is_fullscreen calls, so the first reads
// false, the setter answers null, and the second reads true.
TEST_F(PageChannelTest, RunsGrantedShellCommands) {
  struct Case {
    const char* name;
    Json args;
    OJson expected;
  };
  const Case cases[] = {
      {"plugin:window|is_fullscreen", {{"label", "main"}}, false},
      {"plugin:window|set_fullscreen", {{"label", "main"}, {"value", true}}, nullptr},
      {"plugin:window|is_fullscreen", {{"label", "main"}}, true},
      {"plugin:app|version", Json::object(), "0.1.0"},
      {"plugin:app|name", Json::object(), "Quillspire"},
      {"plugin:app|identifier", Json::object(), "com.quillspire.app"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = call_from_main(c.name, c.args);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value(), c.expected);
  }
  EXPECT_TRUE(host_.fullscreen);
}

// Each name is answered either as not supported or as refused, depending on whether the live
// permission table grants it, so the test does not fix which of the two a name gets.
TEST_F(PageChannelTest, GrantedCommandsThisShellDoesNotProvideAreNotSupported) {
  for (const char* name : {"plugin:fs|read_file", "plugin:http|fetch", "plugin:dialog|open",
                           "plugin:window|set_fullscreen_x"}) {
    SCOPED_TRACE(name);
    auto answer = call_from_main(name);
    ASSERT_FALSE(answer.ok());
    const bool granted = host_.context().permissions.granted.contains(name);
    // The expected text is chosen per name from the same table the channel reads.
    EXPECT_EQ(answer.error(), granted ? not_supported_text(name) : acl_refusal_text(name));
  }
}

// Shell commands are refused from a window other than "main", and every call, including the
// program's own and unknown names, is refused from a remote origin.
TEST_F(PageChannelTest, RefusesOtherWindowsAndEveryCallOfAPageOfAnotherOrigin) {
  const CallSource other_window{"settings", "settings", CallOrigin::local()};
  const CallSource remote{"main", "main", CallOrigin::remote("https://example.com/")};
  struct Case {
    const char* name;
    const CallSource* source;
  };
  const Case cases[] = {
      {"plugin:window|is_fullscreen", &other_window},
      {"plugin:event|listen", &other_window},
      {"plugin:window|is_fullscreen", &remote},
      {"plugin:event|listen", &remote},
      {"get_books", &remote},
      {"no_such_command", &remote},
  };
  int core_calls = 0;
  // The comma operator counts the call and then returns false; the count must stay zero, showing
  // that no refused call reached the core.
  const CommandHandler counting = [&](Invocation) { return ++core_calls, false; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = call(c.name, {{"event", "book-added"}, {"label", "main"}}, *c.source, counting);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), acl_refusal_text(c.name));
  }
  EXPECT_EQ(core_calls, 0);
}

// The program's own commands reach the dispatcher from any window, with the arguments passed on
// unchanged as a Json payload.
TEST_F(PageChannelTest, PassesTheProgramsOwnCommandsToTheDispatcherWhateverTheWindow) {
  std::vector<std::string> seen;
  const CommandHandler recording = [&](Invocation invocation) {
    seen.push_back(invocation.command + " " + to_text(std::get<Json>(invocation.payload)));
    // The recording handler answers itself and returns true, telling the channel it took the
    // command.
    invocation.reply(OJson("answered"));
    return true;
  };
  const CallSource other_window{"settings", "settings", CallOrigin::local()};
  auto answer = call("get_books", Json::object(), other_window, recording);
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value(), "answered");
  answer = call("get_book_details", {{"id", 3}}, kMain, recording);
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(seen, (std::vector<std::string>{"get_books {}", "get_book_details {\"id\":3}"}));

  // With the real dispatcher an unknown command comes back as "not found", unlike the shell's
  // refusal text.
  auto unknown = call_from_main("no_such_command");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "Command no_such_command not found");
}

TEST_F(PageChannelTest, RunsSynchronousCommandsOnTheCommandThreadInTheOrderTheyArrive) {
  // Calls go out without waiting for answers, as the page sends them; every get_tags must see
  // exactly the tags created by the calls before it.
  struct Answered {
    Answer answer;
    std::thread::id thread;
  };
  constexpr int kCreates = 20;
  std::mutex mutex;
  std::condition_variable done;
  // Keyed by call number so answers can be checked in sending order, whatever order they arrive
  // in.
  std::map<int, std::optional<Answered>> answers;  // by call number
  int call_number = 0;
  // Each send returns without waiting; the answer callback records the answer and the thread it
  // ran on.
  auto send = [&](const std::string& command, Json args) {
    const int number = call_number++;
    answer_page_call(PageCall{command, std::move(args)}, kMain, host_, &dispatch_command,
                     [&, number](Answer a) {
                       std::lock_guard lock(mutex);
                       answers[number].emplace(Answered{std::move(a), std::this_thread::get_id()});
                       done.notify_all();
                     });
  };
  // Call 0 reads the starting tags; afterwards odd numbers are create_tag and even numbers
  // get_tags.
  send("get_tags", Json::object());
  for (int i = 0; i < kCreates; ++i) {
    send("create_tag", {{"name", "tag " + std::to_string(i)}});
    send("get_tags", Json::object());
  }
  std::unique_lock lock(mutex);
  // Waits until every call sent has an answer.
  done.wait(lock, [&] { return static_cast<int>(answers.size()) == call_number; });

  ASSERT_TRUE(answers[0]->answer.ok()) << answers[0]->answer.error();
  const std::size_t before = answers[0]->answer.value().size();
  std::set<std::thread::id> threads;
  for (const auto& [number, entry] : answers) {
    const Answered& answered = *entry;
    SCOPED_TRACE(number);
    ASSERT_TRUE(answered.answer.ok()) << answered.answer.error();
    threads.insert(answered.thread);
    // Call 2k follows k creates, so it must see before + k tags; for example call 6 follows
    // creates 1, 3 and 5 and sees before + 3.
    if (number % 2 == 0) {
      EXPECT_EQ(answered.answer.value().size(), before + number / 2);
    }
  }
  // Every answer ran on one thread, and that thread is not the test's.
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST_F(PageChannelTest, ASlowSynchronousCommandHoldsNeitherTheCallerNorTheShellsCommands) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<Answer> slow_answer;
  // A core whose one command waits until released, on the runner the channel hands it.
  const CommandHandler slow = [released](Invocation invocation) {
    // The invocation is moved into a shared pointer so the closure handed to run_sync can be
    // copied and still reply when released.
    auto moved = std::make_shared<Invocation>(std::move(invocation));
    moved->run_sync([released, moved] {
      released.wait();
      moved->reply(OJson("slow"));
    });
    return true;
  };
  // Sent through the slow core; the callback only fulfils the promise, so this call returns while
  // the command is still waiting.
  answer_page_call(PageCall{"get_chapter_content", Json::object()}, kMain, host_, slow,
                   [&](Answer a) { slow_answer.set_value(std::move(a)); });
  // Still waiting, and the shell's own commands are answered meanwhile, on this thread.
  std::optional<Answer> version;
  // The same slow core is given, but the shell's own command is answered without it, and before
  // answer_page_call returns, since version is checked right after.
  answer_page_call(PageCall{"plugin:app|version", Json::object()}, kMain, host_, slow,
                   [&](Answer a) { version.emplace(std::move(a)); });
  auto pending = slow_answer.get_future();
  // A zero timeout checks, without blocking, that the slow answer has not come yet.
  const bool still_waiting =
      pending.wait_for(std::chrono::milliseconds(0)) == std::future_status::timeout;
  // Released before any expectation, so a failed check cannot leave the slow command waiting.
  release.set_value();
  EXPECT_TRUE(still_waiting);
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->value(), "0.1.0");
  EXPECT_EQ(pending.get().value(), "slow");
}

TEST_F(PageChannelTest, ListensUnlistensAndEmitsEvents) {
  const Json listen_args = {
      {"event", "import-progress"}, {"target", {{"kind", "Any"}}}, {"handler", 7}};
  auto first = call_from_main("plugin:event|listen", listen_args);
  auto second = call_from_main("plugin:event|listen", listen_args);
  ASSERT_TRUE(first.ok() && second.ok());
  // Two listens with the same arguments get different ids and both count as listeners.
  EXPECT_NE(first.value(), second.value());
  EXPECT_EQ(host_.listeners().count(), 2u);
  auto gone = call_from_main("plugin:event|unlisten",
                             {{"event", "import-progress"}, {"eventId", first.value()}});
  ASSERT_TRUE(gone.ok());
  EXPECT_EQ(host_.listeners().count(), 1u);

  // An event name with a space is refused as invalid arguments; only the start of the message is
  // fixed.
  auto bad = call_from_main("plugin:event|listen", {{"event", "import progress"}});
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(bad.error().starts_with("invalid args `event` for command `listen`")) << bad.error();
  auto missing = call_from_main("plugin:window|set_fullscreen", {{"label", "main"}});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(),
            "invalid args `value` for command `set_fullscreen`: command set_fullscreen missing "
            "required key value");

  // Emit goes to the test application's event sink, where events() reads it back with its payload.
  auto emitted = call_from_main("plugin:event|emit", {{"event", "book-added"}, {"payload", 12}});
  ASSERT_TRUE(emitted.ok());
  auto events = test_app_.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "book-added");
  EXPECT_EQ(events[0].payload, 12);
}

TEST(PageMessage, ReadsTheCallAndWritesTheAnswer) {
  auto call = parse_page_message(Json::parse(R"({"cmd":"get_note","args":{"id":4}})"));
  ASSERT_TRUE(call.ok());
  EXPECT_EQ(call->command, "get_note");
  EXPECT_EQ(call->args, Json::parse(R"({"id":4})"));
  auto bare = parse_page_message(Json::parse(R"({"cmd":"get_books"})"));
  ASSERT_TRUE(bare.ok());
  // A message without args reads as an empty object.
  EXPECT_EQ(bare->args, Json::object());
  // A message without cmd, or one that is not an object, is refused.
  EXPECT_FALSE(parse_page_message(Json::parse(R"({"args":{}})")).ok());
  EXPECT_FALSE(parse_page_message(Json::parse(R"([1])")).ok());

  // Key order is kept as given, "b" before "a", in the written answer.
  EXPECT_EQ(encode_answer(OJson::parse(R"({"b":1,"a":[true]})")), R"({"ok":{"b":1,"a":[true]}})");
  EXPECT_EQ(encode_answer(OJson(nullptr)), R"({"ok":null})");
  // An error answer keeps its text in other scripts as it is.
  EXPECT_EQ(encode_answer(err("用户取消操作")), R"({"error":"用户取消操作"})");
}

// The answer's text is written without the library's serializer for well-formed strings: it
// stays byte for byte what the library writes, escapes, other scripts, malformed UTF-8 (replaced)
// and numbers included.
TEST(PageMessage, AnswerTextIsTheLibrarysCompactText) {
  // Three hundred thousand characters followed by markup with quotes, a backslash and a newline.
  const std::string long_markup = std::string(300000, 'x') + "<p class=\"a\">\\</p>\n";
  const std::vector<std::string> strings = {
      "",
      "plain",
      "quote \" backslash \\ slash /",
      std::string("controls \b\t\n\f\r \x01\x1f\x7f end") + std::string(1, '\0') + "nul",
      "多语言 ü € 😀",
      "\xff\xfe bad lead",
      "truncated \xe4\xb8",
      "overlong \xc0\xaf and \xe0\x80\xaf",
      "surrogate \xed\xa0\x80",
      "past the last code point \xf4\x90\x80\x80",
      "last code point \xf4\x8f\xbf\xbf",
      long_markup,
  };
  for (const auto& text : strings) {
    // Each string is used as a value, as a key and as an array element, so every place a string
    // can appear is compared with to_text.
    const OJson value = {{"content", text}, {text, 1}, {"list", {text, 2.5, -3, nullptr, false}}};
    EXPECT_EQ(encode_answer(value), "{\"ok\":" + to_text(value) + "}") << text.substr(0, 40);
    EXPECT_EQ(encode_answer(err(text)), "{\"error\":" + to_text(OJson(text)) + "}")
        << text.substr(0, 40);
  }
  // Signed zero, a huge exponent, the largest unsigned and the smallest signed 64-bit integers,
  // and empty containers.
  const OJson numbers =
      OJson::parse(R"([0,-0.0,1e300,0.1,18446744073709551615,-9223372036854775808,[],{}])");
  EXPECT_EQ(encode_answer(numbers), "{\"ok\":" + to_text(numbers) + "}");
}

TEST(PageMessage, ReadsTheMessageTextWithTheArgumentDepthBound) {
  // levels - 1 brackets around "{}" give args a nesting depth of levels; for example 3 gives
  // "[[{}]]".
  const auto message_with_args = [](std::size_t levels) {
    return R"({"cmd":"get_tags","args":)" + std::string(levels - 1, '[') + "{}" +
           std::string(levels - 1, ']') + "}";
  };
  auto deepest = read_page_message(message_with_args(kMaxArgumentDepth));
  ASSERT_TRUE(deepest.ok()) << deepest.error();
  EXPECT_EQ(deepest->command, "get_tags");
  // The deepest allowed args equal what the plain parser reads from the same text.
  EXPECT_EQ(deepest->args, Json::parse(message_with_args(kMaxArgumentDepth))["args"]);

  // The bound applies to the whole message: one level past it, a very deep args, and deep nesting
  // under a key other than args are all refused.
  const std::string too_deep = "the page's message nests values more than 128 levels deep";
  for (const std::string& text :
       {message_with_args(kMaxArgumentDepth + 1), message_with_args(100000),
        R"({"cmd":"get_tags","other":)" + std::string(100000, '[') + std::string(100000, ']') +
            "}"}) {
    auto refused = read_page_message(text);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), too_deep);
  }
  // Empty text, malformed text, an array and text trailing a complete object all count as not an
  // object.
  for (const char* text : {"", "{bad", "[1]", R"({"cmd":"get_tags"} x)"}) {
    auto refused = read_page_message(text);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "the page's message is not an object") << text;
  }
  auto nameless = read_page_message(R"({"args":{}})");
  ASSERT_FALSE(nameless.ok());
  EXPECT_EQ(nameless.error(), "the page's message names no command");
}

}  // namespace
