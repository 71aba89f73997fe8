/*
 * Cuts work on a long text into pieces and runs them together: the caller's thread takes piece 0
 * and each other piece gets a thread of its own. Each piece's exception is kept, and the
 * lowest-numbered one is rethrown after every thread has joined.
 */
#include "parser/pieces.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace quillspire_lib::parser {

namespace {

constexpr std::size_t kMaxPieces = 4;

}  // namespace

std::size_t piece_count(std::size_t size, std::size_t min_piece) {
  const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
  // For example, 5 MiB with 2 MiB pieces on eight cores gives clamp(2, 1, 4) = 2.
  return std::clamp<std::size_t>(size / min_piece, 1, std::min(kMaxPieces, cores));
}

void run_pieces_at_once(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::vector<std::exception_ptr> failures(count);
  const auto run = [&](std::size_t i) noexcept {
    try {
      work(i);
    } catch (...) {
      failures[i] = std::current_exception();
    }
  };
  {
    // The jthreads join as this block ends, so `failures` is read only after every piece is done.
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < count; ++i) {
      try {
        threads.emplace_back(run, i);
      } catch (const std::system_error&) {
        run(i);  // no thread to be had
      }
    }
    if (count > 0) run(0);
  }
  for (const auto& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace quillspire_lib::parser
