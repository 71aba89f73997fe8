// The stored run lists (blocks.runs_json) on any text: whatever the lenient reader accepts is
// rendered, written back in the strict form, and that form must read again to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "irp/render.h"
#include "irp/runs_json.h"

using namespace quillspire_lib::irp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto runs = runs_from_json(text);
  if (!runs) return 0;
  (void)render_runs_to_html(*runs);
  // Text that was read as JSON is valid UTF-8, so it can always be written back.
  auto written = runs_to_json(*runs);
  if (!written) std::abort();
  auto again = runs_from_json(*written);
  if (!again) std::abort();
  auto rewritten = runs_to_json(*again);
  if (!rewritten || *rewritten != *written) std::abort();
  return 0;
}
