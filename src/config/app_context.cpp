// The compiled-in configuration of the application.
#include "config/app_context.h"

#include "base/app_handle.h"
#include "config/window_icon.h"

namespace quillspire_lib::app_context {

namespace {

// The minimum size of 800 by 600 keeps the window from shrinking below that, and the background is
// fully opaque.
WindowConfig main_window() {
  WindowConfig w;
  w.label = "main";
  w.url = "index.html";
  w.title = "Quillspire - Immersive Reading & Knowledge Management";
  w.width = 1400;
  w.height = 900;
  w.min_width = 800;
  w.min_height = 600;
  w.center = true;
  w.focus = true;
  w.background_color = Rgba{0x2D, 0x25, 0x20, 255};
  return w;
}

}  // namespace

// The version string appears in both config and package, so a release must change both. The icon
// and permission table come from their own builders.
ApplicationContext inner() {
  ApplicationContext context;
  context.config.product_name = "Quillspire";
  context.config.version = "0.1.0";
  context.config.identifier = kAppIdentifier;
  context.config.windows.push_back(main_window());
  // The front end itself comes from front_end_files(), embedded in the assets.
  context.config.frontend_dist = "../dist";
  context.assets = EmbeddedAssets(front_end_files());
  context.package =
      PackageInfo{"Quillspire", "0.1.0", "Quillspire Team",
                  "Quillspire - Immersive Reading & Knowledge Management Tool", "quillspire"};
  context.default_window_icon = default_window_icon();
  context.permissions = build_permission_table();
  return context;
}

}  // namespace quillspire_lib::app_context
