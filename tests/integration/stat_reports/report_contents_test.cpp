// The known answers of the statistical reports for May 2024, read back with our reader and
// with python3-xlrd: values, types, fills, borders and formulas.

#include <QFileInfo>

#include "records/display_texts.h"
#include "records/working_folders.h"
#include <map>
#include <set>
#include "reports/report_names.h"
#include "reports/spreadsheet_helpers.h"
#include "stat_report_fixture.h"

namespace {

// An invalid QVariant. As an expected value it makes ExpectNumber require an empty cell in both
// readers.
const QVariant Empty;

// The cells of one sheet row from column 2 on.
void ExpectRow(const ReadBack& book, int row, const std::vector<QVariant>& cells) {
  // cells[0] is column 2, the first after the caption column, and each value is checked in both
  // readers through ExpectNumber.
  SCOPED_TRACE("row " + std::to_string(row));
  for (int i = 0; i < int(cells.size()); ++i) ExpectNumber(book, row, i + 2, cells[i]);
}

// The colour is compared as one int, packed the way XlrdFill packs it. -1 is expected wherever a
// cell has no fill.
void ExpectFill(const ReadBack& book, int row, int column, int colour, int sheet = 1) {
  const std::string cell = GetCellName(row, column).toStdString();
  EXPECT_EQ(book.Format(row, column, sheet).fillColour, colour) << cell;
  EXPECT_EQ(book.XlrdFill(row, column, sheet), colour) << cell << " (xlrd)";
}

// Continuous borders on every edge of the rectangle's cells, as xlrd reads them.
void ExpectBorders(const ReadBack& book, int lastRow, int lastColumn, int sheet = 1) {
  // Rows start at 3, below the template's header rows. Each cell must report a border value of 1
  // on all four edges.
  for (int row = 3; row <= lastRow; ++row) {
    for (int column = 1; column <= lastColumn; ++column) {
      const QJsonArray borders = book.Xlrd(row, column, sheet)[QStringLiteral("borders")].toArray();
      EXPECT_EQ(borders, (QJsonArray{1, 1, 1, 1})) << GetCellName(row, column).toStdString();
    }
  }
}

}  // namespace

// Only the child, adult and examined cases may count. A case of MO B and a case created on 30
// April fall outside the report.
TEST_F(StatReportTest, OperativeReportCountsChildrenDiseasesAndTests) {
  TSQLRecs child = MayCase(10);
  child.Dr = Day(2015, 6, 1);
  child.ZabolKVE = FlagYes;
  child.DateImmunog = Day(2024, 5, 10);
  child.DateVakzin = Day(2023, 4, 1);
  child.LabIFAKlesh = FlagYes;
  child.LabPCRHuman = FlagYes;
  AddCase(child, Day(2024, 5, 10, 12));

  TSQLRecs adult = MayCase(11);
  adult.ZabolKB = FlagYes;
  adult.ZabolME = FlagYes;
  adult.DateImmunog = Day(2024, 5, 11);
  AddCase(adult, Day(2024, 5, 11, 12));

  TSQLRecs examined = MayCase(12);
  examined.LabIFAHuman = FlagYes;
  AddCase(examined, Day(2024, 5, 12, 12));

  // Outside the report: another MO, and a case of A entered in April.
  TSQLRecs other = child;
  other.MO = qint32(moB_);
  AddCase(other, Day(2024, 5, 10, 12));
  // Reuses child with a creation time of 23:59 on 30 April, one minute before the May period
  // begins.
  AddCase(child, Day(2024, 4, 30, 23, 59));

  const QString fileName = Build(1);
  // The export folder, the report's name and the current date text from GetNowText(false) make up
  // the expected name.
  ASSERT_EQ(fileName, Folders().ExportDir + QStringLiteral("приложение №1 ") + GetNowText(false) + ".xls");
  const ReadBack book(fileName);

  // Column 2 counts every case and column 3 only children, as the age test below shows. So row 3
  // starts 3, 1 for three cases with one child.
  ExpectRow(book, 3, {3, 1, 1, 1, 2, 1, 1, 1, 2, 1});
  ExpectRow(book, 4, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  ExpectRow(book, 5, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  // Rows 6 and 8 hold numbers in columns 2, 4, 6, 8 and 10 and leave the columns between them
  // empty. Rows 7, 9, 10 and 11 are empty throughout.
  for (int row : {6, 8}) ExpectRow(book, row, {1, Empty, 0, Empty, 1, Empty, 0, Empty, 0, Empty});
  for (int row : {7, 9, 10, 11}) ExpectRow(book, row, std::vector<QVariant>(10, Empty));

  // Only these six cells carry PersonDiseaseColour. Every other cell of rows 3 to 11, columns 2 to
  // 11, must have no fill.
  const std::set<std::pair<int, int>> lightRed{{4, 2}, {4, 3}, {5, 2}, {5, 3}, {6, 2}, {8, 2}};
  for (int row = 3; row <= 11; ++row)
    for (int column = 2; column <= 11; ++column)
      ExpectFill(book, row, column, lightRed.contains({row, column}) ? PersonDiseaseColour : -1);
  ExpectBorders(book, 11, 11);
  // The template's captions stay.
  EXPECT_EQ(book.Value(3, 1).toString(), QStringLiteral("Обратилось лиц, пострадавших от укусов клещей"));
}

// Each case gets its own day, and its report covers only that day, so the period holds just that
// case and column 2 reads 1. Column 3 reads 1 only for a child. Someone born on 29 February 2008
// is still a child when bitten on 28 February 2026 but not on 1 March. A zero birth or attack date
// counts the case but never as a child.
TEST_F(StatReportTest, ChildrenAreUnder18OnTheDayOfTheAttack) {
  struct AgeCase {
    const char* what;
    double birth;
    double attack;
    bool child;
  };
  const AgeCase cases[] = {
      {"18th birthday on the attack day", Day(2006, 5, 10), Day(2024, 5, 10, 8), false},
      {"one day before the 18th birthday", Day(2006, 5, 11), Day(2024, 5, 10, 8), true},
      {"born on 29 February, bitten on 28 February at 17", Day(2008, 2, 29), Day(2026, 2, 28, 8), true},
      {"born on 29 February, bitten on 1 March at 18", Day(2008, 2, 29), Day(2026, 3, 1, 8), false},
      {"no birth date", 0, Day(2024, 5, 10, 8), false},
      {"no attack date", Day(2015, 1, 1), 0, false},
  };
  int day = 1;
  for (const AgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TSQLRecs record = MayCase(day);
    record.Dr = c.birth;
    record.DateNapad = c.attack;
    AddCase(record, Day(2024, 5, day));
    const ReadBack book(Build(1, 0, Day(2024, 5, day), Day(2024, 5, day)));
    ExpectNumber(book, 3, 2, 1);
    ExpectNumber(book, 3, 3, c.child ? QVariant(1) : Empty);
    ++day;
  }
}

// Place 1 twice (once by a child), place 16 by a child and place 0 by an adult give row 3: 4, 2,
// 2, zeros in columns 5 to 18 and 1 in column 19.
TEST_F(StatReportTest, PlacesReportCountsKindsOfPlace) {
  const std::pair<int, bool> cases[] = {{1, true}, {1, false}, {16, true}, {0, false}};
  int day = 1;
  for (const auto& [place, child] : cases) {
    TSQLRecs record = MayCase(day);
    record.MestoUkusa = place;
    if (child) record.Dr = Day(2012, 1, 1);
    AddCase(record, Day(2024, 5, day++));
  }
  const ReadBack book(Build(2));

  // Column 1 is text, so the MO name is checked here in both readers; ExpectRow only starts at
  // column 2.
  EXPECT_EQ(book.Value(3, 1).toString(), moAName_);
  EXPECT_EQ(book.XlrdValue(3, 1).toString(), moAName_);
  std::vector<QVariant> row{4, 2, 2};
  for (int column = 5; column <= 18; ++column) row.push_back(0);
  row.push_back(1);
  ExpectRow(book, 3, row);
  ExpectBorders(book, 3, 19);
  for (int column = 1; column <= 19; ++column) ExpectFill(book, 3, column, -1);
}

// The set ones lists the columns of row 4 that must read 1; every other column from 2 to 31 reads
// 0.
TEST_F(StatReportTest, LabReportCountsExaminedTicksAndPersons) {
  TSQLRecs tickByPcr = MayCase(1);
  tickByPcr.LabPCRKlesh = FlagYes;
  tickByPcr.ZabolKBKlesh = FlagYes;
  AddCase(tickByPcr, Day(2024, 5, 1));

  TSQLRecs personBoth = MayCase(2);
  personBoth.LabIFAHuman = FlagYes;
  personBoth.LabPCRHuman = FlagYes;
  personBoth.ZabolKVE = FlagYes;
  AddCase(personBoth, Day(2024, 5, 2));

  TSQLRecs tickNotExamined = MayCase(3);
  tickNotExamined.ZabolKVEKlesh = FlagYes;
  AddCase(tickNotExamined, Day(2024, 5, 3));

  const ReadBack book(Build(3));
  EXPECT_EQ(book.Value(4, 1).toString(), moAName_);

  const std::set<int> ones{2, 4, 6, 14, 17, 18, 19, 20, 24, 28};
  std::vector<QVariant> row;
  for (int column = 2; column <= 31; ++column) row.push_back(ones.contains(column) ? 1 : 0);
  ExpectRow(book, 4, row);

  // TickDiseaseColour marks columns 6 and 14, and PersonDiseaseColour marks columns 20, 24 and 28.
  const std::map<int, int> fills{{6, TickDiseaseColour}, {14, TickDiseaseColour}, {20, PersonDiseaseColour},
                                 {24, PersonDiseaseColour}, {28, PersonDiseaseColour}};
  for (int column = 1; column <= 31; ++column)
    ExpectFill(book, 4, column, fills.contains(column) ? fills.at(column) : -1);
  ExpectBorders(book, 4, 31);
}

// For period kinds 0, 1 and 2 the stocks row is the same. Columns 2, 5 and 8 hold SUM formulas
// over the two columns to their right, and both readers must see these cells bold with the formula
// hidden.
TEST_F(StatReportTest, StocksReportWritesIntegersAndHiddenBoldTotals) {
  AddMayStocks();

  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE("period kind " + std::to_string(kind));
    const ReadBack book(Build(4, kind));
    EXPECT_EQ(book.Value(3, 1).toString(), moAName_);
    ExpectNumber(book, 3, 3, 10);
    ExpectNumber(book, 3, 4, 5);
    ExpectNumber(book, 3, 6, 120);
    ExpectNumber(book, 3, 7, 0);
    ExpectNumber(book, 3, 9, 7);
    ExpectNumber(book, 3, 10, 3);
    const std::pair<int, QString> totals[] = {{2, "=SUM(C3:D3)"}, {5, "=SUM(F3:G3)"}, {8, "=SUM(I3:J3)"}};
    for (const auto& [column, formula] : totals) {
      EXPECT_EQ(book.Formula(3, column), formula);
      const xls::CellFormat format = book.Format(3, column);
      EXPECT_TRUE(format.bold && format.formulaHidden) << column;
      const QJsonObject cell = book.Xlrd(3, column);
      EXPECT_TRUE(cell[QStringLiteral("bold")].toBool() && cell[QStringLiteral("hidden")].toBool()) << column;
    }
    ExpectBorders(book, 3, 10);
  }
}

// Writing the text "abc" into ObrabAkarSumma makes the acaricide sheet's fifth number 0, while the
// deratisation sheet keeps 1999.99. Column 7 shows FlagYes or FlagNo from the two Kem fields.
TEST_F(StatReportTest, TreatmentReportFillsBothSheets) {
  const qint64 id = AddMayTreatments();
  // A cost stored as a text that is no number shows 0.
  EXPECT_TRUE(Admin().Execute(FormatSQL(QStringLiteral("update Obrab set ObrabAkarSumma = ? where ID = ?"),
                                        {QStringLiteral("abc"), id})));

  const ReadBack book(Build(5));
  const std::vector<QVariant> acaricide{12.5, 10.25, 2.25, 4, 0};
  const std::vector<QVariant> deratisation{3, 1.5, 1.5, 2, 1999.99};
  for (int sheet : {1, 2}) {
    SCOPED_TRACE("sheet " + std::to_string(sheet));
    const auto& expected = sheet == 1 ? acaricide : deratisation;
    EXPECT_EQ(book.Value(3, 1, sheet).toString(), moAName_);
    for (int i = 0; i < 5; ++i) ExpectNumber(book, 3, i + 2, expected[i], sheet);
    EXPECT_EQ(book.Value(3, 7, sheet).toString(), sheet == 1 ? FlagYes : FlagNo);
    EXPECT_EQ(book.XlrdValue(3, 7, sheet).toString(), sheet == 1 ? FlagYes : FlagNo);
    ExpectBorders(book, 3, 7, sheet);
  }
}

// Stocks and treatments created on 30 April lie before May. Reports 4 and 5 still give a file, but
// row 3 is empty on every sheet in both readers and keeps its borders.
TEST_F(StatReportTest, StocksAndTreatmentsCreatedBeforeThePeriodGiveTheTemplate) {
  TSQLRemaining stocks;
  stocks.MO = qint32(moA_);
  stocks.IGMO = 10;
  SetCreated(QStringLiteral("Remaining"), Create(stocks), Day(2024, 4, 30));
  TSQLObrab treatments;
  treatments.MO = qint32(moA_);
  treatments.ObrabAkarPlan = 1;
  SetCreated(QStringLiteral("Obrab"), Create(treatments), Day(2024, 4, 30));

  for (int tag : {4, 5}) {
    SCOPED_TRACE("report " + std::to_string(tag));
    const QString fileName = Build(tag);
    ASSERT_FALSE(fileName.isEmpty());
    const ReadBack book(fileName);
    const int sheets = tag == 5 ? 2 : 1;
    for (int sheet = 1; sheet <= sheets; ++sheet) {
      for (int column = 1; column <= (tag == 4 ? 10 : 7); ++column) {
        EXPECT_FALSE(book.Value(3, column, sheet).isValid()) << column;
        EXPECT_FALSE(book.XlrdValue(3, column, sheet).isValid()) << column;
      }
      ExpectBorders(book, 3, tag == 4 ? 10 : 7, sheet);
    }
  }
}

// Report 4 built with period kind 0 and kind 1 must give byte-identical files, and so must report
// 5.
TEST_F(StatReportTest, StocksReportIsTheSameForEntryAndBiteDatePeriods) {
  TSQLRemaining stocks;
  stocks.MO = qint32(moA_);
  stocks.IGMO = 10;
  stocks.IGAO = 5;
  SetCreated(QStringLiteral("Remaining"), Create(stocks), Day(2024, 5, 2));

  // A file that cannot be opened gives an empty array, which the EXPECT_FALSE below reports.
  auto bytes = [](const QString& fileName) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  };
  for (int tag : {4, 5}) {
    const QByteArray byEntry = bytes(Build(tag, 0));
    const QByteArray byBite = bytes(Build(tag, 1));
    EXPECT_FALSE(byEntry.isEmpty());
    EXPECT_EQ(byEntry, byBite) << "report " << tag;
  }
}
