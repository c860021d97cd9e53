#pragma once
// BIFF8 Unicode strings: reading them from one record or from a record continued in CONTINUE
// records, and writing them.

#include <span>
#include <string>
#include <vector>

#include "platform/xls/byte_io.h"
#include "platform/xls/string_pool.h"

namespace xls {

// A string with a one-byte (short) or two-byte character count, its option byte and its
// characters; rich text runs and phonetic data are skipped. Returns UTF-8.
std::string ReadUnicodeString(ByteReader& reader, bool shortCount);

// A string with a two-byte count and an option byte that ends its record and has no runs, whose
// count may overstate what a damaged record holds: the characters the record holds are read.
std::string ReadStringToRecordEnd(ByteReader& reader);

// Reads across a record and the CONTINUE records after it: each string's characters that go
// on in the next record start there with a new option byte.
class ContinuedReader {
 public:
  explicit ContinuedReader(std::vector<std::span<const uint8_t>> segments) : segments_(std::move(segments)) {}

  bool AtEnd();
  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  void Skip(size_t count);
  // A string with a two-byte count, its rich text runs kept.
  RichText RichString();

 private:
  std::u16string Characters(size_t count, bool wide);

  std::vector<std::span<const uint8_t>> segments_;
  size_t segment_ = 0;
  size_t pos_ = 0;
};

// Writes the string with a one-byte or two-byte count; one byte a character when every
// character fits.
void WriteUnicodeString(ByteWriter& writer, std::u16string_view text, bool shortCount);

}  // namespace xls
