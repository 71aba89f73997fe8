// TEST-ONLY (quillspire-bridge): request reading and answer writing.
#include "shell/bridge/http_connection.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "shell/common/page_security_policy.h"

namespace quillspire_bridge {

namespace {

// The size is checked before each read, so the head may grow up to one buffer (8192 bytes) past
// this limit before it is refused.
constexpr std::size_t kMaxHead = 64 * 1024;
// Checked against Content-Length before any body byte is read.
constexpr std::size_t kMaxBody = 64 * 1024 * 1024;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Also strips a trailing CR from a header value.
std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

std::string_view reason_of(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    default:
      // Any status not listed gets the reason "Error", for example "HTTP/1.1 500 Error".
      return "Error";
  }
}

}  // namespace

std::optional<HttpRequest> read_request(int fd) {
  std::string data;
  std::size_t head_end = std::string::npos;
  char buffer[8192];
  // Bytes read past the blank line are the start of the body and are kept in data.
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHead) return std::nullopt;
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return std::nullopt;
    data.append(buffer, static_cast<std::size_t>(got));
  }
  HttpRequest request;
  const std::string_view head(data.data(), head_end);
  std::size_t line_end = head.find("\r\n");
  const std::string_view request_line = head.substr(0, line_end);
  const std::size_t first_space = request_line.find(' ');
  const std::size_t second_space = request_line.find(' ', first_space + 1);
  if (first_space == std::string_view::npos || second_space == std::string_view::npos) {
    return std::nullopt;
  }
  request.method = std::string(request_line.substr(0, first_space));
  const std::string_view target =
      request_line.substr(first_space + 1, second_space - first_space - 1);
  // The query and fragment are cut off, so "/index.html?v=2" gives "/index.html". Escapes are left
  // for serve_asset to decode.
  request.path = std::string(target.substr(0, target.find_first_of("?#")));
  // Each header line starts after a CRLF; the last one has no CRLF after it and runs to the end of
  // the head. Lines with no colon are skipped, and a repeated header keeps its last value.
  while (line_end != std::string_view::npos && line_end < head.size()) {
    const std::size_t next = head.find("\r\n", line_end + 2);
    const std::string_view line = head.substr(line_end + 2, next - line_end - 2);
    if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
      request.headers[lower(std::string(line.substr(0, colon)))] = trimmed(line.substr(colon + 1));
    }
    line_end = next;
  }
  std::size_t length = 0;
  if (auto it = request.headers.find("content-length"); it != request.headers.end()) {
    // A missing or non-numeric Content-Length counts as 0, and the body is then empty.
    length = std::strtoull(it->second.c_str(), nullptr, 10);
  }
  if (length > kMaxBody) return std::nullopt;
  request.body = data.substr(head_end + 4);
  while (request.body.size() < length) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return std::nullopt;
    request.body.append(buffer, static_cast<std::size_t>(got));
  }
  // Bytes past Content-Length are dropped, since a connection carries only one request.
  request.body.resize(length);
  return request;
}

namespace {

// Connection: close matches the one request each connection carries, and no-store keeps the
// browser from caching any answer.
std::string answer_head(int status, std::string_view content_type, std::size_t body_size) {
  return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason_of(status)) +
         "\r\nContent-Type: " + std::string(content_type) +
         "\r\nContent-Length: " + std::to_string(body_size) +
         "\r\nContent-Security-Policy: " + std::string(quillspire_lib::kPageSecurityPolicy) +
         "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
}

bool send_all(int fd, std::string_view data, int flags) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE. A
    // partial send loops on the rest, and 0 or an error fails.
    const ssize_t sent = send(fd, data.data(), data.size(), flags | MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace

bool write_all(int fd, std::string_view data) {
  return send_all(fd, data, 0);
}

bool write_answer(int fd, int status, std::string_view content_type, std::string_view body) {
  // The head held back (MSG_MORE) until the body follows: no small segment of its own waiting
  // on the peer's delayed acknowledgement.
  return send_all(fd, answer_head(status, content_type, body.size()), MSG_MORE) &&
         send_all(fd, body, 0);
}

std::string http_answer(int status, std::string_view content_type, std::string_view body) {
  std::string out = answer_head(status, content_type, body.size());
  out.append(body);
  return out;
}

}  // namespace quillspire_bridge
