// A library whose active AI configuration points at a fake provider.
#pragma once

#include <string>

#include "lib/commands/library_fixture.h"

namespace quillspire_test {

class AiLibraryTest : public LibraryTest {
 protected:
  // Makes `platform` the only active row, with the model "m-1", temperature 0.7, limit 2000
  // and a key stored in plain text (used as stored, since it does not decrypt).
  void activate(const std::string& platform, const std::string& base_url,
                const std::string& key = "sk-test") {
    auto connection = db();
    auto done = quillspire_lib::db::execute_with(
        connection,
        "UPDATE ai_config SET is_active = (platform = ?1), api_key = ?2, base_url = ?3, "
        "model = 'm-1', temperature = 0.7, max_tokens = 2000",
        {quillspire_lib::db::Value::of(platform), quillspire_lib::db::Value::of(key),
         quillspire_lib::db::Value::of(base_url)});
    ASSERT_TRUE(done) << done.error();
  }
};

}  // namespace quillspire_test
