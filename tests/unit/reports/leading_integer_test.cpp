#include <gtest/gtest.h>

#include <limits>

#include "reports/leading_integer.h"

namespace {

// Stored values as other writers leave them: reals, texts after a number, blanks and signs.
TEST(LeadingInteger, ReadsTheNumberAStoredValueBeginsWith) {
  const struct {
    const char* text;
    int number;
  } cases[] = {
      {"3", 3},         {"3.7", 3},       {"3abc", 3},      {" \t\n12", 12},   {"+5", 5},
      {"-4", -4},       {"007", 7},       {"", 0},          {"abc", 0},        {"-", 0},
      {".5", 0},        {"1e3", 1},       {"2147483647", std::numeric_limits<int>::max()},
      {"99999999999", std::numeric_limits<int>::max()},     {"-99999999999", std::numeric_limits<int>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingInteger(QString::fromUtf8(c.text)), c.number) << c.text;
}

}  // namespace
