#pragma once

#include <string>
#include <string_view>

namespace protocol {

// SHA-256 of the bytes as 64 lower-case hex characters.
std::string Sha256Hex(std::string_view bytes);

// `count` random bytes from the system's generator as lower-case hex.
std::string RandomHex(size_t count);

}  // namespace protocol
