// The text arena: chunks taken as they fill, large texts in blocks of their own.
#include "notes/text_arena.h"

#include <cstring>

namespace quillspire_lib {

char* TextArena::add(std::string_view text) {
  const std::size_t need = text.size() + 1;
  char* at = nullptr;
  if (need > kChunkBytes / 4) {
    // The current chunk's room stays for the texts after this one.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(need));
    at = blocks_.back().get();
  } else {
    if (need > room_) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkBytes));
      free_ = blocks_.back().get();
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

void TextArena::adopt(std::unique_ptr<char[]> block) {
  blocks_.push_back(std::move(block));
}

void TextArena::clear() {
  std::vector<std::unique_ptr<char[]>>().swap(blocks_);
  free_ = nullptr;
  room_ = 0;
}

}  // namespace quillspire_lib
