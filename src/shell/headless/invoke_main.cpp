// quillspire-invoke: the command harness. It runs the program's setup step, dispatcher and
// services on the headless shell and prints, one JSON object a line, every event and the
// answer of each call; it exits once every task has answered and the import queue is idle.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

#include "base/diagnostic.h"
#include "base/json_parse.h"
#include "base/json_string.h"
#include "lib/dispatcher.h"
#include "lib/setup.h"
#include "shell/headless/headless_app.h"

namespace {

using namespace quillspire_lib;

// One line a write, whole, whatever thread writes it: the line's compact text, malformed
// UTF-8 replaced. The text is built in a buffer of kKeptBuffer kept between lines, so a large
// answer is neither copied once more nor laid out in fresh memory each time (the system gives
// the buffer's pages only as a line first reaches them); a buffer grown past it is let go
// after its line.
class LineWriter {
 public:
  void write(const OJson& line) {
    std::lock_guard lock(mutex_);
    buffer_.clear();
    buffer_.reserve(kKeptBuffer);
    append_json_value(buffer_, line);
    buffer_ += '\n';
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    std::fflush(stdout);
    if (buffer_.capacity() > kKeptBuffer) std::string().swap(buffer_);
  }

 private:
  static constexpr std::size_t kKeptBuffer = 4 << 20;
  std::mutex mutex_;
  std::string buffer_;
};

LineWriter& out() {
  static LineWriter writer;
  return writer;
}

OJson answer_line(const std::optional<OJson>& id, Answer answer) {
  OJson line = OJson::object();
  // Room for both fields first: the object's vector copies its entries when it grows.
  line.get_ref<OJson::object_t&>().reserve(2);
  if (id) line["id"] = *id;
  if (answer) {
    line["ok"] = std::move(answer).value();
  } else {
    line["error"] = answer.error();
  }
  return line;
}

void call(const App& app, std::string name, Json args, std::optional<OJson> id) {
  Invocation invocation{name, Payload(std::move(args)), app,
                        [id](Answer answer) { out().write(answer_line(id, std::move(answer))); }};
  if (!dispatch_command(std::move(invocation))) {
    out().write(answer_line(id, err(command_not_found_text(name))));
  }
}

[[noreturn]] void usage_error(const std::string& message) {
  write_diagnostic_line("quillspire-invoke: " + message);
  write_diagnostic_line("usage: quillspire-invoke NAME [ARGS_JSON]");
  write_diagnostic_line(
      "       quillspire-invoke --batch   (one {\"id\",\"cmd\",\"args\"} object a line)");
  std::fflush(stdout);
  std::fflush(stderr);
  // A batch line is refused while tasks the setup started (the pass over abandoned imports)
  // may still run: std::exit would destroy the statics they read under them.
  std::_Exit(2);
}

// `levels` bounds how deep the text may nest: the arguments' own depth, and one more for a
// batch line, whose keys hold the arguments.
Json parse_or_usage_error(const std::string& text, const std::string& what, std::size_t levels) {
  auto value = parse_bounded_json(text, levels);
  if (value) return std::move(value).value();
  if (value.error() == JsonParseFailure::TooDeep) usage_error(what + " " + too_deep_text());
  usage_error(what + " is not valid JSON");
}

std::shared_ptr<HeadlessApp> make_app() {
  HeadlessOptions options;
  options.event_sink = [](const std::string& event, const OJson& payload) -> Result<void> {
    OJson line = OJson::object();
    line["event"] = event;
    line["payload"] = payload;
    out().write(line);
    return {};
  };
  options.pick_file = [](const FileDialogFilter&) -> Result<std::optional<std::filesystem::path>> {
    const char* picked = std::getenv("QUILLSPIRE_PICK_FILE");
    if (picked == nullptr) return std::optional<std::filesystem::path>{};
    return std::optional<std::filesystem::path>(std::filesystem::path(picked));
  };
  return std::make_shared<HeadlessApp>(std::move(options));
}

void run_batch(const App& app) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    Json request = parse_or_usage_error(line, "batch line", kMaxArgumentDepth + 1);
    if (!request.is_object()) usage_error("a batch line is not a JSON object: " + line);
    std::optional<OJson> id = OJson(nullptr);
    if (auto it = request.find("id"); it != request.end()) id = OJson::parse(it->dump());
    auto cmd = request.find("cmd");
    if (cmd == request.end() || !cmd->is_string()) usage_error("a batch line has no \"cmd\" text");
    Json args = Json::object();
    if (auto it = request.find("args"); it != request.end()) args = std::move(*it);
    call(app, cmd->get<std::string>(), std::move(args), id);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) usage_error("expected a command name or --batch");
  const std::string first = argv[1];
  if (first == "--batch" && argc != 2) usage_error("--batch takes no further argument");
  Json args = Json::object();
  if (first != "--batch" && argc == 3)
    args = parse_or_usage_error(argv[2], "ARGS_JSON", kMaxArgumentDepth);

  auto app = make_app();
  if (auto setup = setup_app(*app); !setup) {
    write_diagnostic_line("setup failed: " + setup.error());
    return 1;
  }
  if (first == "--batch") {
    run_batch(app);
  } else {
    call(app, first, std::move(args), std::nullopt);
  }
  app->wait_until_idle();
  close_kept_connections();
  std::fflush(stdout);
  std::fflush(stderr);
  // Detached threads (the trash purge) end with the process.
  std::_Exit(0);
}
