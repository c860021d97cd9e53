/*
 * Builds the places report branch: the select gives each case's MO name, kind of place and child
 * flag, and the filler sums them into the single row 3. Column 2 holds the case count and column 3
 * the children. Kind M adds 1 to column M + 3, so kinds 1 to 16 land in columns 4 to 19.
 */
#include "reports/places_report.h"

#include "records/query_conditions.h"
#include "reports/spreadsheet_helpers.h"

namespace {

constexpr int kRow = 3;
constexpr int kChildrenColumn = 3;
constexpr int kLastPlaceColumn = 19;
// Kind of place M counts in column M + 3.
constexpr int kPlaceColumnOffset = 3;

QString PlacesSelect() {
  return QStringLiteral("select Name AS MOName, MestoUkusa, (CASE WHEN ") +
         GetAgeExpression(QStringLiteral("Dr"), QStringLiteral("DateNapad")) +
         QStringLiteral(" < 18 THEN 1 ELSE 0 END) as Children ") + QStringLiteral("from Recs r ") +
         QStringLiteral("inner join MO on r.MO = MO.ID ");
}

void FillPlacesReport(StatReportState& State) {
  if (State.RowCount() == 0) {
    State.NoData = true;
    return;
  }
  // The MO name is read from the first result row only.
  State.Row = 1;
  State.PutText(kRow, 1, State.FieldText("MOName"), QStringLiteral("название МО"));
  SetCellValue(State.Cell(kRow, 2), State.RowCount());
  // Zeroing first makes kinds without cases show 0 rather than an empty cell.
  for (int column = kChildrenColumn; column <= kLastPlaceColumn; ++column) SetCellValue(State.Cell(kRow, column), 0);
  for (State.Row = 1; State.Row <= State.RowCount(); ++State.Row) {
    AddNumber(State.Cell(kRow, kChildrenColumn), State.FieldInteger("Children"));
    // A case without a kind of place counts in the total only.
    const int place = State.FieldInteger("MestoUkusa");
    if (place < 1) continue;
    // Widened to qint64 so that place + 3 cannot overflow int before the column is checked.
    const qint64 column = qint64(place) + kPlaceColumnOffset;
    State.CheckPlaceColumn(column, State.FieldText("MestoUkusa"));
    AddNumber(State.Cell(kRow, int(column)), 1);
  }
  State.LastRow = kRow;
}

}  // namespace

StatReportBranch PlacesReportBranch() { return {PlacesSelect(), FillPlacesReport}; }
