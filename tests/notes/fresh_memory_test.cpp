// Fresh memory at each of its sizes (from new, populated at once, in huge pages): the whole
// block can be written and read back, a huge-page block lies at a huge page's alignment, and an
// array grown through every size keeps its elements.
#include "notes/fresh_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace quillspire_lib {
namespace {

TEST(FreshMemory, EverySizeIsWholeAndHugeOnesAreAligned) {
  struct Case {
    std::size_t bytes;
    bool huge;
  };
  for (const Case c :
       {Case{1, false}, Case{(64u << 10) - 1, false}, Case{64u << 10, false},
        Case{(2u << 20) - 1, false}, Case{2u << 20, true}, Case{(5u << 20) + 3, true}}) {
    SCOPED_TRACE(c.bytes);
    const FreshBlock block(c.bytes);
    std::memset(block.data(), 0x5a, c.bytes);
    EXPECT_EQ(block.data()[0], 0x5a);
    EXPECT_EQ(block.data()[c.bytes - 1], 0x5a);
    if (c.huge) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % (2u << 20), 0u);
    }
  }
}

TEST(FreshMemory, AnArrayGrownThroughEverySizeKeepsItsElements) {
  std::vector<uint32_t, FreshAllocator<uint32_t>> values;
  for (uint32_t i = 0; i < (3u << 20) / sizeof(uint32_t); ++i) values.push_back(i * 7);
  for (uint32_t i = 0; i < values.size(); ++i) ASSERT_EQ(values[i], i * 7);
}

}  // namespace
}  // namespace quillspire_lib
