// The libcurl side of the AI requests. Everything the stored settings put into a request
// (address, key in a header) is checked here before anything is sent, and nothing of a
// request is ever printed: no verbose mode, no error buffer (it can name the host).
#include "ai/http_client.h"

#include <unicode/ucnv.h>
#include "ai/curl_library.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace quillspire_lib::http {

namespace {

// Loaded before any handle, list or address of it is made (Client::create), so every use
// below has it.
const CurlLibrary& curl() {
  return *curl_library();
}

// These deleters free libcurl objects through the loaded table, so every early return in `post`
// releases the address and the header list.
struct CurlUrlDeleter {
  void operator()(CURLU* url) const { curl().url_cleanup(url); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl().slist_free_all(list); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// On failure `slist_append` returns null and the old list stays owned by `list`, so a caller can
// return at once without leaking it.
bool append_line(Slist& list, const std::string& line) {
  curl_slist* grown = curl().slist_append(list.get(), line.c_str());
  if (grown == nullptr) return false;
  (void)list.release();  // the same list, or a new one when it was empty
  list.reset(grown);
  return true;
}

Failure builder_failure() {
  return {FailureKind::Builder, kBuilderError};
}

// An absolute http or https address, or nothing.
std::optional<CurlUrl> parse_address(const std::string& text) {
  CurlUrl url(curl().url());
  if (!url) return std::nullopt;
  // `CURLU_ALLOW_SPACE` and `CURLU_URLENCODE` make text containing spaces be encoded instead of
  // refused. Relative text fails here because no base address is set.
  if (curl().url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_ALLOW_SPACE | CURLU_URLENCODE) !=
      CURLUE_OK) {
    return std::nullopt;
  }
  char* scheme = nullptr;
  // The scheme comes back as an allocated copy. It is freed before the check so the accepting and
  // refusing paths both release it.
  if (curl().url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return std::nullopt;
  const std::string_view name(scheme);
  const bool web = name == "http" || name == "https";
  curl().free(scheme);
  // Any scheme other than http or https is refused, so a "file:" or "ftp:" address never reaches
  // the handle.
  if (!web) return std::nullopt;
  return url;
}

// Header names may hold only letters, digits and these symbols, the token characters of HTTP, so
// no colon, space or control byte can appear in a name.
bool is_token_char(unsigned char c) {
  return std::isalnum(c) != 0 ||
         std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// A line break or another control character would let a stored value add header lines.
bool header_is_sendable(const Header& header) {
  // A value may contain a tab but no other byte below 0x20 and no 0x7F. A value holding "\r\n" is
  // therefore refused at its "\r".
  if (header.name.empty()) return false;
  if (!std::all_of(header.name.begin(), header.name.end(),
                   [](char c) { return is_token_char(static_cast<unsigned char>(c)); })) {
    return false;
  }
  return std::none_of(header.value.begin(), header.value.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t') || c == 0x7F;
  });
}

// Loopback services never go through a proxy; the user's own exceptions are kept.
std::string no_proxy_list() {
  std::string list = "127.0.0.1,localhost,::1";
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
      return std::string(value) + "," + list;
    }
  }
  return list;
}

// State shared by the two callbacks through their user pointers and read by `post` after the
// transfer. `headers_done` is set only when a header block with a status of 200 or more has ended,
// which tells `post` whether a real answer arrived.
struct Exchange {
  std::size_t max_body = 0;
  long status = 0;
  bool headers_done = false;
  bool too_large = false;
  std::string content_type;
  std::string body;
};

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && std::string_view(" \t\r\n").find(text.back()) != std::string_view::npos) {
    text.remove_suffix(1);
  }
  return text;
}

// Called once per header line, including the blank line that ends a block. Returning the full
// length lets the transfer go on. The status is the three characters after the first space:
// "HTTP/1.1 200 OK" gives 200, "HTTP/2 404" gives 404, and a line without a space gives 0.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new status line: an interim answer (1xx) is followed by the real one.
    exchange.headers_done = false;
    exchange.content_type.clear();
    const auto space = line.find(' ');
    exchange.status =
        space == std::string_view::npos
            ? 0
            : std::strtol(std::string(line.substr(space + 1, 3)).c_str(), nullptr, 10);
  } else if (line == "\r\n" || line == "\n") {
    // Interim 1xx blocks also end with a blank line, but their status below 200 keeps
    // `headers_done` false until the final block ends.
    if (exchange.status >= 200) exchange.headers_done = true;
  } else if (starts_with_nocase(line, "content-type:")) {
    // 13 is the length of "content-type:". Trimming drops the leading blanks and the line's CR LF.
    exchange.content_type = trim_blanks(line.substr(13));
  }
  return size * count;
}

// A chunk that would push the body past `max_body` is refused whole, so the body never exceeds the
// limit. With a limit of 10, a held body of 8 and a chunk of 5, nothing is appended and
// `too_large` is set. Returning fewer bytes than offered makes libcurl end the transfer with an
// error.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const size_t bytes = size * count;
  if (exchange.body.size() + bytes > exchange.max_body) {
    exchange.too_large = true;
    return 0;  // stops the transfer
  }
  exchange.body.append(data, bytes);
  return bytes;
}

struct CodeKind {
  CURLcode code;
  FailureKind kind;
};

// Addresses and headers are checked before sending, so a code that would otherwise mean a
// bad request (an HTTP/0.9 reply reported as an unsupported protocol) comes from the answer.
constexpr std::array kFailureKinds{
    CodeKind{CURLE_OPERATION_TIMEDOUT, FailureKind::Timeout},
    CodeKind{CURLE_COULDNT_RESOLVE_PROXY, FailureKind::Connect},
    CodeKind{CURLE_COULDNT_RESOLVE_HOST, FailureKind::Connect},
    CodeKind{CURLE_COULDNT_CONNECT, FailureKind::Connect},
    CodeKind{CURLE_SSL_CONNECT_ERROR, FailureKind::Connect},
    CodeKind{CURLE_PEER_FAILED_VERIFICATION, FailureKind::Connect},
    CodeKind{CURLE_SSL_CERTPROBLEM, FailureKind::Connect},
    CodeKind{CURLE_SSL_CIPHER, FailureKind::Connect},
    CodeKind{CURLE_SSL_CACERT_BADFILE, FailureKind::Connect},
    CodeKind{CURLE_SSL_ISSUER_ERROR, FailureKind::Connect},
    CodeKind{CURLE_SSL_PINNEDPUBKEYNOTMATCH, FailureKind::Connect},
    CodeKind{CURLE_SSL_INVALIDCERTSTATUS, FailureKind::Connect},
    CodeKind{CURLE_SSL_CRL_BADFILE, FailureKind::Connect},
    CodeKind{CURLE_USE_SSL_FAILED, FailureKind::Connect},
    CodeKind{CURLE_UNSUPPORTED_PROTOCOL, FailureKind::Request},
    CodeKind{CURLE_WEIRD_SERVER_REPLY, FailureKind::Request},
    CodeKind{CURLE_HTTP2, FailureKind::Request},
    CodeKind{CURLE_HTTP2_STREAM, FailureKind::Request},
    CodeKind{CURLE_PARTIAL_FILE, FailureKind::Request},
    CodeKind{CURLE_GOT_NOTHING, FailureKind::Request},
    CodeKind{CURLE_SEND_ERROR, FailureKind::Request},
    CodeKind{CURLE_RECV_ERROR, FailureKind::Request},
    CodeKind{CURLE_SEND_FAIL_REWIND, FailureKind::Request},
    CodeKind{CURLE_READ_ERROR, FailureKind::Request},
    CodeKind{CURLE_BAD_CONTENT_ENCODING, FailureKind::Request},
    CodeKind{CURLE_TOO_MANY_REDIRECTS, FailureKind::Redirect},
    CodeKind{CURLE_URL_MALFORMAT, FailureKind::Builder},
    CodeKind{CURLE_BAD_FUNCTION_ARGUMENT, FailureKind::Builder},
    CodeKind{CURLE_NOT_BUILT_IN, FailureKind::Builder},
};

// Codes missing from the table fall to `Other`, which keeps libcurl's own text. The table kinds
// use fixed texts instead.
Failure failure_of(CURLcode code) {
  const auto* found = std::find_if(kFailureKinds.begin(), kFailureKinds.end(),
                                   [code](const CodeKind& entry) { return entry.code == code; });
  const FailureKind kind = found == kFailureKinds.end() ? FailureKind::Other : found->kind;
  switch (kind) {
    case FailureKind::Builder:
      return builder_failure();
    case FailureKind::Redirect:
      return {kind, "error following redirect"};
    case FailureKind::Timeout:
      return {kind, "operation timed out"};
    case FailureKind::Connect:
      return {kind, "error trying to connect"};
    case FailureKind::Request:
      return {kind, "error sending request"};
    case FailureKind::Other:
      break;
  }
  // libcurl's fixed texts name no host or address.
  return {kind, curl().easy_strerror(code)};
}

// "charset=" is found on a lowered copy but read from the original at the same offset. Lowering
// changes no lengths, so the offsets match. The value ends at ';' and is trimmed and unquoted:
// `text/html; Charset="ISO-8859-1"; q=1` gives ISO-8859-1.
std::string charset_of(std::string_view content_type) {
  std::string lower(content_type);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto at = lower.find("charset=");
  if (at == std::string::npos) return {};
  std::string_view value = std::string_view(content_type).substr(at + 8);
  value = value.substr(0, value.find(';'));
  value = trim_blanks(value);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// Converts with ICU's substitution callbacks, which put U+FFFD for each invalid sequence.
std::optional<std::string> convert_to_utf8(const std::string& bytes, const std::string& charset) {
  UErrorCode status = U_ZERO_ERROR;
  const auto length = static_cast<int32_t>(bytes.size());
  // This first call has no buffer and only measures the output, answering
  // `U_BUFFER_OVERFLOW_ERROR`. Any other failure, such as an unknown charset name, ends here with
  // no value.
  const int32_t needed =
      ucnv_convert("UTF-8", charset.c_str(), nullptr, 0, bytes.data(), length, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  // The extra byte leaves room for the terminating NUL the conversion writes. The resize below
  // then drops it.
  std::string out(static_cast<std::size_t>(needed) + 1, '\0');
  status = U_ZERO_ERROR;
  const int32_t written =
      ucnv_convert("UTF-8", charset.c_str(), out.data(), static_cast<int32_t>(out.size()),
                   bytes.data(), length, &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<std::size_t>(written));
  return out;
}

}  // namespace

// Owns the easy handle and cleans it up when the client is destroyed or moved out.
struct Client::Handle {
  CURL* curl = nullptr;
  ~Handle() {
    if (curl != nullptr) quillspire_lib::http::curl().easy_cleanup(curl);
  }
};

Client::Client(std::unique_ptr<Handle> handle, const Limits& limits)
    : handle_(std::move(handle)), limits_(limits) {}
Client::Client(Client&&) noexcept = default;
Client& Client::operator=(Client&&) noexcept = default;
Client::~Client() = default;

// Both failures answer `kBuilderError`. Checking `curl_library()` here is what lets every later
// `curl()` call dereference without a check.
Result<Client> Client::create(const Limits& limits) {
  if (curl_library() == nullptr) return err(kBuilderError);
  auto handle = std::make_unique<Handle>();
  handle->curl = curl().easy_init();
  if (handle->curl == nullptr) return err(kBuilderError);
  return Client(std::move(handle), limits);
}

Outcome Client::post(const Post& request) {
  // The address and every header are checked before the handle is touched, so a refused request
  // leaves nothing half-configured.
  auto url = parse_address(request.url);
  if (!url) return builder_failure();
  Slist headers;
  for (const auto& header : request.headers) {
    if (!header_is_sendable(header)) return builder_failure();
    if (!append_line(headers, header.name + ": " + header.value)) return builder_failure();
  }
  // Without this libcurl waits for a "100 Continue" before sending a larger body.
  if (!append_line(headers, "Expect:")) return builder_failure();

  const CurlLibrary& api = curl();
  CURL* const handle = handle_->curl;
  // Resetting clears the previous request's options, so one client can post again and again with
  // only this call's settings.
  api.easy_reset(handle);
  Exchange exchange;
  exchange.max_body = limits_.max_body;
  // `url`, `headers`, `no_proxy`, `exchange` and `request.body` all stay alive until
  // `easy_perform` returns. The handle holds pointers to them, and `POSTFIELDS` does not copy the
  // body.
  const std::string no_proxy = no_proxy_list();
  bool set = true;
  // Every `setopt` result is folded into `set`, so a single refused option turns into a builder
  // failure before anything is sent.
  auto option = [&set](CURLcode code) { set = set && code == CURLE_OK; };
  option(api.easy_setopt(handle, CURLOPT_CURLU, url->get()));
  option(api.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https"));
  option(api.easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
  // Redirects are not followed: a 3xx answer comes back to the caller as a response.
  option(api.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L));
  option(api.easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L));
  option(api.easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L));
  option(api.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L));
  option(api.easy_setopt(handle, CURLOPT_NOPROXY, no_proxy.c_str()));
  option(api.easy_setopt(handle, CURLOPT_POST, 1L));
  option(api.easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data()));
  option(api.easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size())));
  option(api.easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get()));
  option(api.easy_setopt(handle, CURLOPT_HEADERFUNCTION, &on_header));
  option(api.easy_setopt(handle, CURLOPT_HEADERDATA, &exchange));
  option(api.easy_setopt(handle, CURLOPT_WRITEFUNCTION, &on_body));
  option(api.easy_setopt(handle, CURLOPT_WRITEDATA, &exchange));
  // A limit without a value sets nothing, which leaves libcurl's default after the reset.
  if (limits_.connect) {
    option(api.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                           static_cast<long>(limits_.connect->count())));
  }
  if (limits_.total) {
    option(api.easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.total->count())));
  }
  if (!set) return builder_failure();

  const CURLcode code = api.easy_perform(handle);
  // A failure before the final headers ended is a `Failure`. One after them, such as an oversized
  // or cut-off body, still yields a `Response` with its status and a body state that is not
  // complete.
  if (code != CURLE_OK && !exchange.headers_done) return failure_of(code);
  Response response;
  // libcurl's recorded code is preferred. The status parsed by `on_header` is used only if it
  // cannot be read.
  if (api.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status) != CURLE_OK) {
    response.status = exchange.status;
  }
  response.content_type = std::move(exchange.content_type);
  response.body = std::move(exchange.body);
  if (code != CURLE_OK) {
    response.body_state = exchange.too_large ? BodyState::TooLarge : BodyState::Unreadable;
  }
  return response;
}

// Only a complete body is decoded. The declared charset is tried first, then UTF-8, where invalid
// sequences become U+FFFD. The answer is empty only when both conversions fail.
std::string body_text(const Response& response) {
  if (response.body_state != BodyState::Complete) return {};
  const std::string charset = charset_of(response.content_type);
  if (!charset.empty()) {
    if (auto text = convert_to_utf8(response.body, charset)) return *text;
  }
  return convert_to_utf8(response.body, "UTF-8").value_or(std::string{});
}

}  // namespace quillspire_lib::http
