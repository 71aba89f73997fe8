// Loading libcurl on first use: dlopen of the library the build was made against, each
// function looked up by name.
#include "ai/curl_library.h"

#include <dlfcn.h>

#include <optional>
#include <string>

#include "base/diagnostic.h"

namespace quillspire_lib::http {

namespace {

// The run-time name of the libcurl the program is built against (libcurl4-openssl-dev).
constexpr const char* kCurlSoname = "libcurl.so.4";

template <class Function>
bool find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

std::optional<CurlLibrary> load() {
  void* library = dlopen(kCurlSoname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    write_diagnostic_line(std::string("cannot load ") + kCurlSoname + ": " +
                          (why != nullptr ? why : "unknown error"));
    return std::nullopt;
  }
  CurlLibrary curl{};
  const bool found =
      find(library, "curl_global_init", curl.global_init) &&
      find(library, "curl_easy_init", curl.easy_init) &&
      find(library, "curl_easy_reset", curl.easy_reset) &&
      find(library, "curl_easy_setopt", curl.easy_setopt) &&
      find(library, "curl_easy_perform", curl.easy_perform) &&
      find(library, "curl_easy_getinfo", curl.easy_getinfo) &&
      find(library, "curl_easy_cleanup", curl.easy_cleanup) &&
      find(library, "curl_easy_strerror", curl.easy_strerror) &&
      find(library, "curl_slist_append", curl.slist_append) &&
      find(library, "curl_slist_free_all", curl.slist_free_all) &&
      find(library, "curl_url", curl.url) && find(library, "curl_url_set", curl.url_set) &&
      find(library, "curl_url_get", curl.url_get) &&
      find(library, "curl_url_cleanup", curl.url_cleanup) && find(library, "curl_free", curl.free);
  if (!found) {
    write_diagnostic_line(std::string(kCurlSoname) + " lacks a function the program uses");
    return std::nullopt;
  }
  // Kept loaded for the process's life: handles and texts of it may live until its end.
  if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::nullopt;
  return curl;
}

}  // namespace

const CurlLibrary* curl_library() {
  static const std::optional<CurlLibrary> loaded = load();
  return loaded ? &*loaded : nullptr;
}

}  // namespace quillspire_lib::http
