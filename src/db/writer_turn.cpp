// The writer turn as a ticket lock: each first take draws the next ticket and waits until it
// is served, so no thread can take the turn twice in a row past one already waiting.
#include "db/writer_turn.h"

#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace quillspire_lib::db {

namespace {

struct TurnState {
  std::mutex mutex;
  std::condition_variable served;
  uint64_t next_ticket = 0;
  uint64_t now_serving = 0;
  std::thread::id holder;
  int depth = 0;
};

TurnState& state() {
  static TurnState* turns = new TurnState;  // never destroyed: threads may outlive statics
  return *turns;
}

}  // namespace

WriterTurn WriterTurn::take() {
  TurnState& s = state();
  std::unique_lock lock(s.mutex);
  const auto self = std::this_thread::get_id();
  if (s.depth > 0 && s.holder == self) {
    ++s.depth;
  } else {
    const uint64_t ticket = s.next_ticket++;
    s.served.wait(lock, [&] { return s.now_serving == ticket; });
    assert(s.depth == 0 && "a turn is served only once its holder let go");
    s.holder = self;
    s.depth = 1;
  }
  WriterTurn turn;
  turn.held_ = true;
  return turn;
}

WriterTurn& WriterTurn::operator=(WriterTurn&& other) noexcept {
  if (this != &other) {
    release();
    held_ = other.held_;
    other.held_ = false;
  }
  return *this;
}

void WriterTurn::release() {
  if (!held_) return;
  held_ = false;
  TurnState& s = state();
  {
    std::lock_guard lock(s.mutex);
    // Re-entrant on its thread only: the thread that lets go of a turn is the one holding it.
    assert(s.depth > 0 && s.holder == std::this_thread::get_id() &&
           "a writer turn is let go by the thread that took it");
    if (--s.depth > 0) return;
    s.holder = std::thread::id();
    ++s.now_serving;
  }
  s.served.notify_all();
}

bool this_thread_holds_writer_turn() {
  TurnState& s = state();
  std::lock_guard lock(s.mutex);
  return s.depth > 0 && s.holder == std::this_thread::get_id();
}

}  // namespace quillspire_lib::db
