#include "reports/regional_breakdowns.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

#include "platform/rest/rest_client.h"
#include "platform/rest/sql_inline.h"
#include "records/query_conditions.h"
#include "reports/leading_integer.h"
#include "reports/report_error.h"
#include "reports/spreadsheet_helpers.h"

namespace {

const QString DistrictSelectPart = QStringLiteral("select DISTINCT UkusRegion from Recs r inner join MO on r.MO = MO.ID ");
const QString TotalText = QStringLiteral("Итого");

constexpr int FirstDistrictRow = 3;
constexpr int FirstPlaceColumn = 2;
constexpr int LastPlaceColumn = 15;
constexpr int RowTotalColumn = 16;

// The district's condition: its name as an inline parameter; the empty name stands for the
// districts left empty and those never set (NULL).
QString DistrictCondition(const QString& District) {
  if (District.isEmpty()) return FormatSQL(QStringLiteral(" (UkusRegion = ? OR UkusRegion IS NULL)"), {District});
  return FormatSQL(QStringLiteral(" UkusRegion = ?"), {District});
}

// Piece 1 of a per-district select, then the period, the MO, the district and the grouping.
QString DistrictSQL(const QString& selectPart, const QString& groupBy, int Kind, TDateTime DateBegin,
                    TDateTime DateEnd, const QString& District) {
  return selectPart + GetPeriodCondition(Kind, DateBegin, DateEnd) + QStringLiteral(" AND ") + GetMOCondition(0) +
         QStringLiteral(" AND ") + DistrictCondition(District) + groupBy;
}

// The districts of the district select in its order, each once: NULL reads as the empty name,
// which the select may also give as a district of its own.
QStringList DistrictNames(const TSQLTableJSON& table) {
  const int field = table.FieldIndex("UkusRegion");
  QStringList names;
  for (int row = 1; row <= table.RowCount(); ++row) names << table.GetString(row, field);
  names.removeDuplicates();
  return names;
}

// Raises EReportError naming the report when the districts from row 3 on, and RowsBelow rows
// after them, do not fit the sheet.
void CheckDistrictCount(qsizetype Count, int RowsBelow, const QString& ReportName) {
  const int most = SheetRowCount - FirstDistrictRow + 1 - RowsBelow;
  if (Count <= most) return;
  throw EReportError(QStringLiteral("Отчёт \"%1\": районов %2, а на лист помещается не более %3; файл не создан.")
                         .arg(ReportName)
                         .arg(Count)
                         .arg(most));
}

QString TrimmedText(const TSQLTableJSON& table, int row, std::string_view field) {
  return table.GetString(row, table.FieldIndex(field)).trimmed();
}

// Report 12's cell line of one group: street, else place name, else locality; its count.
QString PlaceLine(const TSQLTableJSON& table, int row) {
  QString place = TrimmedText(table, row, "TrimUkusStreet");
  if (place.isEmpty()) place = TrimmedText(table, row, "TrimMestoName");
  if (place.isEmpty()) place = TrimmedText(table, row, "TrimUkusLocality");
  return place + QStringLiteral(" - ") + table.GetString(row, table.FieldIndex("cnt")) + u'\n';
}

using DistrictRowWriter = std::function<void(StatReportState& State, int SheetRow, int Column,
                                             const TSQLTableJSON& Table, int Row)>;
using DistrictSelect = QString (*)(int Kind, TDateTime DateBegin, TDateTime DateEnd, const QString& District);

// Both reports: the district's name in column 1 of its row, then one select per district
// whose rows go to the columns of their kinds of place. The number of district rows.
int FillDistricts(StatReportState& State, int RowsBelow, DistrictSelect Select, const DistrictRowWriter& Write) {
  const QStringList districts = DistrictNames(*State.Table);
  CheckDistrictCount(districts.size(), RowsBelow, State.ReportName);
  State.LastRow = FirstDistrictRow;
  for (int district = 0; district < districts.size(); ++district) {
    const int sheetRow = FirstDistrictRow + district;
    const QString& name = districts[district];
    CheckCellText(name, State.ReportName, QStringLiteral("название района в строке %1").arg(sheetRow));
    AddText(State.Cell(sheetRow, 1), name, false);
    const std::unique_ptr<TSQLTableJSON> places =
        State.Client->ExecuteList(Select(State.Kind, State.DateBegin, State.DateEnd, name));
    if (!places)
      throw EReportError(QStringLiteral("Сервер не выполнил запрос отчёта \"%1\" по району \"%2\"; файл не создан.")
                             .arg(State.ReportName, name));
    const int kindField = places->FieldIndex("MestoUkusa");
    for (int row = 1; row <= places->RowCount(); ++row) {
      const QString kind = places->GetString(row, kindField);
      const qint64 column = StatColumnMap(LeadingInteger(kind));
      if (column == 0) continue;
      State.CheckPlaceColumn(column, kind);
      Write(State, sheetRow, int(column), *places, row);
    }
  }
  return int(districts.size());
}

void FillDistrictPlaces(StatReportState& State) {
  if (State.RowCount() == 0) {
    State.NoData = true;
    return;
  }
  FillDistricts(State, 0, DistrictPlacesSQL,
                [](StatReportState& state, int sheetRow, int column, const TSQLTableJSON& table, int row) {
                  const xls::Range cell = state.Cell(sheetRow, column);
                  const QString line = PlaceLine(table, row);
                  CheckCellText(GetCellValue(cell).toString() + line, state.ReportName,
                                QStringLiteral("список мест района в ячейке %1").arg(GetCellName(sheetRow, column)));
                  AddText(cell, line, false);
                });
  const xls::Range used = State.Sheet->UsedRange();
  DrawBorders(State.Sheet->FGetRowColRange(2, 1, used.Rows().Count(), used.Columns().Count()));
}

void FillDistrictCounts(StatReportState& State) {
  if (State.RowCount() == 0) {
    State.NoData = true;
    return;
  }
  // The totals take the row below the last district.
  const int districts =
      FillDistricts(State, 1, DistrictCountsSQL,
                    [](StatReportState& state, int sheetRow, int column, const TSQLTableJSON& table, int row) {
                      AddNumber(state.Cell(sheetRow, column), int(table.GetAsInt64(row, table.FieldIndex("cnt"))));
                    });
  const int lastRow = FirstDistrictRow + districts - 1;
  const int width = State.Sheet->UsedRange().Columns().Count();
  State.LastRow = lastRow;
  for (int column = FirstPlaceColumn; column <= LastPlaceColumn; ++column)
    PutRangeFunction(*State.Sheet, QStringLiteral("SUM"), lastRow + 1, column, FirstDistrictRow, lastRow, false);
  for (int row = FirstDistrictRow; row <= lastRow; ++row)
    PutRangeFunction(*State.Sheet, QStringLiteral("SUM"), row, RowTotalColumn, FirstPlaceColumn, LastPlaceColumn, true);
  AddText(State.Cell(2, RowTotalColumn), TotalText, false);
  AddText(State.Cell(lastRow + 1, 1), TotalText, false);
  // One column beyond the used width, where the sheet has it.
  const int borderWidth = std::min(width + 1, SheetColumnCount);
  DrawBorders(State.Sheet->FGetRowColRange(1, 1, lastRow + 1, borderWidth));
  CenterRange(State.Sheet->FGetRowColRange(2, 2, lastRow + 1, borderWidth), xls::kAlignCenter);
}

}  // namespace

qint64 StatColumnMap(qint64 PlaceKind) {
  static constexpr int Columns[] = {2, 2, 3, 5, 6, 4, 8, 9, 14, 14, 13, 10, 7, 15, 15, 15};
  if (PlaceKind < 1) return 0;
  if (PlaceKind == std::numeric_limits<qint64>::max()) return PlaceKind;
  if (PlaceKind > 16) return PlaceKind + 1;
  return Columns[PlaceKind - 1];
}

QString DistrictPlacesSQL(int Kind, TDateTime DateBegin, TDateTime DateEnd, const QString& District) {
  return DistrictSQL(QStringLiteral("select mo,  MestoUkusa, trim(MestoName) as TrimMestoName, trim(UkusLocality) as "
                                    "TrimUkusLocality, trim(UkusStreet) as TrimUkusStreet, count(trim(UkusLocality)) "
                                    "as cnt from Recs r inner join MO on r.MO = MO.ID  WHERE "),
                     QStringLiteral(" GROUP BY MestoUkusa, TrimUkusLocality"), Kind, DateBegin, DateEnd, District);
}

QString DistrictCountsSQL(int Kind, TDateTime DateBegin, TDateTime DateEnd, const QString& District) {
  return DistrictSQL(QStringLiteral("select MestoUkusa, count(trim(MestoUkusa)) as cnt from Recs r inner join MO on "
                                    "r.MO = MO.ID  WHERE "),
                     QStringLiteral(" GROUP BY MestoUkusa"), Kind, DateBegin, DateEnd, District);
}

StatReportBranch DistrictPlacesBranch() { return {DistrictSelectPart, FillDistrictPlaces}; }
StatReportBranch DistrictCountsBranch() { return {DistrictSelectPart, FillDistrictCounts}; }
