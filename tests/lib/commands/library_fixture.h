// A test fixture over a fresh library: commands called through the dispatcher on a headless
// application, and direct SQL on the same library.db for seeding and for looking at what the
// commands stored.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/json.h"
#include "db/connection.h"
#include "support/test_support.h"

namespace quillspire_test {

class LibraryTest : public ::testing::Test {
 protected:
  // The answer of a call that must succeed.
  quillspire_lib::OJson ok(const std::string& name,
                           const quillspire_lib::Json& args = quillspire_lib::Json::object());
  // The error text of a call that must fail.
  std::string error(const std::string& name,
                    const quillspire_lib::Json& args = quillspire_lib::Json::object());

  // A connection to the library (created with its schema if no command ran yet).
  quillspire_lib::db::Connection db();
  void exec(const std::string& sql);
  int64_t count(const std::string& sql);
  std::optional<std::string> text(const std::string& sql);

  // create_note with a title and optional extra request fields; answers the new note's id.
  int32_t add_note(const std::string& title,
                   const quillspire_lib::Json& fields = quillspire_lib::Json::object());
  // Seeds a tag without colour; answers its id.
  int32_t add_tag(const std::string& name);

  TestApp app_;
};

}  // namespace quillspire_test
