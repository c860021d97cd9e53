/*
 * Checks the list exports of the logged-in user's MO. Each test stores cases through AddCase and
 * then calls LogInAsUser so that the user's view includes them. It builds an export with Build and
 * reads the saved file with WrittenWorkbook. The tests cover which cases each export kind and
 * period kind selects, the cell texts and row fills, the sheet's row limit, how stored date texts
 * are read, and the outcomes checked by ExpectOutcomes. Surnames and Keys reduce a sheet to its
 * surnames so that selections compare regardless of row order.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <map>
#include <set>

#include "platform/format/conversions.h"
#include "records/query_conditions.h"
#include "reports/list_export.h"
#include "reports/report_error.h"
#include "reports/report_names.h"
#include "reports/spreadsheet_helpers.h"
#include "report_test.h"
#include "written_workbook.h"

namespace {

const TDateTime MayBegin = At(2024, 5, 1);
const TDateTime MayEnd = At(2024, 5, 31);
const TDateTime EnteredInMay = At(2024, 5, 2, 9, 0);

class ListExportTest : public ReportTest {
 protected:
  // Builds the export for May 2024; the file name, empty when nothing was saved.
  QString Build(int exportKind, int periodKind) {
    QString fileName;
    BuildListExport(exportKind, periodKind, fileName, MayBegin, MayEnd);
    return fileName;
  }

  // The surnames of the rows of a saved list (column `famColumn`), each with its row number.
  static std::multimap<QString, int> Surnames(const WrittenWorkbook& book, int famColumn) {
    std::multimap<QString, int> rows;
    for (int row = 2; row <= book.LastRow(); ++row) rows.emplace(book.Cell(row, famColumn).Value.toString(), row);
    return rows;
  }

  // Keeps only the surnames, with their repeats, so two sheets compare regardless of row order.
  static std::multiset<QString> Keys(const std::multimap<QString, int>& rows) {
    std::multiset<QString> keys;
    for (const auto& [key, row] : rows) keys.insert(key);
    return keys;
  }

  // The running numbers of column A are 1, 2, 3 … as numbers.
  static void ExpectRunningNumbers(const WrittenWorkbook& book) {
    for (int row = 2; row <= book.LastRow(); ++row) {
      const QVariant number = book.Cell(row, 1).Value;
      EXPECT_EQ(number.typeId(), QMetaType::Double) << "row " << row;
      EXPECT_EQ(number.toDouble(), row - 1) << "row " << row;
    }
  }
};

TEST_F(ListExportTest, AllCasesOfTheUsersMOWithTheirCellsAndFills) {
  // The padded surname must come back unchanged, spaces included.
  TSQLRecs child = Case(QStringLiteral(" Иванов "), At(2024, 5, 1, 14, 30));
  // The child is born on 2 May 2006 and bitten on 1 May 2024, one day short of 18, so column G
  // holds "Д". The adult below is born on 1 May 2006, turns 18 that day and gets "Н".
  child.Dr = At(2006, 5, 2);
  child.DateIzvl = At(2024, 5, 1);
  child.ZabolKBKlesh = FlagYes;
  child.OblUkusa = QStringLiteral("левая рука");
  AddCase(child, userMO_, EnteredInMay);

  TSQLRecs adult = Case(QStringLiteral("Смирнов"), At(2024, 5, 1, 10, 0));
  adult.Dr = At(2006, 5, 1);
  adult.ZabolKVE = FlagYes;
  adult.ZabolKVEKlesh = FlagYes;
  AddCase(adult, userMO_, EnteredInMay);

  // A case with kind of place 0, and a case of the other MO, must both be left out.
  AddCase(Case(QStringLiteral("Безместный"), At(2024, 5, 3), 0), userMO_, EnteredInMay);
  AddCase(Case(QStringLiteral("Чужой"), At(2024, 5, 3)), otherMO_, EnteredInMay);
  // This case is bitten in April but visits in May, so it is listed only when the period is taken
  // by visit date.
  TSQLRecs lateVisit = Case(QStringLiteral("Кузнецов"), At(2024, 4, 30, 20, 0));
  lateVisit.DateObr = At(2024, 5, 1);
  AddCase(lateVisit, userMO_, EnteredInMay);
  LogInAsUser();

  const QString byBite = Build(ListExportAll, PeriodByBiteDate);
  ASSERT_EQ(byBite, OutputFileName(ListReportName));
  {
    WrittenWorkbook book(byBite);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    const auto rows = Surnames(book, 2);
    EXPECT_EQ(Keys(rows), (std::multiset<QString>{" Иванов ", "Смирнов"}));
    ExpectRunningNumbers(book);

    const int r = rows.find(" Иванов ")->second;
    auto cell = [&](const char* column) { return book.Cell(QString(column) + QString::number(r)); };
    EXPECT_EQ(cell("E").Value, QVariant("02.05.2006"));
    EXPECT_EQ(cell("G").Value, QVariant("Д"));
    EXPECT_EQ(cell("H").Value, QVariant("01.05.2024 14:30"));
    EXPECT_EQ(cell("I").Value, QVariant("01.05.2024"));
    // A date without a time is shown with 00:00.
    EXPECT_EQ(cell("J").Value, QVariant("01.05.2024 00:00"));
    EXPECT_FALSE(cell("L").Value.isValid());
    EXPECT_EQ(cell("P").Value, QVariant("Д"));
    EXPECT_EQ(cell("Y").Value, QVariant("Вид места 1"));
    // The area of the bite is written in capitals.
    EXPECT_EQ(cell("AE").Value, QVariant("ЛЕВАЯ РУКА"));
    for (int column = 1; column <= 32; ++column)
      EXPECT_EQ(book.Cell(r, column).Fill, TickDiseaseColour) << "column " << column;
    EXPECT_EQ(cell("AG").Fill, -1);

    const int a = rows.find("Смирнов")->second;
    EXPECT_EQ(book.Cell(QStringLiteral("G%1").arg(a)).Value, QVariant("Н"));
    // The adult has both a person disease and a tick disease flagged, and the person disease
    // colour is the one shown.
    for (int column = 1; column <= 32; ++column)
      EXPECT_EQ(book.Cell(a, column).Fill, PersonDiseaseColour) << "column " << column;
  }

  const QString byVisit = Build(ListExportAll, PeriodByVisitDate);
  WrittenWorkbook book(byVisit);
  ASSERT_TRUE(book.ok()) << book.error().toStdString();
  EXPECT_EQ(Keys(Surnames(book, 2)), (std::multiset<QString>{" Иванов ", "Смирнов", "Кузнецов"}));
}

// Only a person disease counts here, and only when both person tests are No. A positive PCR
// excludes the case, and so does a disease found in the tick alone.
TEST_F(ListExportTest, UnconfirmedDiseasesNeedBothPersonTestsNo) {
  TSQLRecs unconfirmed = Case(QStringLiteral("Орлов"), At(2024, 5, 4));
  unconfirmed.ZabolKB = FlagYes;
  unconfirmed.LabIFAHuman = FlagNo;
  unconfirmed.LabPCRHuman = FlagNo;
  AddCase(unconfirmed, userMO_, EnteredInMay);
  TSQLRecs confirmed = unconfirmed;
  confirmed.Fam = QStringLiteral("Волков");
  confirmed.LabPCRHuman = FlagYes;
  AddCase(confirmed, userMO_, EnteredInMay);
  TSQLRecs tickOnly = Case(QStringLiteral("Зайцев"), At(2024, 5, 4));
  tickOnly.ZabolKBKlesh = FlagYes;
  tickOnly.LabIFAHuman = FlagNo;
  tickOnly.LabPCRHuman = FlagNo;
  AddCase(tickOnly, userMO_, EnteredInMay);
  LogInAsUser();

  WrittenWorkbook book(Build(ListExportUnconfirmed, PeriodByBiteDate));
  ASSERT_TRUE(book.ok()) << book.error().toStdString();
  const auto rows = Surnames(book, 2);
  EXPECT_EQ(Keys(rows), (std::multiset<QString>{"Орлов"}));
  // Column V holds ZabolKB.
  EXPECT_EQ(book.Cell(rows.begin()->second, 22).Value, QVariant("Д"));  // ZabolKB in column V
}

// Persons counted across MOs: twice in the user's MO, once here and once there, a namesake
// born another day, and one whose other case is from 2019.
class RepeatedPersonsTest : public ListExportTest {
 protected:
  void SetUp() override {
    ListExportTest::SetUp();
    AddCase(Case(QStringLiteral("Козлов"), At(2024, 5, 5)), userMO_, EnteredInMay);
    AddCase(Case(QStringLiteral("Козлов"), At(2024, 5, 6)), userMO_, EnteredInMay);
    AddCase(Case(QStringLiteral(" Петров "), At(2024, 5, 7)), userMO_, EnteredInMay);
    AddCase(Case(QStringLiteral("Петров"), At(2024, 5, 8)), otherMO_, EnteredInMay);
    TSQLRecs namesake = Case(QStringLiteral("Петров"), At(2024, 5, 9));
    namesake.Dr = At(1990, 1, 1);
    AddCase(namesake, userMO_, EnteredInMay);
    AddCase(Case(QStringLiteral("Сидоров"), At(2024, 5, 10)), userMO_, EnteredInMay);
    AddCase(Case(QStringLiteral("Сидоров"), At(2019, 6, 1)), otherMO_, At(2019, 6, 1, 12, 0));
    LogInAsUser();
  }
};

TEST_F(RepeatedPersonsTest, ListsPersonsWithMoreThanOneCaseWithTheirKey) {
  const QString fileName = Build(ListExportRepeated, PeriodByBiteDate);
  // Only cases of the user's MO are listed. Column 2 holds the key joined from the trimmed parts,
  // and the columns after it sit one place to the right of the plain list.
  EXPECT_EQ(fileName, OutputFileName(ListCheckReportName));
  WrittenWorkbook book(fileName);
  ASSERT_TRUE(book.ok()) << book.error().toStdString();
  const auto rows = Surnames(book, 3);
  EXPECT_EQ(Keys(rows), (std::multiset<QString>{"Козлов", "Козлов", " Петров "}));
  ExpectRunningNumbers(book);
  const int petrov = rows.find(" Петров ")->second;
  EXPECT_EQ(book.Cell(petrov, 2).Value, QVariant("ПетровПётрПетрович1985-03-03"));
  EXPECT_EQ(book.Cell(petrov, 6).Value, QVariant("03.03.1985"));  // the columns shift by one
  EXPECT_EQ(book.Cell(petrov, 26).Value, QVariant("Вид места 1"));
}

TEST_F(RepeatedPersonsTest, EntryDatesCountRepeatsOverAllTimeOtherKindsWithinThePeriod) {
  // With the period taken by entry date, repeats are counted over all time, so the 2019 case makes
  // the May case with the same key a repeat. With bite or visit dates, only cases inside the
  // period count.
  const struct {
    int periodKind;
    std::multiset<QString> surnames;
  } cases[] = {
      {PeriodByEntryDate, {"Козлов", "Козлов", " Петров ", "Сидоров"}},
      {PeriodByBiteDate, {"Козлов", "Козлов", " Петров "}},
      {PeriodByVisitDate, {"Козлов", "Козлов", " Петров "}},
  };
  for (const auto& c : cases) {
    WrittenWorkbook book(Build(ListExportRepeated, c.periodKind));
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    EXPECT_EQ(Keys(Surnames(book, 3)), c.surnames) << "period kind " << c.periodKind;
  }
}

// With the entry date the period's condition inside the sub-select names the outer row, so it
// holds for every listed row: leaving it out gives the same rows without a sub-select per row.
TEST_F(RepeatedPersonsTest, EntryDateSelectWithoutTheCorrelatedConditionGivesTheSameRows) {
  const QString select = ListExportSQL(ListExportRepeated, PeriodByEntryDate, MayBegin, MayEnd);
  QString correlated = select;
  const QString groupBy = QStringLiteral(" GROUP BY (FIOD) ");
  // There must be exactly one GROUP BY, so that the period's condition is inserted in exactly one
  // place.
  ASSERT_EQ(correlated.count(groupBy), 1);
  correlated.replace(groupBy, QStringLiteral(" WHERE ") + GetPeriodCondition(PeriodByEntryDate, MayBegin, MayEnd) + groupBy);
  const auto rows = Rows(select);
  // Four rows: the two cases with the same surname, the padded one and the one whose other case is
  // from 2019.
  EXPECT_EQ(rows.size(), 4u);
  EXPECT_EQ(Rows(correlated), rows);
}

// An .xls sheet holds 65 536 rows, and the header takes row 1.
TEST_F(ListExportTest, MoreRowsThanASheetHoldsIsAnErrorAndNoFile) {
  // 65 535 cases fill rows 2 to 65 536; one more does not fit.
  auto addCases = [&](int count) {
    // A recursive select inserts count numbered cases in a single statement, all bitten on 10 May
    // and all in the user's MO.
    ASSERT_TRUE(Admin().Execute(FormatSQL(
        QStringLiteral("INSERT INTO Recs (MO, Fam, Im, Ot, Sex, Dr, DateNapad, DateObr, MestoUkusa, Created) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "SELECT ?, 'Фамилия' || i, 'Имя', 'Отчество', 'М', '1980-01-01', '2024-05-10T10:00:00', "
                       "'2024-05-10', 1, 0 FROM n"),
        {count, userMO_})));
  };
  addCases(65535);
  LogInAsUser();
  const QString full = Build(ListExportAll, PeriodByBiteDate);
  {
    WrittenWorkbook book(full, false);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    // 65 535 cases plus the header fill the sheet exactly.
    EXPECT_EQ(book.LastRow(), 65536);
  }
  QFile::remove(full);

  addCases(1);
  LogInAsUser();
  try {
    Build(ListExportAll, PeriodByBiteDate);
    ADD_FAILURE() << "65 536 rows were written";
  } catch (const EReportError& error) {
    // The message must name both the limit and the report.
    EXPECT_TRUE(QString(error.what()).contains("65536")) << error.what();
    EXPECT_TRUE(QString(error.what()).contains(ListReportName)) << error.what();
  }
  // The failed build must not leave a file behind.
  EXPECT_TRUE(ExportedFiles().isEmpty());
  ASSERT_TRUE(Admin().Execute(FormatSQL(QStringLiteral("DELETE FROM Recs WHERE MO = ?"), {userMO_})));
}

// Dates stored in every form the server accepts read as the server reads them; a stored text
// that is no date stops the export with a conversion error and no file.
TEST_F(ListExportTest, StoredDateTextsAsTheServerReadsThem) {
  // The period is taken by entry date, which stays 2 May, so rewriting the bite date never moves
  // the case out of the period.
  const qint64 id = AddCase(Case(QStringLiteral("Даты"), At(2024, 5, 18, 16, 34)), userMO_, EnteredInMay);
  struct Form { const char* stored; const char* shown; };
  // Each form below reads as 18 May 2024 at 16:34. Seconds and milliseconds are dropped, and a
  // date without a time reads 00:00.
  const Form forms[] = {
      {"2024-05-18T16:34:05", "18.05.2024 16:34"}, {"2024-05-18 16:34:05", "18.05.2024 16:34"},
      {"2024-05-18 16:34", "18.05.2024 16:34"},    {"20240518T163405", "18.05.2024 16:34"},
      {"20240518", "18.05.2024 00:00"},            {"2024/05/18 16:34:05.250", "18.05.2024 16:34"},
  };
  LogInAsUser();
  for (const Form& form : forms) {
    SCOPED_TRACE(form.stored);
    // The birth date is also stored in the compact form 19900101 and must show as 01.01.1990.
    ASSERT_TRUE(Admin().Execute(FormatSQL(QStringLiteral("UPDATE Recs SET DateNapad = ?, Dr = ? WHERE ID = ?"),
                                          {QString::fromUtf8(form.stored), QStringLiteral("19900101"), id})));
    LogInAsUser();
    const QString fileName = Build(ListExportAll, PeriodByEntryDate);
    WrittenWorkbook book(fileName);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    EXPECT_EQ(book.Cell(2, 5).Value, QVariant(QStringLiteral("01.01.1990")));
    EXPECT_EQ(book.Cell(2, 8).Value, QVariant(QString::fromUtf8(form.shown)));
    QFile::remove(fileName);
  }
  // These texts should all be rejected: trailing text after the date, month 13 and a number that
  // is no date. Each one makes the build throw EConvertError before any file is saved.
  for (const char* stored : {"2024-05-18x", "2024-05-18 16:34:05 и ещё", "20241318", "99999999"}) {
    SCOPED_TRACE(stored);
    ASSERT_TRUE(Admin().Execute(FormatSQL(QStringLiteral("UPDATE Recs SET DateNapad = ? WHERE ID = ?"),
                                          {QString::fromUtf8(stored), id})));
    LogInAsUser();
    EXPECT_THROW(Build(ListExportAll, PeriodByEntryDate), EConvertError);
    EXPECT_TRUE(ExportedFiles().isEmpty());
  }
}

TEST_F(ListExportTest, Outcomes) {
  TSQLRecs unconfirmed = Case(QStringLiteral("Орлов"), At(2024, 5, 4));
  unconfirmed.ZabolKB = FlagYes;
  unconfirmed.LabIFAHuman = FlagNo;
  unconfirmed.LabPCRHuman = FlagNo;
  AddCase(unconfirmed, userMO_, EnteredInMay);
  // The same unconfirmed case is stored in both MOs. It is then selected by all three kinds, the
  // repeated-persons one included.
  AddCase(unconfirmed, otherMO_, EnteredInMay);
  LogInAsUser();
  for (int kind : {ListExportAll, ListExportUnconfirmed, ListExportRepeated}) {
    // ExpectOutcomes receives each kind's report name and a builder over any period.
    ExpectOutcomes(
        ListExportReportName(kind),
        [kind](TDateTime begin, TDateTime end) {
          QString fileName;
          BuildListExport(kind, PeriodByBiteDate, fileName, begin, end);
          return fileName;
        },
        MayBegin, MayEnd, false);
  }
}

}  // namespace
