// The list exports of all kinds over 50 000 cases of one MO in a register-server (kind 1, and
// kind 3 with the entry date), end to end with the peak memory of the build, and by phase:
// the select with its transfer, the parse of the answer, and filling and saving the workbook;
// beside python3-xlwt writing the same cells and fills from a dump of the written workbook.
// With --correlated: kind 3's select with and without the period's condition in its sub-select,
// over 2 000 and 4 000 cases.
// Usage: list_export_phases_bench [cases] | --correlated

#include <malloc.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench_register.h"
#include "platform/format/date_codec.h"
#include "platform/format/format_settings.h"
#include "platform/rest/result_table.h"
#include "protocol_test_client.h"
#include "records/client_settings.h"
#include "records/connection.h"
#include "records/query_conditions.h"
#include "records/working_folders.h"
#include "reports/list_export.h"
#include "reports/report_names.h"
#include "reports/spreadsheet_helpers.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A line of /proc/self/status in kB.
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

// Returns freed memory to the system and sets the peak resident size back to the current one.
void ResetPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

double Mb(double bytes) { return bytes / (1024.0 * 1024.0); }

// The cells of sheet 1 as the xlwt script reads them: per row the fill (0 none, 1 pink, 2
// light red) and the cells, tab-separated, a number prefixed with "#"; line feeds as "\n".
void DumpCells(const QString& workbookName, const QString& dumpName, int columns) {
  xls::Workbook book;
  book.Open(QFile::encodeName(workbookName).toStdString());
  xls::Worksheet& sheet = *book.WorkSheets().Entries(1);
  std::ofstream dump(QFile::encodeName(dumpName).toStdString(), std::ios::binary);
  const int lastRow = sheet.UsedRange().LastRow();
  for (int row = 1; row <= lastRow; ++row) {
    const int fill = sheet.Cells().Item(row, 1).Format().fillColour;
    dump << (fill == TickDiseaseColour ? 1 : fill == PersonDiseaseColour ? 2 : 0);
    for (int column = 1; column <= columns; ++column) {
      dump << '\t';
      const xls::CellValue value = sheet.Cells().Item(row, column).Value();
      if (const double* number = std::get_if<double>(&value)) dump << '#' << *number;
      else if (const std::string* text = std::get_if<std::string>(&value)) dump << *text;
    }
    dump << '\n';
  }
}

struct Figures {
  double total = 0, selectTransfer = 0, parse = 0, fillSave = 0;
  long peakKb = 0;
  size_t answerBytes = 0, fileBytes = 0;
  int rows = 0;
  QString xlwt;
};

Figures Measure(int exportKind, int periodKind, TDateTime begin, TDateTime end, const BenchRegister& bench,
                const QString& folder) {
  Figures figures;
  const QString reportName = ListExportReportName(exportKind);

  // End to end, as the export button runs it.
  ResetPeak();
  const long baseKb = StatusKb("VmRSS:");
  auto start = Clock::now();
  QString fileName;
  BuildListExport(exportKind, periodKind, fileName, begin, end);
  figures.total = Seconds(start);
  figures.peakKb = StatusKb("VmHWM:") - baseKb;
  figures.fileBytes = size_t(QFileInfo(fileName).size());

  // The phases.
  ProtocolTestClient http(bench.Server->Host(), bench.Server->Port());
  http.Login(bench.UserName.toStdString(), bench.Password.toStdString());
  const std::string sql = ListExportSQL(exportKind, periodKind, begin, end).toStdString();
  start = Clock::now();
  ProtocolTestClient::Answer answer = http.Call("GET", "root", sql);
  figures.selectTransfer = Seconds(start);
  figures.answerBytes = answer.Body.size();
  start = Clock::now();
  std::unique_ptr<TSQLTableJSON> table = TSQLTableJSON::Parse(std::move(answer.Body));
  figures.parse = Seconds(start);
  if (!table) throw std::runtime_error("the answer is no result table");
  figures.rows = table->RowCount();
  start = Clock::now();
  std::unique_ptr<xls::Workbook> workbook;
  OpenTemplate(workbook, TemplateFileName(reportName));
  WriteListRows(*workbook->WorkSheets().Entries(1), *table, exportKind == ListExportRepeated, reportName);
  workbook->SaveAs(QFile::encodeName(fileName).toStdString());
  figures.fillSave = Seconds(start);
  table.reset();
  workbook.reset();

  // python3-xlwt writing the same cells.
  const QString dump = folder + QStringLiteral("/cells-%1.tsv").arg(exportKind);
  DumpCells(fileName, dump, exportKind == ListExportRepeated ? 33 : 32);
  QProcess xlwt;
  xlwt.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(XLWT_SCRIPT), dump, folder + QStringLiteral("/xlwt-%1.xls").arg(exportKind)});
  xlwt.waitForFinished(-1);
  figures.xlwt = QString::fromUtf8(xlwt.readAllStandardOutput()).trimmed();
  if (xlwt.exitCode() != 0) figures.xlwt = QStringLiteral("xlwt failed: ") + QString::fromUtf8(xlwt.readAllStandardError());
  return figures;
}

void Print(const char* title, const Figures& f) {
  std::printf("%s: %d rows\n", title, f.rows);
  std::printf("  end to end (BuildListExport)   %7.2f s, peak memory +%.1f MB (answer %.1f MB, file %.1f MB; "
              "%.2f x answer + file)\n",
              f.total, f.peakKb / 1024.0, Mb(f.answerBytes), Mb(f.fileBytes),
              f.peakKb * 1024.0 / double(f.answerBytes + f.fileBytes));
  std::printf("  select and transfer            %7.2f s\n", f.selectTransfer);
  std::printf("  parse                          %7.2f s\n", f.parse);
  std::printf("  fill and save                  %7.2f s\n", f.fillSave);
  std::printf("  python3-xlwt, same cells       %s\n", qPrintable(f.xlwt));
}

// Kind 3 with the entry date: the select with the period's condition inside its sub-select,
// which names the outer row and so runs once per row, beside the select without it.
int MeasureCorrelated(int cases) {
  QTemporaryDir folder;
  QDir::setCurrent(folder.path());
  AppFormatSettings() = FormatSettings::Russian();
  try {
    const BenchRegister bench = StartBenchRegister(cases, 3600);
    const TDateTime begin = EncodeDateTime({2024, 5, 1}), end = EncodeDateTime({2024, 5, 31});
    const QString select = ListExportSQL(ListExportRepeated, PeriodByEntryDate, begin, end);
    QString correlated = select;
    correlated.replace(QStringLiteral(" GROUP BY (FIOD) "), QStringLiteral(" WHERE ") +
                                                             GetPeriodCondition(PeriodByEntryDate, begin, end) +
                                                             QStringLiteral(" GROUP BY (FIOD) "));
    ProtocolTestClient http(bench.Server->Host(), bench.Server->Port());
    http.Login(bench.UserName.toStdString(), bench.Password.toStdString());
    for (const auto& [name, sql] : {std::pair{"without the condition", select}, std::pair{"correlated", correlated}}) {
      const auto start = Clock::now();
      const ProtocolTestClient::Answer answer = http.Call("GET", "root", sql.toStdString());
      std::printf("kind 3, entry date, %d cases, select %-22s %8.2f s (status %d, %.1f MB)\n", cases, name,
                  Seconds(start), answer.Status, Mb(double(answer.Body.size())));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  FreeClientObjects();
  return 0;
}

// One kind in a process of its own, so that its peak memory starts from a fresh heap.
int MeasureKind(int exportKind, int cases) {
  QTemporaryDir folder;
  QDir::setCurrent(folder.path());
  AppFormatSettings() = FormatSettings::Russian();
  try {
    const BenchRegister bench = StartBenchRegister(cases);
    Folders().DataDir = QStringLiteral(ORVISTA_DATA_DIR);
    Folders().ExportDir = folder.path() + u'/';
    const TDateTime begin = EncodeDateTime({2024, 5, 1}), end = EncodeDateTime({2024, 5, 31});
    const Figures figures = Measure(exportKind, PeriodByEntryDate, begin, end, bench, folder.path());
    Print(exportKind == ListExportAll ? "kind 1, entry date" : "kind 3, entry date", figures);
    std::printf("end to end per row: %.2f us\n", figures.total / figures.rows * 1e6);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  FreeClientObjects();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  const int kindAt = int(arguments.indexOf(QStringLiteral("--kind")));
  const QStringList rest = kindAt < 0 ? arguments.mid(1) : arguments.mid(1, kindAt - 1);
  const int cases = rest.isEmpty() || rest[0].startsWith(u'-') ? 50000 : rest[0].toInt();
  if (kindAt >= 0) return MeasureKind(arguments.value(kindAt + 1).toInt(), cases);
  if (arguments.contains(QStringLiteral("--correlated"))) {
    int status = 0;
    for (int size : {2000, 4000}) status |= MeasureCorrelated(size);
    return status;
  }
  int status = 0;
  for (int kind : {ListExportAll, ListExportRepeated}) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(app.applicationFilePath(), {QString::number(cases), QStringLiteral("--kind"), QString::number(kind)});
    child.waitForFinished(-1);
    status |= child.exitCode();
  }
  return status;
}
