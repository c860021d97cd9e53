/*
 * Provides the branches for the stocks and treatment reports, each copying the first result row
 * into row 3 of the template. Both select a table joined to MO and set PeriodByCreation, so the
 * frame filters them by creation time whatever period kind was asked. The stocks fill writes three
 * remedies, each as a SUM cell followed by its MO and pharmacy counts. The treatment fill writes
 * the same seven-column layout for one prefix on sheet 1 and for the other on sheet 2. It then
 * makes sheet 1 current again.
 */
#include "reports/stocks_report.h"

#include "reports/spreadsheet_helpers.h"

namespace {

constexpr int kRow = 3;

const QString StocksSelect =
    QStringLiteral("select mo.Name AS MOName, IGMO, IGAO, YOMO, YOAO, ANMO, ANAO from Remaining r inner join MO on "
                   "r.MO = mo.ID ");

const QString TreatmentSelect = QStringLiteral(
    "select mo.Name AS MOName, ObrabAkarPlan, ObrabAkarObrab, ObrabAkarNeOb, ObrabAkarKolOb, ObrabAkarSumma, "
    "ObrabAkarKem, ObrabDeraPlan, ObrabDeraObrab, ObrabDeraNeOb, ObrabDeraKolOb, ObrabDeraSumma, ObrabDeraKem from "
    "Obrab r inner join MO on r.MO = mo.ID ");

// The total of a remedy in Column, then its stocks in the MO and in the pharmacy.
void PutRemedy(StatReportState& State, int Column, std::string_view InMO, std::string_view InPharmacy) {
  // The SUM in Column covers the two cells after it; e.g. Column 2 sums columns 3 and 4, so the
  // three remedies fill columns 2–4, 5–7 and 8–10.
  PutRangeFunction(*State.Sheet, QStringLiteral("SUM"), kRow, Column, Column + 1, Column + 2, true);
  SetCellValue(State.Cell(kRow, Column + 1), State.FieldInteger(InMO));
  SetCellValue(State.Cell(kRow, Column + 2), State.FieldInteger(InPharmacy));
}

void FillStocksReport(StatReportState& State) {
  State.LastRow = kRow;
  // LastRow is set before this check, so an empty result still gets row 3 bordered and the
  // template saved.
  if (State.RowCount() == 0) return;
  State.Row = 1;
  State.PutText(kRow, 1, State.FieldText("MOName"), QStringLiteral("название МО"));
  PutRemedy(State, 2, "IGMO", "IGAO");
  PutRemedy(State, 5, "YOMO", "YOAO");
  PutRemedy(State, 8, "ANMO", "ANAO");
}

// Columns 1 to 7 of row 3 of the current sheet from the treatment columns with that prefix.
void PutTreatment(StatReportState& State, const std::string& Prefix) {
  State.PutText(kRow, 1, State.FieldText("MOName"), QStringLiteral("название МО"));
  // Amounts are read as reals, so a non-numeric value becomes 0 instead of raising.
  SetCellValue(State.Cell(kRow, 2), State.FieldReal(Prefix + "Plan"));
  SetCellValue(State.Cell(kRow, 3), State.FieldReal(Prefix + "Obrab"));
  SetCellValue(State.Cell(kRow, 4), State.FieldReal(Prefix + "NeOb"));
  SetCellValue(State.Cell(kRow, 5), State.FieldInteger(Prefix + "KolOb"));
  SetCellValue(State.Cell(kRow, 6), State.FieldReal(Prefix + "Summa"));
  State.PutText(kRow, 7, State.FieldText(Prefix + "Kem"), QStringLiteral("поле «Кем»"));
}

void FillTreatmentReport(StatReportState& State) {
  State.LastRow = kRow;
  if (State.RowCount() == 0) return;
  State.Row = 1;
  PutTreatment(State, "ObrabAkar");
  // The second prefix goes to sheet 2; sheet 1 is restored afterwards because the frame draws its
  // first borders on the current sheet.
  State.UseSheet(2);
  PutTreatment(State, "ObrabDera");
  State.UseSheet(1);
}

}  // namespace

StatReportBranch StocksReportBranch() { return {StocksSelect, FillStocksReport, true}; }
StatReportBranch TreatmentReportBranch() { return {TreatmentSelect, FillTreatmentReport, true}; }
