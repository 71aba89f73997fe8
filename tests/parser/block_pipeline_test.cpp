// The block pipeline: every batch taken in the book's order whatever the makers' pace, and the
// first failure, of the taker or of a maker in the pieces' order, ending it with nothing after.
#include "parser/block_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

namespace quillspire_lib::parser {
namespace {

// Piece p's batches: kBatches of one block each, "p.b".
constexpr std::size_t kBatches = 3 * kHeldBatches;

std::string name(std::size_t piece, std::size_t batch) {
  return std::to_string(piece) + "." + std::to_string(batch);
}

struct PipeRun {
  Result<void> outcome;
  std::vector<std::string> taken;
  std::size_t pushes_refused = 0;
};

// Pieces whose maker fails (an error, or a throw) after its first batch, and a taker that
// fails at the batch named `refuse`.
PipeRun run_pipe(std::size_t pieces, std::size_t failing_piece, bool throws, std::string refuse) {
  PipeRun run;
  std::atomic<std::size_t> refused{0};
  const auto make = [&](std::size_t piece, const PushBatch& push) -> Result<void> {
    for (std::size_t b = 0; b < kBatches; ++b) {
      if (piece == failing_piece && b == 1) {
        if (throws) throw std::runtime_error("maker threw");
        return err("maker " + std::to_string(piece) + " failed");
      }
      if (!push({create_paragraph_block(name(piece, b))})) {
        ++refused;
        return {};
      }
    }
    return {};
  };
  try {
    run.outcome = pipe_blocks(
        pieces, make,
        [&](std::vector<BlockData>&& batch) -> Result<void> {
          const std::string& text = batch.at(0).runs.at(0).text;
          if (text == refuse) return err("taker failed at " + text);
          run.taken.push_back(text);
          return {};
        },
        [] { return Result<void>(); });
  } catch (const std::runtime_error& e) {
    run.outcome = err(std::string("thrown: ") + e.what());
  }
  run.pushes_refused = refused;
  return run;
}

std::vector<std::string> in_order(std::size_t pieces, std::size_t until_piece,
                                  std::size_t until_batch) {
  std::vector<std::string> names;
  for (std::size_t p = 0; p < pieces; ++p) {
    for (std::size_t b = 0; b < kBatches; ++b) {
      if (p == until_piece && b == until_batch) return names;
      names.push_back(name(p, b));
    }
  }
  return names;
}

TEST(BlockPipeline, TakesEveryBatchInTheBooksOrder) {
  for (std::size_t pieces : {1, 3}) {
    const PipeRun run = run_pipe(pieces, pieces, false, "");
    ASSERT_TRUE(run.outcome.ok()) << run.outcome.error();
    EXPECT_EQ(run.taken, in_order(pieces, pieces, 0));
    EXPECT_EQ(run.pushes_refused, 0U);
  }
}

TEST(BlockPipeline, TheFirstFailureEndsItWithNothingTakenAfter) {
  const struct {
    std::size_t failing_piece;
    bool throws;
    std::string refuse;
    std::string outcome;
    std::vector<std::string> taken;
  } cases[] = {
      {3, false, "1.4", "taker failed at 1.4", in_order(3, 1, 4)},
      {1, false, "", "maker 1 failed", in_order(3, 1, 1)},
      {1, false, "2.0", "maker 1 failed", in_order(3, 1, 1)},
      {0, true, "", "thrown: maker threw", in_order(3, 0, 1)},
      {2, false, "0.2", "taker failed at 0.2", in_order(3, 0, 2)},
  };
  for (const auto& c : cases) {
    const PipeRun run = run_pipe(3, c.failing_piece, c.throws, c.refuse);
    ASSERT_FALSE(run.outcome.ok()) << c.outcome;
    EXPECT_EQ(run.outcome.error(), c.outcome);
    EXPECT_EQ(run.taken, c.taken) << c.outcome;
  }
}

}  // namespace
}  // namespace quillspire_lib::parser
