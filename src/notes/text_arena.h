// Texts copied one after another into large chunks, each followed by a NUL, and let go all at
// once: thousands of short texts kept for a long time cost their bytes, not an allocation
// each. A text stays where it was put until the arena is cleared or dropped.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "notes/fresh_memory.h"

namespace quillspire_lib {

class TextArena {
 public:
  // The chunk size; a text of more than a quarter of it gets a block of its own, so that a
  // chunk's unused end stays small.
  static constexpr std::size_t kChunkBytes = 256u << 10;

  // A copy of `text` with a NUL after it.
  char* add(std::string_view text);
  // Takes a block of texts written elsewhere (each with its NUL), kept as it is.
  void adopt(FreshBlock block);
  // Lets every text go.
  void clear();

 private:
  std::vector<FreshBlock> blocks_;
  char* free_ = nullptr;
  std::size_t room_ = 0;
};

}  // namespace quillspire_lib
