/*
 * Sets up a fixture for the report tests and gives them one shared check of how a report ends.
 * SetUp gives each test a fresh temporary folder with data and export subfolders, copies the
 * report templates into the data folder and points the working folders at both. It also collects
 * report messages, puts place kinds on the server, and creates two MOs and a user of the first.
 * ExpectOutcomes runs a report builder through five situations: an empty period, a deleted
 * template, a damaged template, a read-only export folder and a stopped server. It puts back the
 * template, the folders and the connection after each one. The Add helpers create rows and then
 * rewrite their Created time through the admin connection.
 */
#include "report_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "platform/format/date_codec.h"
#include "records/connection.h"
#include "records/working_folders.h"
#include "reports/report_error.h"
#include "reports/report_names.h"
#include "reports/spreadsheet_helpers.h"

namespace {
// The same password goes to CreateUser in SetUp and to LoginUser in LogInAsUser, so the two must
// stay one constant.
const QString UserPassword = QStringLiteral("ПАРОЛЬ-1");
}

// Hour and minute default to 0 in the header, so At(2024, 5, 1) is midnight at the start of that
// day.
TDateTime At(int year, int month, int day, int hour, int minute) {
  return EncodeDateTime({year, month, day, hour, minute});
}

void ReportTest::SetUp() {
  ConnectedTest::SetUp();
  // A new QTemporaryDir for each test, so every test starts with its own empty folders, and the
  // old one is dropped when it is replaced.
  files_ = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(files_->isValid());
  // Both folders must exist before the templates are copied and before a builder writes. Their
  // paths end in '/', so a file name is simply appended.
  ASSERT_TRUE(QDir().mkpath(DataDir()) && QDir().mkpath(ExportDir()));
  for (const QString& name : TemplateReportNames()) {
    // The macro path is joined straight to the name, so it must end with a separator. A missing
    // template stops SetUp and reports which one.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVISTA_DATA_DIR) + name + ".xls", DataDir() + name + ".xls")) << name.toStdString();
  }
  UseFolders();
  // The lambda captures this, which is why TearDown clears the handler before the fixture goes
  // away.
  SetReportMessageHandler([this](const QString& text) { messages_ << text; });

  EnsurePlaceKinds();
  userName_ = Unique(QStringLiteral("ВРАЧ"));
  userMOName_ = Unique(QStringLiteral("Больница "));
  otherMOName_ = Unique(QStringLiteral("Поликлиника "));
  userMO_ = CreateMO(userMOName_, userName_);
  otherMO_ = CreateMO(otherMOName_, Unique(QStringLiteral("ДРУГАЯ")));
  CreateUser(userName_, UserPassword);
}

void ReportTest::TearDown() {
  // Cleared first, so no message from later teardown reaches a fixture that is being destroyed.
  SetReportMessageHandler(nullptr);
  ConnectedTest::TearDown();
  ClearPaths();
}

void ReportTest::UseFolders() {
  Folders().DataDir = DataDir();
  Folders().ExportDir = ExportDir();
}

void ReportTest::ExpectOutcomes(const QString& reportName, const std::function<QString(TDateTime, TDateTime)>& build,
                                TDateTime dataBegin, TDateTime dataEnd, bool emptyPeriodSavesTemplate) {
  // A January 2001 period, far from the dates the tests give their rows.
  const TDateTime emptyBegin = At(2001, 1, 1), emptyEnd = At(2001, 1, 31);
  // Empties the export folder, so each ExportedFiles check sees only the files of the run under
  // test.
  auto clearExports = [&] {
    for (const QString& name : ExportedFiles()) QFile::remove(ExportDir() + name);
  };
  // The builder's file name, or the text of its error.
  struct Result {
    QString fileName;
    QString error;
  };
  // Only EReportError becomes an error text. Any other exception leaves the lambda and fails the
  // test.
  auto run = [&](TDateTime begin, TDateTime end) {
    Result result;
    try {
      result.fileName = build(begin, end);
    } catch (const EReportError& error) {
      result.error = QString::fromUtf8(error.what());
    }
    return result;
  };
  const std::string report = reportName.toStdString();

  clearExports();
  {
    SCOPED_TRACE(report + ": empty period");
    const Result result = run(emptyBegin, emptyEnd);
    EXPECT_EQ(result.error, QString());
    // With the flag set, an empty period still saves a workbook under the report's output name,
    // and it is the only file exported. Without it, both the name and the folder stay empty.
    if (emptyPeriodSavesTemplate) {
      EXPECT_EQ(result.fileName, OutputFileName(reportName));
      EXPECT_EQ(ExportedFiles(), QStringList{QFileInfo(OutputFileName(reportName)).fileName()});
    } else {
      EXPECT_EQ(result.fileName, QString());
      EXPECT_EQ(ExportedFiles(), QStringList());
    }
  }
  // Later steps are expected to export nothing, so clearing once here is enough for them too.
  clearExports();
  {
    SCOPED_TRACE(report + ": template deleted");
    const QString templateFile = TemplateFileName(reportName);
    const QString kept = templateFile + QStringLiteral(".kept");
    ASSERT_TRUE(QFile::rename(templateFile, kept));
    messages_.clear();
    const Result result = run(dataBegin, dataEnd);
    // The template is renamed back before any ASSERT below can return early, so the later steps
    // still find it.
    EXPECT_TRUE(QFile::rename(kept, templateFile));
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.fileName, QString());
    // A missing template is reported by exactly one message that holds its full path, not by an
    // exception.
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(templateFile)) << messages_[0].toStdString();
    EXPECT_EQ(ExportedFiles(), QStringList());
  }
  {
    SCOPED_TRACE(report + ": template damaged");
    const QString templateFile = TemplateFileName(reportName);
    const QString kept = templateFile + QStringLiteral(".kept");
    ASSERT_TRUE(QFile::rename(templateFile, kept));
    // The damaged template is a file of plain bytes under the template's own name. It is removed
    // after the run and the original renamed back.
    QFile damaged(templateFile);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("no workbook");
    damaged.close();
    const Result result = run(dataBegin, dataEnd);
    EXPECT_TRUE(QFile::remove(templateFile) && QFile::rename(kept, templateFile));
    EXPECT_EQ(result.fileName, QString());
    EXPECT_TRUE(result.error.contains(reportName)) << result.error.toStdString();
    EXPECT_EQ(ExportedFiles(), QStringList());
  }
  {
    SCOPED_TRACE(report + ": read-only export folder");
    // /proc takes no files, also from root, whom the folder's mode does not stop.
    const QString readOnly = files_->filePath(QStringLiteral("read-only")) + u'/';
    ASSERT_TRUE(QDir().mkpath(readOnly));
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    QFile probe(readOnly + QStringLiteral("probe"));
    // The probe is a test write: if it succeeds, the mode is not enforced for this process.
    Folders().ExportDir = probe.open(QIODevice::WriteOnly) ? QStringLiteral("/proc/") : readOnly;
    const Result result = run(dataBegin, dataEnd);
    EXPECT_EQ(result.fileName, QString());
    EXPECT_TRUE(result.error.contains(OutputFileName(reportName))) << result.error.toStdString();
    EXPECT_FALSE(QFile::exists(OutputFileName(reportName)));
    // Puts the export folder back for the later steps.
    UseFolders();
  }
  {
    SCOPED_TRACE(report + ": server stopped");
    RunningServer::Options options;
    options.AllowExternal = false;
    // A separate server, so stopping it leaves the shared server running for the other tests.
    RunningServer stopped(ClientTestServerOptions(options));
    ASSERT_TRUE(ConnectTo(stopped));
    // The folders are set again after each ConnectTo, here and at the end of this step.
    UseFolders();
    Admin();
    stopped.Stop();
    const Result result = run(dataBegin, dataEnd);
    EXPECT_EQ(result.fileName, QString());
    EXPECT_TRUE(result.error.contains(reportName)) << result.error.toStdString();
    EXPECT_EQ(ExportedFiles(), QStringList());
    ASSERT_TRUE(ConnectTo(SharedServer()));
    UseFolders();
    // Back on the shared server, logged in as the user, so the test can go on after
    // ExpectOutcomes.
    LogInAsUser();
  }
}

void ReportTest::EnsurePlaceKinds() {
  TSQLRestClientURI& admin = Admin();
  // Kinds 1 to 17 cover the default place kind 1 of Case. INSERT OR IGNORE keeps rows already
  // present from failing the statement.
  for (int kind = 1; kind <= 17; ++kind) {
    ASSERT_TRUE(admin.Execute(FormatSQL(QStringLiteral("INSERT OR IGNORE INTO MestoUkusa (ID, Name) VALUES (?, ?)"),
                                        {kind, QStringLiteral("Вид места %1").arg(kind)})));
  }
}

void ReportTest::UpdateCreated(const char* table, qint64 id, TDateTime created) {
  // The table name is put into the SQL text, while the time and id are bound. The time is stored
  // as DateTimeToTimeLog(created).
  ASSERT_TRUE(Admin().Execute(FormatSQL(QStringLiteral("UPDATE %1 SET Created = ? WHERE ID = ?").arg(table),
                                        {DateTimeToTimeLog(created), id})));
}

// The record is taken by value, so setting its MO leaves the caller's copy alone.
qint64 ReportTest::AddCase(TSQLRecs record, qint64 mo, TDateTime created) {
  record.MO = qint32(mo);
  const qint64 id = Create(record);
  // The creation time is overwritten after Create, so the row carries the chosen `created` and not
  // the time of the call.
  UpdateCreated("Recs", id, created);
  return id;
}

qint64 ReportTest::AddWorkMark(qint64 mo, int mark, TDateTime day, TDateTime created) {
  TSQLWork work;
  work.MO = qint32(mo);
  work.Mark = mark;
  work.DateMark = day;
  const qint64 id = Create(work);
  UpdateCreated("Work", id, created);
  return id;
}

void ReportTest::LogInAsUser() { ASSERT_TRUE(LoginUser(userName_, UserPassword)); }

TSQLRecs ReportTest::Case(const QString& fam, TDateTime bitten, int placeKind) {
  TSQLRecs record;
  record.Fam = fam;
  record.Im = QStringLiteral("Пётр");
  record.Ot = QStringLiteral("Петрович");
  record.Sex = SexMale;
  record.Dr = At(1985, 3, 3);
  record.DateNapad = bitten;
  // floor drops the time of day. A bite at At(2024, 5, 4, 10, 0) gives a visit date of At(2024, 5,
  // 4), midnight of the same day.
  record.DateObr = std::floor(bitten);
  record.MestoUkusa = placeKind;
  return record;
}

QString ReportTest::DataDir() const { return files_->filePath(QStringLiteral("data")) + u'/'; }
QString ReportTest::ExportDir() const { return files_->filePath(QStringLiteral("export")) + u'/'; }

// Only files, by name without a path. The ".kept" template lies in the data folder and is never
// counted.
QStringList ReportTest::ExportedFiles() const { return QDir(ExportDir()).entryList(QDir::Files); }
