// Per-book asset directories under <data dir>/assets, named by book id. Nothing in the
// program writes into them; this module only removes them, with the book or when no book
// owns them any more. It never follows a link out of the assets directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/app_handle.h"
#include "base/result.h"
#include "db/connection.h"

namespace quillspire_lib::asset_manager {

// A directory name as a book id: an optional single sign, then one or more ASCII digits and
// nothing else, within the signed 32-bit range ("007" reads as 7).
std::optional<int32_t> parse_asset_dir_name(std::string_view name);

class AssetManager {
 public:
  // Removes assets/<book id> if it exists; a missing directory is no failure.
  static Result<void> cleanup_book_assets(AppHandle& app, int32_t book_id);

  // Removes every entry of assets/ whose name reads as an id that no book has; gives how many.
  static Result<uint32_t> cleanup_orphaned_assets(AppHandle& app, db::Connection& conn);
};

}  // namespace quillspire_lib::asset_manager
