#pragma once
// Helpers of the spreadsheet tests: the fixture workbook, the sample workbooks, a temporary
// folder, the records of a workbook stream, and what python3-xlrd and LibreOffice read from a
// file.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/xls/biff_records.h"
#include "platform/xls/compound_file.h"
#include "platform/xls/workbook.h"

// The template-like workbook written by make_fixture.py.
std::string FixtureFile();
// A real workbook of the sample folder; fails the test when the folder or file is missing.
std::string SampleFile(const std::string& name);
// Reads a whole file.
std::vector<uint8_t> ReadBytes(const std::string& fileName);

// One sheet per element, as xlrd_dump.py prints it; fails the test when xlrd cannot read the file.
QJsonArray ReadWithXlrd(const std::string& fileName);
// The cell (row, column from 1) of a sheet of that dump; an empty object when xlrd has none.
QJsonObject XlrdCell(const QJsonObject& sheet, int row, int column);
// The storages and streams xlrd's compound document reader finds, as xlrd_storages.py prints them.
QJsonArray StoragesWithXlrd(const std::string& fileName);
// What LibreOffice reads, as libreoffice_dump.py prints it: "sheets" with their shown cells
// (the same shape of cell as XlrdCell finds), and "charts".
QJsonObject ReadWithLibreOffice(const std::string& fileName);

// One record of a workbook stream; depth counts the substreams open around it, its own BOF
// included (1 for the globals and the sheets, 2 inside a chart nested in a sheet).
struct BiffRecord {
  uint16_t type;
  int depth;
  std::vector<uint8_t> data;
  bool operator==(const BiffRecord&) const = default;
};
// Shown in a failed check by its type, depth and size.
void PrintTo(const BiffRecord& record, std::ostream* out);
std::vector<BiffRecord> WorkbookRecords(const std::vector<uint8_t>& file);
// The records of the sheets that the library carries over as they stand: the drawings, objects,
// text boxes, notes and CONTINUE records, and the charts nested in sheets.
std::vector<BiffRecord> DrawingRecords(const std::vector<BiffRecord>& records);

// The record types that hold a cell.
inline constexpr uint16_t kCellRecordTypes[] = {
    xls::biff::kFormula, xls::biff::kOldFormula, xls::biff::kMulRk, xls::biff::kMulBlank,
    xls::biff::kLabelSst, xls::biff::kBlank,   xls::biff::kNumber,     xls::biff::kLabel,
    xls::biff::kBoolErr,  xls::biff::kRk,      xls::biff::kRString};

// The entries below the root of a compound file by their path ("_VBA_PROJECT_CUR/VBA/dir").
std::map<std::u16string, xls::CompoundEntry> EntriesByPath(const xls::CompoundFile& tree);

// Expects both trees to hold the same entries at the same paths, with the same contents, class
// ids, state bits and times; the entry at `except` (a path) may differ in contents.
void ExpectSameTree(const xls::CompoundFile& expected, const xls::CompoundFile& actual,
                    const std::u16string& except = {});

// A file name in a folder that lives as long as the test program.
std::string TemporaryFile(const std::string& name);
