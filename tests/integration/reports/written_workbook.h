#pragma once
// A workbook that a builder saved, read back with the workbook library and with python3-xlrd;
// every cell asked for must read the same through both. LibreOffice's CSV conversion gives a
// third, independent reading of the values, with formulas computed.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QJsonObject>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/xls/workbook.h"

struct WrittenCell {
  QVariant Value;       // invalid when empty; a QString or a double
  int Fill = -1;        // colour number of a solid fill, -1 without one
  std::array<int, 4> Borders{};  // left, top, right, bottom line styles (0 none)
  bool Bold = false;
  bool Wrap = false;
  int Horizontal = 0;   // 0 general, 1 left, 2 centre, 3 right
  int Vertical = 2;     // 0 top, 1 centre, 2 bottom
  std::optional<std::string> Formula;  // the library's reading only
  QString NumberFormat;  // xlrd's reading only
};

class WrittenWorkbook {
 public:
  // Loads sheet 1 of the file with both readers (xlrd only when `withXlrd`: it takes minutes
  // over a full sheet); ok() is false (with the reason in error()) when either cannot.
  explicit WrittenWorkbook(const QString& fileName, bool withXlrd = true);
  bool ok() const { return error_.isEmpty(); }
  const QString& error() const { return error_; }

  // The cell ("B3") as both readers see it; a disagreement is a test failure.
  WrittenCell Cell(const QString& name) const;
  WrittenCell Cell(int row, int column) const;
  // The last row that holds a value (the library's used range).
  int LastRow() const;

 private:
  WrittenCell Ours(int row, int column) const;
  WrittenCell Xlrd(int row, int column) const;

  QString error_;
  bool withXlrd_;
  std::unique_ptr<xls::Workbook> book_;
  std::map<std::pair<int, int>, QJsonObject> xlrdCells_;
};

// Sheet 1 of the workbook converted to CSV by LibreOffice (formulas computed), as rows of
// texts; nothing when the conversion failed.
std::optional<std::vector<std::vector<QString>>> LibreOfficeCsv(const QString& fileName);
// LibreOfficeCsv of several workbooks with distinct base names in one run of LibreOffice.
std::vector<std::optional<std::vector<std::vector<QString>>>> LibreOfficeCsvs(const QStringList& fileNames);

// Cell name ("AF2") to row and column.
std::pair<int, int> CellPosition(const QString& name);
