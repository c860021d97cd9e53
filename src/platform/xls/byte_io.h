/*
 * Little-endian decoding of 16, 32 and 64-bit integers and doubles from raw pointers, a ByteReader
 * that walks a span with a cursor and throws FormatError when a read would pass its end, and a
 * ByteWriter that appends the same encodings to a vector owned by the caller. Each ByteWriter call
 * encodes exactly what the ByteReader call of the same name decodes.
 */
#pragma once
// Little-endian reading with bounds checks, and little-endian writing.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/xls/format_error.h"

namespace xls {

using Bytes = std::vector<uint8_t>;

// The low byte comes first: bytes 0x34 0x12 give 0x1234. Nothing is checked here, so p must point
// at two readable bytes.
inline uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t Get64(const uint8_t* p) { return uint64_t(Get32(p)) | (uint64_t(Get32(p + 4)) << 32); }
// The 64 bits are copied into the double with memcpy, so the bit pattern is taken as it is and p
// needs no particular alignment.
inline double GetDouble(const uint8_t* p) {
  uint64_t bits = Get64(p);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Reads fields from a byte span; reading past its end raises FormatError naming the context.
class ByteReader {
 public:
  ByteReader(std::span<const uint8_t> data, const char* context) : data_(data), context_(context) {}

  size_t Position() const { return pos_; }
  size_t Remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }

  uint8_t U8() { return *Take(1); }
  uint16_t U16() { return Get16(Take(2)); }
  uint32_t U32() { return Get32(Take(4)); }
  double Double() { return GetDouble(Take(8)); }
  std::span<const uint8_t> Span(size_t n) { return {Take(n), n}; }
  void Skip(size_t n) { Take(n); }

 private:
  // Every read goes through here. The test compares n with Remaining(), which cannot overflow the
  // way pos_ + n could. pos_ only moves once the test passes, so a read that throws leaves the
  // cursor where it was.
  const uint8_t* Take(size_t n) {
    if (n > Remaining()) throw FormatError(std::string(context_) + " is truncated");
    const uint8_t* p = data_.data() + pos_;
    pos_ += n;
    return p;
  }

  std::span<const uint8_t> data_;
  const char* context_;
  size_t pos_ = 0;
};

// Appends little-endian fields to a byte vector.
class ByteWriter {
 public:
  explicit ByteWriter(Bytes& out) : out_(out) {}

  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) {
    out_.push_back(uint8_t(v));
    out_.push_back(uint8_t(v >> 8));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(uint8_t(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    U32(uint32_t(v));
    U32(uint32_t(v >> 32));
  }
  void Double(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    U64(bits);
  }
  void Append(std::span<const uint8_t> data) { out_.insert(out_.end(), data.begin(), data.end()); }
  void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }

 private:
  // This is a reference, so the writer must not outlive the vector it appends to.
  Bytes& out_;
};

}  // namespace xls
