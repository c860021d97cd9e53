/*
 * Appends and reads the session_signature query parameter, whose 24 hex digits hold the session
 * ID, a timestamp and a CRC-32 of the unsigned URL keyed by the private key and the timestamp
 * text. SignUrl builds the parameter. ParseSessionSignature splits it off the end of a URL and
 * returns the URL without it, so UrlSignature can be computed again over the same text.
 */
#include "platform/rest/protocol/url_signature.h"

#include <cstdio>

#include "platform/rest/protocol/crc32.h"
#include "platform/rest/protocol/table_definition.h"

namespace protocol {

namespace {

constexpr std::string_view kParameter = "session_signature=";

// Takes exactly eight hex digits in either case, so "0000001A" gives 26.
std::optional<uint32_t> ParseHex8(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  uint32_t value = 0;
  for (const char c : text) {
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    else return std::nullopt;
    value = value << 4 | digit;
  }
  return value;
}

}  // namespace

std::string Hex8(uint32_t value) {
  char buffer[9];
  std::snprintf(buffer, sizeof buffer, "%08x", value);
  // The buffer holds eight digits and the NUL. "%08x" writes lower case, so 26 gives "0000001a".
  return buffer;
}

uint32_t UrlSignature(uint32_t privateKey, std::string_view t8, std::string_view url) {
  // The CRC starts from the private key, runs over the eight timestamp characters and then over
  // the URL as it was before the parameter was added.
  return Crc32(Crc32(privateKey, t8), url);
}

std::string SignUrl(std::string_view url, uint32_t sessionId, uint32_t privateKey, uint32_t timestamp) {
  const std::string t8 = Hex8(timestamp);
  std::string signed_(url);
  // The separator is '?' when the URL has no query yet and '&' otherwise; the signature does not
  // cover it.
  signed_ += url.find('?') == std::string_view::npos ? '?' : '&';
  signed_ += kParameter;
  signed_ += Hex8(sessionId);
  signed_ += t8;
  signed_ += Hex8(UrlSignature(privateKey, t8, url));
  return signed_;
}

std::optional<SessionSignature> ParseSessionSignature(std::string_view url) {
  const size_t valueSize = 24;
  // The parameter must end the URL: a separator, then the name, then exactly 24 characters of
  // value.
  if (url.size() < kParameter.size() + valueSize + 1) return std::nullopt;
  const size_t nameStart = url.size() - valueSize - kParameter.size();
  const char separator = url[nameStart - 1];
  const std::string_view name = url.substr(nameStart, kParameter.size());
  // After '&' the name must match exactly, while after '?' any ASCII case is accepted.
  if (separator == '&') {
    if (name != kParameter) return std::nullopt;
  } else if (separator != '?' || !EqualsIgnoringAsciiCase(name, kParameter)) {
    return std::nullopt;
  }
  const std::string_view value = url.substr(url.size() - valueSize);
  const auto session = ParseHex8(value.substr(0, 8));
  const auto timestamp = ParseHex8(value.substr(8, 8));
  const auto signature = ParseHex8(value.substr(16, 8));
  if (!session || !timestamp || !signature) return std::nullopt;
  // The timestamp also comes back as its eight original characters, because the signature was
  // computed over that text and not over its value.
  return SessionSignature{std::string(url.substr(0, nameStart - 1)), *session, *timestamp,
                          std::string(value.substr(8, 8)), *signature};
}

}  // namespace protocol
