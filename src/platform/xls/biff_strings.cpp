/*
 * Reads and writes BIFF8 strings: a character count, an option byte, optional run count and
 * extended size, the characters, then the runs and extended bytes. ReadUnicodeString and
 * ReadStringToRecordEnd read within one record through ByteReader. ContinuedReader walks a record
 * and its CONTINUE records as segments, with segment_ and pos_ as the read position, so a string
 * may run across records. Strings read come back as UTF-8, and WriteUnicodeString writes the plain
 * form with no runs or extended data.
 */
#include "platform/xls/biff_strings.h"

#include <algorithm>

#include "platform/xls/text_encoding.h"

namespace xls {

namespace {
// Option-byte bits: two-byte characters, an extended block present, format runs present.
constexpr uint8_t kHighByte = 0x01, kExtended = 0x04, kRich = 0x08;

// True when every character is below 0x100; an empty text counts as fitting.
bool FitsOneByte(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
}
}  // namespace

// shortCount selects an 8-bit character count instead of a 16-bit one.
std::string ReadUnicodeString(ByteReader& reader, bool shortCount) {
  size_t count = shortCount ? reader.U8() : reader.U16();
  uint8_t options = reader.U8();
  // The run count and extended size precede the characters; the runs and extended bytes follow
  // them and are skipped here.
  uint16_t runs = (options & kRich) ? reader.U16() : 0;
  uint32_t extended = (options & kExtended) ? reader.U32() : 0;
  std::u16string text;
  text.reserve(count);
  if (options & kHighByte) {
    std::span<const uint8_t> bytes = reader.Span(count * 2);
    for (size_t i = 0; i < count; ++i) text.push_back(char16_t(Get16(bytes.data() + 2 * i)));
  } else {
    for (uint8_t byte : reader.Span(count)) text.push_back(char16_t(byte));
  }
  // Each format run takes 4 bytes.
  reader.Skip(size_t(runs) * 4);
  reader.Skip(extended);
  return Utf16ToUtf8(text);
}

std::string ReadStringToRecordEnd(ByteReader& reader) {
  // Fewer than 3 bytes cannot hold the count and the option byte, so the result is an empty
  // string.
  if (reader.Remaining() < 3) return {};
  size_t count = reader.U16();
  size_t width = (reader.U8() & kHighByte) ? 2 : 1;
  // The count is cut to what the record still holds: a count of 10 two-byte characters with 7
  // bytes left reads 3 characters.
  count = std::min(count, reader.Remaining() / width);
  std::span<const uint8_t> bytes = reader.Span(count * width);
  std::u16string text;
  text.reserve(count);
  for (size_t i = 0; i < count; ++i) text.push_back(width == 2 ? char16_t(Get16(&bytes[2 * i])) : char16_t(bytes[i]));
  return Utf16ToUtf8(text);
}

bool ContinuedReader::AtEnd() {
  // Moves past used-up and empty segments, so the position ends on a readable byte or past the
  // last segment.
  while (segment_ < segments_.size() && pos_ >= segments_[segment_].size()) {
    ++segment_;
    pos_ = 0;
  }
  return segment_ >= segments_.size();
}

uint8_t ContinuedReader::U8() {
  if (AtEnd()) throw FormatError("a continued record is truncated");
  return segments_[segment_][pos_++];
}

uint16_t ContinuedReader::U16() {
  uint16_t low = U8();
  // Little-endian: the low byte is read in its own statement first, which fixes the order of the
  // two reads.
  return uint16_t(low | (U8() << 8));
}

uint32_t ContinuedReader::U32() {
  uint32_t low = U16();
  return low | (uint32_t(U16()) << 16);
}

void ContinuedReader::Skip(size_t count) {
  while (count > 0) {
    if (AtEnd()) throw FormatError("a continued record is truncated");
    // Each step skips at most the rest of the current segment, so a skip can span several records.
    size_t step = std::min(count, segments_[segment_].size() - pos_);
    pos_ += step;
    count -= step;
  }
}

std::u16string ContinuedReader::Characters(size_t count, bool wide) {
  std::u16string text;
  // The reservation is capped at 65536, so a large count from the file does not cause a large
  // allocation up front.
  text.reserve(std::min<size_t>(count, 1u << 16));
  for (;;) {
    if (segment_ < segments_.size()) {
      std::span<const uint8_t> data = segments_[segment_];
      size_t width = wide ? 2 : 1;
      // Takes whole characters from the current segment, up to the number still missing.
      size_t take = std::min((data.size() - pos_) / width, count - text.size());
      for (size_t i = 0; i < take; ++i, pos_ += width)
        text.push_back(wide ? char16_t(Get16(&data[pos_])) : char16_t(data[pos_]));
      if (text.size() == count) return text;
      // Fewer bytes left than one character's width means a character straddles the record
      // boundary, and that is rejected.
      if (pos_ != data.size()) throw FormatError("a string is split inside a character");
    }
    // The characters go on in the next record, which starts with a new option byte.
    if (++segment_ >= segments_.size() || segments_[segment_].empty()) throw FormatError("a string is truncated");
    // The first byte of each continuing record sets the width anew, so a string can switch between
    // one- and two-byte characters from record to record; reading resumes after that byte.
    wide = (segments_[segment_][0] & kHighByte) != 0;
    pos_ = 1;
  }
}

RichText ContinuedReader::RichString() {
  // Unlike ReadUnicodeString, the count here is always 16-bit and the format runs are kept rather
  // than skipped.
  size_t count = U16();
  uint8_t options = U8();
  uint16_t runCount = (options & kRich) ? U16() : 0;
  uint32_t extended = (options & kExtended) ? U32() : 0;
  RichText result;
  result.text = Utf16ToUtf8(Characters(count, (options & kHighByte) != 0));
  for (uint16_t i = 0; i < runCount; ++i) {
    FormatRun run;
    // Each run holds the index of its first character and a font index, 2 bytes each.
    run.firstChar = U16();
    run.font = U16();
    result.runs.push_back(run);
  }
  // The extended block comes after the runs in the stream, so it is skipped last.
  Skip(extended);
  return result;
}

void WriteUnicodeString(ByteWriter& writer, std::u16string_view text, bool shortCount) {
  // The count comes first, then an option byte of 0 for one-byte characters or the two-byte bit;
  // no runs or extended block are written.
  if (shortCount) writer.U8(uint8_t(text.size()));
  else writer.U16(uint16_t(text.size()));
  // The one-byte form is used only when every character is below 0x100: "é" (0xE9) stays narrow,
  // but a single Cyrillic letter makes the whole string two-byte.
  bool narrow = FitsOneByte(text);
  writer.U8(narrow ? 0 : kHighByte);
  for (char16_t c : text) {
    if (narrow) writer.U8(uint8_t(c));
    else writer.U16(uint16_t(c));
  }
}

}  // namespace xls
