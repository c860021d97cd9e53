/*
 * Turns each inline parameter of an SQL text into a "?" and collects its value, in the order the
 * parameters appear. The helpers read through the text with one shared index that each of them
 * moves past what it has read. ReadParameter chooses quoted text, null or a number by the first
 * non-blank character; a quoted text then becomes a BLOB decoded from Base64, a date text without
 * its marker, or plain text. The first parameter that cannot be read throws away everything built
 * so far.
 */
#include "inline_parameters.h"

#include <charconv>
#include <optional>

#include "base64.h"
#include "json_text.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipBlanks(std::string_view text, size_t& i) {
  while (i < text.size() && text[i] == ' ') ++i;
}

// A quoted text starting at text[i] (the quote); i ends after the closing quote.
std::optional<std::string> ReadQuoted(std::string_view text, size_t& i) {
  // Precondition: text[i] is ' or "; the same character closes the text, so the other quote may
  // appear inside unescaped.
  const char quote = text[i++];
  std::string value;
  while (i < text.size()) {
    const char c = text[i++];
    if (c != quote) {
      value += c;
    } else if (i < text.size() && text[i] == quote) {
      value += quote;
      ++i;
    } else {
      return value;
    }
  }
  // A text with no closing quote is malformed.
  return std::nullopt;
}

std::optional<SqlValue> ReadNumber(std::string_view text, size_t& i) {
  const size_t start = i;
  // The sign is optional but digits must follow it. "-", ".5" and "5." all fail here or at the
  // fraction check.
  if (text[i] == '+' || text[i] == '-') ++i;
  const size_t digitsStart = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == digitsStart) return std::nullopt;
  bool real = false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    const size_t fraction = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == fraction) return std::nullopt;
    real = true;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t exponent = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == exponent) return std::nullopt;
    real = true;
  }
  std::string_view number = text.substr(start, i - start);
  // std::from_chars does not accept a leading '+', so it is dropped; "+7" reads as 7.
  if (number.front() == '+') number.remove_prefix(1);
  if (real) {
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // A value out of range, such as "1e999", is malformed rather than clamped.
    if (result.ec != std::errc()) return std::nullopt;
    return SqlValue::MakeReal(value);
  }
  int64_t value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // An integer beyond int64_t, such as 9223372036854775808, fails here.
  if (result.ec != std::errc()) return std::nullopt;
  return SqlValue::MakeInteger(value);
}

// The value between ":(" and "):", text[i] being just after ":("; i ends after "):".
std::optional<SqlValue> ReadParameter(std::string_view text, size_t& i) {
  SkipBlanks(text, i);
  if (i >= text.size()) return std::nullopt;
  std::optional<SqlValue> value;
  const char c = text[i];
  if (c == '\'' || c == '"') {
    auto quoted = ReadQuoted(text, i);
    if (!quoted) return std::nullopt;
    if (quoted->starts_with(kBlobMarker)) {
      auto bytes = DecodeBase64(std::string_view(*quoted).substr(kBlobMarker.size()));
      if (!bytes) return std::nullopt;
      value = SqlValue::MakeBlob(std::move(*bytes));
    } else if (quoted->starts_with(kDateMarker)) {
      value = SqlValue::MakeText(quoted->substr(kDateMarker.size()));
    } else {
      value = SqlValue::MakeText(std::move(*quoted));
    }
  } else if (text.substr(i).starts_with("null")) {
    i += 4;
    value = SqlValue::MakeNull();
  } else {
    value = ReadNumber(text, i);
    if (!value) return std::nullopt;
  }
  SkipBlanks(text, i);
  // Only spaces may stand before the closing "):". Other text after a number, as in "12abc):",
  // ends up here and fails.
  if (!text.substr(i).starts_with("):")) return std::nullopt;
  i += 2;
  return value;
}

}  // namespace

ExtractedSql ExtractInlineParameters(std::string_view sql) {
  ExtractedSql result;
  result.Sql.reserve(sql.size());
  size_t i = 0;
  while (i < sql.size()) {
    const size_t start = sql.find(":(", i);
    if (start == std::string_view::npos) {
      // There are no more parameters, so the rest of the text is copied as it is.
      result.Sql.append(sql, i);
      break;
    }
    result.Sql.append(sql, i, start - i);
    i = start + 2;
    // The check runs before the next parameter is read. With 32766 values collected, any further
    // ":(" returns TooMany, even one that would be malformed.
    if (result.Parameters.size() == kMaxInlineParameters) return ExtractedSql{{}, {}, false, true};
    auto value = ReadParameter(sql, i);
    // Malformed returns a copy of the whole input, so any "?" already written is discarded.
    if (!value) return ExtractedSql{std::string(sql), {}, true, false};
    result.Sql += '?';
    result.Parameters.push_back(std::move(*value));
  }
  return result;
}
