// Owner directories. One is made under a dot name, locked, then renamed into place, so a
// start-up never meets an owner directory that is not yet locked; dot names are never read.
#include "async_import/import_owner.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "db/paths.h"

namespace quillspire_lib::async_import {

namespace {

namespace fs = std::filesystem;

fs::path owners_root(const fs::path& data_dir) {
  return data_dir / "import-owners";
}

// The name is the process id, a dash and 64 random bits as 16 hex digits (for example "4242-"
// followed by 16 digits), so two programs, or two owners in one process, get different
// directories.
std::string unique_name() {
  std::random_device random;
  const uint64_t nonce = (static_cast<uint64_t>(random()) << 32) | random();
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(nonce));
  return std::to_string(::getpid()) + "-" + hex;
}

// O_DIRECTORY makes the open fail on anything but a directory; the descriptor is what flock locks
// and what the owner keeps open.
int open_directory(const fs::path& dir) {
  return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Only a name that is wholly a decimal int32 counts: "12" gives 12, while "12x", ".12", an empty
// name or a number out of range give nothing.
std::optional<int32_t> book_id_of(const std::string& name) {
  int32_t id = 0;
  const char* end = name.data() + name.size();
  auto [last, ec] = std::from_chars(name.data(), end, id);
  if (ec != std::errc() || last != end) return std::nullopt;
  return id;
}

}  // namespace

// mkdir fails if the staging name already exists, so a name is never shared. The rename comes only
// after the lock is taken, so the directory is already locked when it appears under its real name.
Result<std::unique_ptr<ImportOwner>> ImportOwner::create(const fs::path& data_dir) {
  const fs::path root = owners_root(data_dir);
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) return err("导入记录目录创建失败: " + ec.message());
  make_private_to_owner(root);
  const std::string name = unique_name();
  const fs::path staging = root / ("." + name);
  const fs::path dir = root / name;
  if (::mkdir(staging.c_str(), 0700) != 0) {
    return err("导入记录目录创建失败: " + std::generic_category().message(errno));
  }
  const int fd = open_directory(staging);
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      ::rename(staging.c_str(), dir.c_str()) != 0) {
    // The cause is read before close and remove, which may overwrite errno.
    const std::string cause = std::generic_category().message(errno);
    if (fd >= 0) ::close(fd);
    fs::remove(staging, ec);
    return err("导入记录目录创建失败: " + cause);
  }
  return std::unique_ptr<ImportOwner>(new ImportOwner(dir, fd));
}

Result<std::shared_ptr<ImportOwner>> ImportOwner::of_this_process(const fs::path& data_dir) {
  // Never destroyed: the owners stay locked until the program ends.
  static auto* mutex = new std::mutex;
  static auto* owners = new std::map<fs::path, std::shared_ptr<ImportOwner>>;
  std::lock_guard lock(*mutex);
  // A failed create leaves this entry null, so the next call for the same data directory tries
  // again instead of failing for good.
  auto& owner = (*owners)[data_dir];
  if (!owner) {
    QS_TRY(made, create(data_dir));
    owner = std::move(made);
  }
  return owner;
}

ImportOwner::~ImportOwner() {
  ::close(fd_);
}

// O_CREAT without O_EXCL, so claiming an id twice succeeds and leaves one empty marker.
Result<void> ImportOwner::claim(int32_t book_id) {
  const fs::path marker = dir_ / std::to_string(book_id);
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return err(kClaimFailedText + std::generic_category().message(errno));
  ::close(fd);
  return {};
}

// Errors are ignored; releasing an id that was never claimed does nothing.
void ImportOwner::release(int32_t book_id) {
  std::error_code ec;
  fs::remove(dir_ / std::to_string(book_id), ec);
}

// A missing root leaves ec set and the loop empty, which gives an empty set. Dot names are skipped
// because they are directories still being made.
std::set<int32_t> books_of_running_owners(const fs::path& data_dir) {
  std::set<int32_t> books;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(owners_root(data_dir), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") || !entry.is_directory(ec)) continue;
    const int fd = open_directory(entry.path());
    if (fd < 0) continue;
    // flock locks belong to the open file description, so this new descriptor conflicts even with
    // this process's own owner; its directory lands in the else branch, and its books are counted.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fs::remove_all(entry.path(), ec);  // its program has ended
    } else {
      // Names that are not a book id are skipped.
      for (const auto& marker : fs::directory_iterator(entry.path(), ec)) {
        if (auto id = book_id_of(marker.path().filename().string())) books.insert(*id);
      }
    }
    ::close(fd);
  }
  return books;
}

}  // namespace quillspire_lib::async_import
