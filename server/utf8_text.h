#pragma once
// Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing beyond U+10FFFF.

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

// `text` must not be empty.
Utf8Sequence FirstUtf8Sequence(std::string_view text);

bool IsValidUtf8(std::string_view text);
