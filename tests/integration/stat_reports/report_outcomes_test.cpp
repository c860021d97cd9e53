// What each statistical report gives when something is missing: a file, no file (the caller
// then says "Данные отсутствуют"), or an error that names the report or the file.

#include <QDir>
#include <QFile>
#include <unistd.h>

#include "records/connection.h"
#include "records/working_folders.h"
#include "reports/report_error.h"
#include "reports/report_names.h"
#include "reports/stat_report.h"
#include "stat_report_fixture.h"

namespace {

// How one Build call ended: a non-empty file name, an empty name without an exception, or an
// EReportError.
enum class Outcome { File, NoFile, Error };

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::File: return "a file";
    case Outcome::NoFile: return "no file";
    default: return "an error";
  }
}

struct Result {
  Outcome outcome;
  QString fileName;
  QString error;
};

}  // namespace

class StatReportOutcomeTest : public StatReportTest {
 protected:
  // Starts as NoFile. A non-empty name makes it File, and an EReportError makes it Error with the
  // message; any other exception reaches the test.
  Result Run(int tag) {
    Result result{Outcome::NoFile, {}, {}};
    try {
      result.fileName = Build(tag);
      if (!result.fileName.isEmpty()) result.outcome = Outcome::File;
    } catch (const EReportError& error) {
      result.outcome = Outcome::Error;
      result.error = QString::fromStdString(error.what());
    }
    return result;
  }

  // Checks the outcome against the expected one and that the export folder agrees with it.
  void Expect(int tag, Outcome expected, const Result& result, const QString& errorNames = {}) {
    SCOPED_TRACE("report " + std::to_string(tag));
    EXPECT_EQ(result.outcome, expected) << "expected " << OutcomeName(expected) << ", got "
                                        << OutcomeName(result.outcome) << " " << result.error.toStdString();
    if (expected == Outcome::File) {
      EXPECT_TRUE(QFile::exists(result.fileName));
    } else {
      EXPECT_TRUE(result.fileName.isEmpty());
    }
    if (expected == Outcome::Error) {
      EXPECT_TRUE(result.error.contains(errorNames)) << result.error.toStdString();
    }
  }

  // Removes every file and folder in the export folder, including folders made in the place of
  // output files, so the next report starts from an empty folder.
  void ClearExport() {
    QDir folder(exportFolder_.path());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
      QDir entry(folder.filePath(name));
      if (entry.exists()) entry.removeRecursively();
      else folder.remove(name);
    }
  }
};

TEST_F(StatReportOutcomeTest, EmptyPeriod) {
  // With no cases, reports 1 to 3 give no file and leave the export folder empty, while reports 4
  // and 5 still give a file. No message is sent.
  const std::pair<int, Outcome> table[] = {
      {1, Outcome::NoFile}, {2, Outcome::NoFile}, {3, Outcome::NoFile}, {4, Outcome::File}, {5, Outcome::File}};
  for (const auto& [tag, outcome] : table) {
    Expect(tag, outcome, Run(tag));
    if (outcome == Outcome::NoFile) {
      EXPECT_TRUE(ExportIsEmpty());
    }
    ClearExport();
  }
  EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(StatReportOutcomeTest, ServerStopped) {
  // This test's own server, without external access, is started with the client's test arguments
  // and stopped after the admin login, so every report meets a dead server. The shared server is
  // reconnected at the end for the tests that follow.
  RunningServer::Options options;
  options.AllowExternal = false;
  RunningServer own(ClientTestServerOptions(options));
  ASSERT_TRUE(ConnectTo(own));
  UseTestFolders();
  Admin();
  own.Stop();

  for (int tag : {1, 2, 3, 4, 5}) {
    QString fileName = QStringLiteral("not set");
    Result result{Outcome::NoFile, {}, {}};
    try {
      // Called directly rather than through Build, so no user login is tried against the stopped
      // server. fileName starts as "not set", and Expect requires the error to leave it empty.
      BuildStatReport(false, tag, 0, MayBegin, MayEnd, fileName);
      result.fileName = fileName;
      if (!fileName.isEmpty()) result.outcome = Outcome::File;
    } catch (const EReportError& error) {
      result = {Outcome::Error, fileName, QString::fromStdString(error.what())};
    }
    Expect(tag, Outcome::Error, result, StatReportName(tag));
    EXPECT_TRUE(ExportIsEmpty());
    EXPECT_TRUE(messages_.isEmpty());
  }
  ASSERT_TRUE(ConnectTo(SharedServer()));
}

TEST_F(StatReportOutcomeTest, TemplateMissing) {
  for (int tag : {1, 2, 3, 4, 5}) {
    // Each report's template is removed from the test data folder in turn. The report then gives
    // no file and exactly one message, which names the missing template.
    const QString templateName = TemplateFileName(StatReportName(tag));
    ASSERT_TRUE(QFile::remove(templateName));
    messages_.clear();
    Expect(tag, Outcome::NoFile, Run(tag));
    EXPECT_TRUE(ExportIsEmpty());
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(templateName)) << messages_[0].toStdString();
  }
}

TEST_F(StatReportOutcomeTest, TemplateUnreadableOrWithoutTheSecondSheet) {
  // A treatment template of one sheet, and templates that are no workbook.
  const QString treatments = TemplateFileName(StatReportName(5));
  ASSERT_TRUE(QFile::remove(treatments));
  // Report 4's single-sheet template copied over report 5's leaves report 5 without its second
  // sheet, which must give an error naming the report.
  ASSERT_TRUE(QFile::copy(TemplateFileName(StatReportName(4)), treatments));
  Expect(5, Outcome::Error, Run(5), StatReportName(5));

  for (int tag : {1, 4}) {
    QFile file(TemplateFileName(StatReportName(tag)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("no workbook");
    file.close();
    Expect(tag, Outcome::Error, Run(tag), StatReportName(tag));
  }
  EXPECT_TRUE(ExportIsEmpty());
}

TEST_F(StatReportOutcomeTest, ExportFileCannotBeWritten) {
  AddCase(MayCase(3), Day(2024, 5, 3));
  for (int tag : {1, 2, 3, 4, 5}) {
    // A folder in the place of the output file: no user, root included, can replace it.
    const QString outputName = OutputFileName(StatReportName(tag));
    ASSERT_TRUE(QDir().mkpath(outputName));
    Expect(tag, Outcome::Error, Run(tag), outputName);
    EXPECT_TRUE(QDir(outputName).exists());
    ClearExport();
  }
  // A read-only export folder stops every user but root.
  if (geteuid() == 0) return;
  const QFile::Permissions permissions = QFile::permissions(exportFolder_.path());
  // Owner read and execute but no write, so no file can be created in the folder. The old
  // permissions are put back before the final check.
  ASSERT_TRUE(QFile::setPermissions(exportFolder_.path(), QFile::ReadOwner | QFile::ExeOwner));
  for (int tag : {1, 2, 3, 4, 5}) Expect(tag, Outcome::Error, Run(tag), OutputFileName(StatReportName(tag)));
  QFile::setPermissions(exportFolder_.path(), permissions);
  EXPECT_TRUE(ExportIsEmpty());
}

TEST_F(StatReportOutcomeTest, LocalStatisticsWithoutALocalServer) {
  // With no local server configured, asking for local statistics must throw and leave fileName
  // empty.
  ASSERT_FALSE(Connection().LocalRest);
  QString fileName;
  EXPECT_THROW(BuildStatReport(true, 1, 0, MayBegin, MayEnd, fileName), EReportError);
  EXPECT_TRUE(fileName.isEmpty());
}

// Only MO B has a case, with disease and lab flags set, so reports 1 to 3 built for the user of MO
// A still give no file.
TEST_F(StatReportOutcomeTest, CasesOfAnotherMONeverCount) {
  TSQLRecs other = MayCase(5);
  other.MO = qint32(moB_);
  other.ZabolKVE = FlagYes;
  other.LabIFAKlesh = FlagYes;
  AddCase(other, Day(2024, 5, 5));
  for (int tag : {1, 2, 3}) Expect(tag, Outcome::NoFile, Run(tag));
  EXPECT_TRUE(ExportIsEmpty());
}
