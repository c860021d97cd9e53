/*
 * Puts fourteen texts that a spreadsheet would read as formulas, numbers or quoted input into
 * every register field, MO name and treatment field. It then builds the list exports, reports 2 to
 * 5, 12 and 13 and the work report. Each built file is copied into a temporary directory. Each
 * awkward cell is checked through WrittenWorkbook to be a text cell with no formula, and
 * ExpectText records its position and text on the copy's KeptWorkbook. At the end all copies go to
 * LibreOffice in one run, and each recorded cell must show its text unchanged in the converted
 * sheet.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <map>
#include <set>

#include "platform/format/date_codec.h"
#include "platform/format/format_settings.h"
#include "records/connection.h"
#include "records/query_conditions.h"
#include "reports/list_export.h"
#include "reports/spreadsheet_helpers.h"
#include "reports/stat_report.h"
#include "reports/work_report.h"
#include "report_test.h"
#include "written_workbook.h"

namespace {

const TDateTime MayBegin = At(2024, 5, 1);
const TDateTime MayEnd = At(2024, 5, 31);
const TDateTime EnteredInMay = At(2024, 5, 2, 9, 0);

// Register texts that a spreadsheet would read as something else when typed into a cell.
const QStringList AwkwardTexts = {
    QStringLiteral("=SUM(1,2)"), QStringLiteral("=B2"),      QStringLiteral("=1+2"),     QStringLiteral("+7 912"),
    QStringLiteral("-5"),        QStringLiteral("@дом"),     QStringLiteral("'КАВЫЧКА"), QStringLiteral("   "),
    QStringLiteral(" с краю "),  QStringLiteral("\"Бор\""), QStringLiteral("две\nстроки"), QStringLiteral("00123"),
    QStringLiteral("1,5"),       QStringLiteral("=2+2"),
};

// A workbook kept for the LibreOffice run at the end, with the cells that must read as texts.
struct KeptWorkbook {
  // Path of the copy in the temporary directory.
  QString FileName;
  // Expected text per (row, column), both counted from 1.
  std::map<std::pair<int, int>, QString> Texts;
};

// Every builder that writes register texts, fed with the awkward texts: each such cell holds
// the text unchanged as a text cell through the library and python3-xlrd, and LibreOffice
// shows it as it stands, computing nothing from it.
class RegisterTextsTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    int day = 1;
    for (const QString& text : AwkwardTexts) {
      // One case per text, on days 1 to 14 of May, kind of place 2; every text field holds the
      // text, so any column of a row can be checked against that row's surname. The place name is
      // the plain Лес, which report 12 shows where the street is blank.
      TSQLRecs record = Case(text, At(2024, 5, day++, 11, 15), 2);
      record.Im = text;
      record.Ot = text;
      record.UkusRegion = text;
      record.UkusLocality = text;
      record.UkusStreet = text;
      record.UkusHouse = text;
      record.UkusFlat = text;
      record.MestoName = QStringLiteral("Лес");
      record.OblUkusa = text;
      record.Comment = text;
      // Each person twice, so that the export of repeated persons lists them.
      AddCase(record, userMO_, EnteredInMay);
      AddCase(record, userMO_, EnteredInMay);
    }
    // A stock row and a treatment row of the user's MO, with Created moved into May; the
    // treatment's ObrabAkarKem holds TreatedBy, which report 5 shows.
    TSQLRemaining stocks;
    stocks.MO = qint32(userMO_);
    stocks.IGMO = 1;
    SetCreated("Remaining", Create(stocks));
    TSQLObrab treatments;
    treatments.MO = qint32(userMO_);
    treatments.ObrabAkarKem = TreatedBy;
    SetCreated("Obrab", Create(treatments));
  }

  // Sets Created of one row to the May entry moment, converted by DateTimeToTimeLog.
  void SetCreated(const char* table, qint64 id) {
    ASSERT_TRUE(Admin().Execute(FormatSQL(QStringLiteral("UPDATE %1 SET Created = ? WHERE ID = ?").arg(table),
                                          {DateTimeToTimeLog(EnteredInMay), id})));
  }

  const QString TreatedBy = QStringLiteral("=1+2");

  // Copies the saved workbook under a name of its own, for the LibreOffice run.
  QString Keep(const QString& fileName, const QString& name) {
    EXPECT_FALSE(fileName.isEmpty()) << name.toStdString();
    // The caller picks the name and it must be unique, as QFile::copy does not overwrite an
    // existing file.
    const QString kept = kept_.filePath(name + QStringLiteral(".xls"));
    EXPECT_TRUE(QFile::copy(fileName, kept)) << name.toStdString();
    return kept;
  }

  // The cell holds the text as a text cell, no formula, through both readers.
  static void ExpectText(const WrittenWorkbook& book, int row, int column, const QString& text, KeptWorkbook& kept) {
    const std::string name = GetCellName(row, column).toStdString();
    const WrittenCell cell = book.Cell(row, column);
    // The type must be a string: "-5" stored as a number would still print as "-5" and pass the
    // value check alone.
    EXPECT_EQ(cell.Value.typeId(), QMetaType::QString) << name;
    EXPECT_EQ(cell.Value.toString(), text) << name;
    EXPECT_FALSE(cell.Formula.has_value()) << name;
    // Recorded even when the checks above fail, so LibreOffice still checks the cell.
    kept.Texts[{row, column}] = text;
  }

  void ExpectLibreOfficeShowsTheTexts() {
    QStringList files;
    for (const KeptWorkbook& book : books_) files << book.FileName;
    // One LibreOffice run converts all files; the result holds one optional table of rows per
    // file, in the order of the files.
    const auto sheets = LibreOfficeCsvs(files);
    for (size_t i = 0; i < books_.size(); ++i) {
      SCOPED_TRACE(books_[i].FileName.toStdString());
      ASSERT_TRUE(sheets[i].has_value()) << "LibreOffice did not convert the workbook";
      const auto& rows = *sheets[i];
      for (const auto& [position, text] : books_[i].Texts) {
        const auto [row, column] = position;
        // A position past the converted rows or columns reads as empty, so its check fails instead
        // of indexing out of range.
        const QString shown = row <= int(rows.size()) && column <= int(rows[row - 1].size())
                                  ? rows[row - 1][column - 1] : QString();
        EXPECT_EQ(shown, text) << GetCellName(row, column).toStdString();
      }
    }
  }

  // Holds the copies until the fixture is destroyed.
  QTemporaryDir kept_;
  std::vector<KeptWorkbook> books_;
};

TEST_F(RegisterTextsTest, EveryBuilderWritesRegisterTextsAsTheyStand) {
  LogInAsUser();
  {
    SCOPED_TRACE("list exports");
    for (const int kind : {ListExportAll, ListExportRepeated}) {
      QString fileName;
      BuildListExport(kind, PeriodByBiteDate, fileName, MayBegin, MayEnd);
      KeptWorkbook kept{Keep(fileName, QStringLiteral("list%1").arg(kind)), {}};
      WrittenWorkbook book(fileName);
      ASSERT_TRUE(book.ok()) << book.error().toStdString();
      // The export of repeated persons puts a key text in column 2 and shifts every other column
      // one to the right.
      const int shift = kind == ListExportRepeated ? 1 : 0;
      std::multiset<QString> surnames;
      for (int row = 2; row <= book.LastRow(); ++row) {
        // The row's surname; as every field of a case holds the same text, it is the expected
        // value of the other columns too.
        const QString text = book.Cell(row, 2 + shift).Value.toString();
        surnames.insert(text);
        for (const int column : {2, 3, 4, 26, 27, 28, 29, 30, 32}) ExpectText(book, row, column + shift, text, kept);
        // Column 31 holds the text upper-cased by the app's locale, e.g. "@дом" becomes "@ДОМ".
        ExpectText(book, row, 31 + shift, AppFormatSettings().Locale.toUpper(text), kept);
        if (shift) {
          const WrittenCell key = book.Cell(row, 2);
          EXPECT_EQ(key.Value.typeId(), QMetaType::QString);
          EXPECT_FALSE(key.Formula.has_value());
        }
      }
      std::multiset<QString> expected;
      // Each text twice, once per case added for it, in both exports.
      for (const QString& text : AwkwardTexts) expected.insert({text, text});
      EXPECT_EQ(surnames, expected);
      books_.push_back(kept);
    }
  }
  {
    SCOPED_TRACE("regional breakdowns");
    for (const int report : {12, 13}) {
      QString fileName;
      BuildStatReport(false, report, PeriodByBiteDate, MayBegin, MayEnd, fileName);
      KeptWorkbook kept{Keep(fileName, QStringLiteral("report%1").arg(report)), {}};
      WrittenWorkbook book(fileName);
      ASSERT_TRUE(book.ok()) << book.error().toStdString();
      std::set<QString> districts;
      // Fourteen districts from row 3, one per text.
      for (int row = 3; row < 3 + int(AwkwardTexts.size()); ++row) {
        const QString district = book.Cell(row, 1).Value.toString();
        districts.insert(district);
        ExpectText(book, row, 1, district, kept);
        // Kind of place 2 is the first column of places.
        if (report == 12) {
          // Report 12 names the place by its trimmed street; for "   " that is blank and the place
          // name stands, so the cell reads "Лес - 2\n".
          const QString street = district.trimmed().isEmpty() ? QStringLiteral("Лес") : district.trimmed();
          ExpectText(book, row, 2, street + QStringLiteral(" - 2\n"), kept);
        } else {
          // Report 13 counts the district's two cases in B and totals the row in P.
          EXPECT_EQ(book.Cell(row, 2).Value, QVariant(2.0));
          const std::string total = "=SUM(B" + std::to_string(row) + ":O" + std::to_string(row) + ")";
          EXPECT_EQ(book.Cell(row, 16).Formula, std::optional<std::string>(total));
        }
      }
      EXPECT_EQ(districts, std::set<QString>(AwkwardTexts.begin(), AwkwardTexts.end()));
      books_.push_back(kept);
    }
  }
  {
    SCOPED_TRACE("MO names in reports 2 to 5, who treated in report 5");
    const QStringList names = {QStringLiteral("=2+2"), QStringLiteral("'КАВЫЧКА"), QStringLiteral("@дом"),
                               QStringLiteral("-5")};
    // Each name is set on the user's MO, and the user logs in again before reports 2 to 5 are
    // built with it.
    for (const QString& name : names) {
      ASSERT_TRUE(Admin().Execute(FormatSQL(QStringLiteral("UPDATE MO SET Name = ? WHERE ID = ?"), {name, userMO_})));
      LogInAsUser();
      // Pairs of report and the row whose column A holds the MO name.
      for (const auto& [report, row] : {std::pair{2, 3}, std::pair{3, 4}, std::pair{4, 3}, std::pair{5, 3}}) {
        QString fileName;
        BuildStatReport(false, report, PeriodByBiteDate, MayBegin, MayEnd, fileName);
        // books_.size() keeps the copy names apart, as each report is kept once per MO name.
        KeptWorkbook kept{Keep(fileName, QStringLiteral("report%1-%2").arg(report).arg(books_.size())), {}};
        WrittenWorkbook book(fileName);
        ASSERT_TRUE(book.ok()) << book.error().toStdString();
        ExpectText(book, row, 1, name, kept);
        // Report 5 also shows who treated, in column G.
        if (report == 5) ExpectText(book, row, 7, TreatedBy, kept);
        books_.push_back(kept);
      }
    }
  }
  {
    SCOPED_TRACE("work report");
    for (const QString& text : AwkwardTexts) {
      // One new MO per awkward text, each given a work mark dated 20 May.
      AddWorkMark(CreateMO(text, Unique(QStringLiteral("РАБОТА"))), 1, At(2024, 5, 20), At(2024, 5, 20, 8, 0));
    }
    QString fileName;
    BuildWorkReport(fileName, MayBegin, MayEnd);
    KeptWorkbook kept{Keep(fileName, QStringLiteral("work")), {}};
    WrittenWorkbook book(fileName);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    std::set<QString> names;
    for (int row = 2; row <= book.LastRow(); ++row) {
      const QString name = book.Cell(row, 1).Value.toString();
      // Only rows of the new MOs are checked; the work report's other rows are left alone.
      if (!AwkwardTexts.contains(name)) continue;
      names.insert(name);
      ExpectText(book, row, 1, name, kept);
    }
    EXPECT_EQ(names, std::set<QString>(AwkwardTexts.begin(), AwkwardTexts.end()));
    books_.push_back(kept);
  }
  ExpectLibreOfficeShowsTheTexts();
}

}  // namespace
