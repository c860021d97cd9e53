#pragma once
// The default authentication scheme: stored password hash, login proof and session key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

// SHA-256 hex of "salt" + password (UTF-8).
std::string PasswordHashHexa(std::string_view password);

// SHA-256 hex of root + server nonce + client nonce + logon name + stored password hash.
std::string LoginProof(std::string_view root, std::string_view serverNonce, std::string_view clientNonce,
                       std::string_view logonName, std::string_view passwordHashHexa);

// CRC-32 of the login answer's whole "result" text followed by the password hash.
uint32_t SessionPrivateKey(std::string_view resultText, std::string_view passwordHashHexa);

// The session number at the start of a "result" text ("1507643+97A4..."); nothing when the
// text holds no "+" or the number is not an unsigned 32-bit decimal.
std::optional<uint32_t> SessionIdOfResult(std::string_view resultText);

}  // namespace protocol
