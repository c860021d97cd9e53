/*
 * Estimates each column's typical cell length in characters from the result table and divides a
 * pixel width among the columns in those proportions. ColumnMeanLengths produces the lengths that
 * ShareWidths divides, and the two share no state.
 */
#include "platform/grid/column_widths.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/rest/result_table.h"

namespace {

// Characters of a UTF-8 text: every byte that does not continue a sequence.
size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  // A UTF-8 continuation byte has the form 10xxxxxx, so masking with 0xC0 and comparing with 0x80
  // counts only lead bytes; a two-byte letter such as "é" counts 1.
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

int MeanLength(const TSQLTableJSON& table, int field) {
  const int size = table.FieldSize(field);
  if (size >= 0) return size;
  switch (table.FieldType(field)) {
    case SqlFieldType::Integer: return 4;
    case SqlFieldType::DateTime:
    case SqlFieldType::TimeLog: return 8;
    default: break;
  }
  // Rows count from 1 because row 0 holds the column names; ColumnMeanLengths calls this only when
  // there is at least one row, so the division never divides by zero.
  uint64_t total = 0;
  for (int row = 1; row <= table.RowCount(); ++row) total += CharacterCount(table.GetU(row, field));
  return static_cast<int>(total / static_cast<uint64_t>(table.RowCount()));
}

}  // namespace

std::vector<int> ColumnMeanLengths(const TSQLTableJSON& table) {
  std::vector<int> lengths;
  for (int field = 0; field < table.FieldCount(); ++field) {
    // Only a size of 0 given with SetFieldType leaves a column at width 0.
    const bool hidden = table.RowCount() > 0 && table.FieldSize(field) == 0;
    const int length = table.RowCount() == 0 ? static_cast<int>(CharacterCount(table.FieldName(field)))
                                             : MeanLength(table, field);
    // A hidden column's MeanLength is already 0, which the floor of 2 would otherwise raise; the
    // hidden test keeps it at 0.
    lengths.push_back(hidden ? 0 : std::max(length, 2));
  }
  return lengths;
}

std::vector<int> ShareWidths(const std::vector<int>& lengths, int width) {
  std::vector<int> widths(lengths.size(), 0);
  int64_t total = 0;
  for (const int length : lengths) total += length;
  if (total == 0 || width <= 0) return widths;
  int used = 0;
  for (size_t i = 0; i < lengths.size(); ++i) {
    // Each share is truncated toward zero, with the product taken in 64 bits so a wide grid times
    // a long length does not overflow int.
    widths[i] = static_cast<int>(static_cast<int64_t>(width) * lengths[i] / total);
    used += widths[i];
  }
  const auto widest = std::max_element(lengths.begin(), lengths.end()) - lengths.begin();
  // Truncation leaves `used` short of `width`; lengths 4, 8, 10 at width 100 give 18, 36, 45, and
  // the missing 1 goes to the third column, making 46. On a tie, the first widest column gets the
  // remainder.
  widths[static_cast<size_t>(widest)] += width - used;
  return widths;
}
