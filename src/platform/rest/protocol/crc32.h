#pragma once
// The zlib/IEEE CRC-32 with the "continue from a previous value" form.

#include <cstdint>
#include <string_view>

namespace protocol {

uint32_t Crc32(uint32_t previous, std::string_view bytes);

}  // namespace protocol
