/*
 * Checks that XkbGroupOfLayout returns a layout's zero-based group from an XKB symbols string. The
 * first layout is group 0, and a ":n" suffix gives group n - 1. Variants in parentheses are
 * skipped, names must match exactly, so "rus" is not "ru", and -1 means the layout is not found.
 */
#include <gtest/gtest.h>

#include "utility/xkb_symbols.h"

namespace {

TEST(XkbGroupOfLayout, FindsTheGroupOfALayoutInTheSymbolsName) {
  const struct {
    const char* symbols;
    const char* layout;
    int group;
  } cases[] = {
      {"pc+us+ru:2+inet(evdev)", "us", 0},
      {"pc+us+ru:2+inet(evdev)", "ru", 1},
      {"pc+ru+us:2+inet(evdev)+group(alt_shift_toggle)", "us", 1},
      {"pc+ru+us:2+inet(evdev)+group(alt_shift_toggle)", "ru", 0},
      {"pc+us(dvorak)+ru(phonetic):2+inet(evdev)", "ru", 1},
      {"pc+de+us:2+ru:3+inet(evdev)", "ru", 2},
      {"pc+us+inet(evdev)", "ru", -1},
      {"pc+rus+us:2", "ru", -1},
      {"pc+us+inet(evdev)+compose(ralt)", "us", 0},
      {"", "us", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XkbGroupOfLayout(QString::fromLatin1(c.symbols), QString::fromLatin1(c.layout)), c.group)
        << c.symbols << " / " << c.layout;
  }
}

}  // namespace
