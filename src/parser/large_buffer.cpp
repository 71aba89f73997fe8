/*
 * Passes hints about large std::string buffers to the Linux kernel through madvise: huge pages for
 * a big reservation, faulting in the reserved pages before they are written, and giving back the
 * pages of data already consumed. Each hint covers only the whole pages inside the range, and
 * madvise's result is ignored.
 */
#include "parser/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace quillspire_lib::parser {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::uintptr_t kPage = 4096;

// Hands `advice` for the whole pages of `page` bytes inside [data, data + size) to the kernel.
void advise_whole_pages(const char* data, std::size_t size, std::uintptr_t page, int advice) {
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // `first` rounds up and `last` rounds down, so a page shared with neighbouring memory is never
  // advised: with 4096-byte pages, data at 0x1010 of size 0x3000 advises 0x2000 to 0x4000.
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t last = (begin + size) & ~(page - 1);
  if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, advice);
}

}  // namespace

void reserve_large(std::string& buffer, std::size_t size) {
  buffer.reserve(size);
  if (buffer.capacity() < 2 * kHugePage) return;
  advise_whole_pages(buffer.data(), buffer.capacity(), kHugePage, MADV_HUGEPAGE);
}

void populate_reserved(std::string& buffer) {
  advise_whole_pages(buffer.data(), buffer.capacity(), kPage, MADV_POPULATE_WRITE);
}

void give_back_pages(std::string_view done) {
  advise_whole_pages(done.data(), done.size(), kPage, MADV_DONTNEED);
}

}  // namespace quillspire_lib::parser
