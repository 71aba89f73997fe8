// Test helpers.
#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "base/json_string.h"
#include "lib/dispatcher.h"

namespace quillspire_test {

using namespace quillspire_lib;

// Tries up to 100 random names; create_directory reports false when the name already exists, so a
// clash just draws another name, and the process aborts if every try fails.
TempDir::TempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("quillspire-test-" + std::to_string(rd()));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
  }
  std::abort();
}

// The error_code overload keeps removal failures from throwing out of the destructor.
TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

// Both callbacks hold mutex_, the same lock events() and set_picked_file take, since they share
// events_ and picked_.
TestApp::TestApp() {
  HeadlessOptions options;
  options.data_dir = data_dir();
  options.event_sink = [this](const std::string& name, const OJson& payload) -> Result<void> {
    std::lock_guard lock(mutex_);
    events_.push_back({name, payload});
    return {};
  };
  options.pick_file = [this](const FileDialogFilter&) -> Result<std::optional<fs::path>> {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the same path answers every dialog until set_picked_file changes it.
    return picked_;
  };
  // Four worker threads run the application's tasks.
  options.worker_threads = 4;
  app_ = std::make_shared<HeadlessApp>(std::move(options));
}

TestApp::~TestApp() {
  app_->wait_until_idle();
}

std::vector<RecordedEvent> TestApp::events() {
  std::lock_guard lock(mutex_);
  return events_;
}

void TestApp::set_picked_file(std::optional<fs::path> path) {
  std::lock_guard lock(mutex_);
  picked_ = std::move(path);
}

Answer call_command(const App& app, const std::string& name, const Json& args) {
  std::mutex mutex;
  std::condition_variable done;
  std::optional<Answer> answer;
  Invocation invocation{name, Payload(args), app, [&](Answer a) {
                          std::lock_guard lock(mutex);
                          answer.emplace(std::move(a));
                          done.notify_all();
                        }};
  // When the dispatcher does not take the command, the not-found error is returned without
  // waiting.
  if (!dispatch_command(std::move(invocation))) return err(command_not_found_text(name));
  std::unique_lock lock(mutex);
  // Blocks until the answer callback runs, on whatever thread answers.
  done.wait(lock, [&] { return answer.has_value(); });
  // As the page reads it: an answer written as text is a document again.
  if (answer->ok() && is_written_json(answer->value())) return read_written_json(answer->value());
  return std::move(*answer);
}

namespace {

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// stdin text goes through a file in a temporary directory; the child points its standard streams
// at those files, sets the environment and execs the harness.
HarnessRun run_harness(const fs::path& xdg_data_home, const std::vector<std::string>& args,
                       const std::string& stdin_text,
                       const std::vector<std::pair<std::string, std::string>>& env) {
  TempDir io;
  const fs::path in_path = io.path() / "stdin", out_path = io.path() / "stdout",
                 err_path = io.path() / "stderr";
  std::ofstream(in_path, std::ios::binary) << stdin_text;
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen(in_path.c_str(), "rb", stdin);
    std::freopen(out_path.c_str(), "wb", stdout);
    std::freopen(err_path.c_str(), "wb", stderr);
    setenv("XDG_DATA_HOME", xdg_data_home.c_str(), 1);
    // Cleared before the caller's env is applied, so only a test that passes the variable sets it.
    unsetenv("QUILLSPIRE_PICK_FILE");
    for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    std::string program = QUILLSPIRE_INVOKE;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails, giving exit code 127.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  HarnessRun run;
  // A signal death reads as 128 plus the signal number.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::istringstream lines(read_file(out_path));
  for (std::string line; std::getline(lines, line);) {
    // Parsed with exceptions off, so a line that is not JSON becomes a discarded value instead of
    // throwing.
    run.lines.push_back(Json::parse(line, nullptr, false));
  }
  run.stderr_text = read_file(err_path);
  return run;
}

fs::path source_dir() {
  return QUILLSPIRE_SOURCE_DIR;
}

fs::path corpus_dir() {
  const char* named = std::getenv("QUILLSPIRE_CORPUS");
  // An empty variable counts as unset.
  if (named != nullptr && *named != '\0') return named;
  return source_dir() / "tests" / "fixtures" / "books";
}

}  // namespace quillspire_test
