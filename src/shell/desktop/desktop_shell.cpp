// The desktop shell's builder. The GTK window comes with the desktop shell; until then the
// program reports that it has no window to open.
#include "lib/shell_api.h"

namespace quillspire_lib {

namespace {

class PendingBuilder final : public ShellBuilder {
 public:
  void plugin(std::string) override {}
  void setup(SetupStep) override {}
  void invoke_handler(CommandHandler) override {}
  Result<std::unique_ptr<ShellApp>> build(ApplicationContext) override {
    return err("the desktop window is not available yet");
  }
};

}  // namespace

std::unique_ptr<ShellBuilder> make_desktop_shell_builder() {
  return std::make_unique<PendingBuilder>();
}

}  // namespace quillspire_lib
