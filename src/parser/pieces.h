// Long texts cut into pieces that are worked on at the same time, each by a thread of its own.
#pragma once

#include <cstddef>
#include <functional>

namespace quillspire_lib::parser {

// How many pieces a text of `size` bytes is worked in: one per `min_piece` bytes, at most four
// and no more than the processors.
std::size_t piece_count(std::size_t size, std::size_t min_piece);

// Runs work(0) to work(count - 1) at once, the first on this thread and each other on a thread
// of its own (on this one when no thread can be had), and returns when all are done; the
// first exception a piece threw is then thrown here.
void run_pieces_at_once(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace quillspire_lib::parser
