#pragma once
// Helpers of the spreadsheet tests: the fixture workbook, a temporary folder and what
// python3-xlrd reads from a file.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <string>
#include <vector>

#include "platform/xls/workbook.h"

// The template-like workbook written by make_fixture.py.
std::string FixtureFile();
// Reads a whole file.
std::vector<uint8_t> ReadBytes(const std::string& fileName);

// One sheet per element, as xlrd_dump.py prints it; fails the test when xlrd cannot read the file.
QJsonArray ReadWithXlrd(const std::string& fileName);
// The cell (row, column from 1) of a sheet of that dump; an empty object when xlrd has none.
QJsonObject XlrdCell(const QJsonObject& sheet, int row, int column);

// A file name in a folder that lives as long as the test program.
std::string TemporaryFile(const std::string& name);
