/*
 * Gives one sheet of the shared workbook data a view whose rows and columns count from 1, while
 * the sheet stores them from 0. Each method adds 1 on the way out or subtracts 1 on the way in,
 * and each Range it returns is built on the same book and sheet data.
 */
#include "platform/xls/worksheet.h"

#include <algorithm>

#include "platform/xls/biff_records.h"
#include "platform/xls/book_data.h"

namespace xls {

const std::string& Worksheet::Name() const { return sheet_->name; }

bool Worksheet::IsWorksheet() const { return sheet_->IsWorksheet(); }

Range Worksheet::Cells() const { return Range(*book_, *sheet_, 1, 1, biff::kMaxRows, biff::kMaxColumns); }

// Clamping comes before the swap, so (0, 5, 3, 2) becomes rows 1 to 3 and, after the swap, columns
// 2 to 5.
Range Worksheet::FGetRowColRange(int firstRow, int firstColumn, int lastRow, int lastColumn) const {
  firstRow = std::max(firstRow, 1);
  firstColumn = std::max(firstColumn, 1);
  lastRow = std::max(lastRow, 1);
  lastColumn = std::max(lastColumn, 1);
  if (firstRow > lastRow) std::swap(firstRow, lastRow);
  if (firstColumn > lastColumn) std::swap(firstColumn, lastColumn);
  return Range(*book_, *sheet_, firstRow, firstColumn, lastRow, lastColumn);
}

Range Worksheet::UsedRange() const {
  // A negative stored first row marks a sheet with nothing in it.
  if (sheet_->firstRow < 0) return Range(*book_, *sheet_, 1, 1, 1, 1);
  return Range(*book_, *sheet_, sheet_->firstRow + 1, sheet_->firstColumn + 1, sheet_->lastRow + 1,
               sheet_->lastColumn + 1);
}

std::vector<Worksheet::Area> Worksheet::MergedAreas() const {
  std::vector<Area> areas;
  for (const CellArea& area : sheet_->merged)
    areas.push_back({area.firstRow + 1, area.firstColumn + 1, area.lastRow + 1, area.lastColumn + 1});
  return areas;
}

int Worksheet::ColumnWidth(int column) const {
  for (const ColumnInfo& info : sheet_->columns)
    if (column - 1 >= info.first && column - 1 <= info.last) return info.width;
  return -1;
}

}  // namespace xls
