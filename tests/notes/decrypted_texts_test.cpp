// The kept decryptions: a note's text is decrypted once and given back while its stored text
// is the same; a stored text that changed, another key or a dropped note decrypts anew; past
// the byte limit texts still decrypt, without being kept; threads sharing them each get the
// text in hand.
#include "notes/decrypted_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "encryption/key_fingerprint.h"

namespace quillspire_lib {
namespace {

using encryption::Key;

const Key kKey(32, 1);
const Key kOtherKey(32, 2);

std::string seal(const std::string& plain, const Key& key = kKey) {
  return *encryption::encrypt_content(plain, key);
}

// The texts decrypt through `texts` under kKey's fingerprint with `key` in hand: a kept text
// needs no key, so a wrong one shows whether it was kept.
Decryption read(DecryptedTexts& texts, int32_t id, const std::string& stored, const Key& key = kKey,
                NoteField field = NoteField::Content, const Key& fingerprint_of = kKey) {
  Decryption out;
  texts.with_decryption(encryption::key_fingerprint(fingerprint_of), id, field, stored, key,
                        [&](const Decryption& d) { out = d; });
  return out;
}

TEST(DecryptedTexts, GivesWhatTheCipherGivesAndKeepsIt) {
  DecryptedTexts texts(1 << 20);
  const std::string sealed = seal("读书笔记"), plain_text = "stored before encryption";
  const auto failure = encryption::decrypt_content(plain_text, kKey).error().display();
  struct Case {
    std::string stored;
    bool ok;
    std::string text;
  };
  const Case cases[] = {{sealed, true, "读书笔记"}, {plain_text, false, failure}};
  for (const auto& c : cases) {
    for (const Key& key : {kKey, kOtherKey}) {  // the second read is the kept one
      const Decryption d = read(texts, 7, c.stored, key);
      EXPECT_EQ(d.ok, c.ok) << c.stored;
      EXPECT_EQ(d.text, c.text) << c.stored;
    }
  }
}

TEST(DecryptedTexts, AnythingThatChangedDecryptsAnew) {
  DecryptedTexts texts(1 << 20);
  const std::string first = seal("first"), second = seal("second");
  ASSERT_EQ(read(texts, 1, first).text, "first");
  ASSERT_EQ(read(texts, 1, first, kKey, NoteField::HighlightedText).text, "first");
  // Each case reads with the wrong key: a decryption found kept would answer "first".
  struct Case {
    const char* what;
    int32_t id;
    std::string stored;
    NoteField field;
  };
  const Case cases[] = {
      {"another stored text of the same note", 1, second, NoteField::Content},
      {"the same stored text under another id", 2, first, NoteField::Content},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(read(texts, c.id, c.stored, kOtherKey, c.field).ok) << c.what;
  }
  // The other field of note 1 was not touched by its content's change.
  EXPECT_EQ(read(texts, 1, first, kOtherKey, NoteField::HighlightedText).text, "first");

  texts.forget(1);
  EXPECT_FALSE(read(texts, 1, first, kOtherKey, NoteField::HighlightedText).ok) << "forgotten";

  ASSERT_EQ(read(texts, 3, first).text, "first");
  texts.forget_all();
  EXPECT_FALSE(read(texts, 3, first, kOtherKey).ok) << "all forgotten";
}

// The hash that tells a kept text's stored form from another: a change of any one byte, or of
// the length, anywhere in a ciphertext-sized text gives another hash.
TEST(DecryptedTexts, EveryByteOfTheStoredTextCountsInItsHash) {
  const std::string stored = seal(std::string(150, 'n'));
  std::set<uint64_t> hashes;
  for (std::size_t length = 0; length <= stored.size(); ++length) {
    hashes.insert(stored_text_hash(std::string_view(stored).substr(0, length)));
  }
  for (std::size_t i = 0; i < stored.size(); ++i) {
    std::string changed = stored;
    changed[i] = static_cast<char>(changed[i] ^ 1);
    hashes.insert(stored_text_hash(changed));
  }
  EXPECT_EQ(hashes.size(), 2 * stored.size() + 1);
}

TEST(DecryptedTexts, AnotherKeyEmptiesThem) {
  DecryptedTexts texts(1 << 20);
  const std::string sealed = seal("under the first key");
  ASSERT_TRUE(read(texts, 1, sealed).ok);
  // Under the other key the same stored text does not decrypt, whatever was kept before.
  EXPECT_FALSE(read(texts, 1, sealed, kOtherKey, NoteField::Content, kOtherKey).ok);
  EXPECT_FALSE(read(texts, 1, sealed, kOtherKey).ok) << "the first key's texts were dropped";
}

// A prefill marks the set prefilled only when nothing emptied it since the prefill began: texts
// it kept before a purge or a change of key are gone.
TEST(DecryptedTexts, APrefillEmptiedMidwayIsNotMarkedDone) {
  const auto fingerprint = encryption::key_fingerprint(kKey);
  struct Between {
    const char* name;
    void (*step)(DecryptedTexts&);
    bool still_prefilled;
  };
  const Between cases[] = {
      {"nothing", [](DecryptedTexts&) {}, true},
      {"a deleted note forgotten", [](DecryptedTexts& texts) { texts.forget(1); }, true},
      {"all forgotten (a purge)", [](DecryptedTexts& texts) { texts.forget_all(); }, false},
      {"another key",
       [](DecryptedTexts& texts) {
         (void)texts.begin_prefill(encryption::key_fingerprint(kOtherKey));
       },
       false},
  };
  for (const Between& between : cases) {
    DecryptedTexts texts(1 << 20);
    const uint64_t epoch = texts.begin_prefill(fingerprint);
    ASSERT_TRUE(read(texts, 1, seal("kept by the prefill")).ok);
    between.step(texts);
    texts.mark_prefilled(fingerprint, epoch);
    EXPECT_EQ(texts.prefilled(fingerprint), between.still_prefilled) << between.name;
  }
}

TEST(DecryptedTexts, PastTheLimitTextsStillDecryptWithoutBeingKept) {
  constexpr std::size_t kLimit = 4096;
  DecryptedTexts texts(kLimit);
  const std::string text(300, 'x');
  const std::string sealed = seal(text);
  int32_t kept = 0;
  for (int32_t id = 1; id <= 40; ++id) {
    ASSERT_EQ(read(texts, id, sealed).text, text) << id;
    EXPECT_LE(texts.bytes(), kLimit);
    if (read(texts, id, sealed, kOtherKey).ok) ++kept;
  }
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 40);
  // The first ones stay: a scan over more notes than fit does not push them out.
  EXPECT_TRUE(read(texts, 1, sealed, kOtherKey).ok);
  EXPECT_FALSE(read(texts, 40, sealed, kOtherKey).ok);
}

// Many notes kept, then some forgotten and others stored anew: every note still kept is found
// with its own text, whatever moved around it (entries taking a forgotten one's place, the
// texts copied together once enough of them were dropped), and no forgotten one is.
TEST(DecryptedTexts, NotesForgottenOrStoredAnewLeaveEveryOtherFound) {
  DecryptedTexts texts(64 << 20);
  constexpr int32_t kNotes = 3000;
  const auto version = [](int32_t id, int round) {
    return "笔记 " + std::to_string(id) + " round " + std::to_string(round) +
           std::string(static_cast<std::size_t>(id % 700), 'x');
  };
  std::vector<std::string> stored(kNotes + 1);
  std::vector<int> round(kNotes + 1, 0);
  for (int32_t id = 1; id <= kNotes; ++id) {
    stored[id] = seal(version(id, 0));
    ASSERT_TRUE(read(texts, id, stored[id]).ok);
  }
  std::vector<bool> forgotten(kNotes + 1, false);
  // Enough rounds that the dropped texts pass what is kept, so that they are let go.
  for (int r = 1; r <= 4; ++r) {
    for (int32_t id = r; id <= kNotes; id += 3 + r) {
      if (r % 2 == 0) {
        texts.forget(id);
        forgotten[id] = true;
      } else {
        stored[id] = seal(version(id, r));
        round[id] = r;
        forgotten[id] = false;
        ASSERT_TRUE(read(texts, id, stored[id]).ok);
      }
    }
  }
  // Counted before the reads below, which keep what they read.
  EXPECT_EQ(texts.notes_kept(encryption::key_fingerprint(kKey)),
            static_cast<std::size_t>(std::count(forgotten.begin() + 1, forgotten.end(), false)));
  for (int32_t id = 1; id <= kNotes; ++id) {
    const Decryption d = read(texts, id, stored[id], kOtherKey);
    if (forgotten[id]) {
      EXPECT_FALSE(d.ok) << id << " was forgotten";
      continue;
    }
    EXPECT_TRUE(d.ok) << id;
    EXPECT_EQ(d.text, version(id, round[id])) << id;
  }
}

// A set kept full while its notes are stored anew again and again, their texts longer each
// time, keeps most of their latest texts: the bytes of the texts they replaced are given back
// rather than held until the limit (an eighth of the set may wait for that at a time).
TEST(DecryptedTexts, TextsStoredAnewInAFullSetAreStillKept) {
  constexpr std::size_t kLimit = 64 << 10;
  DecryptedTexts texts(kLimit);
  // Fill the set with notes of 100-byte texts up to its limit.
  int32_t notes = 0;
  while (true) {
    const std::string sealed = seal(std::string(100, 'f'));
    if (!read(texts, notes + 1, sealed).ok || !read(texts, notes + 1, sealed, kOtherKey).ok) break;
    ++notes;
  }
  ASSERT_GT(notes, 100);
  int32_t kept = 0;
  for (int round = 1; round <= 20; ++round) {
    kept = 0;
    for (int32_t id = 1; id <= notes; ++id) {
      // One byte more every round: never in the old text's place.
      const std::string text(100 + static_cast<std::size_t>(round), 'a' + static_cast<char>(round));
      const std::string sealed = seal(text);
      ASSERT_EQ(read(texts, id, sealed).text, text);
      if (read(texts, id, sealed, kOtherKey).text == text) ++kept;
      EXPECT_LE(texts.bytes(), kLimit);
    }
  }
  // The texts grew by a fifth: not all fit any more, most do.
  EXPECT_GE(kept, notes * 5 / 8) << "of " << notes;
}

// The command thread and the task workers share the one set: threads that read notes whose
// stored texts other threads keep changing each get the decryption of the text in hand.
TEST(DecryptedTexts, ThreadsSharingThemEachGetTheTextInHand) {
  DecryptedTexts texts(16 << 10);  // small, so that some texts are kept and others not
  std::vector<std::string> plains, sealed;
  for (int v = 0; v < 4; ++v) {
    plains.push_back("version " + std::to_string(v));
    sealed.push_back(seal(plains.back()));
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        const int v = (i + t) % 4;
        const auto id = static_cast<int32_t>(i % 40);
        if (read(texts, id, sealed[v]).text != plains[v]) ++wrong;
        if (i % 300 == t) texts.forget(id);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_LE(texts.bytes(), 16u << 10);
}

}  // namespace
}  // namespace quillspire_lib
