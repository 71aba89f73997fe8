// Parses one EPUB file several times and prints the chapter count, the first titles, the
// metadata, the parse time and the process's peak memory.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "parser/epub_package.h"
#include "parser/epub_parser.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s BOOK.epub [RUNS]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path path = argv[1];
  // Without a third argument there are five runs. A count below one becomes one, so `millis` is
  // never empty and the median and best lookups below always have a value.
  const int runs = argc > 2 ? std::max(1, std::stoi(argv[2])) : 5;
  using namespace quillspire_lib::parser;

  std::vector<double> millis;
  std::size_t chapters = 0;
  std::size_t markup_bytes = 0;
  std::vector<std::string> first_titles;
  for (int run = 0; run < runs; ++run) {
    // The connection is built before the clock starts, so its construction is not part of any
    // run's time.
    quillspire_lib::db::Connection unused;
    const auto start = std::chrono::steady_clock::now();
    auto result = EpubParser().parse(path, 0, unused);
    // Only the parse call falls inside the timed span. Counting chapters and bytes happens after
    // the clock is read.
    millis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    if (!result) {
      std::printf("%s: %s\n", path.c_str(), result.error().c_str());
      return 1;
    }
    // These figures are reset and overwritten on every run, so the printed counts and titles come
    // from the last run rather than a sum across runs.
    chapters = result->chapters.size();
    markup_bytes = 0;
    first_titles.clear();
    for (const auto& chapter : result->chapters) {
      markup_bytes += chapter.raw_html ? chapter.raw_html->size() : 0;
      if (first_titles.size() < 3) first_titles.push_back(chapter.title);
    }
  }
  // Sorting puts the best time first and lets `millis[size / 2]` serve as the median. With an even
  // count it is the upper middle value: four runs give index 2.
  std::sort(millis.begin(), millis.end());
  // The metadata is read once, outside every timed run.
  auto metadata = read_epub_metadata(path);
  rusage usage{};
  // `ru_maxrss` is the peak for the whole process, so it covers every run and the metadata read.
  getrusage(RUSAGE_SELF, &usage);

  std::printf("%s\n", path.filename().c_str());
  std::printf("  chapters %zu, markup %.1f MiB, first titles:", chapters,
              static_cast<double>(markup_bytes) / (1 << 20));
  for (const auto& title : first_titles) std::printf(" \"%s\"", title.c_str());
  std::printf("\n");
  if (metadata) {
    std::printf("  title \"%s\", creator \"%s\", cover %zu bytes\n",
                metadata->title.value_or("(none)").c_str(),
                metadata->creator.value_or("(none)").c_str(),
                metadata->cover_image ? metadata->cover_image->size() : 0);
  }
  std::printf("  parse %.1f ms median, %.1f ms best of %d; peak RSS %ld KiB\n",
              millis[millis.size() / 2], millis.front(), runs, usage.ru_maxrss);
  return 0;
}
