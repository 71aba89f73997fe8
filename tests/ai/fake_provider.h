// A stand-in for the language-model services on 127.0.0.1: it records every request it
// receives (method, target, headers, body) and plays one scripted behaviour per connection:
// an answer, silence, a close without answer, garbage, a body cut short; optionally behind
// TLS with a self-signed certificate, which the client must refuse.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillspire_test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::string method;
  std::string target;
  HeaderList headers;  // in the order received
  std::string body;
};

struct Behaviour {
  enum class Kind { Answer, Silence, Close, Garbage, CutShort };
  Kind kind = Kind::Answer;
  int status = 200;
  std::string body;
  HeaderList headers;        // added to the answer's own
  std::size_t declared = 0;  // CutShort: the Content-Length promised

  static Behaviour answer(int status, std::string body, HeaderList headers = {});
  static Behaviour silence();
  static Behaviour close();
  static Behaviour garbage();
  static Behaviour cut_short(int status, std::string partial, std::size_t declared);
};

// A key and a self-signed certificate for 127.0.0.1, made with OpenSSL, in PEM form.
struct TlsIdentity {
  std::string certificate_pem;
  std::string key_pem;
};
TlsIdentity make_self_signed_identity();

class FakeProvider {
 public:
  explicit FakeProvider(Behaviour behaviour = Behaviour::answer(200, "{}"),
                        std::optional<TlsIdentity> tls = std::nullopt);
  ~FakeProvider();
  FakeProvider(const FakeProvider&) = delete;
  FakeProvider& operator=(const FakeProvider&) = delete;

  void set_behaviour(Behaviour behaviour);
  uint16_t port() const;
  // "http://127.0.0.1:PORT" (https with TLS), without a trailing slash.
  std::string base_url() const;
  std::vector<RecordedRequest> requests() const;
  // Connections accepted, also those that never sent a whole request (a refused handshake).
  int connections() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// A local port that refuses connections: bound, never listening, held until destroyed.
class RefusedPort {
 public:
  RefusedPort();
  ~RefusedPort();
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// Answer bodies of the three families carrying `text` as the model's answer.
std::string openai_answer(const std::string& text);
std::string anthropic_answer(const std::string& text);
std::string google_answer(const std::string& text);

}  // namespace quillspire_test
