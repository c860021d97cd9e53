#include <gtest/gtest.h>

#include <string>

#include "client_json.h"
#include "platform/rest/protocol/json_depth.h"

namespace {

std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

TEST(ClientJson, VerdictsOnDepthAndNumbers) {
  struct Case {
    std::string text;
    JsonVerdict verdict;
  };
  const Case cases[] = {
      {Nested(kMaxJsonDepth), JsonVerdict::Parsed},
      {Nested(kMaxJsonDepth + 1), JsonVerdict::TooDeep},
      {std::string(1'000'000, '['), JsonVerdict::TooDeep},
      {"{\"a\":" + Nested(kMaxJsonDepth - 1) + "}", JsonVerdict::Parsed},
      {"{\"a\":" + Nested(kMaxJsonDepth) + "}", JsonVerdict::TooDeep},
      {"[-1e-999]", JsonVerdict::NumberOutOfRange},
      {"[1e400]", JsonVerdict::NumberOutOfRange},
      {"[1e308]", JsonVerdict::Parsed},
      {"[1,", JsonVerdict::Malformed},
      {"", JsonVerdict::Malformed},
  };
  for (const Case& c : cases) {
    rapidjson::Document document;
    EXPECT_EQ(ReadClientJson(c.text, document), c.verdict) << c.text.substr(0, 80);
  }
}

TEST(ClientJson, NumbersKeepTheirKind) {
  rapidjson::Document document;
  ASSERT_EQ(ReadClientJson("[9223372036854775807,-9223372036854775808,18446744073709551615,0.1,-0,1.0,2e3]", document),
            JsonVerdict::Parsed);
  EXPECT_EQ(document[0].GetInt64(), INT64_MAX);
  EXPECT_EQ(document[1].GetInt64(), INT64_MIN);
  EXPECT_EQ(document[2].GetUint64(), UINT64_MAX);
  EXPECT_EQ(document[3].GetDouble(), 0.1);
  EXPECT_TRUE(document[4].IsInt64());
  EXPECT_TRUE(document[5].IsDouble());
  EXPECT_EQ(document[6].GetDouble(), 2000.0);
}

}  // namespace
