// Resolution of the per-user application data directory, shared by every shell.
#include "base/app_handle.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace quillspire_lib {

// A relative XDG_DATA_HOME is ignored in favour of HOME. An empty HOME falls back to the password
// database. For example, HOME=/home/a gives /home/a/.local/share/com.quillspire.app.
Result<std::filesystem::path> resolve_app_data_dir(const std::string& identifier) {
  namespace fs = std::filesystem;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    fs::path base(xdg);
    if (base.is_absolute()) return base / identifier;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    const passwd* entry = getpwuid(getuid());
    if (entry == nullptr || entry->pw_dir == nullptr) return err("no home directory");
    home = entry->pw_dir;
  }
  return fs::path(home) / ".local" / "share" / identifier;
}

}  // namespace quillspire_lib
