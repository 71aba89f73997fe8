// Removal of book asset directories. An entry that is a symbolic link is removed as the link
// only (its target is never touched), and an assets directory that is itself a link is not
// walked, so no removal ever reaches outside <data dir>/assets.
#include "asset_manager/asset_manager.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <set>
#include <system_error>

namespace quillspire_lib::asset_manager {

namespace fs = std::filesystem;

namespace {

Result<fs::path> assets_dir(AppHandle& app) {
  QS_TRY(data_dir, app.app_data_dir());
  return data_dir / "assets";
}

// Removes one entry of the assets directory: a directory with its contents, a link as the
// link. A plain file is refused, as removing a directory tree refuses it.
Result<void> remove_entry(const fs::path& path, fs::file_status status) {
  std::error_code ec;
  if (fs::is_symlink(status)) {
    fs::remove(path, ec);
  } else if (fs::is_directory(status)) {
    fs::remove_all(path, ec);
  } else {
    ec = std::make_error_code(std::errc::not_a_directory);
  }
  if (ec) return err(ec.message());
  return {};
}

Result<std::set<int32_t>> book_ids(db::Connection& conn) {
  QS_TRY(ids, db::query_list(conn, "SELECT id FROM books", {},
                             [](db::Statement& row) { return row.get_i32(0); }));
  return std::set<int32_t>(ids.begin(), ids.end());
}

}  // namespace

std::optional<int32_t> parse_asset_dir_name(std::string_view name) {
  std::string_view digits = name;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Digits read as a magnitude in 64 bits, so "-2147483648" fits before the sign applies.
  int64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

Result<void> AssetManager::cleanup_book_assets(AppHandle& app, int32_t book_id) {
  QS_TRY(assets, assets_dir(app));
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(assets, ec))) return {};
  const fs::path path = assets / std::to_string(book_id);
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) return {};
  return remove_entry(path, status);
}

Result<uint32_t> AssetManager::cleanup_orphaned_assets(AppHandle& app, db::Connection& conn) {
  QS_TRY(ids, book_ids(conn));
  QS_TRY(assets, assets_dir(app));
  std::error_code ec;
  const fs::file_status assets_status = fs::symlink_status(assets, ec);
  if (ec || !fs::exists(assets_status) || fs::is_symlink(assets_status)) return 0u;

  fs::directory_iterator entries(assets, ec);
  if (ec) return err(ec.message());
  uint32_t removed = 0;
  for (const fs::directory_iterator end; entries != end; entries.increment(ec)) {
    if (ec) return err(ec.message());
    const fs::directory_entry& entry = *entries;
    const auto id = parse_asset_dir_name(entry.path().filename().string());
    if (!id || ids.count(*id) != 0) continue;
    const fs::file_status status = entry.symlink_status(ec);
    if (ec) return err(ec.message());
    // A stray plain file (or anything else that is no directory and no link) is no book's
    // directory: left alone, so it cannot stop the clean-up of the others.
    if (!fs::is_directory(status) && !fs::is_symlink(status)) continue;
    QS_TRY_VOID(remove_entry(entry.path(), status));
    ++removed;
  }
  if (ec) return err(ec.message());
  return removed;
}

}  // namespace quillspire_lib::asset_manager
