// The command arguments on any text, as the channels receive them: the page's message (window
// and bridge) or a harness ARGS_JSON, read with the depth bound, then every argument shape of
// the command table taken by bind_command's own decoders. A configuration that decodes must
// encode and decode again to the same answer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_parse.h"
#include "lib/command_binding.h"
#include "shell/common/page_channel.h"
#include "shell/headless/headless_app.h"

namespace {

using namespace quillspire_lib;

// A command that takes the arguments A... under `keys` and does nothing with them.
template <class... A>
CommandFn takes(std::array<std::string_view, sizeof...(A)> keys) {
  return bind_command(
      +[](AppHandle&, A...) -> Result<void> { return {}; }, keys);
}

using OptionalId = std::optional<int32_t>;
using OptionalText = std::optional<std::string>;

// Every shape of arguments the command table takes, with its keys.
const std::vector<CommandFn>& shapes() {
  static const std::vector<CommandFn> all = {
      takes<std::string>({"filePath"}),
      takes<int32_t>({"id"}),
      takes<int32_t, int32_t>({"bookId", "chapterId"}),
      takes<CreateNoteRequest>({"request"}),
      takes<OptionalId, OptionalId>({"categoryId", "tagId"}),
      takes<UpdateNoteRequest>({"request"}),
      takes<SearchNotesRequest>({"request"}),
      takes<std::string, OptionalText>({"name", "color"}),
      takes<int32_t, std::string, OptionalId>({"noteId", "actionType", "durationSeconds"}),
      takes<OptionalText, OptionalText>({"startDate", "endDate"}),
      takes<AIConfig>({"config"}),
      takes<AIRequest>({"request"}),
      takes<std::string, int32_t, uint64_t>({"selectedText", "bookId", "chapterIndex"}),
      takes<std::string, int32_t, uint64_t, std::optional<std::vector<ChatMessage>>>(
          {"userMessage", "bookId", "chapterIndex", "chatHistory"}),
      takes<int32_t, int32_t, int32_t>({"bookId", "chapterIndex", "scrollOffset"}),
  };
  return all;
}

AppHandle& app() {
  static const auto headless = [] {
    HeadlessOptions options;
    options.data_dir = "/nonexistent/arguments_fuzzer";
    options.worker_threads = 1;
    return std::make_shared<HeadlessApp>(std::move(options));
  }();
  return *headless;
}

// update_ai_config takes what get_ai_configs answers: the answer of a decoded configuration
// decodes to the same answer.
void check_config_round_trip(const Payload& payload) {
  auto config = take_argument<AIConfig>(payload, "update_ai_config", "config");
  if (!config) return;
  const OJson written = to_json_value(*config);
  auto again = json_decode::decode_record<AIConfig>(Json::parse(to_text(written)));
  if (!again || to_text(to_json_value(*again)) != to_text(written)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Payload payload;
  std::string command = "fuzzed";
  if (auto call = read_page_message(text)) {
    command = call->command;
    payload = std::move(call->args);
  } else if (auto args = parse_bounded_json(text, kMaxArgumentDepth)) {
    payload = std::move(args).value();
  } else {
    return 0;
  }
  for (const CommandFn& shape : shapes()) {
    const Answer answer = shape(app(), payload, command);
    if (answer) continue;
    // Every refusal is the argument error text.
    if (!answer.error().starts_with("invalid args `")) std::abort();
  }
  check_config_round_trip(payload);
  return 0;
}
