// TEST-ONLY (quillspire-bridge): the little HTTP/1.1 the bridge speaks on loopback. One
// request per connection; the answer closes it, except for an event stream.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quillspire_bridge {

struct HttpRequest {
  std::string method;
  std::string path;                            // the target without its query
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// Reads one request from the socket; nothing when the peer sent no complete request.
std::optional<HttpRequest> read_request(int fd);

// Writes everything or fails (a closed peer never raises SIGPIPE).
bool write_all(int fd, std::string_view data);

// A complete answer with the body and a Content-Length, closing the connection. Every answer
// carries the page's content-security policy, as the window's asset answers do.
std::string http_answer(int status, std::string_view content_type, std::string_view body);

// Writes http_answer's bytes without copying the body behind the head (a list of notes is
// megabytes).
bool write_answer(int fd, int status, std::string_view content_type, std::string_view body);

}  // namespace quillspire_bridge
