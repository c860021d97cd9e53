#pragma once
// JSON values written the way the protocol's server writes them: compact, UTF-8 kept as it
// is, BLOBs as U+FFF0 followed by Base64, floats with up to 15 significant digits. Every text
// written is UTF-8: each ill-formed part of a text becomes U+FFFD (see FirstUtf8Sequence).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The U+FFF0 marker of a BLOB value and the U+FFF1 marker of a date text, as UTF-8.
inline constexpr std::string_view kBlobMarker = "\xEF\xBF\xB0";
inline constexpr std::string_view kDateMarker = "\xEF\xBF\xB1";

void AppendJsonString(std::string& out, std::string_view text);
// The bytes AppendJsonString writes for `text`.
size_t JsonStringLength(std::string_view text);
void AppendJsonInteger(std::string& out, int64_t value);
// NaN and the infinities as the strings "NaN", "Infinity", "-Infinity".
void AppendJsonDouble(std::string& out, double value);
// An empty BLOB is null.
void AppendJsonBlob(std::string& out, std::string_view bytes);
// The bytes AppendJsonBlob writes for a BLOB of `size` bytes.
size_t JsonBlobLength(size_t size);
