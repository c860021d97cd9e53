/*
 * Fixture code shared by the statistical report tests. SetUp creates two MOs with a user owning
 * the first. It copies the report templates into a temporary data folder, points the working
 * folders at it and at a temporary export folder, and collects report messages. Helpers store
 * cases, stocks and treatments with a creation time set by an administrator's update, and Build
 * logs in as the user of MO A first. ReadBack reads a built workbook both with the xls reader and
 * through a python3 xlrd dump, so checks compare two independent reads.
 */
#include "stat_report_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include "platform/rest/sql_inline.h"
#include "records/connection.h"
#include "records/working_folders.h"
#include "reports/report_names.h"
#include "reports/spreadsheet_helpers.h"
#include "reports/stat_report.h"

namespace {
const QString UserPassword = QStringLiteral("SECRET7");
}

void StatReportTest::SetUp() {
  ConnectedTest::SetUp();
  // A failed connection in ConnectedTest::SetUp stops here, before any MO is created.
  if (HasFatalFailure()) return;
  moAName_ = Unique(QStringLiteral("МО А "));
  userName_ = Unique(QStringLiteral("USER"));
  moA_ = CreateMO(moAName_, userName_);
  moB_ = CreateMO(Unique(QStringLiteral("МО Б ")), Unique(QStringLiteral("OTHER")));
  CreateUser(userName_, UserPassword);

  ASSERT_TRUE(dataFolder_.isValid() && exportFolder_.isValid());
  for (const QString& name : TemplateReportNames()) {
    const QString source = QStringLiteral(ORVISTA_DATA_DIR) + name + QStringLiteral(".xls");
    // Each template is copied from ORVISTA_DATA_DIR under the same name, so tests can delete or
    // overwrite the copies and leave the originals alone.
    ASSERT_TRUE(QFile::copy(source, dataFolder_.filePath(name + QStringLiteral(".xls")))) << source.toStdString();
  }
  UseTestFolders();
  // The handler captures this; TearDown clears it before the fixture goes away.
  SetReportMessageHandler([this](const QString& text) { messages_ << text; });
}

void StatReportTest::TearDown() {
  SetReportMessageHandler(nullptr);
  ConnectedTest::TearDown();
}

TSQLRecs StatReportTest::MayCase(int day) {
  TSQLRecs record;
  record.Fam = QStringLiteral("ИВАНОВ");
  record.Im = QStringLiteral("ИВАН");
  record.Ot = QStringLiteral("ИВАНОВИЧ");
  record.Sex = SexMale;
  record.Dr = Day(1980, 3, 4);
  record.DateNapad = Day(2024, 5, day, 9, 30);
  record.DateObr = Day(2024, 5, day, 12);
  record.MestoUkusa = 1;
  // All twelve lab and disease flags start as FlagNo, so a test sets FlagYes only on the ones it
  // checks.
  for (QString* flag : {&record.LabIFAKlesh, &record.LabPCRKlesh, &record.LabIFAHuman, &record.LabPCRHuman,
                        &record.ZabolKVEKlesh, &record.ZabolKBKlesh, &record.ZabolMEKlesh, &record.ZabolGAKlesh,
                        &record.ZabolKVE, &record.ZabolKB, &record.ZabolME, &record.ZabolGA})
    *flag = FlagNo;
  return record;
}

qint64 StatReportTest::AddCase(TSQLRecs record, double created) {
  // An MO of 0 defaults to MO A. Created is then moved to `created`, which decides whether the
  // record falls in a report's period.
  if (record.MO == 0) record.MO = qint32(moA_);
  const qint64 id = Create(record);
  SetCreated(QStringLiteral("Recs"), id, created);
  return id;
}

void StatReportTest::SetCreated(const QString& table, qint64 id, double created) {
  // Created is stored in the form DateTimeToTimeLog gives. A failed update records a failure, but
  // the test goes on.
  EXPECT_TRUE(Admin().Execute(FormatSQL(QStringLiteral("update ") + table + QStringLiteral(" set Created = ? where ID = ?"),
                                        {DateTimeToTimeLog(created), id})));
}

qint64 StatReportTest::AddMayStocks() {
  TSQLRemaining stocks;
  stocks.MO = qint32(moA_);
  stocks.IGMO = 10;
  stocks.IGAO = 5;
  stocks.YOMO = 120;
  stocks.YOAO = 0;
  stocks.ANMO = 7;
  stocks.ANAO = 3;
  const qint64 id = Create(stocks);
  // Created on 2 May, so the stocks fall inside the May period; AddMayTreatments does the same
  // with 20 May.
  SetCreated(QStringLiteral("Remaining"), id, Day(2024, 5, 2));
  return id;
}

qint64 StatReportTest::AddMayTreatments() {
  TSQLObrab treatments;
  treatments.MO = qint32(moA_);
  treatments.ObrabAkarPlan = 12.5;
  treatments.ObrabAkarObrab = 10.25;
  treatments.ObrabAkarNeOb = 2.25;
  treatments.ObrabAkarKolOb = 4;
  treatments.ObrabAkarSumma = 800;
  treatments.ObrabAkarKem = FlagYes;
  treatments.ObrabDeraPlan = 3;
  treatments.ObrabDeraObrab = 1.5;
  treatments.ObrabDeraNeOb = 1.5;
  treatments.ObrabDeraKolOb = 2;
  treatments.ObrabDeraSumma = 1999.99;
  treatments.ObrabDeraKem = FlagNo;
  const qint64 id = Create(treatments);
  SetCreated(QStringLiteral("Obrab"), id, Day(2024, 5, 20));
  return id;
}

void StatReportTest::LoginAsUserOfA() {
  ASSERT_TRUE(LoginUser(userName_, UserPassword));
  ASSERT_EQ(Client().SessionUserName(), userName_);
}

QString StatReportTest::Build(int tag, int kind, double begin, double end) {
  // Logs in as the user of MO A only when another session is active. The name that BuildStatReport
  // wrote is returned, and "not set" stays if it never assigns one.
  if (Client().SessionUserName() != userName_) LoginAsUserOfA();
  QString fileName = QStringLiteral("not set");
  BuildStatReport(false, tag, kind, begin, end, fileName);
  return fileName;
}

void StatReportTest::UseTestFolders() {
  Folders().DataDir = dataFolder_.path() + u'/';
  Folders().ExportDir = exportFolder_.path() + u'/';
}

bool StatReportTest::ExportIsEmpty() const {
  return QDir(exportFolder_.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
}

ReadBack::ReadBack(const QString& fileName) {
  // The name is encoded for the local file system before it is opened.
  EXPECT_EQ(book_.Open(QFile::encodeName(fileName).toStdString()), xls::kOpenOk) << fileName.toStdString();
  QProcess process;
  process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XLRD_DUMP_SCRIPT), fileName});
  process.waitForFinished(60000);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QJsonDocument document = QJsonDocument::fromJson(process.readAllStandardOutput());
  // The dump is one JSON array with one object per sheet, each holding a cells array whose objects
  // carry row, column, type, value, fill, borders, bold and hidden.
  EXPECT_TRUE(document.isArray());
  xlrd_ = document.array();
}

QVariant ReadBack::Value(int row, int column, int sheet) const {
  auto& sheets = const_cast<xls::Workbook&>(book_).WorkSheets();
  return GetCellValue(sheets.Entries(sheet)->Cells().Item(row, column));
}

QString ReadBack::Formula(int row, int column, int sheet) const {
  auto& sheets = const_cast<xls::Workbook&>(book_).WorkSheets();
  const auto formula = sheets.Entries(sheet)->Cells().Item(row, column).Formula();
  return formula ? QString::fromStdString(*formula) : QString();
}

xls::CellFormat ReadBack::Format(int row, int column, int sheet) const {
  auto& sheets = const_cast<xls::Workbook&>(book_).WorkSheets();
  return sheets.Entries(sheet)->Cells().Item(row, column).Format();
}

QJsonObject ReadBack::Xlrd(int row, int column, int sheet) const {
  // Sheets are 1-based here and index the array from 0. The search returns the first cell matching
  // row and column, or an empty object, so cells xlrd did not list read as empty.
  for (const QJsonValue& cell : xlrd_[sheet - 1].toObject()[QStringLiteral("cells")].toArray()) {
    const QJsonObject object = cell.toObject();
    if (object[QStringLiteral("row")].toInt() == row && object[QStringLiteral("column")].toInt() == column)
      return object;
  }
  return {};
}

QVariant ReadBack::XlrdValue(int row, int column, int sheet) const {
  const QJsonObject cell = Xlrd(row, column, sheet);
  const int type = cell[QStringLiteral("type")].toInt();
  // Type 1 is text in xlrd; every other non-empty type reads as a double.
  if (cell.isEmpty() || type == 0 || type == 6) return {};  // XL_CELL_EMPTY, XL_CELL_BLANK
  if (type == 1) return cell[QStringLiteral("value")].toString();
  return cell[QStringLiteral("value")].toDouble();
}

int ReadBack::XlrdFill(int row, int column, int sheet) const {
  const QJsonArray fill = Xlrd(row, column, sheet)[QStringLiteral("fill")].toArray();
  if (fill.size() != 3) return -1;
  // Packs the first component into the low byte, e.g. [1, 2, 3] gives 1 + 512 + 196608 = 197121.
  // Anything but three components gives -1, the no-fill value.
  return fill[0].toInt() | fill[1].toInt() << 8 | fill[2].toInt() << 16;
}

void ExpectNumber(const ReadBack& book, int row, int column, QVariant expected, int sheet) {
  const QString cell = GetCellName(row, column);
  const QVariant ours = book.Value(row, column, sheet);
  const QVariant theirs = book.XlrdValue(row, column, sheet);
  // An invalid expected value means the cell must be empty in both readers.
  if (!expected.isValid()) {
    EXPECT_FALSE(ours.isValid()) << cell.toStdString() << " holds " << ours.toString().toStdString();
    EXPECT_FALSE(theirs.isValid()) << cell.toStdString() << " (xlrd) holds " << theirs.toString().toStdString();
    return;
  }
  // Otherwise both readers must report a double equal to expected, so a number stored as text
  // fails even if it reads the same.
  EXPECT_EQ(ours.typeId(), QMetaType::Double) << cell.toStdString();
  EXPECT_EQ(ours.toDouble(), expected.toDouble()) << cell.toStdString();
  EXPECT_EQ(theirs.typeId(), QMetaType::Double) << cell.toStdString() << " (xlrd)";
  EXPECT_EQ(theirs.toDouble(), expected.toDouble()) << cell.toStdString() << " (xlrd)";
}
