// Notes through the command harness: text at rest in library.db is ciphertext under the key
// file, and a stored text that does not decrypt is answered as stored with its diagnostic.
#include <gtest/gtest.h>

#include <fstream>

#include "db/schema.h"
#include "encryption/encryption.h"
#include "support/test_support.h"

namespace quillspire_test {
namespace {

using namespace quillspire_lib;

// The app's data directory under the XDG directory given to the harness, where library.db and
// encryption.key are found.
fs::path data_dir_of(const TempDir& xdg) {
  return xdg.path() / "com.quillspire.app";
}

// The create and the list run in one batch session, and both answers carry the plain texts with
// nothing on stderr.
TEST(NoteHarness, NoteTextIsCiphertextAtRestAndPlainInAnswers) {
  TempDir xdg;
  const std::string content = "读书笔记：第一章的要点\n第二行";
  const std::string passage = "被划出的原文 with ASCII";
  const Json create = {
      {"id", 1},
      {"cmd", "create_note"},
      {"args",
       {{"request", {{"title", "标题"}, {"content", content}, {"highlighted_text", passage}}}}}};
  const Json list = {{"id", 2}, {"cmd", "get_notes"}, {"args", Json::object()}};
  HarnessRun run = run_harness(xdg.path(), {"--batch"}, create.dump() + "\n" + list.dump() + "\n");
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[0]["ok"]["content"], content);
  EXPECT_EQ(run.lines[0]["ok"]["highlighted_text"], passage);
  EXPECT_EQ(run.lines[1]["ok"][0]["content"], content);
  EXPECT_EQ(run.lines[1]["ok"][0]["highlighted_text"], passage);
  EXPECT_EQ(run.stderr_text, "");

  // The key file and the database are then read directly, past the harness.
  auto key = encryption::get_or_create_key(data_dir_of(xdg) / "encryption.key");
  ASSERT_TRUE(key.ok());
  auto connection = db::init_db(data_dir_of(xdg) / "library.db");
  ASSERT_TRUE(connection) << connection.error();
  auto stored = db::query_row(*connection, "SELECT content, highlighted_text, title FROM notes", {},
                              [](const db::Statement& row) -> Result<std::vector<std::string>> {
                                QS_TRY(a, row.get_text(0));
                                QS_TRY(b, row.get_text(1));
                                QS_TRY(c, row.get_text(2));
                                return std::vector<std::string>{a, b, c};
                              });
  ASSERT_TRUE(stored) << stored.error();
  const std::pair<std::string, std::string> columns[] = {{(*stored)[0], content},
                                                         {(*stored)[1], passage}};
  for (const auto& [at_rest, plain] : columns) {
    // The stored form is the plain text plus 28 bytes, Base64-encoded. For example, content is 43
    // bytes (14 three-byte characters and a newline): 4 * ((28 + 43 + 2) / 3) = 4 * 24 = 96
    // characters.
    EXPECT_EQ(at_rest.size(), 4 * ((28 + plain.size() + 2) / 3));
    // Only the Base64 alphabet and padding appear in the stored text.
    EXPECT_EQ(at_rest.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    // Decrypting with the key read from the key file gives back the plain text.
    EXPECT_EQ(*encryption::decrypt_content(at_rest, *key), plain);
  }
  EXPECT_EQ((*stored)[2], "标题");  // titles stay plain
}

// The rows are inserted directly, without encryption. 'hello' fails at Base64 decoding because its
// length is 5. 'Zg==' decodes but is refused as not in the encrypted format. Both texts are
// answered as stored, with one stderr line each.
TEST(NoteHarness, UndecryptableTextIsAnsweredAsStoredWithOneLineEach) {
  TempDir xdg;
  fs::create_directories(data_dir_of(xdg));
  {
    auto connection = db::init_db(data_dir_of(xdg) / "library.db");
    ASSERT_TRUE(connection) << connection.error();
    ASSERT_TRUE(
        connection->execute("INSERT INTO notes (id, title, content, highlighted_text) VALUES "
                            "(1, 'both plain', 'hello', 'Zg=='), (2, 'empty texts', '', ''), (3, "
                            "'no texts', NULL, NULL)"));
  }
  HarnessRun run = run_harness(xdg.path(), {"get_note", R"({"id":1})"});
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0]["ok"]["content"], "hello");
  EXPECT_EQ(run.lines[0]["ok"]["highlighted_text"], "Zg==");
  EXPECT_EQ(run.stderr_text,
            "解密内容失败: 解密失败: Base64解码失败: invalid length 5, not a multiple of 4, "
            "可能未加密\n"
            "解密高亮文本失败: 解密失败: 加密数据格式不正确, 可能未加密\n");

  // Empty and NULL texts give no diagnostic, and the two fields are answered alike.
  for (const char* id : {R"({"id":2})", R"({"id":3})"}) {
    run = run_harness(xdg.path(), {"get_note", id});
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0]["ok"]["content"], run.lines[0]["ok"]["highlighted_text"]);
    EXPECT_EQ(run.stderr_text, "") << id;
  }
}

}  // namespace
}  // namespace quillspire_test
