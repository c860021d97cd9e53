#include "reports/lab_report.h"

#include <array>

#include "reports/spreadsheet_helpers.h"

namespace {

const QString FlagYes = QStringLiteral("Д");
constexpr int kRow = 4;

const QString LabSelect = QStringLiteral(
    "select Name AS MOName, LabIFAKlesh, LabPCRKlesh, LabIFAHuman, LabPCRHuman, ZabolKVEKlesh, ZabolKBKlesh, "
    "ZabolMEKlesh, ZabolGAKlesh, ZabolKVE, ZabolKB, ZabolME, ZabolGA from Recs r inner join MO on r.MO = MO.ID ");

// Adds the current row's disease flag into cell (4, Base + Offset), marked with Colour when
// found; a block whose examination was not done adds 0.
void AddDiseaseCell(StatReportState& State, int Base, const QString& Field, int Offset, int Colour, bool NotDone) {
  const xls::Range cell = State.Cell(kRow, Base + Offset);
  if (NotDone) {
    AddNumber(cell, 0);
    return;
  }
  const QString value = State.FieldText(Field.toStdString());
  if (value == FlagYes) FillRange(cell, Colour);
  AddText(cell, value, true);
}

// Adds the current row into one block: its examined cell at Col and the four disease cells at
// Base + 5 to Base + 8.
void AddLabBlock(StatReportState& State, int Col, int Base, bool IsTick, bool NotDone) {
  const QString suffix = IsTick ? QStringLiteral("Klesh") : QString();
  State.FillColour = IsTick ? TickDiseaseColour : PersonDiseaseColour;
  AddNumber(State.Cell(kRow, Col), NotDone ? 0 : 1);
  static const std::array<QString, 4> diseases{QStringLiteral("ZabolKVE"), QStringLiteral("ZabolKB"),
                                               QStringLiteral("ZabolME"), QStringLiteral("ZabolGA")};
  for (int i = 0; i < int(diseases.size()); ++i)
    AddDiseaseCell(State, Base, diseases[i] + suffix, 5 + i, State.FillColour, NotDone);
}

// The three blocks of one side (any method, ELISA, PCR) for the current row.
void AddLabSide(StatReportState& State, bool IsTick, std::string_view ElisaField, std::string_view PcrField) {
  const int anyColumn = IsTick ? 2 : 17;
  const int anyBase = IsTick ? 0 : 15;
  const bool elisa = State.FieldEquals(ElisaField, FlagYes);
  const bool pcr = State.FieldEquals(PcrField, FlagYes);
  const bool examined = elisa || pcr;
  AddLabBlock(State, anyColumn, anyBase, IsTick, !examined);
  AddLabBlock(State, anyColumn + 1, anyBase + 4, IsTick, !examined || !elisa);
  AddLabBlock(State, anyColumn + 2, anyBase + 8, IsTick, !examined || !pcr);
}

void FillLabReport(StatReportState& State) {
  if (State.RowCount() == 0) {
    State.NoData = true;
    return;
  }
  State.Row = 1;
  State.PutText(kRow, 1, State.FieldText("MOName"), QStringLiteral("название МО"));
  for (State.Row = 1; State.Row <= State.RowCount(); ++State.Row) {
    AddLabSide(State, true, "LabIFAKlesh", "LabPCRKlesh");
    AddLabSide(State, false, "LabIFAHuman", "LabPCRHuman");
  }
  State.LastRow = kRow;
}

}  // namespace

StatReportBranch LabReportBranch() { return {LabSelect, FillLabReport}; }
