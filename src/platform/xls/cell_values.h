#pragma once
// Reading cell values out of the workbook model and computing the results of its formulas.

#include "platform/xls/book_data.h"

namespace xls {

// The cell at row and column (from 0), or none when the sheet has no such cell.
const Cell* FindCell(const SheetData& sheet, int row, int column);

// The value of a cell: Null for nothing or a blank, the stored result for a formula.
CellValue ValueOf(const BookData& book, const SheetData& sheet, const Cell& cell);

// Computes anew the stored result of every formula of the sheet whose tokens the library
// understands; results of other formulas stay as read.
void RecalculateFormulas(BookData& book, SheetData& sheet);

// Computes the result of one formula cell the same way.
void RecalculateFormula(BookData& book, SheetData& sheet, uint32_t formulaIndex);

}  // namespace xls
