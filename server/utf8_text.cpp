/*
 * Checks a whole text by skipping ASCII bytes one at a time and stepping over other sequences with
 * FirstUtf8Sequence, failing at the first ill-formed one.
 */
#include "utf8_text.h"

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Sequence sequence = FirstUtf8Sequence(text.substr(i));
    if (!sequence.WellFormed) return false;
    i += sequence.Length;
  }
  return true;
}
