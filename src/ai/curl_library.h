// libcurl, loaded when the program first sends a request rather than with the program: the
// library and the two dozen it brings in (its TLS, Kerberos, LDAP, SSH and RTMP libraries) took
// about 30 ms of every start and 3.8 MiB of every process, for requests most sessions never
// make. Its header gives the types and constants; its functions are called through this table.
#pragma once

#include <curl/curl.h>

namespace quillspire_lib::http {

struct CurlLibrary {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_reset) easy_reset;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_url) url;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_free) free;
};

// The library, loaded and set up (curl_global_init) on the first call, once for the process;
// null when it cannot be loaded or lacks a function, which is said once on standard error.
const CurlLibrary* curl_library();

}  // namespace quillspire_lib::http
