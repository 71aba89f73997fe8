// Parses book files through the parser router and prints, per file, the chapter count, the
// first chapter titles and the mean wall time of a parse; bench/parse_bench.sh drives it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/connection.h"
#include "parser/mod.h"

namespace {

using quillspire_lib::parser::ParserRouter;

// Returns 1 when the file cannot be routed or parsed, so `main` can count failures. An error
// prints a single "error" line for the path and stops that file's remaining repetitions.
int bench_file(const char* path, int repeat, bool list_titles) {
  ParserRouter router;
  auto parser = router.route(path);
  if (!parser) {
    std::printf("%s\terror\t%s\n", path, parser.error().c_str());
    return 1;
  }
  quillspire_lib::db::Connection unused;
  double total_ms = 0;
  std::size_t chapters = 0, blocks = 0;
  std::string titles;
  for (int i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    // Each repetition parses the file again with the same routed parser. Only this call is timed.
    auto result = (*parser)->parse(path, 0, unused);
    total_ms +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!result) {
      std::printf("%s\terror\t%s\n", path, result.error().c_str());
      return 1;
    }
    // The `-v` listing goes to standard error and only on the first repetition, so standard output
    // keeps one tab-separated line per file.
    if (list_titles && i == 0) {
      for (const auto& chapter : result->chapters) {
        std::fprintf(stderr, "  [%zu blocks] %s\n", chapter.blocks.size(), chapter.title.c_str());
      }
    }
    chapters = result->chapters.size();
    blocks = result->total_blocks;
    titles.clear();
    // At most the first three titles are joined, so chapters titled One, Two, Three and Four give
    // "One | Two | Three".
    for (std::size_t k = 0; k < chapters && k < 3; ++k) {
      titles += (k ? " | " : "") + result->chapters[k].title;
    }
  }
  // The mean divides by `repeat`, which `main` keeps at one or more.
  std::printf("%s\t%.1f ms\t%zu chapters\t%zu blocks\t%s\n", path, total_ms / repeat, chapters,
              blocks, titles.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s [-n REPEAT] [-v] FILE...\n", argv[0]);
    return 2;
  }
  int repeat = 1;
  bool list_titles = false;  // -v: every chapter title, on the standard error stream
  int first = 1;
  // Options are read only before the first file name, and the first other argument ends them. A
  // "-v" after a file is taken as a file, and a trailing "-n" with no value is taken as a file
  // too.
  for (; first < argc; ++first) {
    const std::string option = argv[first];
    if (option == "-n" && first + 1 < argc) {
      // `atoi` gives 0 for text that is not a number, and that is raised to 1.
      repeat = std::max(1, std::atoi(argv[++first]));
    } else if (option == "-v") {
      list_titles = true;
    } else {
      break;
    }
  }
  int failures = 0;
  // Every file is benchmarked even after a failure. The exit status is 1 if any file failed.
  for (int i = first; i < argc; ++i) failures += bench_file(argv[i], repeat, list_titles);
  return failures == 0 ? 0 : 1;
}
