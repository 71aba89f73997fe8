// What start-up needs of a desktop shell: a builder that takes the setup step and the command
// handler, builds the application from the context and runs its event loop. The shell's
// plug-ins are its own: the file dialog (AppHandle::pick_file), and the permission table with
// the shell's command table for the rest.
#pragma once

#include <functional>
#include <memory>

#include "base/app_handle.h"
#include "base/invocation.h"
#include "base/result.h"
#include "config/app_context.h"

namespace quillspire_lib {

using SetupStep = std::function<Result<void>(AppHandle&)>;

class ShellApp {
 public:
  virtual ~ShellApp() = default;
  // Runs the event loop until the application exits; gives the loop's exit code.
  virtual int run() = 0;
};

class ShellBuilder {
 public:
  virtual ~ShellBuilder() = default;
  virtual void setup(SetupStep step) = 0;
  virtual void invoke_handler(CommandHandler handler) = 0;
  virtual Result<std::unique_ptr<ShellApp>> build(ApplicationContext context) = 0;
};

// The desktop shell's builder, defined by the shell that the program links.
std::unique_ptr<ShellBuilder> make_desktop_shell_builder();

}  // namespace quillspire_lib
