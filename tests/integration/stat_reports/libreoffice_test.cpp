// A second, independent reader: LibreOffice converts the five reports of one fixture to CSV
// (every sheet) and to PDF, and the CSV cells, formula results included, are the expected ones.
// The converted files stay in the build folder for a look.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include "stat_report_fixture.h"

namespace {

using Grid = std::vector<QStringList>;

// One CSV line into fields: commas, fields in double quotes with doubled quotes inside.
QStringList SplitCsvLine(const QString& line) {
  // Starts with one empty field, so an empty line gives one empty field and a trailing comma gives
  // a final empty one. Inside quotes a doubled quote adds one quote and skips its twin through
  // ++i, e.g. "a""b",c gives a"b and c.
  QStringList fields{QString()};
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') fields.back() += line[++i];
      else if (c == u'"') quoted = false;
      else fields.back() += c;
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',') {
      fields << QString();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// A file that cannot be opened records a failure and yields an empty grid. Empty lines are dropped
// and any \r is removed, so CRLF files read the same as LF files.
Grid ReadCsv(const QString& fileName) {
  QFile file(fileName);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
  Grid grid;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
    grid.push_back(SplitCsvLine(QString(line).remove(u'\r')));
  return grid;
}

// Row and column are 1-based, as in the sheet. Any position outside the grid, including past the
// end of a short row, reads as empty text, the same as an empty cell.
QString CsvCell(const Grid& grid, int row, int column) {
  if (row < 1 || row > int(grid.size()) || column < 1 || column > grid[row - 1].size()) return {};
  return grid[row - 1][column - 1];
}

// Runs soffice headless with its own profile; false when it failed.
bool ConvertWithLibreOffice(const QString& filter, const QStringList& files, const QString& outputFolder) {
  // A fresh temporary profile keeps this run apart from any user profile. The profile folder is
  // removed when profile goes out of scope after the wait.
  QTemporaryDir profile;
  QProcess process;
  process.start(QStringLiteral("soffice"),
                QStringList{QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter,
                            QStringLiteral("--outdir"), outputFolder} +
                    files);
  // Waits up to 180000 ms (three minutes). A timeout returns false without looking at the exit
  // code.
  if (!process.waitForFinished(180000)) return false;
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  // Both a normal exit and a zero code are required, since exitCode alone does not tell a crash
  // from success.
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Expected texts of a row from column `first` on.
struct ExpectedRow {
  // csv is the base name without ".csv". row and first are 1-based, and cells covers consecutive
  // columns from first on.
  QString csv;  // the CSV file's name
  int row;
  int first;
  QStringList cells;
};

QStringList Repeat(const QString& text, int count) {
  QStringList list;
  for (int i = 0; i < count; ++i) list << text;
  return list;
}

}  // namespace

TEST_F(StatReportTest, LibreOfficeReadsTheReports) {
  // Three May cases of MO A, plus the May stocks and treatments, give nonzero cells in all five
  // reports. The cases are a vaccinated child with two lab flags, an adult with two diseases, and
  // an examined person.
  TSQLRecs child = MayCase(10);
  child.Dr = Day(2015, 6, 1);
  child.MestoUkusa = 2;
  child.ZabolKVE = FlagYes;
  child.DateImmunog = Day(2024, 5, 10);
  child.DateVakzin = Day(2023, 4, 1);
  child.LabIFAKlesh = FlagYes;
  child.LabPCRHuman = FlagYes;
  AddCase(child, Day(2024, 5, 10, 12));
  TSQLRecs adult = MayCase(11);
  adult.MestoUkusa = 5;
  adult.ZabolKB = FlagYes;
  adult.ZabolME = FlagYes;
  adult.DateImmunog = Day(2024, 5, 11);
  AddCase(adult, Day(2024, 5, 11, 12));
  TSQLRecs examined = MayCase(12);
  examined.MestoUkusa = 16;
  examined.LabIFAHuman = FlagYes;
  AddCase(examined, Day(2024, 5, 12, 12));

  AddMayStocks();
  AddMayTreatments();

  // Each report under a short name, so the converted files are easy to find.
  const QString output = QStringLiteral(LIBREOFFICE_OUTPUT_DIR);
  // Emptied first so any converted file found below must come from this run.
  QDir(output).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(output));
  QStringList files;
  for (int tag : {1, 2, 3, 4, 5}) {
    const QString fileName = Build(tag);
    ASSERT_FALSE(fileName.isEmpty()) << tag;
    // Copies named report1 to report5 make LibreOffice name its outputs after them. The expected
    // table relies on this, looking up CSV files as report<tag>-<sheet name>.
    files << output + QStringLiteral("/report%1.xls").arg(tag);
    ASSERT_TRUE(QFile::copy(fileName, files.back()));
  }
  ASSERT_TRUE(ConvertWithLibreOffice(
      QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"), files, output));
  ASSERT_TRUE(ConvertWithLibreOffice(QStringLiteral("pdf"), files, output));

  // The MO name, then 3,1,0,1,0,0,1, ten zeros and a final 1: nineteen cells for columns 1 to 19.
  const QStringList placeRow = QStringList{moAName_, "3", "1", "0", "1", "0", "0", "1"} + Repeat("0", 10) +
                               QStringList{"1"};
  QStringList labRow{moAName_, "1", "1", "0"};
  // 4 + 12 + 4 + 7 + 1 + 3 gives thirty-one cells, columns 1 to 31.
  labRow << Repeat("0", 12) << QStringList{"2", "1", "1", "1"} << Repeat("0", 7) << "1" << Repeat("0", 3);
  const std::vector<ExpectedRow> expected{
      {"report1-Приложение №1", 3, 2, {"3", "1", "1", "1", "2", "1", "1", "1", "2", "1"}},
      {"report1-Приложение №1", 4, 2, Repeat("1", 10)},
      {"report1-Приложение №1", 5, 2, Repeat("1", 10)},
      {"report1-Приложение №1", 6, 2, {"1", "", "0", "", "1", "", "0", "", "0", ""}},
      {"report1-Приложение №1", 7, 2, Repeat("", 10)},
      {"report1-Приложение №1", 8, 2, {"1", "", "0", "", "1", "", "0", "", "0", ""}},
      {"report1-Приложение №1", 11, 2, Repeat("", 10)},
      {"report2-Приложение №2", 3, 1, placeRow},
      {"report3-Приложение №3", 4, 1, labRow},
      {"report4-Приложение №4", 3, 1, {moAName_, "15", "10", "5", "120", "120", "0", "10", "7", "3"}},
      {"report5-Акарицидные обработки", 3, 1, {moAName_, "12.5", "10.25", "2.25", "4", "800", "Д"}},
      {"report5-Дератизационные обработки", 3, 1, {moAName_, "3", "1.5", "1.5", "2", "1999.99", "Н"}},
  };
  // Each CSV is read once and cached by name. A missing file fails with the folder's listing,
  // which shows the names LibreOffice did produce.
  std::map<QString, Grid> grids;
  for (const ExpectedRow& row : expected) {
    SCOPED_TRACE(row.csv.toStdString() + " row " + std::to_string(row.row));
    if (!grids.contains(row.csv)) {
      const QString csv = output + u'/' + row.csv + QStringLiteral(".csv");
      ASSERT_TRUE(QFile::exists(csv)) << csv.toStdString() << " in " << QDir(output).entryList().join(' ').toStdString();
      grids[row.csv] = ReadCsv(csv);
    }
    QStringList actual;
    // Columns past a row's end read as empty, so a short CSV row shows up as blank cells in the
    // failure message.
    for (int i = 0; i < row.cells.size(); ++i) actual << CsvCell(grids[row.csv], row.row, row.first + i);
    EXPECT_EQ(actual, row.cells);
  }
  // More than 1000 bytes shows each PDF conversion produced more than an empty file.
  for (int tag : {1, 2, 3, 4, 5})
    EXPECT_GT(QFileInfo(output + QStringLiteral("/report%1.pdf").arg(tag)).size(), 1000) << tag;
}
