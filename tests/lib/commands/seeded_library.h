// A library database seeded with SQL, and the commands called in-process against it: the
// tests of the command services put rows in place directly, then ask through the dispatcher
// on a headless application, with the answers written as the harness writes them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "db/connection.h"
#include "support/test_support.h"

namespace quillspire_test {

class SeededLibrary {
 public:
  SeededLibrary();

  fs::path data_dir() const { return app_.data_dir(); }
  quillspire_lib::db::Connection& db() { return conn_; }

  // Runs SQL on the library file; a failure fails the test.
  void exec(const std::string& sql);
  // The first column of the first row of a query, as text ("NULL" for none).
  std::string scalar(const std::string& sql);

  // One call: its answer as the harness's answer line ({"ok":...} or {"error":...}).
  quillspire_lib::Json call(const std::string& name,
                            const quillspire_lib::Json& args = quillspire_lib::Json::object());
  // Several calls one after another, answers in call order.
  std::vector<quillspire_lib::Json> batch(
      const std::vector<std::pair<std::string, quillspire_lib::Json>>& calls);
  // What the last call (or batch of calls) wrote on standard error.
  const std::string& last_stderr() const { return last_stderr_; }

 private:
  quillspire_lib::Json call_capturing_diagnostics(const std::string& name,
                                                  const quillspire_lib::Json& args);

  TestApp app_;
  quillspire_lib::db::Connection conn_;
  std::string last_stderr_;
};

}  // namespace quillspire_test
