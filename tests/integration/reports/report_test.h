#pragma once
// Base of the report tests: a connected client whose data folder holds copies of the report
// templates and whose export folder is empty, the kinds of place 1 to 17 on the server, the
// user's MO and another MO, a user of the first, and the texts shown through the message
// handler.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "connected_test.h"
#include "records/record_types.h"

class ReportTest : public ConnectedTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A case of the MO entered at `created` (the record's creation time).
  qint64 AddCase(TSQLRecs record, qint64 mo, TDateTime created);
  // A work mark of the MO created at `created`.
  qint64 AddWorkMark(qint64 mo, int mark, TDateTime day, TDateTime created);
  // Logs the user of the first MO in; the builders then run as that user.
  void LogInAsUser();

  // A case with only the fields every test needs: the name, the bite and visit date and a kind of place.
  static TSQLRecs Case(const QString& fam, TDateTime bitten, int placeKind = 1);

  // The outcomes of one report, built by `build` for a period: an empty period gives no file
  // (or, with `emptyPeriodSavesTemplate`, the saved template); a deleted template gives no
  // file after its message; a damaged template, a read-only export folder and a stopped server give an error
  // that names the report (the output file for the folder), and no file. `dataBegin`..`dataEnd` must hold
  // rows of the report.
  void ExpectOutcomes(const QString& reportName, const std::function<QString(TDateTime, TDateTime)>& build,
                      TDateTime dataBegin, TDateTime dataEnd, bool emptyPeriodSavesTemplate);

  QString DataDir() const;
  QString ExportDir() const;
  QStringList ExportedFiles() const;

  qint64 userMO_ = 0;
  qint64 otherMO_ = 0;
  QString userName_;
  QString userMOName_;
  QString otherMOName_;
  QStringList messages_;

 private:
  void EnsurePlaceKinds();
  void UseFolders();
  void UpdateCreated(const char* table, qint64 id, TDateTime created);
  std::unique_ptr<QTemporaryDir> files_;
};

// A TDateTime of a day and a time.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0);
