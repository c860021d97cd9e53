/*
 * Turns stored cells into CellValues and recomputes formula results, so that a formula is
 * evaluated with the fresh results of the formula cells it refers to. A Recalculation works on one
 * sheet and keeps two sets: the formulas now being evaluated, which catches cycles, and the
 * formulas already finished, so that each formula is computed at most once per Recalculation
 * object.
 */
#include "platform/xls/cell_values.h"

#include <unordered_set>

#include "platform/xls/formula.h"

namespace xls {

namespace {

// Evaluates formulas, following references into other formula cells; a cell whose formula
// refers back to itself gets #REF!.
class Recalculation {
 public:
  Recalculation(BookData& book, SheetData& sheet) : book_(book), sheet_(sheet) {}

  void Run(uint32_t index) {
    if (done_.count(index)) return;
    // A formula that is already being evaluated is not entered again. For A1 = B1 and B1 = A1,
    // B1's lookup of A1 returns #REF!, so B1 is evaluated with #REF! as A1's value.
    if (!inProgress_.insert(index).second) {
      sheet_.formulas[index].cached = ErrorValue{kErrorRef};
      return;
    }
    CellLookup lookup = [this](int row, int column) -> CellValue {
      const Cell* cell = FindCell(sheet_, row, column);
      if (!cell) return {};
      if (cell->kind == CellKind::kFormula && cell->index < sheet_.formulas.size()) {
        if (inProgress_.count(cell->index)) return ErrorValue{kErrorRef};
        Run(cell->index);
      }
      return ValueOf(book_, sheet_, *cell);
    };
    // Each nested Run adds one entry to inProgress_, so this test caps the recursion depth. A
    // formula past the cap keeps its stored result and is still marked done.
    if (inProgress_.size() < 256) {
      // When EvaluateFormula returns nullopt, the stored result stays as read.
      if (std::optional<CellValue> value = EvaluateFormula(sheet_.formulas[index].tokens, lookup, book_.dateSystem))
        sheet_.formulas[index].cached = std::move(*value);
    }
    inProgress_.erase(index);
    done_.insert(index);
  }

 private:
  BookData& book_;
  SheetData& sheet_;
  std::unordered_set<uint32_t> inProgress_;
  std::unordered_set<uint32_t> done_;
};

}  // namespace

// Cells are held in a vector per row, indexed by column. A position outside those vectors and a
// kNone slot both count as no cell.
const Cell* FindCell(const SheetData& sheet, int row, int column) {
  if (row < 0 || column < 0 || size_t(row) >= sheet.rows.size()) return nullptr;
  const std::vector<Cell>& cells = sheet.rows[row].cells;
  if (size_t(column) >= cells.size() || cells[column].kind == CellKind::kNone) return nullptr;
  return &cells[column];
}

CellValue ValueOf(const BookData& book, const SheetData& sheet, const Cell& cell) {
  switch (cell.kind) {
    case CellKind::kNumber:
      return cell.number;
    case CellKind::kText:
      return book.strings.At(cell.index).text;
    case CellKind::kBoolean:
      return cell.number != 0;
    case CellKind::kError:
      return ErrorValue{uint8_t(cell.number)};
    case CellKind::kFormula:
      // A formula index past the table yields Null instead of reading out of range.
      return cell.index < sheet.formulas.size() ? sheet.formulas[cell.index].cached : CellValue{};
    default:
      return {};
  }
}

void RecalculateFormulas(BookData& book, SheetData& sheet) {
  Recalculation recalculation(book, sheet);
  // One object serves the whole sheet, so a formula already computed while evaluating an earlier
  // one is not computed again.
  for (uint32_t i = 0; i < sheet.formulas.size(); ++i) recalculation.Run(i);
}

void RecalculateFormula(BookData& book, SheetData& sheet, uint32_t formulaIndex) {
  Recalculation(book, sheet).Run(formulaIndex);
}

}  // namespace xls
