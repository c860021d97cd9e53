// The district rows of reports 12 and 13 over register rows other writers leave: districts
// never set (NULL) beside empty and named ones, kinds of place stored as reals or texts, and
// more districts than a sheet has rows.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <set>
#include <vector>

#include "records/query_conditions.h"
#include "reports/report_error.h"
#include "reports/report_names.h"
#include "reports/spreadsheet_helpers.h"
#include "reports/stat_report.h"
#include "report_test.h"
#include "written_workbook.h"

namespace {

const TDateTime JulyBegin = At(2024, 7, 1);
const TDateTime JulyEnd = At(2024, 7, 31);
const TDateTime EnteredInJuly = At(2024, 7, 20, 9, 0);
const QString Total = QStringLiteral("Итого");

// A case as stored: its district (nullptr never set), its kind of place as text and the type
// SQLite keeps it as, its street.
struct StoredCase {
  const char* district;
  const char* kind;
  const char* kindType;
  const char* street;
};

// A district row as the reports should write it: report 13's counts and report 12's place
// lines, by sheet column.
struct DistrictRow {
  QString name;
  std::map<int, int> counts;
  std::map<int, std::multiset<QString>> places;
};

struct Dataset {
  const char* name;
  std::vector<StoredCase> cases;
  std::vector<DistrictRow> rows;
  // Report 2's place columns (4 to 19) that count cases; the others hold 0.
  std::map<int, int> placesReport;
};

class DistrictRowsTest : public ReportTest {
 protected:
  // Replaces the user's cases by the dataset's, each stored as another writer would leave it.
  void Store(const std::vector<StoredCase>& cases) {
    ASSERT_TRUE(Admin().Execute(FormatSQL(QStringLiteral("DELETE FROM Recs WHERE MO = ?"), {userMO_})));
    int day = 1;
    for (const StoredCase& stored : cases) {
      TSQLRecs record = Case(QStringLiteral("Житель"), At(2024, 7, day++, 10, 0));
      record.UkusRegion = QString::fromUtf8(stored.district ? stored.district : "");
      record.UkusLocality = QStringLiteral("Посёлок");
      record.UkusStreet = QString::fromUtf8(stored.street);
      const qint64 id = AddCase(record, userMO_, EnteredInJuly);
      const QString type = QString::fromUtf8(stored.kindType);
      ASSERT_TRUE(Admin().Execute(
          FormatSQL(QStringLiteral("UPDATE Recs SET MestoUkusa = CAST(? AS %1) WHERE ID = ?").arg(type),
                    {QString::fromUtf8(stored.kind), id})));
      if (!stored.district) {
        ASSERT_TRUE(Admin().Execute(FormatSQL(QStringLiteral("UPDATE Recs SET UkusRegion = NULL WHERE ID = ?"), {id})));
      }
      const auto types = Rows(FormatSQL(
          QStringLiteral("SELECT typeof(UkusRegion), typeof(MestoUkusa), MestoUkusa FROM Recs WHERE ID = ?"), {id}));
      ASSERT_EQ(types.size(), 1u);
      EXPECT_EQ(types[0][0].toStdString(), stored.district ? "text" : "null");
      EXPECT_EQ(types[0][1].toStdString(), type.toLower().toStdString());
      EXPECT_EQ(types[0][2].toStdString(), stored.kind);
    }
    LogInAsUser();
  }

  static QString Build(int report) {
    QString fileName;
    BuildStatReport(false, report, PeriodByBiteDate, JulyBegin, JulyEnd, fileName);
    return fileName;
  }

  // A cell's value as a failure message shows it: "(empty)", a number or a quoted text.
  static std::string Shown(const QVariant& value) {
    if (!value.isValid()) return "(empty)";
    if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble()).toStdString();
    return '"' + value.toString().toStdString() + '"';
  }
  static std::string Count(int count) { return QString::number(count).toStdString(); }
  static std::string Name(const QString& name) { return name.isEmpty() ? "(empty)" : '"' + name.toStdString() + '"'; }

  // Report 13 cell by cell: names, counts, the row totals =SUM(Br:Or) and the total row's
  // =SUM(c3:cR) over the district rows only, each with the sum it computes.
  static void ExpectCounts(const WrittenWorkbook& book, const std::vector<DistrictRow>& rows) {
    const int last = 2 + int(rows.size());
    EXPECT_EQ(book.LastRow(), last + 1);
    EXPECT_EQ(Shown(book.Cell("P2").Value), Name(Total));
    std::map<int, int> columnSums;
    for (int i = 0; i < int(rows.size()); ++i) {
      const int row = 3 + i;
      SCOPED_TRACE("row " + std::to_string(row));
      EXPECT_EQ(Shown(book.Cell(row, 1).Value), Name(rows[i].name));
      int rowSum = 0;
      for (int column = 2; column <= 15; ++column) {
        const auto count = rows[i].counts.find(column);
        const WrittenCell cell = book.Cell(row, column);
        EXPECT_EQ(Shown(cell.Value), count == rows[i].counts.end() ? "(empty)" : Count(count->second))
            << GetCellName(row, column).toStdString();
        EXPECT_FALSE(cell.Formula) << GetCellName(row, column).toStdString();
        if (count != rows[i].counts.end()) {
          rowSum += count->second;
          columnSums[column] += count->second;
        }
      }
      const WrittenCell total = book.Cell(row, 16);
      EXPECT_EQ(total.Formula, QStringLiteral("=SUM(B%1:O%1)").arg(row).toStdString());
      EXPECT_EQ(Shown(total.Value), Count(rowSum));
      EXPECT_TRUE(total.Bold);
    }
    SCOPED_TRACE("total row " + std::to_string(last + 1));
    EXPECT_EQ(Shown(book.Cell(last + 1, 1).Value), Name(Total));
    for (int column = 2; column <= 15; ++column) {
      const QString letters = GetColumnLetters(column);
      const WrittenCell total = book.Cell(last + 1, column);
      EXPECT_EQ(total.Formula, ("=SUM(" + letters + "3:" + letters + QString::number(last) + ")").toStdString());
      EXPECT_EQ(Shown(total.Value), Count(columnSums[column])) << letters.toStdString();
      EXPECT_TRUE(total.Bold);
    }
    EXPECT_FALSE(book.Cell(last + 1, 16).Formula);
    EXPECT_EQ(Shown(book.Cell(last + 1, 16).Value), "(empty)");
  }

  // Report 12 cell by cell: names and the lines of each place cell, up to column T.
  static void ExpectPlaces(const WrittenWorkbook& book, const std::vector<DistrictRow>& rows) {
    EXPECT_EQ(book.LastRow(), 2 + int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
      const int row = 3 + i;
      SCOPED_TRACE("row " + std::to_string(row));
      EXPECT_EQ(Shown(book.Cell(row, 1).Value), Name(rows[i].name));
      for (int column = 2; column <= 20; ++column) {
        const auto places = rows[i].places.find(column);
        const QVariant value = book.Cell(row, column).Value;
        if (places == rows[i].places.end()) {
          EXPECT_EQ(Shown(value), "(empty)") << GetCellName(row, column).toStdString();
          continue;
        }
        QString text = value.toString();
        EXPECT_TRUE(text.endsWith(u'\n')) << text.toStdString();
        text.chop(1);
        const QStringList lines = text.split(u'\n');
        const std::multiset<QString> found(lines.begin(), lines.end());
        EXPECT_TRUE(found == places->second) << GetCellName(row, column).toStdString() << " holds " << Shown(value);
      }
    }
  }

  // Report 2's row 3: every case, and the place columns counted as the dataset says.
  static void ExpectPlacesReport(const WrittenWorkbook& book, const Dataset& dataset) {
    EXPECT_EQ(Shown(book.Cell(3, 2).Value), Count(int(dataset.cases.size())));
    for (int column = 4; column <= 19; ++column) {
      const auto count = dataset.placesReport.find(column);
      EXPECT_EQ(Shown(book.Cell(3, column).Value), Count(count == dataset.placesReport.end() ? 0 : count->second))
          << GetCellName(3, column).toStdString();
    }
  }
};

// Cases without a district, NULL or empty, form one row under the empty name, counted once;
// kinds of place stored as 3.7 or '3abc' count as kind 3 in reports 2, 12 and 13 alike; the
// totals sum the district rows only, also with a single row. LibreOffice computes every total
// as the library does.
TEST_F(DistrictRowsTest, EveryCaseCountsOnceInItsDistrictRowAndTheTotals) {
  using Lines = std::multiset<QString>;
  const Dataset datasets[] = {
      {"only districts never set",
       {{nullptr, "1", "INTEGER", "Лесная"}, {nullptr, "1", "INTEGER", "Лесная"}, {nullptr, "3", "INTEGER", "Полевая"}},
       {{"", {{2, 2}, {3, 1}}, {{2, Lines{"Лесная - 2"}}, {3, Lines{"Полевая - 1"}}}}},
       {{4, 2}, {6, 1}}},
      {"districts never set, empty and named",
       {{nullptr, "1", "INTEGER", "Лесная"},
        {"", "1", "INTEGER", "Лесная"},
        {"", "6", "INTEGER", "Садовая"},
        {"Заречный", "1", "INTEGER", "Речная"},
        {"Заречный", "4", "INTEGER", "Речная"},
        {"Бор", "3", "INTEGER", "Сосновая"}},
       {{"", {{2, 2}, {4, 1}}, {{2, Lines{"Лесная - 2"}}, {4, Lines{"Садовая - 1"}}}},
        {"Бор", {{3, 1}}, {{3, Lines{"Сосновая - 1"}}}},
        {"Заречный", {{2, 1}, {5, 1}}, {{2, Lines{"Речная - 1"}}, {5, Lines{"Речная - 1"}}}}},
       {{4, 3}, {6, 1}, {7, 1}, {9, 1}}},
      {"kinds stored as reals and texts",
       {{"Заречный", "3", "INTEGER", "Лесная"},
        {"Заречный", "3.7", "REAL", "Лесная"},
        {"Заречный", "3abc", "TEXT", "Полевая"},
        {"Заречный", "12.9", "REAL", "Речная"},
        {"Заречный", "abc", "TEXT", "Тупик"}},
       {{"Заречный", {{3, 3}, {10, 1}}, {{3, Lines{"Лесная - 1", "Лесная - 1", "Полевая - 1"}}, {10, Lines{"Речная - 1"}}}}},
       {{6, 3}, {15, 1}}},
  };
  QTemporaryDir kept;
  ASSERT_TRUE(kept.isValid());
  QStringList countFiles;
  for (const Dataset& dataset : datasets) {
    SCOPED_TRACE(dataset.name);
    ASSERT_NO_FATAL_FAILURE(Store(dataset.cases));
    {
      SCOPED_TRACE("report 13");
      const QString fileName = Build(13);
      ASSERT_EQ(fileName, OutputFileName(StatReportName(13)));
      WrittenWorkbook book(fileName);
      ASSERT_TRUE(book.ok()) << book.error().toStdString();
      ExpectCounts(book, dataset.rows);
      countFiles << kept.filePath(QStringLiteral("dataset%1.xls").arg(countFiles.size() + 1));
      ASSERT_TRUE(QFile::rename(fileName, countFiles.back()));
    }
    {
      SCOPED_TRACE("report 12");
      WrittenWorkbook book(Build(12));
      ASSERT_TRUE(book.ok()) << book.error().toStdString();
      ExpectPlaces(book, dataset.rows);
    }
    {
      SCOPED_TRACE("report 2");
      WrittenWorkbook book(Build(2));
      ASSERT_TRUE(book.ok()) << book.error().toStdString();
      ExpectPlacesReport(book, dataset);
    }
  }

  const auto sheets = LibreOfficeCsvs(countFiles);
  for (size_t i = 0; i < sheets.size(); ++i) {
    SCOPED_TRACE(datasets[i].name);
    ASSERT_TRUE(sheets[i].has_value()) << "LibreOffice did not convert the workbook";
    const auto shown = [&](int row, int column) {
      const auto& lines = *sheets[i];
      if (row > int(lines.size()) || column > int(lines[size_t(row - 1)].size())) return std::string();
      return lines[size_t(row - 1)][size_t(column - 1)].toStdString();
    };
    const std::vector<DistrictRow>& rows = datasets[i].rows;
    const int last = 2 + int(rows.size());
    std::map<int, int> columnSums;
    int counted = 0;
    for (int row = 3; row <= last; ++row) {
      int sum = 0;
      for (const auto& [column, count] : rows[size_t(row - 3)].counts) {
        sum += count;
        columnSums[column] += count;
      }
      counted += sum;
      EXPECT_EQ(shown(row, 16), Count(sum)) << "P" << row;
    }
    EXPECT_EQ(shown(last + 1, 1), Total.toStdString());
    int columnTotals = 0;
    for (int column = 2; column <= 15; ++column) {
      EXPECT_EQ(shown(last + 1, column), Count(columnSums[column])) << GetColumnLetters(column).toStdString();
      columnTotals += QString::fromStdString(shown(last + 1, column)).toInt();
    }
    EXPECT_EQ(columnTotals, counted);
  }
}

// More districts than the sheet has rows from row 3 on (report 13 also needs its total row)
// stop the report with a message that names it; no file is made.
TEST_F(DistrictRowsTest, MoreDistrictsThanTheSheetHoldsAreNamedInTheMessage) {
  auto addDistricts = [&](int first, int count) {
    ASSERT_TRUE(Admin().Execute(FormatSQL(
        QStringLiteral("INSERT INTO Recs (MO, Fam, Sex, Dr, DateNapad, DateObr, MestoUkusa, UkusRegion, Created) "
                       "WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "SELECT ?, 'Житель', 'М', '1980-01-01', '2024-07-10T10:00:00', '2024-07-10', 1, "
                       "'Район ' || i, 0 FROM n"),
        {first, first + count - 1, userMO_})));
  };
  const struct {
    int report;
    int districts;  // on the server when the report is built
    int most;       // the most the report takes
  } cases[] = {{13, 65534, 65533}, {12, 65535, 65534}, {13, 65535, 65533}};
  int stored = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "report " << c.report << ", " << c.districts << " districts");
    if (stored < c.districts) addDistricts(stored + 1, c.districts - stored);
    stored = c.districts;
    LogInAsUser();
    try {
      Build(c.report);
      ADD_FAILURE() << "the report was built";
    } catch (const EReportError& error) {
      const QString message = QString::fromUtf8(error.what());
      EXPECT_EQ(message, QStringLiteral("Отчёт \"%1\": районов %2, а на лист помещается не более %3; файл не создан.")
                             .arg(StatReportName(c.report))
                             .arg(c.districts)
                             .arg(c.most));
    }
    EXPECT_TRUE(ExportedFiles().isEmpty());
  }
  ASSERT_TRUE(Admin().Execute(FormatSQL(QStringLiteral("DELETE FROM Recs WHERE MO = ?"), {userMO_})));
}

}  // namespace
