/*
 * Feeds texts to ReadClientJson and checks three things: the verdict, the kind kept for each
 * number, and the bytes counted against a ByteBudget through a JsonMemory. Each read gets its own
 * JsonMemory and ClientDocument. The document is declared after the memory, so it is destroyed
 * first. When reading would pass the budget, ReadClientJson throws HttpError instead of returning
 * a verdict.
 */
#include <gtest/gtest.h>

#include <string>

#include "client_json.h"
#include "http_error.h"
#include "platform/rest/protocol/json_depth.h"

namespace {

// Nested(2) gives "[[]]", an array nested two deep.
std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

TEST(ClientJson, VerdictsOnDepthNumbersAndTexts) {
  struct Case {
    std::string text;
    JsonVerdict verdict;
  };
  // An object counts as a level, so only kMaxJsonDepth - 1 arrays fit inside one, and a million
  // open brackets end as TooDeep rather than Malformed. Integers must fit a signed 64-bit value,
  // while the same magnitude written with a fraction is read as a double. Exponents past the
  // double range are refused on either side. A raw NUL gives NulByte even after a whole value.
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
      {" {\"a\":1}\r\n\t ", JsonVerdict::Parsed},
      {"{\"a\":1}x", JsonVerdict::TextAfterValue},
      {"{\"a\":1}{\"a\":2}", JsonVerdict::TextAfterValue},
      {"[1] [2]", JsonVerdict::TextAfterValue},
      {std::string("{\"a\":1}\0{\"a\":2}", 15), JsonVerdict::NulByte},
      {std::string("{\"a\":1}\0", 8), JsonVerdict::NulByte},
      {std::string("[\"a\0b\"]", 7), JsonVerdict::NulByte},
      {std::string("\0", 1), JsonVerdict::NulByte},
  };
  // 64 MiB, so no case here fails for want of memory.
  ByteBudget budget(size_t{64} << 20);
  for (const Case& c : cases) {
    JsonMemory memory(budget);
    ClientDocument document(memory);
    EXPECT_EQ(ReadClientJson(c.text, document), c.verdict) << c.text.substr(0, 80);
  }
}

TEST(ClientJson, NumbersKeepTheirKind) {
  ByteBudget budget(size_t{1} << 20);
  JsonMemory memory(budget);
  ClientDocument json(memory);
  ASSERT_EQ(ReadClientJson("[9223372036854775807,-9223372036854775808,1.8446744073709552e19,0.1,-0,1.0,2e3]", json),
            JsonVerdict::Parsed);
  // -0 stays an integer and 1.0 stays a double; 1.8446744073709552e19 is read as the double 2^64.
  const ClientValue& document = json.Root();
  EXPECT_EQ(document[0].GetInt64(), INT64_MAX);
  EXPECT_EQ(document[1].GetInt64(), INT64_MIN);
  EXPECT_EQ(document[2].GetDouble(), 18446744073709551616.0);
  EXPECT_EQ(document[3].GetDouble(), 0.1);
  EXPECT_TRUE(document[4].IsInt64());
  EXPECT_TRUE(document[5].IsDouble());
  EXPECT_EQ(document[6].GetDouble(), 2000.0);
}

// `count` copies of `item` in a JSON array.
std::string ArrayOf(const std::string& item, size_t count) {
  // For count 0 this gives "[]".
  std::string text = "[";
  for (size_t i = 0; i < count; ++i) text += (i > 0 ? "," : "") + item;
  return text + "]";
}

TEST(ClientJson, ReadingIsCountedInItsBudget) {
  constexpr size_t kKilobyte = 1024;
  struct Case {
    const char* what;
    std::string text;
    size_t budget;
    size_t heldElsewhere;  // by another reader of the same budget
    int status;            // 0: read
    size_t leastHeld;      // by the document once read
  };
  // The third case holds the same 200 000 numbers, about 400 000 bytes of text, in 512 KiB, less
  // than the 3 200 000 bytes they take once read, so 413. Per its label, the fifth case holds the
  // 600 KiB text twice, 1200 KiB against 1024. In the last, 3584 of 4096 KiB are held elsewhere,
  // leaving 512 KiB for 600, and the status is 503.
  const Case cases[] = {
      {"a small record", "{\"MO\":1,\"Fam\":\"X\"}", 256 * kKilobyte, 0, 0, 1},
      {"200 000 numbers, sixteen bytes each once read", ArrayOf("1", 200'000), 8192 * kKilobyte, 0, 0, 200'000 * 16},
      {"200 000 numbers in a budget of their text's size", ArrayOf("1", 200'000), 512 * kKilobyte, 0, 413, 0},
      {"a text of 600 KB", ArrayOf("\"" + std::string(600 * kKilobyte, 't') + "\"", 1), 4096 * kKilobyte, 0, 0,
       600 * kKilobyte},
      {"a text of 600 KB, gathered and then copied", ArrayOf("\"" + std::string(600 * kKilobyte, 't') + "\"", 1),
       1024 * kKilobyte, 0, 413, 0},
      {"a text of 600 KB beside another reader", ArrayOf("\"" + std::string(600 * kKilobyte, 't') + "\"", 1),
       4096 * kKilobyte, 3584 * kKilobyte, 503, 0},
  };
  for (const Case& c : cases) {
    ByteBudget budget(c.budget);
    BudgetShare elsewhere(budget);
    // With heldElsewhere 0 this grows nothing and still succeeds.
    ASSERT_TRUE(elsewhere.GrowTo(c.heldElsewhere));
    {
      JsonMemory memory(budget);
      ClientDocument document(memory);
      try {
        EXPECT_EQ(ReadClientJson(c.text, document), JsonVerdict::Parsed) << c.what;
        EXPECT_EQ(c.status, 0) << c.what;
        // leastHeld is only a lower bound on what the document holds.
        EXPECT_GE(memory.Bytes(), c.leastHeld) << c.what;
      } catch (const HttpError& error) {
        EXPECT_EQ(error.Status(), c.status) << c.what;
      }
      // Neither a read nor a refusal may leave the budget past its limit.
      EXPECT_LE(budget.Used(), c.budget) << c.what;
    }
    // The memory and document are gone here, so only the other reader's bytes remain.
    EXPECT_EQ(budget.Used(), c.heldElsewhere) << c.what << ": all given back";
  }
}

}  // namespace
