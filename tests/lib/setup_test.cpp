// The setup step registers one import queue with the limit of three active imports.
#include "lib/setup.h"

#include <gtest/gtest.h>

#include "import_queue/import_queue.h"
#include "support/test_support.h"

namespace {

TEST(SetupApp, RegistersTheImportQueueWithALimitOfThree) {
  quillspire_test::TestApp test;
  ASSERT_TRUE(quillspire_lib::setup_app(test.app()).ok());
  auto queue = test.app().try_state<quillspire_lib::import_queue::ImportQueue>();
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->max_concurrent(), 3u);
  EXPECT_EQ(queue->queue_size(), 0u);
  EXPECT_EQ(queue->active_count(), 0u);
}

}  // namespace
