// The background import as scripts see it through quillspire-invoke: the answers and events
// of import_book and upload_epub_file, a broken EPUB, and six large books imported at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "async_import/import_fixtures.h"
#include "db/connection.h"

namespace quillspire_test {
namespace {

using quillspire_lib::Json;
namespace db = quillspire_lib::db;

std::string import_args(const fs::path& path) {
  // This builds the JSON argument text that `run_harness` passes to a command, for example
  // `{"filePath":"/tmp/x/book.txt"}`.
  return Json{{"filePath", path.string()}}.dump();
}

std::vector<std::string> dumped_lines(const HarnessRun& run) {
  std::vector<std::string> lines;
  for (const Json& line : run.lines) lines.push_back(line.dump());
  return lines;
}

// The answer of an import and its book's events come from different threads: the events keep
// their order, but the answer may be printed before, between or after them.
struct AnswerAndEvents {
  std::vector<std::string> answers;
  std::vector<std::string> events;
};

AnswerAndEvents split_lines(const HarnessRun& run) {
  AnswerAndEvents split;
  for (const Json& line : run.lines) {
    (line.contains("event") ? split.events : split.answers).push_back(line.dump());
  }
  return split;
}

// The status is read straight from `library.db` under the given data directory, and the error text
// is returned in place of the status when opening or the query fails, so an EXPECT_EQ against
// "completed" prints the cause.
std::string parse_status_in(const fs::path& xdg, int32_t book_id) {
  auto conn = db::Connection::open(xdg / "com.quillspire.app" / "library.db");
  if (!conn) return conn.error();
  auto status =
      db::query_row(*conn, "SELECT parse_status FROM books WHERE id = ?1", {db::Value::of(book_id)},
                    [](db::Statement& row) { return row.get_text(0); });
  return status.ok() ? *status : status.error();
}

TEST(ImportHarness, ImportsAPlainTextBook) {
  TempDir xdg, books;
  const fs::path book = books.path() / "book.txt";
  write_file(book, "第一章 开端\n\n第一段。\n\n第二章 发展\n\n第二段。\n");

  auto run = run_harness(xdg.path(), {"import_book", import_args(book)});
  EXPECT_EQ(run.exit_code, 0);
  const AnswerAndEvents split = split_lines(run);
  // The data directory is fresh, so the book gets id 1 and the answer is that id.
  EXPECT_EQ(split.answers, std::vector<std::string>{R"({"ok":1})"});
  EXPECT_EQ(
      split.events,
      (std::vector<std::string>{
          R"({"event":"import-progress","payload":{"book_id":1,"progress":0.1,"status":"parsing"}})",
          R"({"event":"import-progress","payload":{"book_id":1,"progress":0.5,"status":"saving"}})",
          R"({"event":"import-progress","payload":{"book_id":1,"progress":1.0,"status":"completed"}})",
      }));
  // The chapter-saving debug line goes to stderr and never into the parsed output lines.
  EXPECT_NE(run.stderr_text.find("[DEBUG] Saving chapter 0: title='"), std::string::npos);

  run = run_harness(xdg.path(), {"get_book_details", R"({"id":1})"});
  ASSERT_EQ(run.lines.size(), 1u);
  ASSERT_TRUE(run.lines[0]["ok"].is_array()) << run.lines[0].dump();
  EXPECT_GE(run.lines[0]["ok"].size(), 2u);

  // A second import of the same path is rejected by the UNIQUE constraint on file_path, with a
  // single answer line and no events.
  run = run_harness(xdg.path(), {"import_book", import_args(book)});
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0].dump(), R"({"error":"UNIQUE constraint failed: books.file_path"})");

  // A missing file is rejected with one answer line and no events.
  run = run_harness(xdg.path(), {"import_book", import_args(books.path() / "missing.txt")});
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0].dump(), R"({"error":"文件不存在"})");
}

TEST(ImportHarness, UploadAnswersForTheDialog) {
  TempDir xdg, books;
  // Without QUILLSPIRE_PICK_FILE the dialog picks nothing, and the command answers with an error.
  auto run = run_harness(xdg.path(), {"upload_epub_file"});
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0].dump(), R"({"error":"用户取消操作"})");

  const fs::path book = books.path() / "picked.txt";
  write_file(book, "some text\n");
  run = run_harness(xdg.path(), {"upload_epub_file"}, "", {{"QUILLSPIRE_PICK_FILE", book}});
  EXPECT_EQ(run.exit_code, 0);
  const std::vector<std::string> lines = dumped_lines(run);
  const auto added = std::find(lines.begin(), lines.end(), R"({"event":"book-added","payload":1})");
  const auto answer =
      std::find(lines.begin(), lines.end(), R"({"ok":"导入成功，正在后台处理..."})");
  ASSERT_NE(added, lines.end());
  ASSERT_NE(answer, lines.end());
  // The book-added event is printed before the command's answer.
  EXPECT_LT(added, answer);
  EXPECT_EQ(parse_status_in(xdg.path(), 1), "completed");
}

TEST(ImportHarness, ABrokenEpubFailsWithItsParserError) {
  TempDir xdg, books;
  const fs::path book = books.path() / "broken.epub";
  // The content is not a usable zip archive, so the import is accepted but its task fails in the
  // EPUB parser.
  write_file(book, "PK\x03\x04 this is no zip archive");
  auto run = run_harness(xdg.path(), {"import_book", import_args(book)});
  EXPECT_EQ(run.exit_code, 0);
  const AnswerAndEvents split = split_lines(run);
  EXPECT_EQ(split.answers, std::vector<std::string>{R"({"ok":1})"});
  ASSERT_FALSE(split.events.empty());
  const Json last = Json::parse(split.events.back());
  ASSERT_EQ(last["event"], "import-error") << last.dump();
  const std::string error = last["payload"]["error"];
  EXPECT_TRUE(error.starts_with("EPUB 解析错误: ")) << error;
  // The stored status is "failed: " followed by exactly the error carried by the import-error
  // event.
  EXPECT_EQ(parse_status_in(xdg.path(), 1), "failed: " + error);
  EXPECT_NE(run.stderr_text.find("导入任务失败 (book_id: 1): " + error), std::string::npos);
}

// Six large books in one batch: each completes (none fails for waiting on another's store),
// and the event stream never shows more than three books between their "parsing" and their
// end.
TEST(ImportHarness, SixLargeBooksAtOnceRunThreeAtATime) {
  TempDir xdg, books;
  std::string paragraph(400, 'x');
  std::string text;
  // Each book has 20 chapters of 500 paragraphs of 400 characters plus "\n\n", so 20 × 500 × 402
  // gives about 4,020,000 characters, large enough for parses to overlap.
  for (int chapter = 1; chapter <= 20; ++chapter) {
    text += "Chapter " + std::to_string(chapter) + "\n\n";
    for (int p = 0; p < 500; ++p) text += paragraph + "\n\n";
  }
  std::string batch;
  for (int i = 1; i <= 6; ++i) {
    const fs::path book = books.path() / ("large" + std::to_string(i) + ".txt");
    write_file(book, text);
    // A batch holds one JSON request per line with its own id, so all six imports are handed to
    // one harness run.
    batch += Json{{"id", i}, {"cmd", "import_book"}, {"args", {{"filePath", book}}}}.dump() + "\n";
  }
  auto run = run_harness(xdg.path(), {"--batch"}, batch);
  EXPECT_EQ(run.exit_code, 0);
  // A book ends with "completed" or with import-error; either frees its place.
  int running = 0, peak = 0, completed = 0;
  // Books in flight are counted from the stream: plus one on "parsing", minus one on "completed"
  // or import-error, and `peak` keeps the highest count.
  for (const Json& line : run.lines) {
    const std::string event = line.value("event", "");
    // import-error is checked before the filter below, since it is not an import-progress event
    // and would otherwise be skipped.
    if (event == "import-error") --running;
    if (event != "import-progress") continue;
    const std::string status = line["payload"]["status"];
    if (status == "parsing") peak = std::max(peak, ++running);
    if (status == "completed") --running, ++completed;
  }
  EXPECT_EQ(completed, 6);
  EXPECT_LE(peak, 3);
  // A peak of at least two shows that books really ran side by side and were not simply run one
  // after another.
  EXPECT_GE(peak, 2);
  for (int id = 1; id <= 6; ++id) EXPECT_EQ(parse_status_in(xdg.path(), id), "completed");
}

}  // namespace
}  // namespace quillspire_test
