// The failure path's retry of a status write that fails.
#include "async_import/book_task.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace quillspire_lib;

TEST(BookTask, AFailedStatusWriteIsRetriedUntilItIsWritten) {
  struct Case {
    int failures_first;
    int attempts;
    int calls_expected;
    bool written;
  };
  // Each case is failures before success, attempts allowed, expected calls and written: {2, 6, 3,
  // true} fails twice and then writes on call three, while {9, 6, 6, false} stops after six failed
  // calls.
  for (const Case& c : std::vector<Case>{
           {0, 6, 1, true}, {2, 6, 3, true}, {5, 6, 6, true}, {9, 6, 6, false}, {9, 1, 1, false}}) {
    int calls = 0;
    const Result<void> outcome =
        async_import::retry_until_written(c.attempts, std::chrono::milliseconds(0), [&] {
          ++calls;
          // The first failures_first calls fail and every later call succeeds; the zero delay
          // keeps the retries instant.
          return calls > c.failures_first ? Result<void>{} : err("database is locked");
        });
    EXPECT_EQ(calls, c.calls_expected) << c.failures_first << "/" << c.attempts;
    EXPECT_EQ(outcome.ok(), c.written) << c.failures_first << "/" << c.attempts;
    // When no attempt writes, the outcome keeps the write's error text.
    if (!outcome) {
      EXPECT_EQ(outcome.error(), "database is locked");
    }
  }
}

}  // namespace
