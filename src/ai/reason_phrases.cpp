// The canonical reason phrases of HTTP status codes: libcurl does not hand over the phrase
// that the service sent, and the user message shows the standard one.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "ai/http_client.h"

namespace quillspire_lib::http {

namespace {

// A status code and its canonical phrase.
struct Phrase {
  long code;
  std::string_view text;
};

// Only the listed codes have a phrase; any other code, such as 599, gets the unknown-code text.
// The table is searched linearly, so its ascending order is not relied upon.
constexpr std::array kPhrases{
    Phrase{100, "Continue"},
    Phrase{101, "Switching Protocols"},
    Phrase{102, "Processing"},
    Phrase{103, "Early Hints"},
    Phrase{200, "OK"},
    Phrase{201, "Created"},
    Phrase{202, "Accepted"},
    Phrase{203, "Non-Authoritative Information"},
    Phrase{204, "No Content"},
    Phrase{205, "Reset Content"},
    Phrase{206, "Partial Content"},
    Phrase{207, "Multi-Status"},
    Phrase{208, "Already Reported"},
    Phrase{226, "IM Used"},
    Phrase{300, "Multiple Choices"},
    Phrase{301, "Moved Permanently"},
    Phrase{302, "Found"},
    Phrase{303, "See Other"},
    Phrase{304, "Not Modified"},
    Phrase{305, "Use Proxy"},
    Phrase{307, "Temporary Redirect"},
    Phrase{308, "Permanent Redirect"},
    Phrase{400, "Bad Request"},
    Phrase{401, "Unauthorized"},
    Phrase{402, "Payment Required"},
    Phrase{403, "Forbidden"},
    Phrase{404, "Not Found"},
    Phrase{405, "Method Not Allowed"},
    Phrase{406, "Not Acceptable"},
    Phrase{407, "Proxy Authentication Required"},
    Phrase{408, "Request Timeout"},
    Phrase{409, "Conflict"},
    Phrase{410, "Gone"},
    Phrase{411, "Length Required"},
    Phrase{412, "Precondition Failed"},
    Phrase{413, "Payload Too Large"},
    Phrase{414, "URI Too Long"},
    Phrase{415, "Unsupported Media Type"},
    Phrase{416, "Range Not Satisfiable"},
    Phrase{417, "Expectation Failed"},
    Phrase{418, "I'm a teapot"},
    Phrase{421, "Misdirected Request"},
    Phrase{422, "Unprocessable Entity"},
    Phrase{423, "Locked"},
    Phrase{424, "Failed Dependency"},
    Phrase{425, "Too Early"},
    Phrase{426, "Upgrade Required"},
    Phrase{428, "Precondition Required"},
    Phrase{429, "Too Many Requests"},
    Phrase{431, "Request Header Fields Too Large"},
    Phrase{451, "Unavailable For Legal Reasons"},
    Phrase{500, "Internal Server Error"},
    Phrase{501, "Not Implemented"},
    Phrase{502, "Bad Gateway"},
    Phrase{503, "Service Unavailable"},
    Phrase{504, "Gateway Timeout"},
    Phrase{505, "HTTP Version Not Supported"},
    Phrase{506, "Variant Also Negotiates"},
    Phrase{507, "Insufficient Storage"},
    Phrase{508, "Loop Detected"},
    Phrase{510, "Not Extended"},
    Phrase{511, "Network Authentication Required"},
};

}  // namespace

std::string status_text(long code) {
  // snprintf writes at most 15 characters plus the terminator, cutting off any longer number.
  char digits[16];
  // "%03ld" pads to at least three digits: 0 gives "000", 42 gives "042" and 401 gives "401".
  std::snprintf(digits, sizeof digits, "%03ld", code);
  const auto* found = std::find_if(kPhrases.begin(), kPhrases.end(),
                                   [code](const Phrase& phrase) { return phrase.code == code; });
  // Example: 599 is not in the table and gives "599 <unknown status code>".
  if (found == kPhrases.end()) return std::string(digits) + " <unknown status code>";
  // Example: 401 gives "401 Unauthorized".
  return std::string(digits) + " " + std::string(found->text);
}

}  // namespace quillspire_lib::http
