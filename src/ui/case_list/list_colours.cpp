/*
 * Chooses each list row's background from the flag and date columns of the loaded case table, and
 * applies the colour through the grid's cell-background hook.
 */
#include "ui/case_list/list_colours.h"

#include "platform/rest/result_table.h"
#include "records/connection.h"
#include "records/record_types.h"

namespace {

constexpr int kColumnDateVakzin = 8;
constexpr int kColumnDateImmunog = 9;
constexpr int kColumnZabolKlesh = 11;
constexpr int kColumnZabol = 12;
constexpr int kColumnLab = 13;

// Any value other than FlagNo counts as set.
bool FlagSet(const TSQLTableJSON& table, int row, int column) { return table.GetString(row, column) != FlagNo; }

}  // namespace

QColor ListRowColour(const TSQLTableJSON* table, int row, bool selected) {
  // Data rows run from 1 to RowCount; any row outside that range falls through to the plain rule.
  if (table && row >= 1 && row <= table->RowCount()) {
    // The first match wins: human disease, then tick disease, then laboratory, then the
    // immunoglobulin date, then the vaccination date.
    if (FlagSet(*table, row, kColumnZabol)) return selected ? QColor(200, 50, 50) : QColor(250, 100, 100);
    if (FlagSet(*table, row, kColumnZabolKlesh)) return selected ? QColor(200, 100, 200) : QColor(250, 150, 250);
    if (FlagSet(*table, row, kColumnLab)) return selected ? QColor(50, 200, 50) : QColor(150, 250, 100);
    // A zero date-time means the date is absent.
    if (table->GetAsDateTime(row, kColumnDateImmunog) != 0) {
      return selected ? QColor(245, 190, 110) : QColor(250, 220, 170);
    }
    if (table->GetAsDateTime(row, kColumnDateVakzin) != 0) {
      return selected ? QColor(255, 235, 155) : QColor(255, 250, 205);
    }
  }
  if (selected) return QColor(192, 192, 192);
  // Even rows get a light grey band; an unselected odd row returns an invalid colour, so the
  // caller keeps its own background.
  return row % 2 == 0 ? QColor(240, 240, 240) : QColor();
}

void DrawListCellBackground(int, int ARow, bool selected, QColor& color) {
  // The header row keeps the grid's colour.
  if (ARow == 0) return;
  const QColor colour = ListRowColour(Connection().CaseListTable.get(), ARow, selected);
  if (colour.isValid()) color = colour;
}
