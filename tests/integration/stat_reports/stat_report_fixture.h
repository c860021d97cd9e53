#pragma once
// A register server with two MOs, A (the logged-in user's) and B, cases written with known
// creation times, the templates copied into a data folder of the test, and what the saved
// workbooks hold as our reader and python3-xlrd read them.

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

#include "connected_test.h"
#include "platform/format/date_codec.h"
#include "platform/xls/workbook.h"
#include "records/record_types.h"

inline double Day(int year, int month, int day, int hour = 0, int minute = 0) {
  return EncodeDateTime({year, month, day, hour, minute});
}

// May 2024, the period of the known answers.
inline const double MayBegin = Day(2024, 5, 1);
inline const double MayEnd = Day(2024, 5, 31);

class StatReportTest : public ConnectedTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A case of MO A with every flag "Н", bitten, seen and created at noon of that day of May 2024.
  static TSQLRecs MayCase(int day);
  // Adds the case (to MO A unless it names another) and sets its creation time.
  qint64 AddCase(TSQLRecs record, double created);
  // Sets the creation time of a row through an administrator's statement.
  void SetCreated(const QString& table, qint64 id, double created);
  // MO A's stocks and treatments of the known answers, created on 2 and 20 May 2024; their IDs.
  qint64 AddMayStocks();
  qint64 AddMayTreatments();
  // Opens the user's session of MO A.
  void LoginAsUserOfA();
  // BuildStatReport under the user's session; the file name it gave.
  QString Build(int tag, int kind = 0, double begin = MayBegin, double end = MayEnd);

  // Points the data and export folders at the test's own (connecting resets them).
  void UseTestFolders();
  // The export folder holds no file.
  bool ExportIsEmpty() const;

  qint64 moA_ = 0;
  qint64 moB_ = 0;
  QString moAName_;
  QString userName_;
  QStringList messages_;
  QTemporaryDir dataFolder_;
  QTemporaryDir exportFolder_;
};

// A saved workbook as our reader and python3-xlrd read it.
class ReadBack {
 public:
  explicit ReadBack(const QString& fileName);

  // Our reader: the cell's value (invalid when empty), its formula text, its format.
  QVariant Value(int row, int column, int sheet = 1) const;
  QString Formula(int row, int column, int sheet = 1) const;
  xls::CellFormat Format(int row, int column, int sheet = 1) const;

  // xlrd: the cell's object of xlrd_dump.py (empty when xlrd has none).
  QJsonObject Xlrd(int row, int column, int sheet = 1) const;
  // xlrd's value as a variant: invalid for an empty or blank cell.
  QVariant XlrdValue(int row, int column, int sheet = 1) const;
  // xlrd's fill as a colour number (0x00BBGGRR), -1 without one.
  int XlrdFill(int row, int column, int sheet = 1) const;

  const xls::Workbook& Book() const { return book_; }

 private:
  xls::Workbook book_;
  QJsonArray xlrd_;
};

// Expects the same value from both readers: a number (invalid = empty cell).
void ExpectNumber(const ReadBack& book, int row, int column, QVariant expected, int sheet = 1);
