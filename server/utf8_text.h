#pragma once
// Whether bytes are well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing
// beyond U+10FFFF.

#include <string_view>

bool IsValidUtf8(std::string_view text);
