/*
 * Parses by hand into a 64-bit accumulator, one sign and then digits.
 */
#include "reports/leading_integer.h"

#include <limits>

int LeadingInteger(const QString& Text) {
  qsizetype i = 0;
  while (i < Text.size() && Text[i].unicode() < 33) ++i;
  bool negative = false;
  if (i < Text.size() && (Text[i] == u'-' || Text[i] == u'+')) negative = Text[i++] == u'-';
  qint64 value = 0;
  for (; i < Text.size() && Text[i] >= u'0' && Text[i] <= u'9'; ++i) {
    value = value * 10 + (Text[i].unicode() - u'0');
    // Checked after each digit, so the accumulator never overflows; "-2147483648" reaches this
    // branch and returns int's minimum.
    if (value > std::numeric_limits<int>::max())
      return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  }
  return int(negative ? -value : value);
}
