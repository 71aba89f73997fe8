// Whole-file reading over POSIX descriptors, so a directory or an unreadable file fails with the
// system's own error text instead of an empty read.
#include "parser/book_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "parser/large_buffer.h"

namespace quillspire_lib::parser {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

Error read_failure(int error_number) {
  return err(std::string(kReadFailedPrefix) + system_error_text(error_number));
}

}  // namespace

Result<OpenBookFile> OpenBookFile::open(const std::filesystem::path& path) {
  if (path.native().find('\0') != std::string::npos) return err(kFileMissingText);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return read_failure(errno);
  struct stat info {};
  const std::size_t size =
      ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
  return OpenBookFile(fd, size);
}

OpenBookFile::~OpenBookFile() {
  if (fd_ >= 0) ::close(fd_);
}

OpenBookFile::OpenBookFile(OpenBookFile&& other) noexcept : fd_(other.fd_), size_(other.size_) {
  other.fd_ = -1;
}

Result<std::size_t> OpenBookFile::read_at(std::size_t offset, char* into, std::size_t count) const {
  std::size_t filled = 0;
  while (filled < count) {
    const ssize_t got =
        ::pread(fd_, into + filled, count - filled, static_cast<off_t>(offset + filled));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return read_failure(errno);
    }
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

Result<void> check_book_file_readable(const std::filesystem::path& path) {
  QS_TRY(file, OpenBookFile::open(path));
  char first = 0;
  QS_TRY_VOID(file.read_at(0, &first, 1));
  return {};
}

std::string system_error_text(int error_number) {
  return std::generic_category().message(error_number) + " (os error " +
         std::to_string(error_number) + ")";
}

Result<std::string> read_book_file(const std::filesystem::path& path) {
  if (path.native().find('\0') != std::string::npos) return err(kFileMissingText);
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return read_failure(errno);
  // Read straight into the result; one spare byte lets a file of the stated size end without
  // growing the buffer. No huge pages: a parser gives the buffer back page by page as it walks
  // it (parser/large_buffer.h).
  struct stat info {};
  const std::size_t stated = ::fstat(file.get(), &info) == 0 && info.st_size > 0
                                 ? static_cast<std::size_t>(info.st_size)
                                 : 0;
  std::string bytes;
  bytes.reserve(stated + 1 < 4096 ? 4096 : stated + 1);
  populate_reserved(bytes);
  bytes.resize(bytes.capacity());
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      return read_failure(errno);
    }
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace quillspire_lib::parser
