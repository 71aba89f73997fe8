// The block pipeline: one queue a piece, under one lock, since a batch is a slice of a book
// (hundreds of kilobytes): the lock is taken a few times a slice.
#include "parser/block_pipeline.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace quillspire_lib::parser {

namespace {

struct PieceQueue {
  std::deque<std::vector<BlockData>> batches;
  bool done = false;
  Result<void> made;
  std::exception_ptr thrown;
};

class Pipe {
 public:
  explicit Pipe(std::size_t pieces) : queues_(pieces) {}

  bool push(std::size_t piece, std::vector<BlockData>&& batch) {
    std::unique_lock lock(mutex_);
    PieceQueue& queue = queues_[piece];
    changed_.wait(lock, [&] { return stopped_ || queue.batches.size() < kHeldBatches; });
    if (stopped_) return false;
    queue.batches.push_back(std::move(batch));
    changed_.notify_all();
    return true;
  }

  void end(std::size_t piece, Result<void> made, std::exception_ptr thrown) {
    const std::lock_guard lock(mutex_);
    queues_[piece].made = std::move(made);
    queues_[piece].thrown = std::move(thrown);
    queues_[piece].done = true;
    changed_.notify_all();
  }

  // Whether the piece's next batch, or the end of its maker, is there to be taken at once.
  bool ready(std::size_t piece) {
    const std::lock_guard lock(mutex_);
    return queues_[piece].done || !queues_[piece].batches.empty();
  }

  // The piece's next batch; none once its maker has ended and every batch was taken.
  std::optional<std::vector<BlockData>> pop(std::size_t piece) {
    std::unique_lock lock(mutex_);
    PieceQueue& queue = queues_[piece];
    changed_.wait(lock, [&] { return queue.done || !queue.batches.empty(); });
    if (queue.batches.empty()) return std::nullopt;
    std::vector<BlockData> batch = std::move(queue.batches.front());
    queue.batches.pop_front();
    changed_.notify_all();
    return batch;
  }

  // What ended the piece's maker, once it has ended.
  Result<void> outcome(std::size_t piece) {
    const std::lock_guard lock(mutex_);
    if (queues_[piece].thrown) std::rethrow_exception(queues_[piece].thrown);
    return queues_[piece].made;
  }

  void stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<PieceQueue> queues_;
  bool stopped_ = false;
};

// Stops the makers when the taker leaves, whichever way, before their threads are joined.
struct StopOnExit {
  Pipe& pipe;
  ~StopOnExit() { pipe.stop(); }
};

}  // namespace

Result<void> pipe_blocks(std::size_t pieces,
                         const std::function<Result<void>(std::size_t, const PushBatch&)>& make,
                         const std::function<Result<void>(std::vector<BlockData>&&)>& take,
                         const std::function<Result<void>()>& idle) {
  Pipe pipe(pieces);
  const auto run = [&](std::size_t piece) noexcept {
    Result<void> made;
    std::exception_ptr thrown;
    try {
      made = make(piece, [&, piece](std::vector<BlockData>&& batch) {
        return pipe.push(piece, std::move(batch));
      });
    } catch (...) {
      thrown = std::current_exception();
    }
    pipe.end(piece, std::move(made), std::move(thrown));
  };
  std::vector<std::jthread> threads;
  std::vector<char> threaded(pieces, 0);
  const StopOnExit stop_on_exit{pipe};  // destroyed before the threads are joined
  for (std::size_t piece = 0; piece < pieces; ++piece) {
    try {
      threads.emplace_back(run, piece);
      threaded[piece] = 1;
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the rest are made here, in turn
    }
  }
  for (std::size_t piece = 0; piece < pieces; ++piece) {
    if (threaded[piece] == 0) {
      Result<void> taken;
      QS_TRY_VOID(make(piece, [&](std::vector<BlockData>&& batch) {
        taken = take(std::move(batch));
        return taken.ok();
      }));
      QS_TRY_VOID(taken);
      continue;
    }
    for (;;) {
      if (!pipe.ready(piece)) QS_TRY_VOID(idle());
      auto batch = pipe.pop(piece);
      if (!batch) break;
      QS_TRY_VOID(take(std::move(*batch)));
    }
    QS_TRY_VOID(pipe.outcome(piece));
  }
  return {};
}

}  // namespace quillspire_lib::parser
