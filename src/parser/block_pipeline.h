// Blocks made on threads of their own while the caller's thread takes them (the store writes
// them), in the order of the book: each piece of the book has a maker, which hands its blocks
// on in batches and waits while kHeldBatches of its own are not taken yet, so a long book is
// held only as a few batches a piece, never whole.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "base/result.h"
#include "parser/mod.h"

namespace quillspire_lib::parser {

// The batches a maker may have made and not had taken.
inline constexpr std::size_t kHeldBatches = 2;

// Hands a batch on; false once the taker has stopped (the maker should return then).
using PushBatch = std::function<bool(std::vector<BlockData>&&)>;

// Runs make(i, push) for every piece i at once, each on a thread of its own (a piece that gets
// no thread is made on this one when its turn comes), and take(batch) on this thread for each
// batch, piece after piece in order; `idle` runs on this thread before it waits for a batch not
// made yet (a store ends its step then, so that no lock is held while it waits). The first
// failure, of take, idle or a maker (in the pieces' order), stops every maker and is returned;
// an exception a maker threw is thrown here.
Result<void> pipe_blocks(std::size_t pieces,
                         const std::function<Result<void>(std::size_t, const PushBatch&)>& make,
                         const std::function<Result<void>(std::vector<BlockData>&&)>& take,
                         const std::function<Result<void>()>& idle);

}  // namespace quillspire_lib::parser
