// The hand-over to the GTK thread (the thread that owns the default main context): answers of
// commands run on the command thread reach it in the order the commands ran, never on the
// command thread itself; work handed over on the GTK thread runs at once. GLib only, no display.
#include "shell/desktop/gtk_thread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "base/command_thread.h"

namespace {

using quillspire_lib::CommandThread;
using quillspire_lib::desktop::is_gtk_thread;
using quillspire_lib::desktop::on_gtk_thread;

// Owns the default main context on the test's thread for the test's life, as gtk_main does.
class GtkThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(g_main_context_acquire(g_main_context_default())); }
  void TearDown() override {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_main_context_release(g_main_context_default());
  }
  // Runs the main loop until `done` holds.
  template <class Check>
  void run_until(Check done) {
    while (!done()) g_main_context_iteration(nullptr, TRUE);
  }
};

TEST_F(GtkThreadTest, AnswersFromTheCommandThreadArriveOnTheGtkThreadInOrder) {
  struct Arrival {
    int answer;
    std::thread::id thread;
    bool on_gtk_thread;
  };
  std::vector<Arrival> arrivals;  // touched on this thread only
  std::vector<std::thread::id> ran_on;
  {
    CommandThread commands;
    for (int i = 0; i < 300; ++i) {
      commands.post([&, i] {
        ran_on.push_back(std::this_thread::get_id());
        on_gtk_thread([&, i] {
          arrivals.push_back({i, std::this_thread::get_id(), is_gtk_thread()});
        });
      });
    }
    run_until([&] { return arrivals.size() == 300; });
  }
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(arrivals[i].answer, i);
    EXPECT_EQ(arrivals[i].thread, std::this_thread::get_id());
    EXPECT_TRUE(arrivals[i].on_gtk_thread);
    EXPECT_NE(ran_on[i], std::this_thread::get_id());
  }
}

TEST_F(GtkThreadTest, WorkHandedOverOnTheGtkThreadRunsAtOnce) {
  ASSERT_TRUE(is_gtk_thread());
  bool ran = false;
  on_gtk_thread([&] { ran = true; });
  EXPECT_TRUE(ran);
  bool elsewhere = true;
  std::thread([&] { elsewhere = is_gtk_thread(); }).join();
  EXPECT_FALSE(elsewhere);
}

}  // namespace
