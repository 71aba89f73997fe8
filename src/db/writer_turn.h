// The process-wide turn to write. Every write to a library (an autocommit statement that
// changes rows, a transaction, the schema script) runs while its thread holds the turn, so
// the threads of one process take turns in the order they asked instead of racing SQLite's
// busy handler; the busy timeout is left for other processes. Turns are handed out first come,
// first served, and a thread that holds the turn may take it again (the depth is counted).
#pragma once

namespace quillspire_lib::db {

class WriterTurn {
 public:
  // Waits until every thread that asked before has had its turn.
  static WriterTurn take();

  WriterTurn() = default;  // holds nothing
  ~WriterTurn() { release(); }
  WriterTurn(WriterTurn&& other) noexcept : held_(other.held_) { other.held_ = false; }
  WriterTurn& operator=(WriterTurn&& other) noexcept;
  WriterTurn(const WriterTurn&) = delete;
  WriterTurn& operator=(const WriterTurn&) = delete;

  bool held() const { return held_; }
  // Gives the turn to the next thread in line (once the outermost holder of this thread
  // lets go); a turn not held is left alone.
  void release();

 private:
  bool held_ = false;
};

// True when the calling thread holds the turn.
bool this_thread_holds_writer_turn();

}  // namespace quillspire_lib::db
