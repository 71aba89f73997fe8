// The note key as the commands meet it: made only for a library without encrypted texts,
// never replaced while the notes need it, refused when it is not the notes' own, and a note
// whose text another key wrote answered as unreadable and kept from being overwritten.
#include <fstream>

#include "encryption/encryption.h"
#include "encryption/key_fingerprint.h"
#include "lib/commands/library_fixture.h"
#include "notes/note_key.h"

namespace quillspire_test {
namespace {

using quillspire_lib::Json;
using quillspire_lib::OJson;
namespace encryption = quillspire_lib::encryption;

class NoteKeyTest : public LibraryTest {
 protected:
  fs::path key_path() const { return app_.data_dir() / "encryption.key"; }
  std::string key_bytes() const {
    std::ifstream in(key_path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void put_key(const std::string& bytes) const {
    std::ofstream(key_path(), std::ios::binary | std::ios::trunc) << bytes;
  }
  encryption::Key key() const {
    const std::string bytes = key_bytes();
    return encryption::Key(bytes.begin(), bytes.end());
  }
  // Every stored byte of the notes and the API keys, to compare before and after.
  std::string stored() {
    return text(
               "SELECT group_concat(id || '|' || title || '|' || ifnull(content, '-') || '|' || "
               "ifnull(highlighted_text, '-') || '|' || updated_at || '|' || "
               "ifnull(deleted_at, '-'), ';') FROM notes")
               .value_or("") +
           text("SELECT group_concat(ifnull(api_key, '-'), ';') FROM ai_config").value_or("");
  }
  Json ai_config(const std::string& api_key) {
    return {{"id", count("SELECT id FROM ai_config WHERE platform = 'openai'")},
            {"platform", "openai"},
            {"api_key", api_key},
            {"model", "m"},
            {"temperature", 0.5},
            {"max_tokens", 10},
            {"is_active", true}};
  }
  // A library with a live note, a note in the trash and an API key, under the key made for it.
  int32_t seed() {
    const int32_t id = add_note("读书笔记", {{"content", "正文"}, {"highlighted_text", "划线"}});
    const int32_t trashed = add_note("旧笔记", {{"content", "回收站里的"}});
    ok("delete_note", {{"id", trashed}});
    ok("update_ai_config", {{"config", ai_config("sk-秘密")}});
    return id;
  }
  // The commands that need the key, the ones the page calls at start among them.
  std::vector<std::pair<std::string, Json>> key_users(int32_t id) {
    return {
        {"get_note", {{"id", id}}},
        {"get_notes", Json::object()},
        {"get_trash_notes", Json::object()},
        {"search_notes", {{"request", {{"query", ""}}}}},
        {"get_categories", Json::object()},
        {"get_tags", Json::object()},
        {"create_note", {{"request", {{"title", "新的"}, {"content", "x"}}}}},
        {"update_note", {{"request", {{"id", id}, {"content", "覆盖"}}}}},
        {"get_ai_configs", Json::object()},
        {"update_ai_config", {{"config", ai_config("sk-new")}}},
        {"summarize_note", {{"noteId", id}}},
        {"explain_text", {{"selectedText", "词"}, {"bookId", 1}, {"chapterIndex", 0}}},
    };
  }
  void expect_every_key_user_refused(int32_t id, const std::string& beginning) {
    for (const auto& [name, args] : key_users(id)) {
      const std::string answer = error(name, args);
      EXPECT_EQ(answer.rfind(beginning, 0), 0u) << name << ": " << answer;
    }
  }
};

TEST_F(NoteKeyTest, ARemovedKeyIsNeverReplacedWhileTheLibraryHoldsItsTexts) {
  const int32_t id = seed();
  const std::string old_key = key_bytes(), before = stored();
  fs::remove(key_path());
  expect_every_key_user_refused(id, quillspire_lib::kMissingKeyFile + key_path().string() + "。");
  EXPECT_FALSE(fs::exists(key_path()));
  EXPECT_EQ(stored(), before);
  // What does not need the key still works: nothing is lost by moving a note to the trash.
  ok("delete_note", {{"id", id}});
  ok("restore_note", {{"id", id}});
  put_key(old_key);
  EXPECT_EQ(ok("get_note", {{"id", id}})["content"], "正文");
  EXPECT_EQ(ok("get_ai_configs")[2]["api_key"], "sk-秘密");
}

TEST_F(NoteKeyTest, AnotherKeyInItsPlaceIsRefusedAndLeftAsItIs) {
  const int32_t id = seed();
  const std::string old_key = key_bytes(), before = stored(), stranger(32, 's');
  put_key(stranger);
  expect_every_key_user_refused(id, quillspire_lib::kForeignKeyFile + key_path().string() + " ");
  EXPECT_EQ(key_bytes(), stranger);
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_key_fingerprints"), 1);
  put_key(old_key);
  EXPECT_EQ(ok("search_notes", {{"request", {{"query", "正文"}}}})[0]["id"], id);
}

// A new library takes the key made at its first use and records its fingerprint; a library
// holding no encrypted text (none yet, or only texts stored before encryption) takes a new one
// when the old one is gone.
TEST_F(NoteKeyTest, ANewKeyOnlyForALibraryWithoutEncryptedTexts) {
  EXPECT_EQ(ok("get_notes"), OJson::array());
  EXPECT_EQ(text("SELECT group_concat(fingerprint) FROM note_key_fingerprints"),
            encryption::recorded_key_fingerprint(key()));
  exec("INSERT INTO notes (title, content) VALUES ('旧', 'stored before encryption existed')");
  for (int round = 0; round < 2; ++round) {
    const std::string previous = key_bytes();
    fs::remove(key_path());
    const OJson notes = ok("get_notes");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]["content"], "stored before encryption existed");
    EXPECT_EQ(key_bytes().size(), 32u);
    EXPECT_NE(key_bytes(), previous);
  }
  // The categories only look: a missing key is made when a note needs it.
  fs::remove(key_path());
  EXPECT_EQ(ok("get_categories").size(), 4u);
  EXPECT_FALSE(fs::exists(key_path()));
}

// A library from before keys were recorded takes the key in place when it opens one of its
// texts, and records it then; any other key is refused and nothing is recorded for it.
TEST_F(NoteKeyTest, AnOlderLibraryRecordsTheKeyThatOpensItsTexts) {
  const int32_t id = seed();
  const std::string old_key = key_bytes();
  exec("DROP TABLE note_key_fingerprints");
  put_key(std::string(32, 's'));
  EXPECT_EQ(error("get_notes").rfind(quillspire_lib::kForeignKeyFile, 0), 0u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'note_key_fingerprints'"), 0);
  put_key(old_key);
  EXPECT_EQ(ok("get_note", {{"id", id}})["content"], "正文");
  EXPECT_EQ(text("SELECT group_concat(fingerprint) FROM note_key_fingerprints"),
            encryption::recorded_key_fingerprint(key()));
}

// Notes written under a key that was lost, then under the one made after it (as an older
// version did): either key is taken, and the notes of the other read as unreadable.
TEST_F(NoteKeyTest, NotesUnderTwoKeysOpenUnderEither) {
  const encryption::Key lost(32, 'l');
  exec("INSERT INTO notes (title, content) VALUES ('lost', '" +
       *encryption::encrypt_content("丢失的密钥写的", lost) + "')");
  fs::create_directories(app_.data_dir());
  put_key(std::string(32, 'n'));
  exec("INSERT INTO notes (title, content) VALUES ('new', '" +
       *encryption::encrypt_content("新密钥写的", key()) + "')");
  const std::string current = key_bytes(), before = stored();
  for (const auto& [in_place, readable] :
       {std::pair{current, "新密钥写的"},
        std::pair{std::string(lost.begin(), lost.end()), "丢失的密钥写的"}}) {
    put_key(in_place);
    const OJson notes = ok("get_notes");
    ASSERT_EQ(notes.size(), 2u);
    int unreadable = 0;
    for (const auto& note : notes) {
      if (note.contains("unreadable")) {
        ++unreadable;
        EXPECT_TRUE(note["content"].is_null());
      } else {
        EXPECT_EQ(note["content"], readable);
      }
    }
    EXPECT_EQ(unreadable, 1);
  }
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_key_fingerprints"), 2);
}

TEST_F(NoteKeyTest, ANoteAnotherKeyWroteIsUnreadableAndCannotBeOverwritten) {
  add_note("readable", {{"content", "能读的"}});
  const encryption::Key other(32, 'o');
  exec("INSERT INTO notes (id, title, content, highlighted_text) VALUES (50, 'foreign', '" +
       *encryption::encrypt_content("别的密钥写的", other) + "', '" +
       *encryption::encrypt_content("划线", key()) + "'), (51, 'both', '" +
       *encryption::encrypt_content("a", other) + "', '" +
       *encryption::encrypt_content("b", other) +
       "'), (52, 'plain', 'stored before encryption', "
       "NULL)");
  const std::string before = stored();

  const OJson note = ok("get_note", {{"id", 50}});
  EXPECT_TRUE(note["content"].is_null());
  EXPECT_EQ(note["highlighted_text"], "划线");
  EXPECT_EQ(note["unreadable"],
            "笔记内容无法用当前的密钥解密（它是用别的密钥加密的，或已损坏），存储的原文保持不变");
  const OJson both = ok("get_note", {{"id", 51}});
  EXPECT_TRUE(both["content"].is_null());
  EXPECT_TRUE(both["highlighted_text"].is_null());
  EXPECT_EQ(both["unreadable"].get<std::string>().rfind("笔记内容和高亮文本无法", 0), 0u);
  for (const int32_t readable : {1, 52}) {
    EXPECT_FALSE(ok("get_note", {{"id", readable}}).contains("unreadable")) << readable;
  }
  EXPECT_EQ(ok("get_note", {{"id", 52}})["content"], "stored before encryption");

  // Neither its plain text nor its stored form is found; the text stored plain is.
  const std::string sealed = *text("SELECT content FROM notes WHERE id = 50");
  for (const std::string& query : {std::string("别的密钥"), sealed.substr(3, 12)}) {
    EXPECT_EQ(ok("search_notes", {{"request", {{"query", query}}}}), OJson::array()) << query;
  }
  EXPECT_EQ(ok("search_notes", {{"request", {{"query", "before encryption"}}}})[0]["id"], 52);
  EXPECT_EQ(ok("search_notes", {{"request", {{"query", "foreign"}}}})[0]["unreadable"],
            note["unreadable"]);

  // No change reaches it, the page's autosave of what it shows included.
  const Json updates[] = {
      {{"id", 50}, {"title", "foreign"}, {"content", ""}},
      {{"id", 50}, {"title", "renamed"}},
      {{"id", 51}, {"tag_ids", Json::array()}},
  };
  for (const auto& update : updates) {
    EXPECT_EQ(error("update_note", {{"request", update}}).rfind("更新笔记失败: 笔记内容", 0), 0u)
        << update.dump();
  }
  EXPECT_EQ(error("summarize_note", {{"noteId", 50}}), note["unreadable"]);
  EXPECT_EQ(stored(), before);
  // It can still go to the trash.
  ok("delete_note", {{"id", 50}});
  EXPECT_TRUE(ok("get_trash_notes")[0]["content"].is_null());
}

}  // namespace
}  // namespace quillspire_test
