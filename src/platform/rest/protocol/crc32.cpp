/*
 * Feeds the bytes to zlib's crc32 in chunks of at most 2^30, because its length parameter is a
 * uInt that may be narrower than size_t; chained chunks give the same CRC as a single call.
 */
#include "platform/rest/protocol/crc32.h"

#include <zlib.h>

namespace protocol {

uint32_t Crc32(uint32_t previous, std::string_view bytes) {
  uLong crc = previous;
  const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    const uInt chunk = left > 0x40000000u ? 0x40000000u : static_cast<uInt>(left);
    crc = crc32(crc, data, chunk);
    data += chunk;
    left -= chunk;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace protocol
