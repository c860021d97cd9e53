/*
 * Writes JSON tokens into a caller's string. Strings are escaped, with runs of plain bytes copied
 * in bulk; numbers go through std::to_chars; BLOBs become a marker followed by Base64.
 * JsonStringLength and JsonBlobLength mirror AppendJsonString and AppendJsonBlob byte for byte, so
 * that a caller can size its output ahead; a change to one of them must be made in its pair.
 */
#include "json_text.h"

#include <charconv>
#include <cmath>

#include "base64.h"
#include "utf8_text.h"

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // plainStart marks the first byte not yet copied; a run is copied only when an escape or a
  // replacement interrupts it, and at the end.
  size_t plainStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const Utf8Sequence sequence = FirstUtf8Sequence(text.substr(i));
      // A well-formed multi-byte sequence stays in the pending run. An ill-formed one ends the
      // run, is replaced by U+FFFD, and its Length bytes are skipped.
      if (!sequence.WellFormed) {
        out.append(text, plainStart, i - plainStart);
        out += kReplacementCharacter;
        plainStart = i + sequence.Length;
      }
      i += sequence.Length;
      continue;
    }
    // i moves first, so the byte to escape sits at i - 1 when the run before it is copied.
    ++i;
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text, plainStart, i - 1 - plainStart);
    plainStart = i;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  out.append(text, plainStart, text.size() - plainStart);
  out += '"';
}

size_t JsonStringLength(std::string_view text) {
  size_t length = 2;
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const Utf8Sequence sequence = FirstUtf8Sequence(text.substr(i));
      length += sequence.WellFormed ? sequence.Length : kReplacementCharacter.size();
      i += sequence.Length;
      continue;
    }
    ++i;
    if (c >= 0x20 && c != '"' && c != '\\') {
      ++length;
    } else if (c == '"' || c == '\\' || c == '\b' || c == '\t' || c == '\n' || c == '\f' || c == '\r') {
      length += 2;
    } else {
      length += 6;
    }
  }
  return length;
}

void AppendJsonInteger(std::string& out, int64_t value) {
  // 24 bytes hold any int64_t; the longest, INT64_MIN, takes 20.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, static_cast<size_t>(result.ptr - buffer));
}

void AppendJsonDouble(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "\"NaN\"";
    return;
  }
  if (std::isinf(value)) {
    out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return;
  }
  char buffer[40];
  // General format with 15 significant digits: 0.1 becomes "0.1", and 1e20 comes out as "1e+20"
  // before the exponent is rewritten.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  // "1.5e+20" is written "1.5E20", "1e-05" as "1E-5".
  const char* end = result.ptr;
  const char* e = buffer;
  while (e < end && *e != 'e') ++e;
  out.append(buffer, static_cast<size_t>(e - buffer));
  if (e == end) return;
  out += 'E';
  const char* p = e + 1;
  if (*p == '+') {
    ++p;
  } else if (*p == '-') {
    out += '-';
    ++p;
  }
  while (p + 1 < end && *p == '0') ++p;
  out.append(p, static_cast<size_t>(end - p));
}

void AppendJsonBlob(std::string& out, std::string_view bytes) {
  if (bytes.empty()) {
    out += "null";
    return;
  }
  out += '"';
  out += kBlobMarker;
  AppendBase64(out, bytes);
  out += '"';
}

size_t JsonBlobLength(size_t size) {
  // The four bytes of null.
  if (size == 0) return 4;
  // Two quotes, the marker, and the padded Base64 length: 5 bytes give (5 + 2) / 3 * 4 = 8.
  return 2 + kBlobMarker.size() + (size + 2) / 3 * 4;
}
