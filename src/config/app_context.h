// The application context: the compiled-in configuration (identity, the one window "main",
// security settings), the embedded front end, the package information, the default window
// icon and the window permission table. It is built once at start-up, from constant data
// only, and handed whole to the desktop shell.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/embedded_assets.h"
#include "config/permission_table.h"

namespace quillspire_lib {

struct Rgba {
  uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

struct WindowConfig {
  std::string label;
  std::string url;  // a path inside the embedded front end
  std::string title;
  int width = 800, height = 600;
  int min_width = 0, min_height = 0;
  bool center = false;
  bool focus = true;
  Rgba background_color;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool decorations = true, visible = true, fullscreen = false, maximized = false;
  // Kept so the record holds the whole window configuration; no shell reads these four yet
  // (maximizable, minimizable, visible and the two below).
  bool drag_drop_enabled = true;
  bool incognito = false;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  // Kept for the whole record; nothing reads them: no policy is set, the files are embedded.
  bool csp_configured = false;
  std::string frontend_dist;
};

struct PackageInfo {
  std::string name;
  std::string version;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct WindowIcon {
  uint32_t width = 0, height = 0;
  std::span<const uint8_t> rgba;  // rows from the top, 4 bytes a pixel
};

// How the page talks to the core: directly, with no isolating frame between them.
enum class ShellPattern { Direct };

struct ApplicationContext {
  AppConfig config;
  EmbeddedAssets assets;
  WindowIcon default_window_icon;
  std::optional<WindowIcon> app_icon;  // kept for the record; none, so the window icon serves
  PackageInfo package;
  ShellPattern pattern = ShellPattern::Direct;  // kept for the record; only Direct exists
  PermissionTable permissions;
};

namespace app_context {
// Builds the context from constant data. Called once, on the context-building thread.
ApplicationContext inner();
}  // namespace app_context

}  // namespace quillspire_lib
