// Fresh memory: anonymous mappings, populated (MAP_POPULATE) or cut to a huge page's alignment
// with MADV_HUGEPAGE (the system's default gives huge pages only to the memory that asks).
#include "notes/fresh_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace quillspire_lib {

namespace {

constexpr std::size_t kPageBytes = 4096;
constexpr std::size_t kPopulatedFrom = 64u << 10;
constexpr std::size_t kHugePageBytes = 2u << 20;

std::size_t rounded(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

std::size_t mapped_size(std::size_t bytes) {
  return rounded(bytes, bytes >= kHugePageBytes ? kHugePageBytes : kPageBytes);
}

void* map_populated(std::size_t bytes) {
  void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  return at;
}

// `bytes` (whole huge pages) at a huge page's alignment: a mapping of one page more, whose
// ends outside the aligned part are given back. Populated by the first writes, a huge page at
// a time.
void* map_huge(std::size_t bytes) {
  const std::size_t mapped = bytes + kHugePageBytes;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = rounded(start, kHugePageBytes);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t end = aligned + bytes;
  if (start + mapped > end) ::munmap(reinterpret_cast<void*>(end), start + mapped - end);
  // Only advice: without it the block is the same memory in small pages.
  (void)::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

void* allocate_fresh(std::size_t bytes) {
  if (bytes < kPopulatedFrom) return ::operator new(bytes);
  if (bytes < kHugePageBytes) return map_populated(mapped_size(bytes));
  return map_huge(mapped_size(bytes));
}

void free_fresh(void* at, std::size_t bytes) {
  if (bytes < kPopulatedFrom) return ::operator delete(at);
  ::munmap(at, mapped_size(bytes));
}

}  // namespace quillspire_lib
