// The prefill of the kept decryptions: on several threads it keeps what one thread keeps, each
// text what the cipher gives for it (sealed under the key, under another key, damaged, stored
// before encryption), trashed notes left alone; a full set is not filled further.
#include "notes/decryption_prefill.h"

#include <gtest/gtest.h>

#include "db/schema.h"
#include "encryption/key_fingerprint.h"
#include "support/test_support.h"

namespace quillspire_lib {
namespace {

using encryption::Key;

const Key kKey(32, 7);
const Key kOtherKey(32, 8);

struct Library {
  quillspire_test::TempDir dir;
  db::Connection conn = std::move(db::init_db(dir.path() / "library.db")).value();
};

std::string seal(const std::string& plain, const Key& key = kKey) {
  return *encryption::encrypt_content(plain, key);
}

// What the set holds for a text, read with a wrong key so that only a kept text comes back as
// the right one.
Decryption kept(DecryptedTexts& texts, int32_t id, NoteField field, const std::string& stored) {
  Decryption out;
  texts.with_decryption(encryption::key_fingerprint(kKey), id, field, stored, kOtherKey,
                        [&](const Decryption& d) { out = d; });
  return out;
}

struct Row {
  std::string content, highlighted;
  bool trashed = false;
};

// Texts of every kind the cipher meets: sealed under the key, stored before encryption, under
// another key, damaged, in the trash.
std::vector<Row> seed_every_kind(Library& library, int count = 1500) {
  std::vector<Row> rows;
  for (int i = 0; i < count; ++i) {
    switch (i % 5) {
      case 0:
        rows.push_back({seal("笔记 " + std::to_string(i)), seal("原文 " + std::to_string(i))});
        break;
      case 1:
        rows.push_back({"stored before encryption " + std::to_string(i), ""});
        break;
      case 2:
        rows.push_back({seal("another key", kOtherKey), seal("划线")});
        break;
      case 3:
        rows.push_back({seal("x").substr(0, 20) + "AAAA", "not base64 ==="});
        break;
      case 4:
        rows.push_back({seal("trashed"), "", true});
        break;
    }
  }
  auto writing = db::Transaction::begin(library.conn);
  EXPECT_TRUE(writing);
  for (const Row& row : rows) {
    EXPECT_TRUE(db::execute_with(library.conn,
                                 "INSERT INTO notes (title, content, highlighted_text, deleted_at) "
                                 "VALUES ('t', ?, ?, ?)",
                                 {db::Value::of(row.content), db::Value::of(row.highlighted),
                                  row.trashed ? db::Value::of("2024-01-01") : db::Value()}));
  }
  EXPECT_TRUE(writing->commit());
  return rows;
}

// What one thread's prefill kept, taken before anything reads the set (a lookup of a text not
// kept keeps it).
struct Filled {
  std::size_t bytes, notes;
};
Filled filled(const DecryptedTexts& texts) {
  return {texts.bytes(), texts.notes_kept(encryption::key_fingerprint(kKey))};
}

// `texts` holds what `serial` (one thread) held after its prefill, `expected`, and each live text
// is what the cipher gives.
void expect_kept_as_one_thread_keeps(DecryptedTexts& texts, DecryptedTexts& serial, Filled expected,
                                     const std::vector<Row>& rows) {
  const auto fingerprint = encryption::key_fingerprint(kKey);
  EXPECT_EQ(texts.bytes(), expected.bytes);
  EXPECT_EQ(texts.notes_kept(fingerprint), expected.notes);
  EXPECT_TRUE(texts.prefilled(fingerprint));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto id = static_cast<int32_t>(i + 1);
    for (const auto& [field, stored] :
         {std::pair{NoteField::Content, rows[i].content},
          std::pair{NoteField::HighlightedText, rows[i].highlighted}}) {
      if (stored.empty()) continue;
      const Decryption one = kept(serial, id, field, stored), many = kept(texts, id, field, stored);
      EXPECT_EQ(many.ok, one.ok) << i;
      EXPECT_EQ(many.text, one.text) << i;
      EXPECT_EQ(many.sealed, one.sealed) << i;
      if (rows[i].trashed) continue;
      auto direct = encryption::decrypt_content(stored, kKey);
      EXPECT_EQ(one.ok, direct.ok()) << i;
      EXPECT_EQ(one.text, direct.ok() ? direct.value() : direct.error().display()) << i;
    }
  }
}

TEST(DecryptionPrefill, ManyThreadsKeepWhatOneThreadKeeps) {
  Library library;
  const std::vector<Row> rows = seed_every_kind(library);
  DecryptedTexts serial(64 << 20), parallel(64 << 20);
  ASSERT_TRUE(prefill_decryptions(library.conn, kKey, serial, 1));
  ASSERT_TRUE(prefill_decryptions(library.conn, kKey, parallel, 4));
  EXPECT_EQ(parallel.notes_kept(encryption::key_fingerprint(kKey)), 1200u);
  expect_kept_as_one_thread_keeps(parallel, serial, filled(serial), rows);
}

// A search that comes while the background fill runs joins it, one that comes after it was
// stopped fills the rest itself, and one under another key neither: each ends with what one
// thread keeps (the thread tests run this under ThreadSanitizer).
TEST(DecryptionPrefill, ASearchDuringABackgroundFillEndsWithWhatOneThreadKeeps) {
  Library library;
  // Several ranges of ids, so that some are still left when the search comes.
  const std::vector<Row> rows = seed_every_kind(library, 3000);
  DecryptedTexts serial(64 << 20);
  ASSERT_TRUE(prefill_decryptions(library.conn, kKey, serial, 1));
  const Filled one = filled(serial);
  enum class Then { Join, StopFirst, OtherKeyFirst };
  for (const Then then : {Then::Join, Then::StopFirst, Then::OtherKeyFirst}) {
    SCOPED_TRACE(static_cast<int>(then));
    DecryptedTexts texts(64 << 20);
    start_background_prefill(library.conn, kKey, texts, 3);
    if (then == Then::StopFirst) stop_background_prefill();
    if (then == Then::OtherKeyFirst) {
      ASSERT_TRUE(prefill_decryptions(library.conn, kOtherKey, texts, 2));
      EXPECT_FALSE(texts.prefilled(encryption::key_fingerprint(kKey)));
    }
    ASSERT_TRUE(prefill_decryptions(library.conn, kKey, texts, 2));
    expect_kept_as_one_thread_keeps(texts, serial, one, rows);
    stop_background_prefill();
  }
}

TEST(DecryptionPrefill, AFullSetIsLeftAsItIs) {
  Library library;
  for (int i = 0; i < 600; ++i) {
    ASSERT_TRUE(db::execute_with(library.conn, "INSERT INTO notes (title, content) VALUES ('t', ?)",
                                 {db::Value::of(seal(std::string(400, 'a')))}));
  }
  DecryptedTexts small(64 << 10);
  ASSERT_TRUE(prefill_decryptions(library.conn, kKey, small, 4));
  EXPECT_LE(small.bytes(), small.max_bytes());
  EXPECT_EQ(small.notes_kept(encryption::key_fingerprint(kKey)), 0u);
  // Done as far as it goes: the searches after it neither read nor count the notes again.
  EXPECT_TRUE(small.prefilled(encryption::key_fingerprint(kKey)));
}

}  // namespace
}  // namespace quillspire_lib
