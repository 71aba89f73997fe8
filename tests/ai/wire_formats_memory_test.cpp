// The memory an answer's reading takes, bounded by the address space the process may hold: in an
// executable of its own, built only without the sanitizers, whose shadow memory no such bound
// leaves room for (tests/CMakeLists.txt).
#include "ai/wire_formats.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace quillspire_lib;

// Reads `body` allowed `more` bytes of address space beyond what the process holds, then ends
// the process: code 0 when it read the answer "A".
[[noreturn]] void read_with_room_for(const std::string& body, rlim_t more) {
  std::ifstream status("/proc/self/status");
  rlim_t held_kib = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) held_kib = std::stoul(line.substr(7));
  }
  const rlimit bound{(held_kib << 10) + more, (held_kib << 10) + more};
  ::setrlimit(RLIMIT_AS, &bound);
  auto answer = read_openai_answer(body);
  std::_Exit(answer.ok() && answer.value() == "A" ? 0 : 1);
}

// 16 MiB of answer nested millions of levels deep in a member nobody reads, as arrays and as
// objects, read in a child process that may take at most 160 MiB more than it holds: a small
// multiple of the body, which a value built whole would pass many times over.
TEST(WireFormatsDeathTest, ADeepBodyIsReadInASmallMultipleOfItsSize) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the runner may hold threads
  const std::string head = R"({"choices":[{"message":{"content":"A"}}],"x":)";
  const std::size_t levels = (16u << 20) / 6;
  const std::string arrays =
      head + std::string(levels * 3, '[') + std::string(levels * 3, ']') + "}";
  std::string objects = head;
  for (std::size_t i = 0; i < levels; ++i) objects += R"({"k":)";
  objects += "0" + std::string(levels, '}') + "}";
  for (const std::string& body : {arrays, objects}) {
    EXPECT_EXIT(read_with_room_for(body, 160u << 20), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
