#pragma once
// The in-memory form of a workbook that the reader fills, the ranges change and the writer
// turns back into BIFF8. Internal to the library.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/xls/byte_io.h"
#include "platform/xls/cell_value.h"
#include "platform/xls/compound_file.h"
#include "platform/xls/date_system.h"
#include "platform/xls/string_pool.h"
#include "platform/xls/styles.h"

namespace xls {

class Worksheet;

struct RawRecord {
  uint16_t type = 0;
  Bytes data;
};

enum class CellKind : uint8_t { kNone, kBlank, kNumber, kText, kBoolean, kError, kFormula };

struct Cell {
  double number = 0;   // kNumber; kBoolean and kError keep 0/1 and the error code here
  uint32_t index = 0;  // kText: string pool index; kFormula: index into the sheet's formulas
  uint16_t xf = 0;
  CellKind kind = CellKind::kNone;
};

struct FormulaCell {
  Bytes tokens;
  Bytes extra;                       // data after the tokens (array and constant data)
  uint16_t flags = 0;
  CellValue cached;
  std::vector<RawRecord> attached;  // shared-formula, array or table records that follow it
};

struct RowInfo {
  bool present = false;  // a ROW record exists
  uint16_t height = 0xFF;
  uint16_t flags = 0x0100;
  uint16_t xf = 0x0F;  // the XF field, with its flag bits
};

struct Row {
  std::vector<Cell> cells;  // by column
  RowInfo info;
};

struct ColumnInfo {
  uint16_t first = 0, last = 0, width = 0, xf = 0, flags = 0;
};

struct CellArea {
  int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;  // from 0
  bool operator==(const CellArea&) const = default;
};

// Where the parts that the library models stand among the records it carries over;
// kSubstream marks the records of a substream nested in the sheet (an embedded chart's).
// A LABELSST record carried over (a macro sheet's text cell) keeps the index it was read with,
// which is its text's index in the string pool: the pool begins with the shared-string table.
enum class SheetPart : uint8_t { kRaw, kSubstream, kDimensions, kCells, kMergedCells };

struct SheetItem {
  SheetPart part = SheetPart::kRaw;
  RawRecord record;
};

struct SheetData {
  std::string name;  // UTF-8
  uint8_t visibility = 0;
  uint8_t type = 0;     // 0 worksheet; other sheet types are carried over whole
  Bytes boundSheetTail;  // the BOUNDSHEET record after its stream offset
  Bytes bof;
  std::vector<SheetItem> items;  // the substream between BOF and EOF
  std::vector<Row> rows;
  std::vector<FormulaCell> formulas;
  std::vector<ColumnInfo> columns;
  std::vector<CellArea> merged;
  uint16_t defaultRowHeight = 0xFF;
  // The rectangle of the cells that exist (from 0; none while firstRow is -1). Cells are never
  // removed, only emptied, so it only grows.
  int firstRow = -1, lastRow = -1, firstColumn = -1, lastColumn = -1;

  bool IsWorksheet() const { return type == 0; }

  void NoteCell(int row, int column) {
    if (firstRow < 0) {
      firstRow = lastRow = row;
      firstColumn = lastColumn = column;
      return;
    }
    if (row < firstRow) firstRow = row;
    if (row > lastRow) lastRow = row;
    if (column < firstColumn) firstColumn = column;
    if (column > lastColumn) lastColumn = column;
  }
};

enum class GlobalPart : uint8_t { kRaw, kFonts, kFormats, kXfs, kPalette, kSheets, kSst };

struct GlobalItem {
  GlobalPart part = GlobalPart::kRaw;
  RawRecord record;
};

struct BookData {
  Bytes bof;
  std::vector<GlobalItem> items;  // the globals between BOF and EOF
  StyleTable styles;
  StringPool strings;
  std::vector<std::unique_ptr<SheetData>> sheets;
  // The compound file as read: the storages and streams that the library does not model are
  // written back from here. The workbook stream's entry holds no data; the writer fills it.
  CompoundFile container;
  int workbookEntry = -1;
  DateSystem dateSystem = DateSystem::k1900;  // from DATEMODE
};

}  // namespace xls
