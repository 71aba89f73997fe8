// Diagnostic lines from many threads at once: every line arrives whole, on a line of its own.
#include "base/diagnostic.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace quillspire_lib {
namespace {

// Points the standard error descriptor at a file for the life of the object.
class StderrToFile {
 public:
  explicit StderrToFile(const std::string& path)
      : saved_(::dup(STDERR_FILENO)),
        file_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {
    ::dup2(file_, STDERR_FILENO);
  }
  ~StderrToFile() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    ::close(file_);
  }

 private:
  int saved_;
  int file_;
};

TEST(DiagnosticLine, LinesOfManyThreadsNeverRunIntoEachOther) {
  quillspire_test::TempDir dir;
  const std::string path = (dir.path() / "stderr").string();
  constexpr int kThreads = 8, kLines = 2000;
  {
    StderrToFile redirect(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([t] {
        // Lines of different lengths, some longer than a pipe's atomic write.
        const std::string body(static_cast<std::size_t>(1 + t * 700), static_cast<char>('a' + t));
        for (int n = 0; n < kLines; ++n) write_diagnostic_line(body);
      });
    }
    for (auto& thread : threads) thread.join();
  }
  std::ifstream in(path);
  std::map<char, int> whole_lines;
  int broken = 0;
  for (std::string line; std::getline(in, line);) {
    const bool whole = !line.empty() &&
                       line.size() == static_cast<std::size_t>(1 + (line[0] - 'a') * 700) &&
                       line.find_first_not_of(line[0]) == std::string::npos;
    if (whole) {
      ++whole_lines[line[0]];
    } else {
      ++broken;
    }
  }
  EXPECT_EQ(broken, 0);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(whole_lines[static_cast<char>('a' + t)], kLines);
}

}  // namespace
}  // namespace quillspire_lib
