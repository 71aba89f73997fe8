// Acceptance and the book task through the import_book command: the refusals (what is no
// regular file, an import that cannot be claimed), the PDF text layer threshold, imports again
// after a failure, the final event, the id range, removal only once an import has ended, an
// import whose row went away, and the cover's limit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <future>
#include <random>
#include <thread>

#include "async_import/epub_metadata.h"
#include "async_import/import_book_async.h"
#include "async_import/import_fixtures.h"
#include "async_import/import_owner.h"
#include "db/paths.h"
#include "lib/commands/book_removal_commands.h"
#include "lib/setup.h"
#include "parser/epub/epub_fixture.h"

namespace quillspire_test {
namespace {

using namespace quillspire_lib;

constexpr const char* kAdvice =
    "\n"
    "\n"
    "可能原因：\n"
    "1. 这是扫描版 PDF（图片格式），需要 OCR 识别\n"
    "2. PDF 文件已加密或受保护\n";
constexpr const char* kSuggestion =
    "\n"
    "\n"
    "建议：\n"
    "- 使用文字版 PDF\n"
    "- 或使用 OCR 工具转换后再导入";

TEST(ImportBook, RefusesBeforeAnyRowIsWritten) {
  ImportFixture f;
  write_file(f.books() / "notes.docx", "x");
  write_file(f.books() / "README", "x");
  write_file(f.books() / "broken.pdf", "not a pdf at all");
  // Narrow letters keep the one line on the page.
  write_file(f.books() / "thin.pdf", make_text_pdf({{{std::string(99, 'i')}}}));
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {(f.books() / "missing.txt").string(), "文件不存在"},
      {(f.books() / "a").string() + std::string(1, '\0') + "b.txt", "文件不存在"},
      {(f.books() / "notes.docx").string(), "不支持的文件格式"},
      {(f.books() / "README").string(), "不支持的文件格式"},
      {(f.books() / "thin.pdf").string(),
       std::string("此 PDF 文件无法提取有效文本内容（仅提取到 99 "
                   "个字符）。") +
           kAdvice + "3. PDF 格式不标准" + kSuggestion},
  };
  for (const auto& c : cases) {
    auto answer = f.import(c.path);
    ASSERT_FALSE(answer.ok()) << c.path;
    EXPECT_EQ(answer.error(), c.error);
  }
  auto broken = f.import((f.books() / "broken.pdf").string());
  ASSERT_FALSE(broken.ok());
  EXPECT_TRUE(broken.error().starts_with("PDF 解析失败: ")) << broken.error();
  EXPECT_TRUE(broken.error().ends_with(std::string("。") + kAdvice + "3. PDF 格式损坏或不标准" +
                                       kSuggestion))
      << broken.error();
  f.wait();
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM books"), 0);
  EXPECT_TRUE(f.events().empty());
}

TEST(ImportBook, APdfWithAHundredCharactersIsAccepted) {
  ImportFixture f;
  write_file(f.books() / "enough.pdf", make_text_pdf({{{std::string(100, 'i')}}}));
  // The pre-check compares the extension exactly; the router does not.
  write_file(f.books() / "Scan.PDF", make_text_pdf({{{std::string(10, 'i')}}}));
  for (const char* name : {"enough.pdf", "Scan.PDF"}) {
    auto answer = f.import((f.books() / name).string());
    EXPECT_TRUE(answer.ok()) << name << ": " << answer.error();
  }
}

TEST(ImportBook, AFailedBookCanBeImportedAgainUnderItsId) {
  ImportFixture f;
  const fs::path book = f.books() / "poems.md";
  write_file(book, "# One\n\xff\xfe broken\n");
  auto first = f.import(book.string());
  ASSERT_TRUE(first.ok()) << first.error();
  f.wait();
  const int32_t id = first.value().get<int32_t>();
  const auto failed = f.parse_status(id);
  ASSERT_TRUE(failed && failed->starts_with("failed: 读取文件失败: ")) << failed.value_or("NULL");
  const auto events = f.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "import-error");
  EXPECT_EQ("failed: " + events.back().payload["error"].get<std::string>(), *failed);

  write_file(book, "# One\n\nfirst\n\n# Two\n\nsecond\n");
  auto again = f.import(book.string());
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again.value(), first.value());
  f.wait();
  EXPECT_EQ(f.parse_status(id), "completed");
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM books"), 1);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM chapters"), 2);

  auto completed = f.import(book.string());
  ASSERT_FALSE(completed.ok());
  EXPECT_EQ(completed.error(), "UNIQUE constraint failed: books.file_path");
}

TEST(ImportBook, ARowLeftByAnEndedProcessIsImportedAgain) {
  for (const char* status : {"pending", "parsing"}) {
    ImportFixture f;
    const fs::path book = f.books() / "book.txt";
    write_file(book, "Chapter 1\n\nSome text.\n");
    f.add_book_row(5, book, status);
    auto answer = f.import(book.string());
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value(), 5);
    f.wait();
    EXPECT_EQ(f.parse_status(5), "completed");
  }
}

// Several imports of one failed path at the same moment: one is accepted, the others are
// refused, and the book is imported once.
TEST(ImportBook, ConcurrentImportsOfAFailedPathAcceptOne) {
  ImportFixture f;
  const fs::path book = f.books() / "book.txt";
  write_file(book, "Chapter 1\n\nSome text.\n");
  f.add_book_row(3, book, "failed: earlier");
  std::vector<std::future<Answer>> answers;
  for (int i = 0; i < 4; ++i) {
    answers.push_back(std::async(std::launch::async, [&] { return f.import(book.string()); }));
  }
  int accepted = 0;
  for (auto& answer : answers) {
    Answer a = answer.get();
    if (a.ok()) {
      ++accepted;
    } else {
      EXPECT_EQ(a.error(), "UNIQUE constraint failed: books.file_path");
    }
  }
  EXPECT_EQ(accepted, 1);
  f.wait();
  int parsing_events = 0;
  for (const auto& event : f.events()) {
    parsing_events += event.name == "import-progress" && event.payload["status"] == "parsing";
  }
  EXPECT_EQ(parsing_events, 1);
  EXPECT_EQ(f.parse_status(3), "completed");
}

TEST(ImportBook, AMissedCompletionEventLeavesTheBookCompleted) {
  TempDir dir, books;
  HeadlessOptions options;
  options.data_dir = dir.path() / "data";
  std::mutex mutex;
  std::vector<std::string> seen;
  options.event_sink = [&](const std::string& name, const OJson& payload) -> Result<void> {
    std::lock_guard lock(mutex);
    seen.push_back(name);
    if (name == "import-progress" && payload["status"] == "completed") {
      return err("the page went away");
    }
    return {};
  };
  options.worker_threads = 2;
  auto app = std::make_shared<HeadlessApp>(options);
  ASSERT_TRUE(setup_app(*app).ok());
  write_file(books.path() / "book.txt", "Chapter 1\n\nSome text.\n");
  auto answer = call_command(app, "import_book", Json{{"filePath", (books.path() / "book.txt")}});
  ASSERT_TRUE(answer.ok()) << answer.error();
  app->wait_until_idle();
  EXPECT_EQ(seen,
            (std::vector<std::string>{"import-progress", "import-progress", "import-progress"}));
  auto conn = db::Connection::open(dir.path() / "data" / "library.db");
  ASSERT_TRUE(conn.ok());
  auto status = db::query_row(*conn, "SELECT parse_status FROM books", {},
                              [](db::Statement& row) { return row.get_text(0); });
  EXPECT_EQ(status.ok() ? *status : status.error(), "completed");
}

TEST(ImportBook, ABookIdBeyondThirtyTwoBitsIsRefusedAndRolledBack) {
  ImportFixture f;
  write_file(f.books() / "book.txt", "text");
  auto conn = f.library();
  ASSERT_TRUE(conn.execute("INSERT INTO books (id, title, file_path) "
                           "VALUES (2147483647, 'last', '/elsewhere.txt')")
                  .ok());
  auto answer = f.import((f.books() / "book.txt").string());
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "书籍 ID 超出范围: 2147483648");
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM books"), 1);
}

}  // namespace
}  // namespace quillspire_test

namespace quillspire_test {
namespace {

// Each heading of a Markdown book is a chapter showing the whole text, which the library keeps
// once: the database grows with the file, not with the file times its headings.
TEST(ImportBook, AMarkdownBookIsStoredOnceAndServedWholeForEveryChapter) {
  ImportFixture f;
  std::string text = "Preface before any heading.\n\n";
  for (int h = 1; h <= 20; ++h) {
    text += "## Section " + std::to_string(h) + "\n\n" + std::string(20000, 'm') + "\n\n";
  }
  write_file(f.books() / "book.md", text);
  auto id = f.import((f.books() / "book.md").string());
  ASSERT_TRUE(id.ok()) << id.error();
  f.wait();
  EXPECT_EQ(f.count("SELECT SUM(LENGTH(raw_html)) FROM chapters"),
            static_cast<int64_t>(text.size()));

  auto chapters = call_command(f.app(), "get_book_details", Json{{"id", id.value()}});
  ASSERT_TRUE(chapters.ok()) << chapters.error();
  ASSERT_EQ(chapters.value().size(), 20u);
  for (const auto& chapter : chapters.value()) {
    auto content = call_command(
        f.app(), "get_chapter_content",
        Json{{"bookId", id.value()}, {"chapterId", std::stoi(chapter["id"].get<std::string>())}});
    ASSERT_TRUE(content.ok()) << content.error();
    EXPECT_EQ(content.value()["render_mode"], "markdown");
    ASSERT_EQ(content.value()["content"], text) << chapter.dump();
  }
}

}  // namespace
}  // namespace quillspire_test

namespace quillspire_test {
namespace {

// Table-of-contents entries into one spine file make chapters that share its markup, stored
// once: the library grows with the book, not with its entries, and each chapter reads whole.
TEST(ImportBook, AnEpubFileIsStoredOnceAndServedForEveryEntryIntoIt) {
  ImportFixture f;
  const std::string big = xhtml("<h1>Big</h1><p>" + std::string(100000, 'b') + "</p>");
  const std::string small = xhtml("<h1>Small</h1>");
  std::string nav;
  for (int i = 0; i < 30; ++i) {
    nav += nav_point("Big " + std::to_string(i), "big.xhtml#s" + std::to_string(i));
  }
  nav += nav_point("Small", "small.xhtml") + nav_point("Big again", "big.xhtml");
  PackageDocument package;
  package.manifest = {{"big", "big.xhtml"},
                      {"small", "small.xhtml"},
                      {"ncx", "toc.ncx", "application/x-dtbncx+xml"}};
  package.spine = {"big", "small"};
  package.spine_toc = "ncx";
  const fs::path path = f.books() / "entries.epub";
  write_epub(path, "content.opf", package,
             {{"big.xhtml", big}, {"small.xhtml", small}, {"toc.ncx", ncx_xml(nav)}});
  auto id = f.import(path.string());
  ASSERT_TRUE(id.ok()) << id.error();
  f.wait();
  ASSERT_EQ(f.parse_status(id.value()), "completed");
  EXPECT_EQ(f.count("SELECT SUM(LENGTH(raw_html)) FROM chapters"),
            static_cast<int64_t>(big.size() + small.size()));

  auto chapters = call_command(f.app(), "get_book_details", Json{{"id", id.value()}});
  ASSERT_TRUE(chapters.ok()) << chapters.error();
  ASSERT_EQ(chapters.value().size(), 32u);
  for (std::size_t i = 0; i < chapters.value().size(); ++i) {
    const auto& chapter = chapters.value()[i];
    auto content = call_command(
        f.app(), "get_chapter_content",
        Json{{"bookId", id.value()}, {"chapterId", std::stoi(chapter["id"].get<std::string>())}});
    ASSERT_TRUE(content.ok()) << content.error();
    EXPECT_EQ(content.value()["render_mode"], "html");
    ASSERT_EQ(content.value()["content"], i == 30 ? small : big) << chapter.dump();
  }
}

// A book that lost chapters to unreadable files is completed with the others and the page is
// told through the import-error event; one with no readable chapter fails, saying why.
TEST(ImportBook, AnEpubLosingChaptersSaysSo) {
  const std::string latin1 = "<p>caf\xE9</p>";
  const struct {
    const char* name;
    bool with_good_file;
    std::string status;
    std::string event_error;
  } cases[] = {
      {"some lost", true, "completed",
       "EPUB 有 2 个章节无法读取，已跳过: 不是 UTF-8 文本: bad.xhtml"},
      {"all lost", false, "failed: EPUB 解析错误: 没有可读的章节: 不是 UTF-8 文本: bad.xhtml",
       "EPUB 解析错误: 没有可读的章节: 不是 UTF-8 文本: bad.xhtml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImportFixture f;
    PackageDocument package;
    package.manifest = {{"bad", "bad.xhtml"}, {"ncx", "toc.ncx", "application/x-dtbncx+xml"}};
    package.spine = {"bad"};
    package.spine_toc = "ncx";
    std::vector<ZipEntry> files = {
        {"bad.xhtml", latin1},
        {"toc.ncx", ncx_xml(nav_point("B1", "bad.xhtml") + nav_point("B2", "bad.xhtml#2") +
                            (c.with_good_file ? nav_point("G", "good.xhtml") : ""))}};
    if (c.with_good_file) {
      package.manifest.push_back({"good", "good.xhtml"});
      package.spine.push_back("good");
      files.push_back({"good.xhtml", xhtml("<p>g</p>")});
    }
    const fs::path path = f.books() / "lossy.epub";
    write_epub(path, "content.opf", package, files);
    auto id = f.import(path.string());
    ASSERT_TRUE(id.ok()) << id.error();
    f.wait();
    EXPECT_EQ(f.parse_status(id.value()), c.status);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM chapters"), c.with_good_file ? 1 : 0);
    const auto events = f.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "import-error");
    EXPECT_EQ(events.back().payload["book_id"], id.value());
    EXPECT_EQ(events.back().payload["error"], c.event_error);
    if (c.with_good_file) {
      ASSERT_GE(events.size(), 2u);
      EXPECT_EQ(events[events.size() - 2].name, "import-progress");
      EXPECT_EQ(events[events.size() - 2].payload["status"], "completed");
    }
  }
}

// An EPUB's row is completed with its package's title, creator and cover; the extension is
// compared exactly, so a ".Epub" file keeps the names of its acceptance.
TEST(ImportBook, AnEpubCompletesItsRowFromThePackage) {
  const struct {
    const char* file;
    const char* metadata;
    bool with_cover;
    std::string title, author;
    std::optional<std::string> cover;
  } cases[] = {
      {"emma.epub", "<dc:title>Emma</dc:title><dc:creator>Jane Austen</dc:creator>", true, "Emma",
       "Jane Austen", "data:image/png;base64,/9j/4AA="},
      {"plain.epub", "", false, "plain", "未知作者", std::nullopt},
      {"Book.Epub", "<dc:title>Emma</dc:title><dc:creator>Jane Austen</dc:creator>", true, "Book",
       "未知作者", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ImportFixture f;
    PackageDocument package;
    package.metadata = c.metadata;
    package.manifest = {{"c1", "c1.xhtml"}};
    if (c.with_cover) package.manifest.push_back({"cov", "cover.jpg", "image/jpeg", "cover-image"});
    package.spine = {"c1"};
    const fs::path path = f.books() / c.file;
    write_epub(path, "content.opf", package,
               {{"c1.xhtml", xhtml("<h1>One</h1><p>text</p>")},
                {"cover.jpg", std::string("\xff\xd8\xff\xe0\x00", 5)}});
    auto books = f.import_completed_then_get_books(path);
    ASSERT_TRUE(books.ok()) << books.error();
    ASSERT_EQ(books.value().size(), 1u);
    const auto& book = books.value()[0];
    EXPECT_EQ(book["title"], c.title);
    EXPECT_EQ(book["author"], c.author);
    if (c.cover) {
      EXPECT_EQ(book["cover_image"], *c.cover);
    } else {
      EXPECT_TRUE(book["cover_image"].is_null());
    }
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM chapters"), 1);
  }
}

}  // namespace
}  // namespace quillspire_test

namespace quillspire_test {
namespace {

// Only regular files are imported: a pipe would hang the book task (and the program's exit)
// waiting for a writer, a directory is no book. A link is what it names.
TEST(ImportBook, AnythingButARegularFileIsRefused) {
  ImportFixture f;
  const fs::path pipe = f.books() / "x.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_directory(f.books() / "folder.txt");
  write_file(f.books() / "real.txt", "Chapter 1\n\ntext\n");
  fs::create_symlink(f.books() / "real.txt", f.books() / "link.txt");
  for (const char* name : {"x.txt", "folder.txt"}) {
    auto answer = f.import((f.books() / name).string());
    ASSERT_FALSE(answer.ok()) << name;
    EXPECT_EQ(answer.error(), async_import::kNotARegularFileText) << name;
  }
  f.pick(pipe);
  auto picked = call_command(f.app(), "upload_epub_file", Json::object());
  ASSERT_FALSE(picked.ok());
  EXPECT_EQ(picked.error(), async_import::kNotARegularFileText);
  auto link = f.import((f.books() / "link.txt").string());
  ASSERT_TRUE(link.ok()) << link.error();
  f.wait();
  EXPECT_EQ(f.parse_status(link.value().get<int32_t>()), "completed");
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM books"), 1);
}

// The import is claimed for this program in the transaction that writes its row; a claim that
// cannot be written refuses the import, so no book is left that another program's start-up
// would take for abandoned while this one stores it.
TEST(ImportBook, AnImportThatCannotBeClaimedIsRefused) {
  ImportFixture f;
  auto data_dir = ensure_app_data_dir(f.handle());
  ASSERT_TRUE(data_dir) << data_dir.error();
  ASSERT_TRUE(async_import::ImportOwner::of_this_process(*data_dir));
  int owners = 0;
  for (const auto& owner : fs::directory_iterator(*data_dir / "import-owners")) {
    // A directory where the claim of book 1 would be made.
    fs::create_directory(owner.path() / "1");
    ++owners;
  }
  ASSERT_EQ(owners, 1);
  write_file(f.books() / "book.txt", "Chapter 1\n\ntext\n");
  auto answer = f.import((f.books() / "book.txt").string());
  ASSERT_FALSE(answer.ok());
  EXPECT_TRUE(answer.error().starts_with(async_import::kClaimFailedText)) << answer.error();
  f.wait();
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM books"), 0);
  EXPECT_TRUE(f.events().empty());
}

// A program whose tasks run when the test says, after its setup step and start-up pass.
struct ManualLibrary {
  TempDir dir, books;
  std::shared_ptr<ManualApp> app = std::make_shared<ManualApp>(dir.path() / "data");

  ManualLibrary() {
    EXPECT_TRUE(setup_app(*app));
    app->run_all();
  }
  std::string scalar(const std::string& sql) {
    auto conn = open_library(*app);
    auto value = db::query_row(*conn, sql, {}, [](db::Statement& row) -> Result<std::string> {
      const auto* text = sqlite3_column_text(row.handle(), 0);
      return std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
    });
    EXPECT_TRUE(value.ok()) << value.error();
    return value.ok() ? *value : value.error();
  }
  int32_t accept(const std::string& name, const std::string& text) {
    write_file(books.path() / name, text);
    auto id = async_import::import_book_async(app, (books.path() / name).string());
    EXPECT_TRUE(id.ok()) << id.error();
    return id.ok() ? *id : -1;
  }
};

// A book is not removed while it is queued or imported: its id would be given to the next
// book while its import still stores chapters under it. Once the import has ended it goes,
// and the next book, which gets its id again, holds only its own chapters.
TEST(ImportBook, ABookIsRemovedOnlyOnceItsImportHasEnded) {
  ManualLibrary lib;
  const int32_t id = lib.accept("first.txt", "Chapter 1\n\none\n\nChapter 2\n\ntwo\n");
  // Taken by the loop, its book task not run yet.
  auto removed = commands::remove_book(*lib.app, id);
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(removed.error(), commands::kBookBeingImportedText);
  EXPECT_EQ(lib.scalar("SELECT COUNT(*) FROM books"), "1");
  lib.app->run_all();
  EXPECT_EQ(lib.scalar("SELECT parse_status FROM books"), "completed");
  ASSERT_TRUE(commands::remove_book(*lib.app, id).ok());
  EXPECT_EQ(lib.scalar("SELECT COUNT(*) FROM chapters"), "0");

  const int32_t next = lib.accept("second.txt", "Chapter 1\n\nonly\n");
  EXPECT_EQ(next, id);
  lib.app->run_all();
  EXPECT_EQ(lib.scalar("SELECT parse_status FROM books"), "completed");
  EXPECT_EQ(lib.scalar("SELECT group_concat(title) FROM chapters"), "Chapter 1");
  for (const auto& event : lib.app->events()) EXPECT_NE(event.name, "import-error");
}

// A row that another program (or an older version of this one) removed while the book waited
// ends the import without a trace: nothing stored, no event, no claim left.
TEST(ImportBook, AnImportWhoseRowWasRemovedEndsQuietly) {
  ManualLibrary lib;
  const int32_t id = lib.accept("book.txt", "Chapter 1\n\ntext\n");
  {
    auto conn = open_library(*lib.app);
    ASSERT_TRUE(db::execute_with(*conn, "DELETE FROM books WHERE id = ?1", {db::Value::of(id)}));
  }
  lib.app->run_all();
  EXPECT_EQ(lib.scalar("SELECT COUNT(*) FROM books"), "0");
  EXPECT_EQ(lib.scalar("SELECT COUNT(*) FROM chapters"), "0");
  EXPECT_TRUE(lib.app->events().empty());
  EXPECT_TRUE(async_import::books_of_running_owners(lib.dir.path() / "data").empty());
}

// A cover is kept up to kMaxCoverBytes; a larger one is dropped, and the page is told through
// the import's warning event after the book is completed.
TEST(ImportBook, ACoverLargerThanTheLimitIsDroppedWithAWarning) {
  const std::size_t limit = async_import::kMaxCoverBytes;
  for (const std::size_t size : {limit, limit + 1}) {
    SCOPED_TRACE(size);
    ImportFixture f;
    std::mt19937 random(7);
    std::string cover(size, '\0');
    for (char& byte : cover) byte = static_cast<char>(random());
    PackageDocument package;
    package.metadata = "<dc:title>Cover</dc:title>";
    package.manifest = {{"c1", "c1.xhtml"}, {"cov", "cover.jpg", "image/jpeg", "cover-image"}};
    package.spine = {"c1"};
    const fs::path path = f.books() / "cover.epub";
    write_epub(path, "content.opf", package,
               {{"c1.xhtml", xhtml("<h1>One</h1><p>text</p>")}, {"cover.jpg", cover}});
    auto books = f.import_completed_then_get_books(path);
    ASSERT_TRUE(books.ok()) << books.error();
    const auto events = f.events();
    ASSERT_FALSE(events.empty());
    if (size == limit) {
      EXPECT_EQ(books.value()[0]["cover_image"].get<std::string>().size(),
                async_import::max_cover_data_url_length());
      EXPECT_EQ(events.back().name, "import-progress");
    } else {
      EXPECT_TRUE(books.value()[0]["cover_image"].is_null());
      EXPECT_EQ(events.back().name, "import-error");
      EXPECT_EQ(events.back().payload["error"],
                "封面图片过大（2097153 字节，最多 2097152 字节），未保存");
    }
  }
}

}  // namespace
}  // namespace quillspire_test
