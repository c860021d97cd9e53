/*
 * Checks WholeNumber, which gives a value of the requested type only when the whole text is that
 * value, and an empty optional otherwise. Overflow, a leading '+', spaces, a hex prefix or a
 * fraction all give no value. A base argument admits hex digits, and for double the exponent form
 * is read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/rest/protocol/whole_number.h"

namespace {

TEST(WholeNumber, TheWholeTextIsOneNumber) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  const Case cases[] = {
      {"0", 0},        {"42", 42},       {"-7", -7},     {"9223372036854775807", INT64_MAX},
      {"", {}},        {"+1", {}},       {" 1", {}},     {"1 ", {}},
      {"1x", {}},      {"0x10", {}},     {"1.5", {}},    {"9223372036854775808", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(WholeNumber<int64_t>(c.text), c.value) << '"' << c.text << '"';
}

TEST(WholeNumber, TheTypeBoundsAndTheFormat) {
  // The bounds follow the target type: UINT32_MAX fits, one more does not, and a minus sign is
  // refused for an unsigned type.
  EXPECT_EQ(WholeNumber<uint32_t>("4294967295"), UINT32_MAX);
  EXPECT_EQ(WholeNumber<uint32_t>("4294967296"), std::nullopt);
  EXPECT_EQ(WholeNumber<uint32_t>("-1"), std::nullopt);
  EXPECT_EQ(WholeNumber<uint32_t>("ff", 16), 255u);
  EXPECT_EQ(WholeNumber<uint32_t>("ff"), std::nullopt);
  EXPECT_EQ(WholeNumber<double>("1.5e3"), 1500.0);
  EXPECT_EQ(WholeNumber<double>("1.5 "), std::nullopt);
}

}  // namespace
