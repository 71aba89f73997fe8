// Helpers of the AI tests: configurations aimed at the fake provider, and the check that a
// recorded request is exactly the one a family's service expects.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/records.h"
#include "fake_provider.h"

namespace quillspire_test {

inline quillspire_lib::AIConfig config_for(const std::string& platform,
                                           std::optional<std::string> base_url,
                                           std::optional<std::string> key = "sk-test") {
  quillspire_lib::AIConfig config;
  config.id = 1;
  config.platform = platform;
  config.api_key = std::move(key);
  config.base_url = std::move(base_url);
  config.model = "m-1";
  config.temperature = 0.7;
  config.max_tokens = 2000;
  config.is_active = true;
  return config;
}

// The headers a family sends, in their order, for the key "sk-test".
inline HeaderList family_headers(const std::string& platform) {
  const std::pair<std::string, std::string> json = {"Content-Type", "application/json"};
  if (platform == "anthropic") {
    return {{"x-api-key", "sk-test"}, {"anthropic-version", "2023-06-01"}, json};
  }
  if (platform == "google") return {json};
  return {{"Authorization", "Bearer sk-test"}, json};
}

// The request line, every header (libcurl's own around the family's) and the body.
inline void expect_request(const RecordedRequest& request, uint16_t port, const std::string& target,
                           const HeaderList& headers, const std::string& body) {
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, target);
  HeaderList all = {{"Host", "127.0.0.1:" + std::to_string(port)}, {"Accept", "*/*"}};
  all.insert(all.end(), headers.begin(), headers.end());
  all.emplace_back("Content-Length", std::to_string(body.size()));
  EXPECT_EQ(request.headers, all);
  EXPECT_EQ(request.body, body);
}

// One row of a table of requests, a row per service family: the configuration names the
// fake's address with `base_path` after it, the service must receive `target` and `body`, and
// it answers `answer`.
struct FamilyCase {
  std::string platform;
  std::string base_path;
  std::string target;
  std::string body;
  std::string answer;
};

// The fake received one request, the one the row's family must send.
inline void expect_only_request(const FakeProvider& fake, const FamilyCase& c) {
  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 1u);
  expect_request(requests[0], fake.port(), c.target, family_headers(c.platform), c.body);
}

}  // namespace quillspire_test
