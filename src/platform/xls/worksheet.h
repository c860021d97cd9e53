#pragma once
// One sheet of a workbook.

#include <string>
#include <vector>

#include "platform/xls/range.h"

namespace xls {

struct BookData;
struct SheetData;
struct CellArea;

class Worksheet {
 public:
  Worksheet(BookData& book, SheetData& sheet) : book_(&book), sheet_(&sheet) {}

  // UTF-8.
  const std::string& Name() const;
  // False for chart and macro sheets, which are kept as they are and take no cells.
  bool IsWorksheet() const;

  // The whole sheet, from A1.
  Range Cells() const;
  // The rectangle between two cells (from 1); a bound below 1 counts as 1 and bounds in the
  // wrong order are swapped.
  Range FGetRowColRange(int firstRow, int firstColumn, int lastRow, int lastColumn) const;
  // From the first to the last cell that holds a value or a format; A1 alone on an empty sheet.
  Range UsedRange() const;

  // The merged areas, rows and columns from 1.
  struct Area {
    int firstRow, firstColumn, lastRow, lastColumn;
    bool operator==(const Area&) const = default;
  };
  std::vector<Area> MergedAreas() const;
  // The width of a column (from 1) in 1/256 of a character, from its column record; -1 when none sets it.
  int ColumnWidth(int column) const;

 private:
  BookData* book_;
  SheetData* sheet_;
};

}  // namespace xls
