// The note cipher (AES-256-GCM through OpenSSL EVP, a fresh 12-byte nonce per text) and the
// key file. The key file is made once, atomically: a complete, flushed temporary file is
// linked into place only while no key file exists, so a key is never replaced or cut short;
// a temporary file an interrupted creation left is removed once a key file is in place (looked
// for once for each key file found).
#include "encryption/encryption.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "base/utf8.h"
#include "encryption/base64.h"

namespace quillspire_lib::encryption {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// The decoding buffer a thread keeps between texts, at most.
constexpr std::size_t kKeptBufferBytes = 64u << 10;

constexpr std::size_t base64_length(std::size_t bytes) {
  return (bytes + 2) / 3 * 4;
}

// The cipher reports every failure with this one text, whatever OpenSSL's reason was.
constexpr const char* kCipherFailure = "AEAD operation failed";
constexpr const char* kWrongKeyLength = "密钥长度不正确";
constexpr const char* kWrongKeyFileSize = "密钥文件大小不正确";
constexpr const char* kNotAKeyFile = "密钥文件不是普通文件";

using Kind = EncryptionError::Kind;

template <class T>
Result<T, EncryptionError> fail(Kind kind, std::string cause) {
  return EncryptionError(kind, std::move(cause));
}
template <class T>
Result<T, EncryptionError> succeed(T value) {
  return value;
}

// Fetched once: OpenSSL 3 otherwise looks the algorithm up in its providers on every
// initialisation, which costs more than decrypting a short note text.
const EVP_CIPHER* aes_256_gcm() {
  static const EVP_CIPHER* const cipher = [] {
    const EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return fetched != nullptr ? fetched : EVP_aes_256_gcm();
  }();
  return cipher;
}

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// A file descriptor closed on scope exit.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the outcome (close can report a deferred write error).
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// A temporary file name removed on scope exit (after a link, only the name goes).
class TempName {
 public:
  explicit TempName(std::string path) : path_(std::move(path)) {}
  ~TempName() { ::unlink(path_.c_str()); }
  TempName(const TempName&) = delete;
  TempName& operator=(const TempName&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

Result<Key, EncryptionError> io_failure(int error_number) {
  return fail<Key>(Kind::Io, std::generic_category().message(error_number));
}

// Reads a key file that is open: exactly 32 bytes, or the size error (the file is untouched).
// A key file others could read is made the owner's alone first (a file of another owner
// cannot be, and is read as it is).
Result<Key, EncryptionError> read_key_file(int fd, struct stat& info) {
  if (::fstat(fd, &info) != 0) return io_failure(errno);
  if (!S_ISREG(info.st_mode)) return fail<Key>(Kind::Key, kNotAKeyFile);
  if ((info.st_mode & 077) != 0) (void)::fchmod(fd, info.st_mode & 0700);
  // One byte more than a key tells a longer file apart without reading all of it.
  Key bytes(kKeySize + 1);
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return io_failure(errno);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled != kKeySize) return fail<Key>(Kind::Key, kWrongKeyFileSize);
  bytes.resize(kKeySize);
  return succeed(std::move(bytes));
}

// Opens the key file without waiting on something that is not a file; no value when there is
// none. `info` describes the file read.
Result<std::optional<Key>, EncryptionError> open_and_read(const std::filesystem::path& path,
                                                          struct stat& info) {
  using R = std::optional<Key>;
  while (true) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() >= 0) {
      auto key = read_key_file(fd.get(), info);
      if (!key.ok()) return key.error();
      return succeed<R>(std::move(key).value());
    }
    if (errno == EINTR) continue;
    if (errno == ENOENT) return succeed<R>(std::nullopt);
    auto failure = io_failure(errno);
    return failure.error();
  }
}

// The temporary names of key creations ("encryption.key.tmp-XXXXXX", the mkstemp pattern
// below) beside a key file that is in place. An interrupted creation leaves one behind; one
// still being written loses its race to the key in place anyway (see create_key_file).
void remove_left_temporaries(const std::filesystem::path& path) {
  const std::string prefix = path.filename().string() + ".tmp-";
  std::error_code ec;
  const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : ".";
  for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

// The key files whose leftovers this process removed, each by its path and the file found there
// then. A temporary is left only by a creation interrupted before a key was in place, so the
// files beside a key are looked through once for each key file found (again when it is
// replaced, or made anew), not at every command that reads the key.
class SweptKeyFiles {
 public:
  // Whether the key file `info` describes at `path` was not swept beside yet; it counts as swept
  // from now on.
  bool first_sight(const std::filesystem::path& path, const struct stat& info) {
    const Seen seen{path.native(), info.st_dev, info.st_ino, info.st_ctim.tv_sec,
                    info.st_ctim.tv_nsec};
    std::lock_guard lock(mutex_);
    for (Seen& known : seen_) {
      if (known.path != seen.path) continue;
      if (known == seen) return false;
      known = seen;
      return true;
    }
    seen_.push_back(seen);
    return true;
  }

  void forget(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    std::erase_if(seen_, [&](const Seen& known) { return known.path == path.native(); });
  }

 private:
  // The change time too: a file made again in its place may be given the same inode.
  struct Seen {
    std::string path;
    dev_t device;
    ino_t inode;
    time_t changed_seconds;
    long changed_nanoseconds;
    bool operator==(const Seen&) const = default;
  };
  std::mutex mutex_;
  std::vector<Seen> seen_;
};

SweptKeyFiles& swept_key_files() {
  static SweptKeyFiles swept;
  return swept;
}

bool write_all(int fd, const Key& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    written += static_cast<std::size_t>(put);
  }
  return true;
}

// Makes the key file at `path` unless one appears first; answers the key that is in place.
Result<Key, EncryptionError> create_key_file(const std::filesystem::path& path) {
  Key key(kKeySize);
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
    return fail<Key>(Kind::Key, "无法生成随机密钥");
  }
  std::string pattern = path.string() + ".tmp-XXXXXX";
  // mkstemp creates the file with mode 0600 and O_EXCL.
  Fd fd(::mkstemp(pattern.data()));
  if (fd.get() < 0) return io_failure(errno);
  TempName temp(pattern);
  if (::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0) return io_failure(errno);
  if (!write_all(fd.get(), key)) return io_failure(errno);
  if (::fsync(fd.get()) != 0) return io_failure(errno);
  if (!fd.close()) return io_failure(errno);
  // link(2) refuses an existing name: a key file made meanwhile by someone else wins. Its
  // maker may have removed this temporary name as a leftover before the link (ENOENT).
  if (::link(temp.path().c_str(), path.c_str()) != 0) {
    if (errno != EEXIST && errno != ENOENT) return io_failure(errno);
    Fd existing(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (existing.get() < 0) return io_failure(errno);
    struct stat info {};
    return read_key_file(existing.get(), info);
  }
  // Make the new name itself durable.
  const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : ".";
  Fd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) (void)::fsync(dir.get());
  return succeed(std::move(key));
}

}  // namespace

std::string EncryptionError::display() const {
  switch (kind_) {
    case Kind::Encryption:
      return "加密失败: " + cause_;
    case Kind::Decryption:
      return "解密失败: " + cause_;
    case Kind::Key:
      return "密钥管理错误: " + cause_;
    case Kind::Io:
      return "IO错误: " + cause_;
  }
  return cause_;
}

Result<std::string, EncryptionError> encrypt_content(const std::string& plaintext, const Key& key) {
  using R = std::string;
  if (key.size() != kKeySize) return fail<R>(Kind::Encryption, kWrongKeyLength);
  const std::string cipher_failure = std::string("加密失败: ") + kCipherFailure;
  if (plaintext.size() > static_cast<std::size_t>(INT_MAX) - kNonceSize - kTagSize) {
    return fail<R>(Kind::Encryption, cipher_failure);
  }
  std::vector<uint8_t> sealed(kNonceSize + plaintext.size() + kTagSize);
  uint8_t* nonce = sealed.data();
  uint8_t* body = nonce + kNonceSize;
  uint8_t* tag = body + plaintext.size();
  if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1) {
    return fail<R>(Kind::Encryption, cipher_failure);
  }
  CipherContext ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  const bool sealed_ok =
      ctx != nullptr &&
      EVP_EncryptInit_ex(ctx.get(), aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
      EVP_EncryptUpdate(ctx.get(), body, &length,
                        reinterpret_cast<const uint8_t*>(plaintext.data()),
                        static_cast<int>(plaintext.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx.get(), body + length, &length) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) == 1;
  if (!sealed_ok) return fail<R>(Kind::Encryption, cipher_failure);
  return succeed(base64_encode(sealed));
}

namespace {

// One decryption context a thread, and the key it was last set up with: a text under the same
// key sets only its nonce, so the key schedule is made once rather than for every text (which
// was most of the cost of decrypting a library's short notes).
class ThreadDecryptor {
 public:
  // The context, ready for a text under `key` with `nonce`; null when it cannot be set up.
  EVP_CIPHER_CTX* start(const Key& key, const uint8_t* nonce) {
    if (ctx_ == nullptr) return nullptr;
    const bool keyed = keyed_ && key == key_;
    keyed_ = false;
    if (EVP_DecryptInit_ex(ctx_.get(), keyed ? nullptr : aes_256_gcm(), nullptr,
                           keyed ? nullptr : key.data(), nonce) != 1) {
      return nullptr;
    }
    if (!keyed) key_ = key;
    keyed_ = true;
    return ctx_.get();
  }

 private:
  CipherContext ctx_{EVP_CIPHER_CTX_new()};
  Key key_;
  bool keyed_ = false;
};

}  // namespace

Result<std::string, EncryptionError> decrypt_content(std::string_view stored, const Key& key) {
  std::string plain;
  if (auto opened = decrypt_content_into(stored, key, plain); !opened.ok()) return opened.error();
  return succeed(std::move(plain));
}

Result<void, EncryptionError> decrypt_content_into(std::string_view stored, const Key& key,
                                                   std::string& plaintext) {
  plaintext.clear();
  if (key.size() != kKeySize) return EncryptionError(Kind::Decryption, kWrongKeyLength);
  // Decoded into the thread's buffer: one allocation fewer a text, and no fresh memory. A long
  // text's buffer goes with it.
  thread_local std::vector<uint8_t> sealed;
  struct Release {
    std::vector<uint8_t>& buffer;
    ~Release() {
      if (buffer.capacity() > kKeptBufferBytes) buffer = {};
    }
  } release{sealed};
  if (auto decoded = base64_decode_into(stored, sealed); !decoded) {
    return EncryptionError(Kind::Decryption, "Base64解码失败: " + decoded.error());
  }
  if (sealed.size() < kNonceSize) return EncryptionError(Kind::Decryption, "加密数据格式不正确");
  // Made only on failure: every text opened would otherwise allocate it.
  const auto cipher_failure = [] { return std::string("解密失败: ") + kCipherFailure; };
  if (sealed.size() < kNonceSize + kTagSize)
    return EncryptionError(Kind::Decryption, cipher_failure());
  const uint8_t* nonce = sealed.data();
  const uint8_t* body = nonce + kNonceSize;
  const std::size_t body_size = sealed.size() - kNonceSize - kTagSize;
  // The tag is handed over as writable memory by the EVP interface.
  std::array<uint8_t, kTagSize> tag{};
  std::memcpy(tag.data(), body + body_size, kTagSize);
  plaintext.resize(body_size);
  thread_local ThreadDecryptor decryptor;
  EVP_CIPHER_CTX* const ctx = decryptor.start(key, nonce);
  int length = 0;
  const bool opened =
      ctx != nullptr &&
      EVP_DecryptUpdate(ctx, reinterpret_cast<uint8_t*>(plaintext.data()), &length, body,
                        static_cast<int>(body_size)) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1 &&
      EVP_DecryptFinal_ex(ctx, reinterpret_cast<uint8_t*>(plaintext.data()) + length, &length) > 0;
  if (!opened) {
    // What a text that failed its tag decrypted to is nobody's to read.
    plaintext.clear();
    return EncryptionError(Kind::Decryption, cipher_failure());
  }
  if (const std::size_t bad = first_invalid_utf8(plaintext); bad != std::string_view::npos) {
    plaintext.clear();
    return EncryptionError(Kind::Decryption,
                           "UTF-8解码失败: invalid UTF-8 sequence at byte " + std::to_string(bad));
  }
  return {};
}

bool has_sealed_form(std::string_view stored) {
  return stored.size() >= base64_length(kNonceSize + kTagSize) && base64_decode(stored).ok();
}

Result<std::optional<Key>, EncryptionError> read_key(const std::filesystem::path& path) {
  struct stat info {};
  auto key = open_and_read(path, info);
  if (key.ok() && key.value() && swept_key_files().first_sight(path, info)) {
    remove_left_temporaries(path);
  }
  return key;
}

Result<Key, EncryptionError> get_or_create_key(const std::filesystem::path& path) {
  auto existing = read_key(path);
  if (!existing.ok()) return existing.error();
  if (existing.value()) return succeed(std::move(*existing.value()));
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return fail<Key>(Kind::Io, ec.message());
  }
  auto made = create_key_file(path);
  if (made.ok()) {
    remove_left_temporaries(path);
    // Whichever file won the race, the next read looks beside it once more.
    swept_key_files().forget(path);
  }
  return made;
}

}  // namespace quillspire_lib::encryption
