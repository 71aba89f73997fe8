// The application's own origin: which addresses may use the command channel and which
// navigations the window follows.
#include "shell/common/app_origin.h"

#include <gtest/gtest.h>

namespace {

using namespace quillspire_lib;

TEST(AppOrigin, AcceptsOnlyTheCustomSchemeOnItsOwnHost) {
  struct Case {
    const char* uri;
    bool own_origin;
    bool navigable;
  };
  // Scheme and host match without regard to case, and a query may follow the host directly. A
  // lookalike host, a port, user info, a single slash, the address inside another URL's path, and
  // the file, data, javascript and about schemes are all refused.
  const Case cases[] = {
      {"quillspire://localhost/index.html", true, true},
      {"quillspire://localhost/", true, true},
      {"quillspire://localhost", true, true},
      {"quillspire://localhost?x=1", true, true},
      {"QUILLSPIRE://LocalHost/assets/a.js", true, true},
      {"quillspire://localhost.example.com/", false, false},
      {"quillspire://localhost:8080/", false, false},
      {"quillspire://user@localhost/", false, false},
      {"quillspire://other/", false, false},
      {"quillspire:/localhost/", false, false},
      {"http://localhost/", false, false},
      {"https://example.com/quillspire://localhost/", false, false},
      {"file:///home/user/book.epub", false, false},
      {"data:text/html,<p>x</p>", false, false},
      {"javascript:alert(1)", false, false},
      {"about:blank", false, false},
      {"about:srcdoc", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(is_app_origin(c.uri), c.own_origin);
    EXPECT_EQ(may_navigate(c.uri), c.navigable);
    // In every case here a call counts as Local exactly when its address is the app origin, and as
    // Remote otherwise.
    EXPECT_EQ(call_origin_of(c.uri).kind,
              c.own_origin ? CallOrigin::Kind::Local : CallOrigin::Kind::Remote);
  }
}

TEST(AppOrigin, BuildsThePageAddressFromAPathInsideTheEmbeddedFiles) {
  // With or without a leading slash the path is joined under the origin with one slash, and the
  // result is itself an app origin.
  EXPECT_EQ(app_url("index.html"), "quillspire://localhost/index.html");
  EXPECT_EQ(app_url("/index.html"), "quillspire://localhost/index.html");
  EXPECT_TRUE(is_app_origin(app_url("index.html")));
}

}  // namespace
