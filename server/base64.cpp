/*
 * Encodes bytes as padded standard Base64 and decodes it back, using a 256-entry reverse table
 * built at compile time from the alphabet, with -1 for characters outside it.
 */
#include "base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> MakeDecodeTable() {
  std::array<int, 256> table{};
  for (int& value : table) value = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}

constexpr std::array<int, 256> kDecode = MakeDecodeTable();

}  // namespace

void AppendBase64(std::string& out, std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  out.reserve(out.size() + (size + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    // Three bytes pack into 24 bits, which are read as four 6-bit indices: "Man" (0x4D,0x61,0x6E)
    // gives 0x4D616E, then 19,22,5,46, then "TWFu".
    const unsigned v = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += kAlphabet[v & 63];
  }
  // One leftover byte becomes two characters plus "==", and two leftover bytes become three
  // characters plus "=".
  if (size - i == 1) {
    const unsigned v = data[i] << 16;
    out += kAlphabet[v >> 18];
    out += kAlphabet[v >> 12 & 63];
    out += "==";
  } else if (size - i == 2) {
    const unsigned v = data[i] << 16 | data[i + 1] << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += '=';
  }
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int values[4];
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // '=' is accepted only in the last quartet, at its third or fourth place. After a '=', any
      // other character is refused, so "QQ=A" and "Q===" fail.
      if (c == '=' && last && k >= 2) {
        values[k] = 0;
        ++padding;
      } else if (padding > 0 || (values[k] = kDecode[static_cast<unsigned char>(c)]) < 0) {
        return std::nullopt;
      }
    }
    const unsigned v = values[0] << 18 | values[1] << 12 | values[2] << 6 | values[3];
    bytes += static_cast<char>(v >> 16);
    // Each '=' drops one trailing byte: "QQ==" decodes to the single byte 0x40, 'A'.
    if (padding < 2) bytes += static_cast<char>(v >> 8 & 255);
    if (padding < 1) bytes += static_cast<char>(v & 255);
  }
  return bytes;
}
