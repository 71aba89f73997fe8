// The content-security policy of every page the shells serve.
#pragma once

#include <string_view>

namespace quillspire_lib {

// Sent with every answer of the window's asset server and of the test bridge. The page shows
// outside input (a book's markup): whatever the sanitiser lets through, nothing of it may
// load from anywhere but the page's own files (images also as data: addresses, the covers),
// run a script, open a frame or an object, send a form or change the page's base address.
// Styles may be inline (style attributes, the chapter view's style element). The page talks
// to the core through the window's script-message handler, or through the bridge's own
// /__ipc and /__events, which are of the page's origin.
inline constexpr std::string_view kPageSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:; font-src 'self'; media-src 'self'; connect-src 'self'; "
    "object-src 'none'; frame-src 'none'; child-src 'none'; worker-src 'none'; "
    "frame-ancestors 'none'; form-action 'none'; base-uri 'none'";

}  // namespace quillspire_lib
