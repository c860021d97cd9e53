#pragma once
// Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing beyond U+10FFFF.

#include <cassert>
#include <cstddef>
#include <string_view>

// The UTF-8 of U+FFFD, which stands for an ill-formed part of a text in the answers.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The sequence at the start of a text: its length, and whether it is one well-formed
// character. An ill-formed one is its maximal part that a well-formed sequence could start
// with, at least one byte: each such part stands for one U+FFFD (Unicode's recommended practice).
struct Utf8Sequence {
  size_t Length = 0;
  bool WellFormed = false;
};

// `text` must not be empty. Inline: the JSON writer calls it for every character beyond ASCII.
inline Utf8Sequence FirstUtf8Sequence(std::string_view text) {
  assert(!text.empty());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char lead = p[0];
  if (lead < 0x80) return {1, true};
  // The continuation bytes that follow the lead, and the range the first of them has.
  size_t following = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    following = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    following = 2;
    if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    following = 3;
    if (lead == 0xF0) low = 0x90;   // overlong below U+10000
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return {1, false};
  }
  for (size_t i = 1; i <= following; ++i) {
    if (i == text.size() || p[i] < (i == 1 ? low : 0x80) || p[i] > (i == 1 ? high : 0xBF)) return {i, false};
  }
  return {following + 1, true};
}

bool IsValidUtf8(std::string_view text);
