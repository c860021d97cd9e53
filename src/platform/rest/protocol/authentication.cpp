/*
 * Computes the values of the default login: the stored password hash, the proof built with both
 * nonces, the session's private key and the session number. Each value is a plain concatenation
 * hashed with SHA-256 or chained CRC-32, so the order of the parts must match the other side
 * exactly.
 */
#include "platform/rest/protocol/authentication.h"

#include <string>

#include "platform/rest/protocol/crc32.h"
#include "platform/rest/protocol/sha256.h"

namespace protocol {

std::string PasswordHashHexa(std::string_view password) {
  std::string input = "salt";
  input.append(password);
  return Sha256Hex(input);
}

std::string LoginProof(std::string_view root, std::string_view serverNonce, std::string_view clientNonce,
                       std::string_view logonName, std::string_view passwordHashHexa) {
  std::string input;
  input.reserve(root.size() + serverNonce.size() + clientNonce.size() + logonName.size() + passwordHashHexa.size());
  input.append(root).append(serverNonce).append(clientNonce).append(logonName).append(passwordHashHexa);
  return Sha256Hex(input);
}

uint32_t SessionPrivateKey(std::string_view resultText, std::string_view passwordHashHexa) {
  // Continuing the CRC of the result text into the hash gives the same value as one CRC over both
  // texts joined.
  return Crc32(Crc32(0, resultText), passwordHashHexa);
}

std::optional<uint32_t> SessionIdOfResult(std::string_view resultText) {
  const size_t plus = resultText.find('+');
  // At most ten digits may stand before the '+', since 4294967295 has ten, and a text starting
  // with '+' fails. Ten digits cannot overflow uint64_t but can exceed 32 bits, which the later
  // check catches.
  if (plus == std::string_view::npos || plus == 0 || plus > 10) return std::nullopt;
  uint64_t value = 0;
  for (size_t i = 0; i < plus; ++i) {
    const char c = resultText[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<uint32_t>(value);
}

}  // namespace protocol
