// Memory that the kept decryptions write once, all of it at first (a heavy user's first
// search writes tens of megabytes of texts and entries): asked of the system whole rather than
// page by page as it is first written. A fault for every fresh 4 KiB page cost more than the
// decrypting itself (about 15 us a page on this program's virtual machines, 0.9 us a page when
// the mapping is populated in one call, and one fault for every 2 MiB in huge pages).
#pragma once

#include <cstddef>
#include <utility>

namespace quillspire_lib {

// A block of at least `bytes`: in huge pages from 2 MiB on (advised to the system, which may
// still give small ones), populated at once from 64 KiB on (resident whole from the start:
// a set of a few texts holds its first 256 KiB chunk), and from `new` below that. Throws
// std::bad_alloc as `new` does.
void* allocate_fresh(std::size_t bytes);
void free_fresh(void* at, std::size_t bytes);

// One such block, given back when it goes.
class FreshBlock {
 public:
  explicit FreshBlock(std::size_t bytes)
      : data_(static_cast<char*>(allocate_fresh(bytes))), size_(bytes) {}
  ~FreshBlock() {
    if (data_ != nullptr) free_fresh(data_, size_);
  }
  FreshBlock(FreshBlock&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  FreshBlock& operator=(FreshBlock&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
  }
  FreshBlock(const FreshBlock&) = delete;
  FreshBlock& operator=(const FreshBlock&) = delete;

  char* data() const { return data_; }

 private:
  char* data_;
  std::size_t size_;
};

// The allocator of the kept entries and their index.
template <class T>
struct FreshAllocator {
  using value_type = T;
  FreshAllocator() = default;
  template <class U>
  FreshAllocator(const FreshAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(allocate_fresh(n * sizeof(T))); }
  void deallocate(T* at, std::size_t n) { free_fresh(at, n * sizeof(T)); }
  template <class U>
  bool operator==(const FreshAllocator<U>&) const {
    return true;
  }
};

}  // namespace quillspire_lib
