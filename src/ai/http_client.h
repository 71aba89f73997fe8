// The HTTP client of the AI requests: one POST per client over libcurl, limited to http and
// https addresses, redirects never followed, certificates always verified, time limits and
// a cap on the answer's body. It tells apart the failures that the user messages name.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"

namespace quillspire_lib::http {

struct Limits {
  std::optional<std::chrono::milliseconds> connect = std::chrono::seconds(10);
  // From the start of connecting until the whole body has arrived.
  std::optional<std::chrono::milliseconds> total = std::chrono::seconds(30);
  std::size_t max_body = 16 * 1024 * 1024;
};

struct Header {
  std::string name;
  std::string value;
};

struct Post {
  std::string url;
  std::vector<Header> headers;
  std::string body;
};

// A request that produced no answer.
enum class FailureKind { Builder, Timeout, Connect, Request, Redirect, Other };
struct Failure {
  FailureKind kind;
  std::string description;  // short, never holds the address
};

enum class BodyState { Complete, Unreadable, TooLarge };

// An answer whose status line and headers arrived; its body may still have failed.
struct Response {
  long status = 0;
  std::string content_type;
  std::string body;
  BodyState body_state = BodyState::Complete;
};

using Outcome = std::variant<Response, Failure>;

inline constexpr const char* kBuilderError = "builder error";
inline constexpr const char* kDecodeError = "error decoding response body";
inline constexpr const char* kBodyReadError = "error reading response body";

class Client {
 public:
  // Fails with the client's description ("builder error").
  static Result<Client> create(const Limits& limits);
  Client(Client&&) noexcept;
  Client& operator=(Client&&) noexcept;
  ~Client();

  Outcome post(const Post& request);

 private:
  struct Handle;
  Client(std::unique_ptr<Handle> handle, const Limits& limits);
  std::unique_ptr<Handle> handle_;
  Limits limits_;
};

// The body as text, decoded by the charset the answer declares (UTF-8 when none or an
// unknown one), invalid sequences replaced; empty when the body could not be read.
std::string body_text(const Response& response);

// "401 Unauthorized"; a code without a canonical phrase gives "599 <unknown status code>".
std::string status_text(long code);

}  // namespace quillspire_lib::http
