// Origin comparison of addresses. Scheme and host compare without case, as URLs do; a port,
// user information or any other host makes a different origin.
#include "shell/common/app_origin.h"

#include <algorithm>
#include <cctype>

namespace quillspire_lib {

namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string app_url(std::string_view path) {
  std::string url = std::string(kAppScheme) + "://" + std::string(kAppHost) + "/";
  if (path.starts_with('/')) path.remove_prefix(1);
  return url + std::string(path);
}

bool is_app_origin(std::string_view uri) {
  const std::size_t colon = uri.find("://");
  if (colon == std::string_view::npos) return false;
  if (!equals_ignoring_case(uri.substr(0, colon), kAppScheme)) return false;
  std::string_view rest = uri.substr(colon + 3);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  return equals_ignoring_case(authority, kAppHost);
}

bool may_navigate(std::string_view uri) {
  return is_app_origin(uri);
}

CallOrigin call_origin_of(std::string_view uri) {
  if (is_app_origin(uri)) return CallOrigin::local();
  return CallOrigin::remote(std::string(uri));
}

}  // namespace quillspire_lib
