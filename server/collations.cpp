/*
 * Implements the two SQLite text collations. CompareSystemNoCase walks both texts one code point
 * at a time through NextCodePoint and Fold, and Fold looks up a 256-entry table built at compile
 * time. CompareIso8601 turns each side into milliseconds with IsoInstant and falls back to
 * CompareSystemNoCase when both sides are empty or both are not dates. RegisterCollations attaches
 * thin C callbacks that wrap SQLite's raw buffers in string_views and ignore the context pointer.
 */
#include "collations.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "platform/format/date_codec.h"

namespace {

// Windows-1252 letters of 0x80-0xFF with their plain capital; everything else not listed
// keeps its value, and a-z become A-Z.
constexpr std::array<uint8_t, 256> MakeFoldTable() {
  std::array<uint8_t, 256> table{};
  // Every byte starts out as itself, so any value no rule below touches keeps its value.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<uint8_t>(c - 'a' + 'A');
  struct Range { int first; int last; char plain; };
  constexpr Range ranges[] = {
      {0x8A, 0x8A, 'S'}, {0x8C, 0x8C, 'O'}, {0x8E, 0x8E, 'Z'}, {0x9A, 0x9A, 'S'},
      {0x9C, 0x9C, 'O'}, {0x9E, 0x9E, 'Z'}, {0x9F, 0x9F, 'Y'},
      {0xC0, 0xC6, 'A'}, {0xC7, 0xC7, 'C'}, {0xC8, 0xCB, 'E'}, {0xCC, 0xCF, 'I'},
      {0xD0, 0xD0, 'D'}, {0xD1, 0xD1, 'N'}, {0xD2, 0xD6, 'O'}, {0xD8, 0xD8, 'O'},
      {0xD9, 0xDC, 'U'}, {0xDD, 0xDD, 'Y'},
      {0xE0, 0xE6, 'A'}, {0xE7, 0xE7, 'C'}, {0xE8, 0xEB, 'E'}, {0xEC, 0xEF, 'I'},
      {0xF0, 0xF0, 'D'}, {0xF1, 0xF1, 'N'}, {0xF2, 0xF6, 'O'}, {0xF8, 0xF8, 'O'},
      {0xF9, 0xFC, 'U'}, {0xFD, 0xFD, 'Y'}, {0xFF, 0xFF, 'Y'}};
  for (const Range& range : ranges) {
    // The ranges do not overlap, so the order of the entries does not matter.
    for (int c = range.first; c <= range.last; ++c) table[c] = static_cast<uint8_t>(range.plain);
  }
  // This one is set apart from the ranges because its target is not a plain ASCII letter.
  table[0xFE] = 0xDE;  // þ -> Þ
  return table;
}

constexpr std::array<uint8_t, 256> kFold = MakeFoldTable();

// The next code point of a UTF-8 text; a byte that starts no valid sequence stands for itself.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  int length = 0;
  uint32_t value = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    ++i;
    return lead;
  }
  // In a truncated sequence at the end of the text, the lead alone stands for itself. For example,
  // a text ending in a lone 0xC3 yields 0xC3 and advances i by one.
  if (i + length > text.size()) {
    ++i;
    return lead;
  }
  for (int k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    // Only the lead is consumed here, so the byte that broke the sequence is read again as the
    // start of the next code point.
    if ((c & 0xC0) != 0x80) {
      ++i;
      return lead;
    }
    value = value << 6 | (c & 0x3F);
  }
  i += length;
  return value;
}

uint32_t Fold(uint32_t codePoint) { return codePoint < 256 ? kFold[codePoint] : codePoint; }

// Milliseconds since 0001-01-01 of a valid ISO 8601 date-time, nothing otherwise. A text
// that reads as the zero date-time counts as no date, as the protocol's reader has it.
std::optional<int64_t> IsoInstant(std::string_view text) {
  const auto parsed = ParseIso(text);
  if (!parsed) return std::nullopt;
  const DateTimeParts& p = parsed->Parts;
  const int64_t days = DateToDays(p.Year, p.Month, p.Day);
  // For example, 01:02:03.004 gives ((1*60+2)*60+3)*1000+4 = 3723004 ms.
  const int64_t ms = ((p.Hour * 60 + p.Minute) * 60 + p.Second) * 1000 + p.Millisecond;
  // Because the zero date-time is no date, it ranks with the other non-date texts in
  // CompareIso8601.
  if (days == 0 && ms == 0) return std::nullopt;
  return days * 86'400'000 + ms;
}

int SystemNoCaseCallback(void*, int sizeA, const void* a, int sizeB, const void* b) {
  return CompareSystemNoCase({static_cast<const char*>(a), static_cast<size_t>(sizeA)},
                             {static_cast<const char*>(b), static_cast<size_t>(sizeB)});
}

int Iso8601Callback(void*, int sizeA, const void* a, int sizeB, const void* b) {
  return CompareIso8601({static_cast<const char*>(a), static_cast<size_t>(sizeA)},
                        {static_cast<const char*>(b), static_cast<size_t>(sizeB)});
}

}  // namespace

int CompareSystemNoCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const uint32_t x = Fold(NextCodePoint(a, i));
    const uint32_t y = Fold(NextCodePoint(b, j));
    if (x != y) return x < y ? -1 : 1;
  }
  // A text that is a prefix of the other sorts first: "AB" before "ABC".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

int CompareIso8601(std::string_view a, std::string_view b) {
  const auto x = IsoInstant(a);
  const auto y = IsoInstant(b);
  if (x && y) return *x == *y ? 0 : (*x < *y ? -1 : 1);
  // The empty text, a date-time, any other text.
  const auto rank = [](std::string_view text, bool isDate) { return text.empty() ? 0 : isDate ? 1 : 2; };
  const int rankA = rank(a, x.has_value());
  const int rankB = rank(b, y.has_value());
  // For example, "" against any date gives -1, and "abc" against a date gives 1.
  if (rankA != rankB) return rankA < rankB ? -1 : 1;
  // Only ranks 0 and 2 reach this line, because two dates have already returned.
  return CompareSystemNoCase(a, b);
}

void RegisterCollations(sqlite3* db) {
  // Short-circuit evaluation means ISO8601 is not tried once SYSTEMNOCASE fails.
  if (sqlite3_create_collation(db, "SYSTEMNOCASE", SQLITE_UTF8, nullptr, SystemNoCaseCallback) != SQLITE_OK ||
      sqlite3_create_collation(db, "ISO8601", SQLITE_UTF8, nullptr, Iso8601Callback) != SQLITE_OK) {
    throw std::runtime_error(std::string("cannot register the collations: ") + sqlite3_errmsg(db));
  }
}
