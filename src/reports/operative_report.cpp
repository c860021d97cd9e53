/*
 * Builds the operative report branch: a select giving each case its four disease fields and 0/1
 * columns for child age, vaccination, immunoglobulin and the tick's and the person's tests. A
 * filler then adds each case into fixed sheet rows. Every case counts in row 3. A case whose
 * disease field holds FlagYes also counts in that disease's row, and in the next row when LabHuman
 * is 1.
 */
#include "reports/operative_report.h"

#include <array>
#include <utility>

#include "records/query_conditions.h"
#include "reports/spreadsheet_helpers.h"

namespace {

const QString FlagYes = QStringLiteral("Д");
constexpr int kAllCasesRow = 3;

// Children is 1 when the age from Dr to DateNapad is below 18. Immunog and Vakzin are 1 when their
// date is set. LabKlesh and LabHuman are 1 when either of their two test fields holds the flag.
QString OperativeSelect() {
  return QStringLiteral("select ZabolKVE, ZabolKB, ZabolME, ZabolGA, (CASE WHEN ") +
         GetAgeExpression(QStringLiteral("Dr"), QStringLiteral("DateNapad")) +
         QStringLiteral(" < 18 THEN 1 ELSE 0 END)  as Children, ") +
         QStringLiteral("(CASE WHEN Date(DateImmunog) is Null THEN 0 ELSE 1 END) as Immunog, ") +
         QStringLiteral("(CASE WHEN Date(DateVakzin) is Null THEN 0 ELSE 1 END) as Vakzin, ") +
         QStringLiteral("(CASE WHEN LabIFAKlesh = \"Д\" or LabPCRKlesh = \"Д\" THEN 1 ELSE 0 END) as LabKlesh, ") +
         QStringLiteral("(CASE WHEN LabIFAHuman = \"Д\" or LabPCRHuman = \"Д\" THEN 1 ELSE 0 END) as LabHuman ") +
         QStringLiteral("from Recs r ");
}

// Adds the current result row into sheet row K + 3. Even columns count every case, odd columns
// only children; rows below the first are marked light red where they counted.
void AddOperativeRow(StatReportState& State, int K) {
  // Example: a child with ZabolKB set and LabHuman 1 is added to rows 3, 6 and 7.
  const int row = K + kAllCasesRow;
  const int vakzin = State.FieldInteger("Vakzin");
  const int immunog = State.FieldInteger("Immunog");
  const int labKlesh = State.FieldInteger("LabKlesh");
  const int labHuman = State.FieldInteger("LabHuman");

  AddNumber(State.Cell(row, 2), 1);
  if (row != kAllCasesRow) FillRange(State.Cell(row, 2), PersonDiseaseColour);
  // ChildFlag must be set from the current row's Children before each call; this method only reads
  // it.
  if (State.ChildFlag == 1) {
    AddNumber(State.Cell(row, 3), 1);
    if (row != kAllCasesRow) FillRange(State.Cell(row, 3), PersonDiseaseColour);
    AddNumber(State.Cell(row, 5), vakzin);
    AddNumber(State.Cell(row, 7), immunog);
    AddNumber(State.Cell(row, 9), labKlesh);
    AddNumber(State.Cell(row, 11), labHuman);
  }
  AddNumber(State.Cell(row, 4), vakzin);
  AddNumber(State.Cell(row, 6), immunog);
  AddNumber(State.Cell(row, 8), labKlesh);
  AddNumber(State.Cell(row, 10), labHuman);
}

void FillOperativeReport(StatReportState& State) {
  if (State.RowCount() == 0) {
    State.NoData = true;
    return;
  }
  // Each disease with the row kind of its cases; the next kind holds those examined in the laboratory.
  static const std::array<std::pair<std::string_view, int>, 4> diseases{
      {{"ZabolKVE", 1}, {"ZabolKB", 3}, {"ZabolME", 5}, {"ZabolGA", 7}}};
  // State.Row is the current result row that the field reads here and in AddOperativeRow take
  // their values from.
  for (State.Row = 1; State.Row <= State.RowCount(); ++State.Row) {
    State.ChildFlag = State.FieldInteger("Children");
    AddOperativeRow(State, 0);
    for (const auto& [field, kind] : diseases) {
      if (!State.FieldEquals(field, FlagYes)) continue;
      AddOperativeRow(State, kind);
      if (State.FieldEquals("LabHuman", QStringLiteral("1"))) AddOperativeRow(State, kind + 1);
    }
  }
  // Row 11 is the lowest reached: kind 7's laboratory row, 7 + 1 + 3.
  State.LastRow = 11;
}

}  // namespace

StatReportBranch OperativeReportBranch() { return {OperativeSelect(), FillOperativeReport}; }
