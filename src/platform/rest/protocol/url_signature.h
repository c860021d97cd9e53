#pragma once
// session_signature: session ID, client timestamp and CRC-32 signature as 24 hex digits,
// appended last to every signed URL.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

// 8 lower-case hex digits.
std::string Hex8(uint32_t value);

// crc32(crc32(privateKey, t8), url): url without the leading "/", exactly as sent.
uint32_t UrlSignature(uint32_t privateKey, std::string_view t8, std::string_view url);

// url + "?session_signature=" (or "&..." when the URL has a query) + the 24 hex digits.
std::string SignUrl(std::string_view url, uint32_t sessionId, uint32_t privateKey, uint32_t timestamp);

struct SessionSignature {
  std::string SignedPart;  // the URL before the "?"/"&" that precedes the parameter
  uint32_t SessionId = 0;
  uint32_t Timestamp = 0;
  std::string TimestampHex;  // exactly as written
  uint32_t Signature = 0;
};

// Finds the signature parameter (any case directly after "?", lower case after "&") at the
// end of the URL; nothing when there is none, its value is not 24 hex digits, or anything
// follows it.
std::optional<SessionSignature> ParseSessionSignature(std::string_view url);

}  // namespace protocol
