// The AI commands through the dispatcher, against the fake provider: what each sends, what
// each answers, and that failures before the request send nothing.
#include "ai/ai_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <utility>

#include "ai/note_assistant.h"
#include "ai_test_helpers.h"
#include "ai_test_library.h"
#include "fake_provider.h"
#include "irp/chapter_store.h"
#include "lib/setup.h"
#include "parser/epub/epub_fixture.h"
#include "support/chapter_rows.h"

namespace {

using namespace quillspire_lib;
using namespace std::chrono_literals;
using quillspire_test::Behaviour;
using quillspire_test::FakeProvider;

// The prompt constants are spliced into raw JSON request bodies below, so each line break is
// written as the two characters backslash and n, the escaped form the serialized body carries;
// they match the body's text, not parsed JSON.
const std::string kExplainSystem =
    "你是一个专业的阅读助手，能够简洁准确地解释文字含义。请用2-3行文字回答。";
const std::string kExplainUser = "请简洁地解释以下词汇或短语的含义（2-3行以内）：\\n\\n";
const std::string kChatHead =
    "你是一个专业的阅读助手。用户正在阅读一本书的某个章节。\\n\\n当前章节内容：\\n";
const std::string kChatTail =
    "\\n\\n请严格基于以上章节内容回答用户的问题。如果问题超出章节内容范围，请礼貌地说明。";
// The timeout text does not follow the limits the application holds: the silent-service test
// expects it with a 200 ms total limit although the text names 30 seconds.
const std::string kTimeoutText = "请求超时：API 响应时间过长（超过30秒），请检查网络连接或稍后重试";

// Builds an expected error text from a status line and a body, e.g. "401 Unauthorized" and "no
// such key" give the prefix, "(401 Unauthorized): no such key", then the fixed suffix about the
// key and configuration.
std::string api_error(const std::string& status, const std::string& body) {
  return "API 错误 (" + status + "): " + body + "。请检查 API Key 和配置是否正确";
}

// Only selectedText varies across these tests; bookId 1 and chapterIndex 0 stay fixed.
Json explain_args(const std::string& text) {
  return {{"selectedText", text}, {"bookId", 1}, {"chapterIndex", 0}};
}

// Makes EPUB books two ways: rows and chapters written straight into the database (add_epub_book),
// or the file run through import_book (import_epub_book); the files go into files_.
class AiCommandsTest : public quillspire_test::AiLibraryTest {
 protected:
  // An EPUB file that holds these documents in its reading order, with `nav_points` as its
  // table of contents (an NCX) when given.
  std::filesystem::path write_epub_book(const std::vector<std::string>& chapters,
                                        const std::string& nav_points = "") {
    quillspire_test::PackageDocument package;
    std::vector<quillspire_test::ZipEntry> files;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
      // Ids run c0, c1, and so on, and document N is cN.xhtml, so nav points name files as
      // "c0.xhtml" or "c0.xhtml#s", and chapter N is the Nth spine entry.
      const std::string id = "c" + std::to_string(i);
      package.manifest.push_back({id, id + ".xhtml"});
      package.spine.push_back(id);
      files.push_back({"OEBPS/" + id + ".xhtml", chapters[i]});
    }
    // Without nav points the package gets neither an NCX manifest entry nor a spine toc, so the
    // book has no table of contents.
    if (!nav_points.empty()) {
      package.manifest.push_back({"ncx", "toc.ncx", "application/x-dtbncx+xml"});
      package.spine_toc = "ncx";
      files.push_back({"OEBPS/toc.ncx", quillspire_test::ncx_xml(nav_points)});
    }
    // The counter gives each call its own file (book1.epub, book2.epub, ...), so two books in one
    // test never overwrite each other.
    const auto path = files_.path() / ("book" + std::to_string(++books_) + ".epub");
    quillspire_test::write_epub(path, "OEBPS/content.opf", package, files);
    return path;
  }
  // A book of such a file without a table of contents, its chapters stored as the import
  // stores them: one per document.
  int32_t add_epub_book(const std::vector<std::string>& chapters) {
    // Chapter i is stored with index i, so chapterIndex i reaches document i with no import run.
    const int32_t book = add_book_row(write_epub_book(chapters));
    auto connection = db();
    for (std::size_t i = 0; i < chapters.size(); ++i) {
      auto added = quillspire_test::create_chapter_with_html_and_level(
          connection, book, "c", static_cast<int32_t>(i), "explicit", chapters[i], "html",
          std::nullopt);
      // EXPECT rather than ASSERT: gtest's ASSERT macros return void and cannot be used in a
      // function that returns a value.
      EXPECT_TRUE(added) << added.error();
    }
    return book;
  }
  // A book of such a file imported as a reader imports it.
  int32_t import_epub_book(const std::vector<std::string>& chapters,
                           const std::string& nav_points) {
    const auto path = write_epub_book(chapters, nav_points);
    // Setup runs on the app before the import; wait_until_idle then lets the import's work finish
    // so parse_status reads completed before any chat reads chapters.
    EXPECT_TRUE(setup_app(app_.app()).ok());
    const auto book = ok("import_book", {{"filePath", path.string()}});
    app_.app().wait_until_idle();
    EXPECT_EQ(text("SELECT parse_status FROM books WHERE id = " + to_text(book)), "completed");
    return book.get<int32_t>();
  }
  // Inserts a bare books row for a file, already marked completed, and returns its rowid as the
  // book id; no chapters are stored here.
  int32_t add_book_row(const std::filesystem::path& path) {
    auto connection = db();
    auto added = db::execute_with(connection,
                                  "INSERT INTO books (title, file_path, parse_status) "
                                  "VALUES ('b', ?1, 'completed')",
                                  {db::Value::of(path.string())});
    EXPECT_TRUE(added) << added.error();
    return static_cast<int32_t>(connection.last_insert_rowid());
  }
  quillspire_test::TempDir files_;
  int books_ = 0;
};

// Each family case holds the platform, a suffix added to the fake's address as base URL, the exact
// target and body the request must carry, and the fake's reply. For openai, base ".../v1" plus
// "/chat/completions" gives "/v1/chat/completions"; anthropic with no suffix gets "/v1/messages";
// google carries the key in the query and joins system and user text with an escaped blank line in
// one part.
TEST_F(AiCommandsTest, ExplainTextAnswersTheModelsTextForEachFamily) {
  const std::vector<quillspire_test::FamilyCase> cases = {
      {"openai", "/v1", "/v1/chat/completions",
       R"({"model":"m-1","messages":[{"content":")" + kExplainSystem +
           R"(","role":"system"},{"content":")" + kExplainUser +
           R"(词","role":"user"}],"temperature":0.7,"max_tokens":2000})",
       quillspire_test::openai_answer("解释\n")},
      {"openai-cn", "/v1", "/v1/chat/completions",
       R"({"model":"m-1","messages":[{"content":")" + kExplainSystem +
           R"(","role":"system"},{"content":")" + kExplainUser +
           R"(词","role":"user"}],"temperature":0.7,"max_tokens":2000})",
       quillspire_test::openai_answer("解释\n")},
      {"anthropic", "", "/v1/messages",
       R"({"model":"m-1","max_tokens":2000,"system":")" + kExplainSystem +
           R"(","messages":[{"role":"user","content":")" + kExplainUser +
           R"(词"}],"temperature":0.7})",
       quillspire_test::anthropic_answer("解释\n")},
      {"google", "", "/v1beta/models/m-1:generateContent?key=sk-test",
       R"({"contents":[{"parts":[{"text":")" + kExplainSystem + "\\n\\n" + kExplainUser +
           R"(词"}]}],"generationConfig":{"maxOutputTokens":2000,"temperature":0.7}})",
       quillspire_test::google_answer("解释\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    // A fresh fake for each case, so expect_only_request sees this family's single request only.
    FakeProvider fake(Behaviour::answer(200, c.answer));
    activate(c.platform, fake.base_url() + c.base_path);
    EXPECT_EQ(ok("explain_text", explain_args("词")), "解释\n");
    quillspire_test::expect_only_request(fake, c);
  }
}

TEST_F(AiCommandsTest, ExplainTextAnswersTheTextOfEachFailure) {
  struct Case {
    const char* why;
    Behaviour behaviour;
    std::string platform;
    std::string base;  // "" : the fake's address; otherwise used as stored
    std::string key;
    std::string expected;
    // Whether the fake must record a request: false where the request fails while it is built,
    // before anything is sent.
    bool reaches_service;
  };
  const std::string fake_base;
  const std::vector<Case> cases = {
      {"401 with a body", Behaviour::answer(401, "no such key"), "openai", fake_base, "sk-test",
       api_error("401 Unauthorized", "no such key"), true},
      {"429", Behaviour::answer(429, "slow down"), "anthropic", fake_base, "sk-test",
       api_error("429 Too Many Requests", "slow down"), true},
      {"500 cut short", Behaviour::cut_short(500, "half", 50), "google", fake_base, "sk-test",
       api_error("500 Internal Server Error", ""), true},
      {"non-JSON", Behaviour::answer(200, "<html></html>"), "openai", fake_base, "sk-test",
       "解析响应失败: error decoding response body", true},
      {"empty choices", Behaviour::answer(200, R"({"choices":[]})"), "openai", fake_base, "sk-test",
       "未获取到响应内容", true},
      {"closed without an answer", Behaviour::close(), "openai", fake_base, "sk-test",
       "请求错误：请求格式有误，请检查 API 配置", true},
      {"garbage reply", Behaviour::garbage(), "google", fake_base, "sk-test",
       "请求错误：请求格式有误，请检查 API 配置", true},
      {"empty base address", Behaviour::answer(200, "{}"), "openai", "-", "sk-test",
       "请求失败: builder error", false},
      {"file:// base address", Behaviour::answer(200, "{}"), "anthropic", "file:///tmp", "sk-test",
       "请求失败: builder error", false},
      {"key with a line feed", Behaviour::answer(200, "{}"), "openai", fake_base, "sk\nx",
       "请求失败: builder error", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    FakeProvider fake(c.behaviour);
    // "-" stands for a stored empty base address, because an empty base field already means the
    // fake's own address.
    const std::string base = c.base.empty() ? fake.base_url() : c.base == "-" ? "" : c.base;
    activate(c.platform, base, c.key);
    EXPECT_EQ(error("explain_text", explain_args("x")), c.expected);
    // One request when the service is reached, none when building fails.
    EXPECT_EQ(fake.requests().size(), c.reaches_service ? 1u : 0u);
  }
}

TEST_F(AiCommandsTest, ExplainTextRefusesWhatCannotBeReached) {
  // A port that refuses connections and a TLS fake with a self-signed identity both end in the
  // same connection-failure text.
  quillspire_test::RefusedPort refused;
  activate("openai", "http://127.0.0.1:" + std::to_string(refused.port()));
  const std::string connect_text =
      "连接失败：无法连接到 API 服务器，请检查网络连接和 Base URL 配置";
  EXPECT_EQ(error("explain_text", explain_args("x")), connect_text);

  FakeProvider tls(Behaviour::answer(200, quillspire_test::openai_answer("a")),
                   quillspire_test::make_self_signed_identity());
  activate("openai", tls.base_url());
  EXPECT_EQ(error("explain_text", explain_args("x")), connect_text);
  // The certificate check fails in the handshake, so the fake records no HTTP request.
  EXPECT_TRUE(tls.requests().empty());
}

// Every command's request is bounded by the limits the application holds: a service that never
// answers runs into them, here shortened from the client's own 30 s.
TEST_F(AiCommandsTest, ASilentServiceRunsIntoTheRequestsTimeLimit) {
  FakeProvider fake(Behaviour::silence());
  activate("openai", fake.base_url());
  const int32_t book = add_epub_book({"<html><body><p>Text</p></body></html>"});
  const int32_t note = add_note("n", {{"content", "c"}});
  // Held limits of connect 1000 ms and total 200 ms, in the field order the limits test shows;
  // against the silent fake the 200 ms total runs out.
  app_.app().manage(std::make_shared<http::Limits>(http::Limits{1000ms, 200ms}));
  // All seven AI commands, each with arguments that pass every check before sending: the chat uses
  // the book added above, the note commands the note.
  const std::pair<const char*, Json> calls[] = {
      {"explain_text", explain_args("x")},
      {"chat_with_ai", {{"userMessage", "q"}, {"bookId", book}, {"chapterIndex", 0}}},
      {"summarize_note", {{"noteId", note}}},
      {"generate_questions", {{"noteId", note}}},
      {"expand_note", {{"noteId", note}}},
      {"get_ai_suggestion", {{"noteId", note}}},
      {"call_ai_assistant",
       {{"request", {{"note_content", "c"}, {"note_title", "t"}, {"action", "expand"}}}}},
  };
  for (const auto& [command, args] : calls) {
    // Counting before each command shows exactly one request went out per command, so the timeout
    // came from the network call and not from an earlier check.
    const std::size_t before = fake.requests().size();
    EXPECT_EQ(error(command, args), kTimeoutText) << command;
    EXPECT_EQ(fake.requests().size(), before + 1) << command;
  }
}

TEST_F(AiCommandsTest, RequestsAreBoundedByTheClientsOwnLimitsUnlessTheApplicationHoldsOthers) {
  // With no limits managed, the client's defaults apply: 10 s to connect, 30 s in all, 16 MiB of
  // body.
  const http::Limits defaults = commands::ai_request_limits(app_.app());
  EXPECT_EQ(defaults.connect, std::chrono::milliseconds(10000));
  EXPECT_EQ(defaults.total, std::chrono::milliseconds(30000));
  EXPECT_EQ(defaults.max_body, 16u * 1024 * 1024);
  // A managed Limits object replaces all three values, max_body 1024 included.
  app_.app().manage(std::make_shared<http::Limits>(http::Limits{1000ms, 200ms, 1024}));
  const http::Limits held = commands::ai_request_limits(app_.app());
  EXPECT_EQ(held.connect, std::chrono::milliseconds(1000));
  EXPECT_EQ(held.total, std::chrono::milliseconds(200));
  EXPECT_EQ(held.max_body, 1024u);
}

TEST_F(AiCommandsTest, ExplainTextWithAnEmptySelectionSendsTheHeadAlone) {
  FakeProvider fake(Behaviour::answer(200, quillspire_test::openai_answer("")));
  activate("openai", fake.base_url());
  // An empty selection adds nothing after the prompt's head, so the user message is kExplainUser
  // alone.
  EXPECT_EQ(ok("explain_text", explain_args("")), "");
  ASSERT_EQ(fake.requests().size(), 1u);
  EXPECT_NE(fake.requests()[0].body.find(R"({"content":")" + kExplainUser + R"(","role":"user"})"),
            std::string::npos);
}

TEST_F(AiCommandsTest, ArgumentErrorsAndMissingConfigurationSendNothing) {
  FakeProvider fake(Behaviour::answer(200, quillspire_test::openai_answer("a")));
  // A negative chapterIndex fails argument checking, before the configuration is read.
  EXPECT_TRUE(error("explain_text", {{"selectedText", "x"}, {"bookId", 1}, {"chapterIndex", -1}})
                  .starts_with("invalid args `chapterIndex` for command `explain_text`"));
  // A new library has no active configuration; the chat reports it before the book.
  for (const char* command :
       {"explain_text", "chat_with_ai", "summarize_note", "call_ai_assistant"}) {
    // One argument set serves all four commands, each reading its own fields; bookId 999 names no
    // book, yet the missing-configuration error comes first. add_note runs afresh on each pass.
    const Json args = {
        {"selectedText", "x"},
        {"userMessage", "q"},
        {"bookId", 999},
        {"chapterIndex", 0},
        {"noteId", add_note("n")},
        {"request", {{"note_content", "c"}, {"note_title", "t"}, {"action", "expand"}}}};
    EXPECT_EQ(error(command, args), "未找到激活的 AI 配置") << command;
  }
  activate("openai", fake.base_url());
  // With a configuration active, a note id that has no note fails while the note is read.
  EXPECT_TRUE(error("summarize_note", {{"noteId", 424242}}).starts_with("获取笔记失败: "));
  // An empty stored key counts as no key and is refused before sending.
  exec("UPDATE ai_config SET api_key = '' WHERE is_active = 1");
  EXPECT_EQ(error("explain_text", explain_args("x")), "API key 未配置");
  // None of the refusals above reached the fake.
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(AiCommandsTest, NoteCommandsSendThePromptOfTheirAction) {
  FakeProvider fake(Behaviour::answer(200, quillspire_test::anthropic_answer("好")));
  activate("anthropic", fake.base_url());
  const int32_t with_text = add_note("标题", {{"content", "正文"}, {"highlighted_text", "摘录"}});
  const int32_t bare = add_note("空");
  // delete_note moves the bare note to the trash; get_ai_suggestion is still expected to answer on
  // it.
  ok("delete_note", {{"id", bare}});  // a note in the trash can still be used
  struct Case {
    std::string command;
    std::string action;
    int32_t note;
    std::string title, content;
    std::optional<std::string> highlight;
  };
  // Each command maps to an action passed to build_prompt, so the expected body follows that
  // function's text; the bare note gives empty content and no highlight.
  const std::vector<Case> cases = {
      {"summarize_note", "summarize", with_text, "标题", "正文", "摘录"},
      {"generate_questions", "questions", with_text, "标题", "正文", "摘录"},
      {"expand_note", "expand", with_text, "标题", "正文", "摘录"},
      {"get_ai_suggestion", "suggestions", bare, "空", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::size_t before = fake.requests().size();
    EXPECT_EQ(ok(c.command, {{"noteId", c.note}}), "好");
    ASSERT_EQ(fake.requests().size(), before + 1);
    const Json body = Json::parse(fake.requests().back().body);
    // For note commands the anthropic body has no system field: one user message holds the whole
    // prompt.
    const Json expected = {
        {"model", "m-1"},
        {"max_tokens", 2000},
        {"messages",
         {{{"role", "user"},
           {"content", build_prompt(c.action, c.title, c.content, c.highlight)}}}},
        {"temperature", 0.7}};
    EXPECT_EQ(body, expected);
  }
}

TEST_F(AiCommandsTest, CallAiAssistantSendsTheRequestsFields) {
  FakeProvider fake(Behaviour::answer(200, quillspire_test::google_answer("分析")));
  activate("google", fake.base_url());
  // The action is given capitalised; the text the test expects holds the title then the content,
  // and the highlighted text H does not appear in it.
  EXPECT_EQ(ok("call_ai_assistant", {{"request",
                                      {{"note_content", "C"},
                                       {"note_title", "T"},
                                       {"highlighted_text", "H"},
                                       {"action", "Summarize"}}}}),
            "分析");
  ASSERT_EQ(fake.requests().size(), 1u);
  EXPECT_EQ(Json::parse(fake.requests()[0].body)["contents"][0]["parts"][0]["text"],
            "请分析以下笔记：\n\n标题：T\n\n内容：C");
}

TEST_F(AiCommandsTest, ChatSendsTheChapterTextAndTheHistoryInOrder) {
  // The chat reads the second document (chapterIndex 1): its paragraphs are joined with a space,
  // "W&amp;lt;orld" comes out as "W<orld", and the XML declaration adds no text.
  const int32_t book = add_epub_book(
      {"<html><body><p>First</p></body></html>",
       "<?xml version=\"1.0\"?><html><body><p>Hello</p><p>W&amp;lt;orld</p></body></html>"});
  const Json history = Json::array({{{"role", "user"}, {"content", "q1"}},
                                    {{"role", "assistant"}, {"content", "a1"}},
                                    {{"role", "user"}, {"content", "q2"}}});
  // The system message is head, the chapter text and tail; the history follows in order, with the
  // new question q3 last.
  const std::string system = kChatHead + "Hello W<orld" + kChatTail;
  // This openai case adds no suffix to the fake's address, so the target is "/chat/completions"
  // alone.
  const std::vector<quillspire_test::FamilyCase> cases = {
      {"openai", "", "/chat/completions",
       R"({"model":"m-1","messages":[{"content":")" + system +
           R"(","role":"system"},{"content":"q1","role":"user"},)"
           R"({"content":"a1","role":"assistant"},{"content":"q2","role":"user"},)"
           R"({"content":"q3","role":"user"}],"temperature":0.7,"max_tokens":2000})",
       quillspire_test::openai_answer("答")},
      // The chapter goes in the service's own system field; the turns keep their roles.
      {"anthropic", "", "/v1/messages",
       R"({"model":"m-1","max_tokens":2000,"system":")" + system +
           R"(","messages":[{"role":"user","content":"q1"},{"role":"assistant","content":"a1"},)"
           R"({"role":"user","content":"q2"},{"role":"user","content":"q3"}],"temperature":0.7})",
       quillspire_test::anthropic_answer("答")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    FakeProvider fake(Behaviour::answer(200, c.answer));
    activate(c.platform, fake.base_url() + c.base_path);
    EXPECT_EQ(ok("chat_with_ai", {{"userMessage", "q3"},
                                  {"bookId", book},
                                  {"chapterIndex", 1},
                                  {"chatHistory", history}}),
              "答");
    quillspire_test::expect_only_request(fake, c);
  }
}

TEST_F(AiCommandsTest, ChatWithoutHistorySendsSystemAndQuestion) {
  // 1100 copies of a character that takes three bytes in UTF-8, 3300 bytes in all.
  std::string long_text;
  for (int i = 0; i < 1100; ++i) long_text += "字";
  const int32_t book = add_epub_book({"<html><body><p>" + long_text + "</p></body></html>"});
  FakeProvider fake(Behaviour::answer(200, quillspire_test::openai_answer("答")));
  activate("openai", fake.base_url());
  // A null history, an empty array and an absent field must all give the same body.
  for (const Json& history : {Json(nullptr), Json::array()}) {
    EXPECT_EQ(
        ok("chat_with_ai",
           {{"userMessage", "q"}, {"bookId", book}, {"chapterIndex", 0}, {"chatHistory", history}}),
        "答");
  }
  EXPECT_EQ(ok("chat_with_ai", {{"userMessage", "q"}, {"bookId", book}, {"chapterIndex", 0}}),
            "答");
  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].body, requests[1].body);
  EXPECT_EQ(requests[0].body, requests[2].body);
  const Json messages = Json::parse(requests[0].body)["messages"];
  ASSERT_EQ(messages.size(), 2u);
  const std::string system = messages[0]["content"];
  // substr counts bytes: 3000 bytes are exactly 1000 characters, so the chapter text is cut at
  // 1000 characters and followed by "..." and a blank line, while the 3003-byte prefix (1001
  // characters) must be absent.
  EXPECT_NE(system.find(long_text.substr(0, 3000) + "...\n\n"), std::string::npos);
  EXPECT_EQ(system.find(long_text.substr(0, 3003)), std::string::npos);
  EXPECT_EQ(messages[1], Json({{"content", "q"}, {"role", "user"}}));
}

// The chapter index is the place in the chapter list the reader chose from: two entries lead
// into the first file, and a last file no entry names is read with the chapter before it.
TEST_F(AiCommandsTest, ChatSendsTheTextOfTheChapterChosenFromTheContents) {
  using quillspire_test::nav_point;
  // Four documents and four nav points: Part and Section both lead into c0, Two into c1, Three
  // into c2; no entry names c3 (AFTERWORD).
  const int32_t book = import_epub_book(
      {"<html><body><h1>PART</h1><h2 id='s'>SECTION</h2></body></html>",
       "<html><body><p>TWO</p></body></html>", "<html><body><p>THREE</p></body></html>",
       "<html><body><p>AFTERWORD</p></body></html>"},
      nav_point("Part", "c0.xhtml") + nav_point("Section", "c0.xhtml#s") +
          nav_point("Two", "c1.xhtml") + nav_point("Three", "c2.xhtml"));
  const Json listed = Json::parse(to_text(ok("get_book_details", {{"id", book}})));
  // get_book_details lists four entries, one per nav point, so entry 2 is "Two".
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[2]["title"], "Two");

  FakeProvider fake(Behaviour::answer(200, quillspire_test::openai_answer("答")));
  activate("openai", fake.base_url());
  // Real line breaks here, unlike kChatHead, because the content is compared after the body is
  // parsed as JSON.
  const std::string head =
      "你是一个专业的阅读助手。用户正在阅读一本书的某个章节。\n\n当前章节内容：\n";
  const std::string tail =
      "\n\n请严格基于以上章节内容回答用户的问题。如果问题超出章节内容范围，请礼貌地说明。";
  // Indexes 0 and 1 both give the whole first file; index 3 gives THREE followed by AFTERWORD, the
  // unnamed last file read with the chapter before it.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "PART SECTION"}, {1, "PART SECTION"}, {2, "TWO"}, {3, "THREE AFTERWORD"}};
  for (const auto& [index, chapter_text] : cases) {
    EXPECT_EQ(ok("chat_with_ai", {{"userMessage", "q"}, {"bookId", book}, {"chapterIndex", index}}),
              "答");
  }
  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Json messages = Json::parse(requests[i].body)["messages"];
    EXPECT_EQ(messages[0]["content"], head + cases[i].second + tail) << cases[i].first;
  }
  // Index 4 is past the four entries and fails before sending, so the count stays at four.
  EXPECT_EQ(error("chat_with_ai", {{"userMessage", "q"}, {"bookId", book}, {"chapterIndex", 4}}),
            "获取章节上下文失败: 无法设置章节 4");
  EXPECT_EQ(fake.requests().size(), cases.size());
}

TEST_F(AiCommandsTest, ChatOnABookWithoutThatEpubChapterSendsNothing) {
  FakeProvider fake(Behaviour::answer(200, quillspire_test::openai_answer("答")));
  activate("openai", fake.base_url());
  // A plain-text book; chat on it fails with the chapter-context prefix.
  const auto text_path = files_.path() / "plain.txt";
  std::ofstream(text_path) << "第一章\n正文\n";
  const int32_t text_book = add_book_row(text_path);
  const int32_t epub_book = add_epub_book({"<html><body><p>only</p></body></html>"});
  const std::string prefix = "获取章节上下文失败: ";
  EXPECT_TRUE(
      error("chat_with_ai", {{"userMessage", "q"}, {"bookId", text_book}, {"chapterIndex", 0}})
          .starts_with(prefix));
  EXPECT_EQ(
      error("chat_with_ai", {{"userMessage", "q"}, {"bookId", epub_book}, {"chapterIndex", 1}}),
      prefix + "无法设置章节 1");
  EXPECT_EQ(error("chat_with_ai", {{"userMessage", "q"}, {"bookId", 4242}, {"chapterIndex", 0}}),
            prefix + "找不到书籍");
  // None of the three failures reached the fake.
  EXPECT_TRUE(fake.requests().empty());
}

}  // namespace
