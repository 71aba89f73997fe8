// Helpers shared by the unit tests: a temporary directory, a headless application on it that
// records emitted events, and a runner of the command harness.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/invocation.h"
#include "base/json.h"
#include "shell/headless/headless_app.h"

namespace quillspire_test {

namespace fs = std::filesystem;

// A fresh directory under the system temporary directory, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct RecordedEvent {
  std::string name;
  quillspire_lib::OJson payload;
};

// A headless application whose data directory is a temporary one.
class TestApp {
 public:
  TestApp();
  // Waits for every task first, so the last reference to the application is this one.
  ~TestApp();
  quillspire_lib::HeadlessApp& app() { return *app_; }
  std::shared_ptr<quillspire_lib::HeadlessApp> shared() { return app_; }
  fs::path data_dir() const { return dir_.path() / "com.quillspire.app"; }
  std::vector<RecordedEvent> events();
  // Answers the next file dialogs with this path (no value: cancelled).
  void set_picked_file(std::optional<fs::path> path);

 private:
  TempDir dir_;
  std::mutex mutex_;
  std::vector<RecordedEvent> events_;
  std::optional<fs::path> picked_;
  std::shared_ptr<quillspire_lib::HeadlessApp> app_;
};

// Dispatches one command on `app` and waits for its answer (task commands included), an
// answer written as text read back into its document.
quillspire_lib::Answer call_command(const quillspire_lib::App& app, const std::string& name,
                                    const quillspire_lib::Json& args);

struct HarnessRun {
  int exit_code = 0;
  std::vector<quillspire_lib::Json> lines;  // stdout, one JSON value a line
  std::string stderr_text;
};

// Runs build/quillspire-invoke with XDG_DATA_HOME set to `xdg_data_home`.
HarnessRun run_harness(const fs::path& xdg_data_home, const std::vector<std::string>& args,
                       const std::string& stdin_text = "",
                       const std::vector<std::pair<std::string, std::string>>& env = {});

// The source tree, for fixtures.
fs::path source_dir();

// The real-world books of the tests: the folder QUILLSPIRE_CORPUS names, else the project's own
// (tests/fixtures/books).
fs::path corpus_dir();

}  // namespace quillspire_test
