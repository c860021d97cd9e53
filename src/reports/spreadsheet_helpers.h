#pragma once
// The routines through which the report builders touch a workbook: opening a template,
// borders, fills, centring, cell names, formulas and adding to cells.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/xls/workbook.h"

// Colours of rows and cells that mark a disease (0x00BBGGRR).
inline constexpr int PersonDiseaseColour = 6579450;  // light red
inline constexpr int TickDiseaseColour = 16422650;   // pink

// Shows a text in the platform's plain message box; the user interface installs it at
// start-up. Without one the text goes to the warning log.
using ReportMessageHandler = std::function<void(const QString& text)>;
void SetReportMessageHandler(ReportMessageHandler handler);

// Creates a workbook in Workbook and loads the template into it. False after a failure,
// which has been shown through the message handler; the workbook then has no sheet.
bool OpenTemplate(std::unique_ptr<xls::Workbook>& Workbook, const QString& FileName);
// Saves the workbook under the file name; the workbook's result code (1 saved, -2 failed).
int SaveWorkbook(xls::Workbook& Workbook, const QString& FileName);

// Continuous lines on every cell edge of the range: inner lines first, then the outline.
void DrawBorders(const xls::Range& Range);
void FillRange(const xls::Range& Range, int Colour);
// Wrapping on, centred vertically, and the given horizontal alignment.
void CenterRange(const xls::Range& Range, int Alignment);

// The letters of a column number: 1 A, 26 Z, 27 AA, 675 YY; 676 and above give "".
QString GetColumnLetters(int Column);
// The column letters followed by the row number: (3, 2) gives B3.
QString GetCellName(int Row, int Column);

// Writes the text as the cell's value (a formula when it begins with "="), hides the formula
// and sets the font bold.
void PutFormula(const xls::Range& Cell, const QString& Text);
// Puts "=" + FunctionName + "(first:last)" into cell (Row, Column), over columns From..To of
// the same row (RowWise) or rows From..To of the same column.
void PutRangeFunction(xls::Worksheet& Sheet, const QString& FunctionName, int Row, int Column, int From, int To,
                      bool RowWise);

// An empty cell takes n; a cell with a value takes the value plus n.
void AddNumber(const xls::Range& Cell, int n);
// As a flag: adds 1 for exactly "Д" and 0 otherwise. Otherwise an empty cell takes the text
// and a filled one gets the text appended, stored as text as it stands.
void AddText(const xls::Range& Cell, const QString& Text, bool AsFlag);

// The columns of a sheet (A to IV) and its rows.
inline constexpr int SheetColumnCount = 256;
inline constexpr int SheetRowCount = 65536;
// The most characters (UTF-16 units) a cell's text holds.
inline constexpr qsizetype MaxCellTextLength = 32767;
// Whether a UTF-8 text is no longer than a cell holds.
bool FitsCell(std::string_view Text);
// Raises EReportError for a text longer than a cell holds: the message names the report and
// What (the field and the case, district or MO it belongs to) and says that no file was made.
[[noreturn]] void RaiseTextTooLong(const QString& ReportName, const QString& What);
// RaiseTextTooLong when Text is longer than a cell holds.
void CheckCellText(const QString& Text, const QString& ReportName, const QString& What);

// A cell's value as a variant: invalid for an empty cell, a double, a QString or a bool.
QVariant GetCellValue(const xls::Range& Cell);
// Sets the value of every cell of the range from a variant: invalid or null empties the
// cells, a number stays a number, a text is stored as it stands (never a formula, a leading
// apostrophe kept), a QDate or QDateTime becomes a date.
void SetCellValue(const xls::Range& Range, const QVariant& Value);
