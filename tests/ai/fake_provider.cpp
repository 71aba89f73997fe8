// The fake provider: one accept thread that serves connections one after the other, so a
// silent connection holds the next ones back (the client under test makes one at a time).
#include "fake_provider.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>

#include "base/json.h"

namespace quillspire_test {

namespace {

// Adapts an OpenSSL free function into a unique_ptr deleter, so each object below is released on
// every return path, including the early returns of serve_one.
template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Freer<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;
using SslCtx = std::unique_ptr<SSL_CTX, Freer<SSL_CTX, SSL_CTX_free>>;
using Ssl = std::unique_ptr<SSL, Freer<SSL, SSL_free>>;

// Setup has no way to recover, so any failed step aborts the test process.
void require(bool ok) {
  if (!ok) std::abort();
}

std::string bio_text(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

Bio memory_bio(const std::string& text) {
  return Bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

// Reads and writes one accepted connection, plain or TLS, giving up when the server stops.
class Channel {
 public:
  // Borrows the descriptor and the session, which serve_one owns; stop is State's flag, so setting
  // it ends any wait here.
  Channel(int fd, SSL* ssl, const std::atomic<bool>& stop) : fd_(fd), ssl_(ssl), stop_(stop) {}

  // Bytes read; 0 at the end of the stream, or on an error or a stop.
  std::size_t read(char* buffer, std::size_t size) {
    // Polls 50 ms at a time and checks stop in between, so a client that neither sends nor closes
    // delays the destructor by about one poll at most.
    while (!stop_) {
      // Bytes OpenSSL has already decrypted no longer show on the socket, so the poll is skipped
      // while SSL_pending reports any; polling then would wait for data already in hand.
      if (ssl_ == nullptr || SSL_pending(ssl_) == 0) {
        pollfd wait{fd_, POLLIN, 0};
        const int ready = ::poll(&wait, 1, 50);
        if (ready < 0) return 0;
        if (ready == 0) continue;
      }
      if (ssl_ != nullptr) {
        // Any non-positive result, a clean TLS close or an error, comes back as 0, which callers
        // treat as the end of the stream.
        const int got = SSL_read(ssl_, buffer, static_cast<int>(size));
        return got > 0 ? static_cast<std::size_t>(got) : 0;
      }
      const ssize_t got = ::recv(fd_, buffer, size, 0);
      return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    return 0;
  }

  // A write may take only part of the bytes, so the loop drops what was sent and retries;
  // MSG_NOSIGNAL turns a send to a closed peer into an error rather than a SIGPIPE that would end
  // the process.
  bool write(std::string_view bytes) {
    while (!bytes.empty() && !stop_) {
      const long sent =
          ssl_ != nullptr
              ? SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()))
              : static_cast<long>(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return bytes.empty();
  }

 private:
  int fd_;
  SSL* ssl_;
  const std::atomic<bool>& stop_;
};

std::string lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Reads until the blank line ending the head, keeps each header with its name and order as
// received, then reads on until the body holds Content-Length bytes, or gives nullopt if the
// stream ends first. For "POST /v1/messages HTTP/1.1" the first and last spaces sit at 4 and 17,
// giving the method "POST" and the target "/v1/messages".
std::optional<RecordedRequest> read_request(Channel& channel) {
  std::string data;
  char buffer[16384];
  std::size_t head_end = std::string::npos;
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    const std::size_t got = channel.read(buffer, sizeof buffer);
    if (got == 0) return std::nullopt;
    data.append(buffer, got);
  }
  RecordedRequest request;
  std::string_view head(data.data(), head_end);
  const auto line_end = head.find("\r\n");
  const std::string_view request_line = head.substr(0, line_end);
  const auto first = request_line.find(' ');
  const auto second = request_line.rfind(' ');
  request.method = request_line.substr(0, first);
  request.target = request_line.substr(first + 1, second - first - 1);
  std::size_t content_length = 0;
  std::string_view rest = line_end == std::string_view::npos ? "" : head.substr(line_end + 2);
  while (!rest.empty()) {
    const auto end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? "" : rest.substr(end + 2);
    const auto colon = line.find(':');
    std::string name(line.substr(0, colon));
    // A line without a colon becomes a header named by the whole line with an empty value; only
    // leading spaces leave a value, trailing ones stay.
    std::string_view value = colon == std::string_view::npos ? "" : line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    // Matched in any case, while the stored name keeps its case for expect_request, which compares
    // headers as received.
    if (lower(name) == "content-length") content_length = std::stoul(std::string(value));
    request.headers.emplace_back(std::move(name), std::string(value));
  }
  // Bytes that arrived after the blank line are the start of the body.
  request.body = data.substr(head_end + 4);
  // Without Content-Length the body is what came with the head; with it, reading stops once at
  // least that many bytes are in.
  while (request.body.size() < content_length) {
    const std::size_t got = channel.read(buffer, sizeof buffer);
    if (got == 0) return std::nullopt;
    request.body.append(buffer, got);
  }
  return request;
}

// The reason phrase is deliberately not the canonical one: the client must not pass it on.
std::string head_of(int status, std::size_t length, const HeaderList& extra) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " Scripted Reason\r\n";
  // CutShort passes a length above the bytes it sends; Connection: close matches the socket being
  // closed after each exchange.
  head += "Content-Length: " + std::to_string(length) + "\r\nConnection: close\r\n";
  for (const auto& [name, value] : extra) head += name + ": " + value + "\r\n";
  return head + "\r\n";
}

void play(Channel& channel, const Behaviour& behaviour) {
  switch (behaviour.kind) {
    case Behaviour::Kind::Answer:
      channel.write(head_of(behaviour.status, behaviour.body.size(), behaviour.headers) +
                    behaviour.body);
      break;
    case Behaviour::Kind::CutShort:
      // cut_short(500, "partial", 100) declares 100 bytes and delivers 7; closing the socket after
      // play then ends the body early.
      channel.write(head_of(behaviour.status, behaviour.declared, behaviour.headers) +
                    behaviour.body);
      break;
    case Behaviour::Kind::Garbage:
      channel.write("SSH-2.0-not-http\r\n\x01\x02\x03 garbage\r\n\r\n");
      break;
    case Behaviour::Kind::Silence: {
      char buffer[256];
      // Reads and drops whatever arrives, never answering, until the client closes or the server
      // stops, so only the client's own time limit ends its call; one thread serves all
      // connections, so later ones wait.
      while (channel.read(buffer, sizeof buffer) > 0) {
      }
      break;
    }
    case Behaviour::Kind::Close:
      break;
  }
}

}  // namespace

Behaviour Behaviour::answer(int status, std::string body, HeaderList headers) {
  Behaviour b;
  b.status = status;
  b.body = std::move(body);
  b.headers = std::move(headers);
  return b;
}
Behaviour Behaviour::silence() {
  Behaviour b;
  b.kind = Kind::Silence;
  return b;
}
Behaviour Behaviour::close() {
  Behaviour b;
  b.kind = Kind::Close;
  return b;
}
Behaviour Behaviour::garbage() {
  Behaviour b;
  b.kind = Kind::Garbage;
  return b;
}
Behaviour Behaviour::cut_short(int status, std::string partial, std::size_t declared) {
  Behaviour b;
  b.kind = Kind::CutShort;
  b.status = status;
  b.body = std::move(partial);
  b.declared = declared;
  return b;
}

TlsIdentity make_self_signed_identity() {
  // EVP_EC_gen's macro casts the curve's name to char*, which clang's -Wcast-qual refuses.
  Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  require(key != nullptr);
  Cert cert(X509_new());
  require(X509_set_version(cert.get(), 2) == 1);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  require(X509_set_pubkey(cert.get(), key.get()) == 1);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  // The address matches, so only the missing trust can make the client refuse it.
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
  require(san != nullptr);
  X509_add_ext(cert.get(), san, -1);
  X509_EXTENSION_free(san);
  require(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0);

  Bio cert_pem(BIO_new(BIO_s_mem())), key_pem(BIO_new(BIO_s_mem()));
  require(PEM_write_bio_X509(cert_pem.get(), cert.get()) == 1);
  require(PEM_write_bio_PrivateKey(key_pem.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                   nullptr) == 1);
  return {bio_text(cert_pem.get()), bio_text(key_pem.get())};
}

// Shared by FakeProvider and the accept thread through a shared_ptr; mutex guards behaviour,
// requests and connections, and stop is atomic so the loops read it without the lock.
struct FakeProvider::State {
  mutable std::mutex mutex;
  Behaviour behaviour;
  std::vector<RecordedRequest> requests;
  int connections = 0;
  SslCtx tls;
  int listen_fd = -1;
  uint16_t port = 0;
  std::atomic<bool> stop{false};
  std::thread thread;

  void serve() {
    while (!stop) {
      pollfd wait{listen_fd, POLLIN, 0};
      if (::poll(&wait, 1, 50) <= 0) continue;
      const int fd = ::accept(listen_fd, nullptr, nullptr);
      if (fd < 0) continue;
      serve_one(fd);
      ::close(fd);
    }
  }

  void serve_one(int fd) {
    // Copied at accept time, so set_behaviour changes the next connection, never one being served.
    Behaviour current;
    {
      std::lock_guard lock(mutex);
      // Counted before the handshake, so a connection whose certificate the client refuses still
      // counts.
      ++connections;
      current = behaviour;
    }
    Ssl ssl;
    if (tls) {
      // SSL_accept blocks, so a five-second receive limit keeps a peer that never speaks from
      // holding the only serving thread for good.
      timeval limit{5, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      ssl.reset(SSL_new(tls.get()));
      SSL_set_fd(ssl.get(), fd);
      // A failed handshake leaves without recording, so a refused certificate leaves requests
      // empty.
      if (SSL_accept(ssl.get()) != 1) return;
    }
    Channel channel(fd, ssl.get(), stop);
    auto request = read_request(channel);
    if (!request) return;
    {
      std::lock_guard lock(mutex);
      // Recorded before play, so a Silence or Close connection still shows one received request.
      requests.push_back(std::move(*request));
    }
    play(channel, current);
    if (ssl) SSL_shutdown(ssl.get());
  }
};

// Loads the optional TLS identity, binds a listening socket to the loopback address with port 0 so
// the kernel picks a free port, reads the port back and starts the accept thread.
FakeProvider::FakeProvider(Behaviour behaviour, std::optional<TlsIdentity> tls)
    : state_(std::make_shared<State>()) {
  state_->behaviour = std::move(behaviour);
  if (tls) {
    state_->tls.reset(SSL_CTX_new(TLS_server_method()));
    Bio cert_pem = memory_bio(tls->certificate_pem), key_pem = memory_bio(tls->key_pem);
    Cert cert(PEM_read_bio_X509(cert_pem.get(), nullptr, nullptr, nullptr));
    Pkey key(PEM_read_bio_PrivateKey(key_pem.get(), nullptr, nullptr, nullptr));
    require(cert && key);
    require(SSL_CTX_use_certificate(state_->tls.get(), cert.get()) == 1);
    require(SSL_CTX_use_PrivateKey(state_->tls.get(), key.get()) == 1);
  }
  state_->listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  require(state_->listen_fd >= 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  require(::bind(state_->listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
  require(::listen(state_->listen_fd, 8) == 0);
  socklen_t length = sizeof address;
  ::getsockname(state_->listen_fd, reinterpret_cast<sockaddr*>(&address), &length);
  state_->port = ntohs(address.sin_port);
  // The thread holds its own shared_ptr, so State lives as long as the thread runs.
  state_->thread = std::thread([state = state_] { state->serve(); });
}

// Setting stop first lets serve and any Channel wait return within about one poll; the listening
// socket closes only after the join, so the thread never polls a closed descriptor.
FakeProvider::~FakeProvider() {
  state_->stop = true;
  state_->thread.join();
  ::close(state_->listen_fd);
}

void FakeProvider::set_behaviour(Behaviour behaviour) {
  std::lock_guard lock(state_->mutex);
  state_->behaviour = std::move(behaviour);
}

uint16_t FakeProvider::port() const {
  return state_->port;
}

std::string FakeProvider::base_url() const {
  return std::string(state_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port());
}

std::vector<RecordedRequest> FakeProvider::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

int FakeProvider::connections() const {
  std::lock_guard lock(state_->mutex);
  return state_->connections;
}

// Bound to a kernel-chosen loopback port but never listening, so a TCP connection to it is refused
// while this object holds the port.
RefusedPort::RefusedPort() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  require(fd_ >= 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  require(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
  socklen_t length = sizeof address;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
}

RefusedPort::~RefusedPort() {
  ::close(fd_);
}

std::string openai_answer(const std::string& text) {
  quillspire_lib::OJson body = {
      {"id", "chatcmpl-1"},
      {"choices", {{{"index", 0}, {"message", {{"role", "assistant"}, {"content", text}}}}}}};
  return body.dump();
}

std::string anthropic_answer(const std::string& text) {
  quillspire_lib::OJson body = {{"id", "msg_1"}, {"content", {{{"type", "text"}, {"text", text}}}}};
  return body.dump();
}

std::string google_answer(const std::string& text) {
  quillspire_lib::OJson body = {
      {"candidates", {{{"content", {{"parts", {{{"text", text}}}}, {"role", "model"}}}}}}};
  return body.dump();
}

}  // namespace quillspire_test
