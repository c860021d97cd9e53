/*
 * Reorders a result table's rows by one column. A key is computed for every row, stable_sort
 * orders the row numbers 1 to RowCount, and cells_ is rebuilt with the names block first and then
 * each row's block in the new order. Only the cell records move; the text buffer is untouched.
 */
#include <QCollator>
#include <QCollatorSortKey>
#include <algorithm>
#include <limits>
#include <numeric>

#include "platform/rest/json_values.h"
#include "platform/rest/result_table.h"

namespace {

// The rows 1..count in the order that `less` gives, ties in their present order.
template <typename Less>
std::vector<int> SortedRows(int count, bool ascending, Less less) {
  std::vector<int> rows(static_cast<size_t>(count));
  std::iota(rows.begin(), rows.end(), 1);
  if (ascending) {
    std::stable_sort(rows.begin(), rows.end(), less);
  } else {
    // Descending swaps the arguments rather than reversing the result, so equal rows keep their
    // present order in both directions.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a); });
  }
  return rows;
}

}  // namespace

void TSQLTableJSON::Sort(int field, bool ascending) {
  // A column outside the table, or fewer than two rows, leaves the order as it is.
  if (field < 0 || field >= fieldCount_ || rowCount_ < 2) return;
  std::vector<int> order;
  const SqlFieldType type = FieldType(field);
  if (type == SqlFieldType::Integer || type == SqlFieldType::Float || type == SqlFieldType::DateTime ||
      type == SqlFieldType::TimeLog || type == SqlFieldType::Boolean) {
    // Empty cells as minus infinity: before every value.
    std::vector<double> keys(static_cast<size_t>(rowCount_) + 1);
    for (int row = 1; row <= rowCount_; ++row) {
      const CellKind kind = Kind(row, field);
      // Booleans key as 1 and 0, and numbers that fail to parse key as 0. For example, keys 5,
      // empty and 3 sort ascending as rows 2, 3, 1.
      double key = -std::numeric_limits<double>::infinity();
      if (kind == CellKind::True || kind == CellKind::False) {
        key = kind == CellKind::True ? 1 : 0;
      } else if (kind != CellKind::Null && !GetU(row, field).empty()) {
        key = (type == SqlFieldType::DateTime || type == SqlFieldType::TimeLog)
                  ? GetAsDateTime(row, field)
                  : ParseJsonNumber(GetU(row, field)).value_or(0);
      }
      keys[static_cast<size_t>(row)] = key;
    }
    order = SortedRows(rowCount_, ascending, [&](int a, int b) { return keys[a] < keys[b]; });
  } else {
    // The interface language's collation, whatever the system's locale.
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<size_t>(rowCount_) + 1);
    // Slot 0 is a placeholder, so keys are indexed by row number as in the numeric branch.
    keys.push_back(collator.sortKey(QString()));
    for (int row = 1; row <= rowCount_; ++row) keys.push_back(collator.sortKey(GetString(row, field)));
    order = SortedRows(rowCount_, ascending, [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
  }

  const size_t width = static_cast<size_t>(fieldCount_);
  std::vector<Cell> sorted;
  sorted.reserve(cells_.size());
  // The first FieldCount cells are the names, and they stay in front.
  sorted.insert(sorted.end(), cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(width));
  for (const int row : order) {
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(row) * width);
    sorted.insert(sorted.end(), first, first + static_cast<std::ptrdiff_t>(width));
  }
  cells_ = std::move(sorted);
}
