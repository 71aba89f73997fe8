// A disk that fills while a book is stored, through one harness session: the store stops
// while room is left, removes what it wrote and leaves its book failed, and notes are written
// as before in the same session. The library lies on a small memory file system mounted in a
// mount namespace of the harness's own (gone with it), which needs the right to mount.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "async_import/import_fixtures.h"
#include "base/json.h"

namespace quillspire_test {
namespace {

using quillspire_lib::Json;

// A harness session on a memory file system of `size` at `dir` (the XDG data home), whose
// standard input and output the test holds. When the harness has ended, the script prints
// one more line: what the library holds then, read by the sqlite3 program.
class SessionOnSmallDisk {
 public:
  SessionOnSmallDisk(const fs::path& dir, const std::string& size) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(125);
      ::close(in[1]);
      ::close(out[0]);
      const std::string script =
          "mount -t tmpfs -o size=" + size +
          " tmpfs \"$1\" || exit 3\n"
          "XDG_DATA_HOME=\"$1\" \"$2\" --batch || exit 4\n"
          "sqlite3 \"$1/com.quillspire.app/library.db\" \"SELECT json_object("
          "'status', (SELECT group_concat(parse_status) FROM books), "
          "'chapters', (SELECT COUNT(*) FROM chapters), 'blocks', (SELECT COUNT(*) FROM blocks), "
          "'notes', (SELECT COUNT(*) FROM notes), "
          "'integrity', (SELECT group_concat(integrity_check) FROM pragma_integrity_check))\"\n";
      ::execlp("unshare", "unshare", "--mount", "--propagation", "private", "sh", "-c",
               script.c_str(), "sh", dir.c_str(), QUILLSPIRE_INVOKE, nullptr);
      _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = ::fdopen(in[1], "w");
    from_ = ::fdopen(out[0], "r");
  }
  ~SessionOnSmallDisk() {
    end_input();
    if (from_ != nullptr) std::fclose(from_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }

  void send(int id, const std::string& cmd, const Json& args) {
    const std::string line = Json{{"id", id}, {"cmd", cmd}, {"args", args}}.dump() + "\n";
    std::fputs(line.c_str(), to_);
    std::fflush(to_);
  }
  // The next line of output; null at its end.
  Json next() {
    std::string line;
    for (int c; (c = std::fgetc(from_)) != EOF && c != '\n';) line += static_cast<char>(c);
    if (line.empty()) return nullptr;
    return Json::parse(line, nullptr, false);
  }
  // The next line that answers call `id`, or the event named `event`.
  Json until(const std::string& key, const Json& value) {
    for (Json line = next(); !line.is_null(); line = next()) {
      if (line.contains(key) && line[key] == value) return line;
    }
    return nullptr;
  }
  void end_input() {
    if (to_ != nullptr) std::fclose(to_);
    to_ = nullptr;
  }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

TEST(FullDisk, AStoreThatRunsOutOfRoomRemovesWhatItWroteAndNotesStayWritable) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a memory file system needs root";
  TempDir dir, books;
  // About 8 MB of text in 40 chapters, which the 8 MiB disk cannot hold as a library.
  std::string text;
  for (int chapter = 1; chapter <= 40; ++chapter) {
    text += "Chapter " + std::to_string(chapter) + "\n\n";
    for (int p = 0; p < 500; ++p) text += std::string(400, 'a' + (p % 26)) + "\n\n";
  }
  const fs::path book = books.path() / "large.txt";
  write_file(book, text);

  SessionOnSmallDisk session(dir.path(), "8m");
  session.send(1, "create_note", {{"request", {{"title", "before"}, {"content", "kept"}}}});
  ASSERT_TRUE(session.until("id", 1).contains("ok"));
  session.send(2, "import_book", {{"filePath", book.string()}});
  const Json failed = session.until("event", "import-error");
  ASSERT_FALSE(failed.is_null());
  const std::string error = failed["payload"]["error"];
  EXPECT_TRUE(error.starts_with("磁盘空间不足")) << error;
  // Without a restart.
  session.send(3, "create_note", {{"request", {{"title", "after"}, {"content", "also kept"}}}});
  const Json after = session.until("id", 3);
  EXPECT_TRUE(after.contains("ok")) << after;
  session.send(4, "get_book_details", {{"id", 1}});
  EXPECT_EQ(session.until("id", 4), Json::parse(R"({"id":4,"ok":[]})"));
  session.end_input();

  Json library;
  for (Json line = session.next(); !line.is_null(); line = session.next()) {
    if (line.contains("integrity")) library = line;
  }
  ASSERT_FALSE(library.is_null());
  EXPECT_EQ(library["integrity"], "ok");
  EXPECT_EQ(library["status"], "failed: " + error);
  EXPECT_EQ(library["chapters"], 0);
  EXPECT_EQ(library["blocks"], 0);
  EXPECT_EQ(library["notes"], 2);
}

}  // namespace
}  // namespace quillspire_test
