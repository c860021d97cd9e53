/*
 * Reads a saved workbook back in two independent ways so that the tests can check both its cell
 * values and its formats. The constructor opens sheet 1 with the workbook library. Unless told not
 * to, it then runs python3 with an xlrd dump script and keeps the first sheet's cells, from its
 * JSON output, keyed by row and column. Cell reads a cell through both readers, raises a non-fatal
 * expectation for each field where they differ, and returns the library's reading with xlrd's
 * number format added. LibreOfficeCsvs converts several workbooks to CSV in one soffice run, and
 * ParseCsv splits each result into rows.
 */
#include "written_workbook.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/rest/utf8_text.h"
#include "reports/spreadsheet_helpers.h"

namespace {

// Only numbers, texts and flags become values. Any other alternative gives an invalid QVariant,
// which is how an empty cell is read.
QVariant VariantOf(const xls::CellValue& value) {
  if (const double* number = std::get_if<double>(&value)) return *number;
  if (const std::string* text = std::get_if<std::string>(&value)) return Utf8Text(*text);
  if (const bool* flag = std::get_if<bool>(&value)) return *flag;
  return {};
}

// Red goes in the low byte: [255, 0, 0] gives 255 and [0, 0, 255] gives 16711680. A fill that is
// not an array gives -1, the same as WrittenCell's default.
int ColourNumber(const QJsonValue& rgb) {
  if (!rgb.isArray()) return -1;
  const QJsonArray parts = rgb.toArray();
  return parts[0].toInt() | parts[1].toInt() << 8 | parts[2].toInt() << 16;
}

QString DescribeValue(const QVariant& value) { return value.isValid() ? value.toString() : QStringLiteral("(empty)"); }

// Rows of a CSV text: fields separated by commas, quoted fields with doubled quotes and line breaks.
std::vector<std::vector<QString>> ParseCsv(const QString& text) {
  // Begins with one open row. A line break closes the current field and opens a new row.
  std::vector<std::vector<QString>> rows(1);
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      // Inside quotes, two quotes in a row stand for one quote, so the text """" gives a single "
      // as the field.
      if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
        field += u'"';
        ++i;
      } else if (c == u'"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',') {
      rows.back().push_back(field);
      field.clear();
    } else if (c == u'\n') {
      rows.back().push_back(field);
      field.clear();
      rows.emplace_back();
    } else if (c != u'\r') {
      field += c;
    }
  }
  // A text that ends with a newline leaves an empty last row, which is dropped. Tracing a,"b,c"
  // followed by a newline gives one row of two fields, a and b,c.
  if (!field.isEmpty() || !rows.back().empty()) rows.back().push_back(field);
  else rows.pop_back();
  return rows;
}

}  // namespace

std::pair<int, int> CellPosition(const QString& name) {
  int column = 0;
  qsizetype i = 0;
  // Letters are read as base-26 digits with A as 1: "AF2" gives 1 * 26 + 6 = 32 for the column and
  // 2 for the row. The pair is returned row first.
  for (; i < name.size() && name[i].isLetter(); ++i) column = column * 26 + (name[i].unicode() - u'A' + 1);
  return {name.mid(i).toInt(), column};
}

WrittenWorkbook::WrittenWorkbook(const QString& fileName, bool withXlrd) : withXlrd_(withXlrd) {
  book_ = std::make_unique<xls::Workbook>();
  // Each failure records its reason in error_ and returns, so ok() turns false and the later steps
  // are skipped.
  if (book_->Open(QFile::encodeName(fileName).toStdString()) != xls::kOpenOk) {
    error_ = QStringLiteral("the library cannot read %1: %2").arg(fileName, QString::fromStdString(book_->LastError()));
    return;
  }
  if (!book_->WorkSheets().Entries(1)) {
    error_ = QStringLiteral("%1 has no sheet").arg(fileName);
    return;
  }
  if (!withXlrd) return;
  QProcess xlrd;
  xlrd.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XLRD_DUMP_SCRIPT), fileName});
  // Waits up to 120 s. A timeout or a non-zero exit counts as a failure, with the script's
  // standard error in the reason.
  if (!xlrd.waitForFinished(120000) || xlrd.exitCode() != 0) {
    error_ = QStringLiteral("xlrd cannot read %1: %2").arg(fileName, QString::fromUtf8(xlrd.readAllStandardError()));
    return;
  }
  const QJsonArray sheets = QJsonDocument::fromJson(xlrd.readAllStandardOutput()).array();
  if (sheets.isEmpty()) {
    error_ = QStringLiteral("xlrd found no sheet in %1").arg(fileName);
    return;
  }
  for (const QJsonValue& cell : sheets[0].toObject()[QStringLiteral("cells")].toArray())
    xlrdCells_[{cell[QStringLiteral("row")].toInt(), cell[QStringLiteral("column")].toInt()}] = cell.toObject();
}

WrittenCell WrittenWorkbook::Ours(int row, int column) const {
  // Always sheet 1, which the constructor checked exists.
  const xls::Range cell = book_->WorkSheets().Entries(1)->Cells().Item(row, column);
  const xls::CellFormat format = cell.Format();
  WrittenCell result;
  result.Value = VariantOf(cell.Value());
  result.Fill = format.fillColour;
  result.Borders = {format.leftBorder, format.topBorder, format.rightBorder, format.bottomBorder};
  result.Bold = format.bold;
  result.Wrap = format.wrapText;
  result.Horizontal = format.horizontalAlignment;
  result.Vertical = format.verticalAlignment;
  result.Formula = cell.Formula();
  return result;
}

WrittenCell WrittenWorkbook::Xlrd(int row, int column) const {
  WrittenCell result;
  const auto found = xlrdCells_.find({row, column});
  // A cell the dump does not list reads as a default WrittenCell, which is empty, without fill,
  // borders or bold.
  if (found == xlrdCells_.end()) return result;
  const QJsonObject& cell = found->second;
  const int type = cell[QStringLiteral("type")].toInt();
  // Type 1 is text, types 2 and 3 are read as numbers and type 4 as a flag. Any other type leaves
  // the value invalid, like an empty cell.
  if (type == 1) result.Value = cell[QStringLiteral("value")].toString();
  else if (type == 2 || type == 3) result.Value = cell[QStringLiteral("value")].toDouble();
  else if (type == 4) result.Value = cell[QStringLiteral("value")].toInt() != 0;
  result.Fill = ColourNumber(cell[QStringLiteral("fill")]);
  const QJsonArray borders = cell[QStringLiteral("borders")].toArray();
  for (int i = 0; i < 4; ++i) result.Borders[i] = borders[i].toInt();
  result.Bold = cell[QStringLiteral("bold")].toBool();
  result.Wrap = cell[QStringLiteral("wrap")].toBool();
  result.Horizontal = cell[QStringLiteral("horizontal")].toInt();
  result.Vertical = cell[QStringLiteral("vertical")].toInt();
  result.NumberFormat = cell[QStringLiteral("format")].toString();
  return result;
}

WrittenCell WrittenWorkbook::Cell(int row, int column) const {
  const QString name = GetCellName(row, column);
  WrittenCell ours = Ours(row, column);
  // Without xlrd, the cell is the library's reading alone, and NumberFormat stays empty.
  if (!withXlrd_) return ours;
  const WrittenCell xlrd = Xlrd(row, column);
  // Formula cells: xlrd reads the result the file stores, the library the same.
  EXPECT_EQ(DescribeValue(ours.Value), DescribeValue(xlrd.Value)) << name.toStdString() << ": the readers disagree";
  EXPECT_EQ(ours.Value.typeId(), xlrd.Value.typeId()) << name.toStdString() << ": the readers disagree on the type";
  EXPECT_EQ(ours.Fill, xlrd.Fill) << name.toStdString() << ": the readers disagree on the fill";
  EXPECT_EQ(ours.Borders, xlrd.Borders) << name.toStdString() << ": the readers disagree on the borders";
  EXPECT_EQ(ours.Bold, xlrd.Bold) << name.toStdString();
  EXPECT_EQ(ours.Wrap, xlrd.Wrap) << name.toStdString();
  EXPECT_EQ(ours.Horizontal, xlrd.Horizontal) << name.toStdString();
  EXPECT_EQ(ours.Vertical, xlrd.Vertical) << name.toStdString();
  // Formula comes from the library's reading and the number format from xlrd's.
  ours.NumberFormat = xlrd.NumberFormat;
  return ours;
}

WrittenCell WrittenWorkbook::Cell(const QString& name) const {
  const auto [row, column] = CellPosition(name);
  return Cell(row, column);
}

int WrittenWorkbook::LastRow() const { return book_->WorkSheets().Entries(1)->UsedRange().LastRow(); }

std::optional<std::vector<std::vector<QString>>> LibreOfficeCsv(const QString& fileName) {
  return LibreOfficeCsvs({fileName}).front();
}

std::vector<std::optional<std::vector<std::vector<QString>>>> LibreOfficeCsvs(const QStringList& fileNames) {
  // Every entry starts empty, so an early return reports all files as not converted.
  std::vector<std::optional<std::vector<std::vector<QString>>>> sheets(size_t(fileNames.size()));
  QTemporaryDir folder;
  if (!folder.isValid()) return sheets;
  QProcess office;
  // A profile of its own, so that a running office or another test does not hold it.
  office.start(QStringLiteral("soffice"),
               QStringList{QStringLiteral("-env:UserInstallation=file://") + folder.filePath(QStringLiteral("profile")),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), QStringLiteral("--outdir"),
                           folder.path()} +
                   fileNames);
  // Waits up to 180 s. A timeout or a non-zero exit leaves every entry empty.
  if (!office.waitForFinished(180000) || office.exitCode() != 0) return sheets;
  for (qsizetype i = 0; i < fileNames.size(); ++i) {
    // Each output is named after its input's complete base name plus ".csv", so two inputs with
    // the same base name would share one output. A CSV that cannot be opened leaves only that
    // entry empty.
    QFile csv(folder.filePath(QFileInfo(fileNames[i]).completeBaseName() + QStringLiteral(".csv")));
    if (csv.open(QIODevice::ReadOnly)) sheets[size_t(i)] = ParseCsv(QString::fromUtf8(csv.readAll()));
  }
  return sheets;
}
