#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <limits>

#include "records/query_conditions.h"
#include "reports/list_export.h"
#include "reports/report_error.h"
#include "reports/report_names.h"
#include "reports/stat_report.h"
#include "report_test.h"
#include "written_workbook.h"

namespace {

const TDateTime MayBegin = At(2024, 5, 1);
const TDateTime MayEnd = At(2024, 5, 31);
const TDateTime EnteredInMay = At(2024, 5, 2, 9, 0);

QString Emoji(int count) {
  QString text;
  for (int i = 0; i < count; ++i) text += QStringLiteral("😀");
  return text;
}

// The message of the EReportError that `build` raises; empty (a test failure) when none.
QString ReportErrorOf(const std::function<void()>& build) {
  try {
    build();
  } catch (const EReportError& error) {
    return QString::fromUtf8(error.what());
  }
  ADD_FAILURE() << "the report was built";
  return {};
}

using LongTextsTest = ReportTest;

// Texts of many lengths outside the Basic Multilingual Plane: the shared strings run through
// several records whose boundaries fall between and inside surrogate pairs, and every text is
// read whole by the library and by python3-xlrd.
TEST_F(LongTextsTest, TextsOutsideTheBasicPlaneAreReadWhole) {
  QStringList texts;
  for (int i = 0; i < 12; ++i) {
    texts << Emoji(1000 + 137 * i);
    TSQLRecs record = Case(QStringLiteral("Смайлов%1").arg(i), At(2024, 5, 1 + i, 10, 0), 2);
    record.Comment = texts.back();
    record.UkusRegion = texts.back();
    record.UkusStreet = texts.back() + QStringLiteral("ул");
    AddCase(record, userMO_, EnteredInMay);
  }
  LogInAsUser();

  QString list;
  BuildListExport(ListExportAll, PeriodByBiteDate, list, MayBegin, MayEnd);
  WrittenWorkbook listBook(list);
  ASSERT_TRUE(listBook.ok()) << listBook.error().toStdString();
  for (int i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(listBook.Cell(i + 2, 32).Value, QVariant(texts[i])) << i;
    EXPECT_EQ(listBook.Cell(i + 2, 26).Value, QVariant(texts[i])) << i;
  }

  QString places;
  BuildStatReport(false, 12, PeriodByBiteDate, MayBegin, MayEnd, places);
  WrittenWorkbook placesBook(places);
  ASSERT_TRUE(placesBook.ok()) << placesBook.error().toStdString();
  // The districts in ascending order: by length, as they are made of one character.
  for (int i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(placesBook.Cell(i + 3, 1).Value, QVariant(texts[i])) << i;
    EXPECT_EQ(placesBook.Cell(i + 3, 2).Value, QVariant(texts[i] + QStringLiteral("ул - 1\n"))) << i;
  }
}

// A district stored with a leading U+FEFF is shown, queried and counted as stored.
TEST_F(LongTextsTest, ADistrictWithALeadingByteOrderMarkKeepsItsCases) {
  const QString district = QStringLiteral("\uFEFFРАЙОН");
  for (int day = 1; day <= 3; ++day) {
    TSQLRecs record = Case(QStringLiteral("Метка%1").arg(day), At(2024, 5, day, 10, 0), 3);
    record.UkusRegion = district;
    record.UkusStreet = QStringLiteral("Лесная");
    AddCase(record, userMO_, EnteredInMay);
  }
  LogInAsUser();
  for (const int report : {12, 13}) {
    SCOPED_TRACE(report);
    QString fileName;
    BuildStatReport(false, report, PeriodByBiteDate, MayBegin, MayEnd, fileName);
    WrittenWorkbook book(fileName);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    EXPECT_EQ(book.Cell("A3").Value, QVariant(district));
    // Kind of place 3 has column C.
    EXPECT_EQ(book.Cell("C3").Value, report == 12 ? QVariant(QStringLiteral("Лесная - 3\n")) : QVariant(3.0));
  }
}

// A text longer than a cell holds stops the build with a message that names the report, what
// the text belongs to and the field; no file is made. A case is named by its ID, which here
// differs from its row of the list.
TEST_F(LongTextsTest, ATextTooLongForACellNamesItsReportCaseAndField) {
  const struct {
    const char* name;
    int length;
    bool district;  // else the comment
    std::function<void(QString&)> build;
    QString report;
    QStringList named;
    bool namesCase;
  } cases[] = {
      {"comment in the list", 40000, false,
       [](QString& file) { BuildListExport(ListExportAll, PeriodByBiteDate, file, MayBegin, MayEnd); },
       ListReportName, {QStringLiteral("«Комментарий»"), QStringLiteral("05.05.2024 10:00")}, true},
      {"district in report 12", 32768, true,
       [](QString& file) { BuildStatReport(false, 12, PeriodByBiteDate, MayBegin, MayEnd, file); },
       StatReportName(12), {QStringLiteral("название района в строке 3")}, false},
      {"district in report 13", 32768, true,
       [](QString& file) { BuildStatReport(false, 13, PeriodByBiteDate, MayBegin, MayEnd, file); },
       StatReportName(13), {QStringLiteral("название района в строке 3")}, false},
      {"district in the list", 32768, true,
       [](QString& file) { BuildListExport(ListExportAll, PeriodByBiteDate, file, MayBegin, MayEnd); },
       ListReportName, {QStringLiteral("«Район»")}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Admin().Execute(FormatSQL(QStringLiteral("DELETE FROM Recs WHERE MO = ?"), {userMO_})));
    TSQLRecs record = Case(QStringLiteral("Длинный"), At(2024, 5, 5, 10, 0), 2);
    (c.district ? record.UkusRegion : record.Comment) = QString(c.length, u'ж');
    const qint64 added = AddCase(record, userMO_, EnteredInMay);
    // ID 777, or one above the highest on a server that holds 777 already.
    ASSERT_TRUE(Admin().Execute(FormatSQL(
        QStringLiteral("UPDATE Recs SET ID = (SELECT MAX(777, MAX(ID) + 1) FROM Recs) WHERE ID = ?"), {added})));
    const auto moved = Rows(FormatSQL(QStringLiteral("SELECT ID FROM Recs WHERE MO = ?"), {userMO_}));
    ASSERT_EQ(moved.size(), 1u);
    RemoveAtEnd(record.Table(), moved[0][0].toLongLong());
    LogInAsUser();
    QString fileName = QStringLiteral("unchanged");
    const QString message = ReportErrorOf([&] { c.build(fileName); });
    EXPECT_TRUE(message.contains(u'"' + c.report + u'"')) << message.toStdString();
    for (const QString& part : c.named) EXPECT_TRUE(message.contains(part)) << message.toStdString();
    if (c.namesCase) {
      EXPECT_TRUE(message.contains(QStringLiteral("случая № %1 (Длинный,").arg(moved[0][0]))) << message.toStdString();
    }
    EXPECT_TRUE(message.contains(QStringLiteral("32767"))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("файл не создан."))) << message.toStdString();
    EXPECT_TRUE(ExportedFiles().isEmpty());
  }
}

// A kind of place whose column lies beyond the sheet's 256 columns stops the reports that put
// it into a column, naming it; a kind whose column fits is counted, its borders kept inside the
// sheet.
TEST_F(LongTextsTest, KindsOfPlaceBeyondTheSheetAreNamed) {
  const qint64 largest = std::numeric_limits<qint32>::max();
  for (const qint64 kind : {qint64(253), qint64(254), qint64(255), largest}) {
    ASSERT_TRUE(Admin().Execute(FormatSQL(QStringLiteral("INSERT OR IGNORE INTO MestoUkusa (ID, Name) VALUES (?, ?)"),
                                          {kind, QStringLiteral("Вид %1").arg(kind)})));
  }
  const struct {
    qint64 kind;
    int report;
    int column;  // where the case counts; 0 when the report is refused
  } cases[] = {
      {253, 2, 256}, {254, 2, 0}, {largest, 2, 0},
      {254, 13, 255}, {255, 13, 256}, {largest, 13, 0}, {largest, 12, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", report " << c.report);
    ASSERT_TRUE(Admin().Execute(FormatSQL(QStringLiteral("DELETE FROM Recs WHERE MO = ?"), {userMO_})));
    TSQLRecs record = Case(QStringLiteral("Дальний"), At(2024, 5, 5, 10, 0), 1);
    record.MestoUkusa = c.kind;
    record.UkusRegion = QStringLiteral("Район");
    AddCase(record, userMO_, EnteredInMay);
    LogInAsUser();
    QString fileName;
    const auto build = [&] { BuildStatReport(false, c.report, PeriodByBiteDate, MayBegin, MayEnd, fileName); };
    if (c.column == 0) {
      const QString message = ReportErrorOf(build);
      EXPECT_TRUE(message.contains(QStringLiteral("вид места с номером %1").arg(c.kind))) << message.toStdString();
      EXPECT_TRUE(message.contains(u'"' + StatReportName(c.report) + u'"')) << message.toStdString();
      EXPECT_TRUE(ExportedFiles().isEmpty());
      continue;
    }
    build();
    WrittenWorkbook book(fileName);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    EXPECT_EQ(book.Cell(3, c.column).Value, QVariant(1.0));
    QFile::remove(fileName);
  }
}

}  // namespace
