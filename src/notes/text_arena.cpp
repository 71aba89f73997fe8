// The text arena: chunks taken as they fill, large texts in blocks of their own.
#include "notes/text_arena.h"

#include <cstring>

namespace quillspire_lib {

char* TextArena::add(std::string_view text) {
  const std::size_t need = text.size() + 1;
  char* at = nullptr;
  if (need > kChunkBytes / 4) {
    // The current chunk's room stays for the texts after this one.
    at = blocks_.emplace_back(need).data();
  } else {
    if (need > room_) {
      free_ = blocks_.emplace_back(kChunkBytes).data();
      room_ = kChunkBytes;
    }
    at = free_;
    free_ += need;
    room_ -= need;
  }
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at[text.size()] = '\0';
  return at;
}

void TextArena::adopt(FreshBlock block) {
  blocks_.push_back(std::move(block));
}

void TextArena::clear() {
  std::vector<FreshBlock>().swap(blocks_);
  free_ = nullptr;
  room_ = 0;
}

}  // namespace quillspire_lib
