/*
 * Builds one statistical report. It picks the report's branch by number, opens the template, sends
 * one select limited to the user's MO and period, lets the branch's Fill write the result into the
 * sheet, then draws closing borders and saves the workbook. StatReportState carries the workbook,
 * current sheet, result table and current row between the frame and the branch. Its Field readers
 * read the current row as text, integer or real, and give empty or 0 when the column or row is
 * missing. Report 10 skips all of this and goes to BuildWorkReport. A failed template or a branch
 * that sets NoData leaves FileName empty.
 */
#include "reports/stat_report.h"

#include <cmath>

#include "records/connection.h"
#include "records/query_conditions.h"
#include "records/working_folders.h"
#include "reports/lab_report.h"
#include "reports/leading_integer.h"
#include "reports/operative_report.h"
#include "reports/places_report.h"
#include "reports/regional_breakdowns.h"
#include "reports/report_names.h"
#include "reports/report_query.h"
#include "reports/spreadsheet_helpers.h"
#include "reports/stocks_report.h"
#include "reports/work_report.h"

namespace {

// This number is built by BuildWorkReport, with no template state and no branch.
constexpr int kWorkReport = 10;
constexpr int kTreatmentReport = 5;
// Closing borders begin at sheet row 3, the row the stocks and treatment fills write, so rows
// above it get none.
constexpr int kFirstBorderRow = 3;

// A number without a report of its own has no select part and writes nothing.
StatReportBranch FindStatReportBranch(int Tag) {
  switch (Tag) {
    case 1: return OperativeReportBranch();
    case 2: return PlacesReportBranch();
    case 3: return LabReportBranch();
    case 4: return StocksReportBranch();
    case 5: return TreatmentReportBranch();
    case 12: return DistrictPlacesBranch();
    case 13: return DistrictCountsBranch();
    default: return {};
  }
}

// Rows 3 to LastRow over the used width of the current sheet.
void DrawClosingBorders(const StatReportState& State) {
  // The width comes from the used range, so the borders cover every column the template or the
  // fill touched; e.g. LastRow 3 with 13 used columns gives the block from column 1 to 13 of row
  // 3.
  const int width = State.Sheet->UsedRange().Columns().Count();
  DrawBorders(State.Sheet->FGetRowColRange(kFirstBorderRow, 1, State.LastRow, width));
}

TSQLRestClientURI& ReportClient(bool Local) {
  // Local picks the local statistics server's client, otherwise the usual connection; an unset
  // client raises rather than being dereferenced.
  const std::unique_ptr<TSQLRestClientURI>& client = Local ? Connection().LocalRest : Connection().RestClient;
  if (!client)
    throw EReportError(Local ? QStringLiteral("Локальный сервер статистики не создан.")
                                 : QStringLiteral("Нет соединения с сервером."));
  return *client;
}

}  // namespace

void StatReportState::UseSheet(int Number) {
  // Number counts from 1, as the sheet collection's entries do; a missing workbook, a missing
  // entry or an entry that is not a worksheet all raise, with the workbook's last error added when
  // it has one.
  xls::Worksheet* sheet = Workbook ? Workbook->WorkSheets().Entries(Number) : nullptr;
  if (!sheet || !sheet->IsWorksheet()) {
    QString text = QStringLiteral("В шаблоне отчёта \"%1\" нет листа %2; файл не создан.").arg(ReportName).arg(Number);
    if (Workbook && !Workbook->LastError().empty())
      text += QStringLiteral("\r\n") + QString::fromStdString(Workbook->LastError());
    throw EReportError(text);
  }
  // Sheet changes only after the check passes, so a failed call leaves the previous sheet current.
  Sheet = sheet;
}

xls::Range StatReportState::Cell(int Row, int Column) const { return Sheet->Cells().Item(Row, Column); }

void StatReportState::PutText(int Row, int Column, const QString& Text, const QString& What) const {
  // The length check runs before the write, so an overlong text raises and leaves the cell as it
  // was.
  CheckCellText(Text, ReportName, What);
  SetCellValue(Cell(Row, Column), Text);
}

void StatReportState::CheckPlaceColumn(qint64 Column, const QString& PlaceKind) const {
  // A column equal to SheetColumnCount still fits; only columns past it raise.
  if (Column <= SheetColumnCount) return;
  throw EReportError(
      QStringLiteral("В отчёте \"%1\" вид места с номером %2 не помещается на лист: у листа %3 столбцов; файл не создан.")
          .arg(ReportName, PlaceKind)
          .arg(SheetColumnCount));
}

QString StatReportState::FieldText(std::string_view Field) const {
  // Row counts from 1 because row 0 holds the column names; an absent table or an out-of-range row
  // gives empty text, which the numeric readers turn into 0.
  if (!Table || Row < 1 || Row > Table->RowCount()) return {};
  const int field = Table->FieldIndex(Field);
  if (field < 0) return {};
  return Table->GetString(Row, field);
}

bool StatReportState::FieldEquals(std::string_view Field, const QString& Text) const {
  return FieldText(Field) == Text;
}

int StatReportState::FieldInteger(std::string_view Field) const { return LeadingInteger(FieldText(Field)); }

double StatReportState::FieldReal(std::string_view Field) const {
  bool ok = false;
  // The ok flag rejects text that is not a number, and a value that parses to infinity or NaN is
  // also mapped to 0; e.g. "1.5" gives 1.5 and "abc" gives 0.
  const double value = FieldText(Field).toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

QString StatReportSQL(int Tag, const StatReportBranch& Branch, int Kind, TDateTime DateBegin, TDateTime DateEnd) {
  // Branches flagged PeriodByCreation ignore the caller's Kind; e.g. the stocks report asked for
  // Kind 1 is still filtered with PeriodByEntryDate.
  const int periodKind = Branch.PeriodByCreation ? PeriodByEntryDate : Kind;
  QString sql = Branch.SelectPart + QStringLiteral(" WHERE ") + GetMOCondition(0) + QStringLiteral(" AND ") +
                GetPeriodCondition(periodKind, DateBegin, DateEnd);
  // Reports 12 and 13 get their rows ordered by UkusRegion.
  if (Tag == 12 || Tag == 13) sql += QStringLiteral(" ORDER BY UkusRegion");
  return sql;
}

void BuildStatReport(bool Local, int Tag, int Kind, TDateTime DateBegin, TDateTime DateEnd, QString& FileName) {
  // Cleared first, so every early return and every exception leaves it empty.
  FileName.clear();
  if (Tag == kWorkReport) {
    BuildWorkReport(FileName, DateBegin, DateEnd);
    return;
  }
  StatReportState state;
  state.ReportName = StatReportName(Tag);
  if (Local) InitializePaths({pdData, pdExport});
  TSQLRestClientURI& client = ReportClient(Local);
  state.Kind = Kind;
  state.DateBegin = DateBegin;
  state.DateEnd = DateEnd;
  state.Client = &client;

  if (!OpenTemplate(state.Workbook, TemplateFileName(state.ReportName))) return;
  const StatReportBranch branch = FindStatReportBranch(Tag);
  // For the treatment report, sheet 2 is checked first, so a template lacking it raises before any
  // select is sent; sheet 1 is then made current for the fill.
  if (Tag == kTreatmentReport) state.UseSheet(2);
  state.UseSheet(1);
  state.NoData = false;

  state.Table = ExecuteReportSelect(client, StatReportSQL(Tag, branch, Kind, DateBegin, DateEnd), state.ReportName);
  if (branch.Fill) branch.Fill(state);
  // The result is released right after the fill, so it does not outlive the branch's call.
  state.Table.reset();
  // NoData returns before an output name is chosen, so no file is written.
  if (state.NoData) return;

  const QString outputName = OutputFileName(state.ReportName);
  DrawClosingBorders(state);
  // The treatment report writes on both sheets, so both get closing borders with the same LastRow.
  if (Tag == kTreatmentReport) {
    state.UseSheet(2);
    DrawClosingBorders(state);
  }
  SaveReportWorkbook(*state.Workbook, outputName);
  // Set only after the save returns, so a save that raises leaves FileName empty.
  FileName = outputName;
}
