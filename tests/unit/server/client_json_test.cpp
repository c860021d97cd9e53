#include <gtest/gtest.h>

#include <string>

#include "client_json.h"
#include "platform/rest/protocol/json_depth.h"

namespace {

std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

TEST(ClientJson, VerdictsOnDepthNumbersAndTexts) {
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
      {"[9223372036854775808]", JsonVerdict::NumberOutOfRange},
      {"[-9223372036854775809]", JsonVerdict::NumberOutOfRange},
      {"[18446744073709551615]", JsonVerdict::NumberOutOfRange},
      {"[9223372036854775808.0]", JsonVerdict::Parsed},
      {"[\"\xFF\xFE\"]", JsonVerdict::InvalidText},
      {"[\"\xC0\xAF\"]", JsonVerdict::InvalidText},
      {"[\"\xE0\x80\xAF\"]", JsonVerdict::InvalidText},
      {"[\"\xED\xA0\x80\"]", JsonVerdict::InvalidText},
      {"[\"\xF4\x90\x80\x80\"]", JsonVerdict::InvalidText},
      {"[\"\xD0\"]", JsonVerdict::InvalidText},
      {"[\"a\\u0000b\"]", JsonVerdict::InvalidText},
      {"[\"\\udc00\"]", JsonVerdict::InvalidText},
      {"{\"\xFF\":1}", JsonVerdict::InvalidText},
      {"[\"\xD0\x94\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\\u0001\\ud83d\\ude00\"]", JsonVerdict::Parsed},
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
  ASSERT_EQ(ReadClientJson("[9223372036854775807,-9223372036854775808,1.8446744073709552e19,0.1,-0,1.0,2e3]", document),
            JsonVerdict::Parsed);
  EXPECT_EQ(document[0].GetInt64(), INT64_MAX);
  EXPECT_EQ(document[1].GetInt64(), INT64_MIN);
  EXPECT_EQ(document[2].GetDouble(), 18446744073709551616.0);
  EXPECT_EQ(document[3].GetDouble(), 0.1);
  EXPECT_TRUE(document[4].IsInt64());
  EXPECT_TRUE(document[5].IsDouble());
  EXPECT_EQ(document[6].GetDouble(), 2000.0);
}

}  // namespace
