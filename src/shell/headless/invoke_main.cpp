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
#include "lib/dispatcher.h"
#include "lib/setup.h"
#include "shell/headless/headless_app.h"

namespace {

using namespace quillspire_lib;

class LineWriter {
 public:
  void write(const OJson& line) {
    const std::string text = to_text(line) + "\n";
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }

 private:
  std::mutex mutex_;
};

LineWriter& out() {
  static LineWriter writer;
  return writer;
}

OJson answer_line(const std::optional<OJson>& id, const Answer& answer) {
  OJson line = OJson::object();
  if (id) line["id"] = *id;
  if (answer) {
    line["ok"] = answer.value();
  } else {
    line["error"] = answer.error();
  }
  return line;
}

void call(const App& app, std::string name, Json args, std::optional<OJson> id) {
  Invocation invocation{name, Payload(std::move(args)), app,
                        [id](Answer answer) { out().write(answer_line(id, answer)); }};
  if (!dispatch_command(std::move(invocation))) {
    out().write(answer_line(id, err(command_not_found_text(name))));
  }
}

[[noreturn]] void usage_error(const std::string& message) {
  write_diagnostic_line("quillspire-invoke: " + message);
  write_diagnostic_line("usage: quillspire-invoke NAME [ARGS_JSON]");
  write_diagnostic_line(
      "       quillspire-invoke --batch   (one {\"id\",\"cmd\",\"args\"} object a line)");
  std::exit(2);
}

Json parse_or_usage_error(const std::string& text, const std::string& what) {
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) usage_error(what + " is not valid JSON");
  return value;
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
    Json request = parse_or_usage_error(line, "batch line");
    if (!request.is_object()) usage_error("a batch line is not a JSON object: " + line);
    std::optional<OJson> id = OJson(nullptr);
    if (auto it = request.find("id"); it != request.end()) id = OJson::parse(it->dump());
    auto cmd = request.find("cmd");
    if (cmd == request.end() || !cmd->is_string()) usage_error("a batch line has no \"cmd\" text");
    Json args = Json::object();
    if (auto it = request.find("args"); it != request.end()) args = *it;
    call(app, cmd->get<std::string>(), std::move(args), id);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) usage_error("expected a command name or --batch");
  const std::string first = argv[1];
  if (first == "--batch" && argc != 2) usage_error("--batch takes no further argument");
  Json args = Json::object();
  if (first != "--batch" && argc == 3) args = parse_or_usage_error(argv[2], "ARGS_JSON");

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
  std::fflush(stdout);
  std::fflush(stderr);
  // Detached threads (the trash purge) end with the process.
  std::_Exit(0);
}
