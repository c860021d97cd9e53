/*
 * Wraps the workbook library's cell, range and file calls for the report builders. Cells are read
 * through GetCellValue, which turns the library's value variant into a QVariant, and written
 * through SetCellValue. AddNumber and AddText combine the two to accumulate into cells that a
 * template may leave empty or pre-filled. A failed template open is reported through one
 * process-wide handler.
 */
#include "reports/spreadsheet_helpers.h"

#include <QDateTime>
#include <QFile>
#include <QtDebug>
#include <stdexcept>

#include "platform/format/conversions.h"
#include "platform/rest/utf8_text.h"
#include "reports/report_error.h"

namespace {

const QString OpenErrorText = QStringLiteral("Ошибка при работе с excel файлом, возможно он открыть.");
const QString FlagYes = QStringLiteral("Д");

// Created on first use, so the handler can be installed from any start-up code.
ReportMessageHandler& MessageHandler() {
  static ReportMessageHandler handler;
  return handler;
}

// An empty handler tests false, sending the text to the warning log.
void ShowMessage(const QString& text) {
  if (MessageHandler()) MessageHandler()(text);
  else qWarning().noquote() << text;
}

// The workbook library takes file names as bytes in the local file-name encoding.
std::string FileNameBytes(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

// Maps an error value's code to its display text; any code not listed reads as #N/A.
QString ErrorText(uint8_t code) {
  switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
  }
}

// A text with a number, read with "." or "," as the decimal separator.
double NumberFromText(const QString& text) {
  bool ok = false;
  // Works on a copy: " 2,5 " gives 2.5. A text that is no number throws std::runtime_error, not
  // EReportError.
  double number = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
  if (!ok) throw std::runtime_error("the cell holds the text \"" + text.toStdString() + "\", which is no number");
  return number;
}

}  // namespace

void SetReportMessageHandler(ReportMessageHandler handler) { MessageHandler() = std::move(handler); }

bool OpenTemplate(std::unique_ptr<xls::Workbook>& Workbook, const QString& FileName) {
  // The workbook is replaced before opening, so after a failure the caller holds a new, empty
  // workbook rather than an earlier one. Only kOpenFileError and thrown exceptions count as
  // failures.
  Workbook = std::make_unique<xls::Workbook>();
  try {
    if (Workbook->Open(FileNameBytes(FileName)) == xls::kOpenFileError)
      throw std::runtime_error((OpenErrorText + QStringLiteral("\r\n") + FileName).toStdString());
  } catch (const std::exception& error) {
    ShowMessage(QString::fromStdString(error.what()));
    return false;
  }
  return true;
}

int SaveWorkbook(xls::Workbook& Workbook, const QString& FileName) { return Workbook.SaveAs(FileNameBytes(FileName)); }

void DrawBorders(const xls::Range& Range) {
  Range.Borders(xls::kInside).SetLineStyle(xls::kLineContinuous);
  Range.Borders(xls::kOutline).SetLineStyle(xls::kLineContinuous);
}

void FillRange(const xls::Range& Range, int Colour) { Range.Interior().SetColor(Colour); }

void CenterRange(const xls::Range& Range, int Alignment) {
  Range.SetWrapText(true);
  Range.SetVerticalAlignment(xls::kAlignCenter);
  Range.SetHorizontalAlignment(Alignment);
}

QString GetColumnLetters(int Column) {
  auto letter = [](int number) { return QChar(u'A' + number - 1); };
  QString letters;
  if (Column >= 676) return letters;
  if (Column > 26) {
    // Multiples of 26 end in Z and take one less for the first letter, so 52 gives AZ; otherwise
    // 53 gives B then A, so BA.
    if (Column % 26 == 0) {
      letters += letter(Column / 26 - 1);
      letters += QLatin1Char('Z');
    } else {
      letters += letter(Column / 26);
      letters += letter(Column % 26);
    }
  } else if (Column >= 1) {
    letters += letter(Column);
  }
  return letters;
}

QString GetCellName(int Row, int Column) { return GetColumnLetters(Column) + QString::number(Row); }

void PutFormula(const xls::Range& Cell, const QString& Text) {
  Cell.SetValue(Text.toStdString());
  Cell.SetFormulaHidden(true);
  Cell.Font().SetBold(true);
}

void PutRangeFunction(xls::Worksheet& Sheet, const QString& FunctionName, int Row, int Column, int From, int To,
                      bool RowWise) {
  xls::Range target = Sheet.Cells().Item(Row, Column);
  // Example: row 5, column 16, From 2, To 15 and RowWise give =SUM(B5:O5) in P5.
  QString first = RowWise ? GetCellName(Row, From) : GetCellName(From, Column);
  QString last = RowWise ? GetCellName(Row, To) : GetCellName(To, Column);
  PutFormula(target, QStringLiteral("=") + FunctionName + QStringLiteral("(") + first + QStringLiteral(":") + last +
                         QStringLiteral(")"));
}

void AddNumber(const xls::Range& Cell, int n) {
  QVariant value = GetCellValue(Cell);
  if (!value.isValid()) {
    SetCellValue(Cell, n);
    return;
  }
  // Text cells, such as a template's "3" or an error text, go through NumberFromText, which throws
  // for a non-number. The sum is stored as a double.
  double current = value.typeId() == QMetaType::QString ? NumberFromText(value.toString()) : value.toDouble();
  SetCellValue(Cell, current + n);
}

void AddText(const xls::Range& Cell, const QString& Text, bool AsFlag) {
  if (AsFlag) {
    AddNumber(Cell, Text == FlagYes ? 1 : 0);
    return;
  }
  QVariant value = GetCellValue(Cell);
  if (!value.isValid()) {
    SetCellValue(Cell, Text);
    return;
  }
  // A number cell becomes text first, with up to 15 significant digits: 5 followed by "x" gives
  // "5x".
  QString current = value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15) : value.toString();
  SetCellValue(Cell, current + Text);
}

// A byte length within the limit settles it without decoding; only longer texts are decoded and
// counted in UTF-16 units.
bool FitsCell(std::string_view Text) {
  // UTF-8 takes at least one byte for every UTF-16 unit.
  return Text.size() <= size_t(MaxCellTextLength) || Utf8Text(Text).size() <= MaxCellTextLength;
}

void CheckCellText(const QString& Text, const QString& ReportName, const QString& What) {
  if (Text.size() > MaxCellTextLength) RaiseTextTooLong(ReportName, What);
}

void RaiseTextTooLong(const QString& ReportName, const QString& What) {
  throw EReportError(QStringLiteral("В отчёте \"%1\" %2 длиннее %3 знаков и не помещается в ячейку; файл не создан.")
                         .arg(ReportName, What)
                         .arg(MaxCellTextLength));
}

QVariant GetCellValue(const xls::Range& Cell) {
  xls::CellValue value = Cell.Value();
  if (const double* number = std::get_if<double>(&value)) return *number;
  if (const std::string* text = std::get_if<std::string>(&value)) return Utf8Text(*text);
  if (const bool* flag = std::get_if<bool>(&value)) return *flag;
  // Error values come back as their texts, so AddNumber throws on them; any other alternative
  // gives an invalid variant.
  if (const xls::ErrorValue* error = std::get_if<xls::ErrorValue>(&value)) return ErrorText(error->code);
  return {};
}

void SetCellValue(const xls::Range& Range, const QVariant& Value) {
  if (!Value.isValid() || Value.isNull()) {
    Range.SetValue(xls::CellValue{});
    return;
  }
  // Integer types are stored as doubles, like every number, and a QDate is written as the start of
  // its day. Any other type, QString included, goes through SetText.
  switch (Value.typeId()) {
    case QMetaType::Bool:
      Range.SetValue(xls::CellValue(Value.toBool()));
      break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Double:
    case QMetaType::Float:
      Range.SetValue(xls::CellValue(Value.toDouble()));
      break;
    case QMetaType::QDate:
      Range.SetDate(QDateTimeToDateTime(Value.toDate().startOfDay()));
      break;
    case QMetaType::QDateTime:
      Range.SetDate(QDateTimeToDateTime(Value.toDateTime()));
      break;
    default:
      Range.SetText(Value.toString().toStdString());
  }
}
