// Real workbooks with records the library meets rarely, or with damage it steps over: opened,
// saved unchanged and after writing one cell, and read back by this library, python3-xlrd and
// LibreOffice.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <set>
#include <tuple>

#include "platform/xls/biff_records.h"
#include "platform/xls/compound_file.h"
#include "platform/xls/workbook.h"
#include "xls_test_support.h"

namespace {

using namespace xls::biff;

struct UnusualCase {
  const char* sample;
  int row, column;  // the cell of the first sheet written, from 1
  int charts;       // the charts LibreOffice finds
  int shapeContainers;
};

const UnusualCase kCases[] = {
    // Drawing data of the next chart goes on in CONTINUE records right after a chart's EOF.
    {"poi-46137-charts.xls", 46, 4, 4, 15},
    // A4:C4 are FORMULA records under the old record number.
    {"poi-WrongFormulaRecordType.xls", 4, 1, 0, 0},
    // A FORMAT record one byte shorter than its string's count says.
    {"poi-61045-format-short.xls", 36, 2, 0, 0},
};

// The OfficeArt shape containers (0xF004 with version 0xF) in the drawing records.
int ShapeContainers(const std::vector<BiffRecord>& records) {
  const uint8_t header[] = {0x0F, 0x00, 0x04, 0xF0};
  int count = 0;
  for (const BiffRecord& record : records) {
    if (record.type != kMsoDrawing && record.type != kContinue) continue;
    for (auto at = record.data.begin();
         (at = std::search(at, record.data.end(), std::begin(header), std::end(header))) != record.data.end(); ++at)
      ++count;
  }
  return count;
}

// The cells (sheet, row, column from 0) that more than one record holds.
std::set<std::tuple<int, int, int>> CellsHeldTwice(const std::vector<BiffRecord>& records) {
  std::set<std::tuple<int, int, int>> held, twice;
  int sheet = -1;
  auto hold = [&](int row, int column) {
    if (!held.insert({sheet, row, column}).second) twice.insert({sheet, row, column});
  };
  for (const BiffRecord& record : records) {
    if (record.type == kBof && record.depth == 1) ++sheet;
    if (record.depth != 1 || record.data.size() < 6 ||
        std::find(std::begin(kCellRecordTypes), std::end(kCellRecordTypes), record.type) == std::end(kCellRecordTypes))
      continue;
    int row = xls::Get16(record.data.data()), column = xls::Get16(record.data.data() + 2);
    size_t cells = record.type == kMulRk ? (record.data.size() - 6) / 6
                   : record.type == kMulBlank ? (record.data.size() - 6) / 2
                                              : 1;
    for (size_t i = 0; i < cells; ++i) hold(row, column + int(i));
  }
  return twice;
}

// The type, value and number format xlrd reads for each cell of each sheet.
std::map<std::tuple<int, int, int>, QJsonArray> XlrdValues(const std::string& file) {
  std::map<std::tuple<int, int, int>, QJsonArray> values;
  QJsonArray sheets = ReadWithXlrd(file);
  for (int s = 0; s < sheets.size(); ++s)
    for (const QJsonValue& cell : sheets[s].toObject()["cells"].toArray()) {
      QJsonObject c = cell.toObject();
      values[{s, c["row"].toInt(), c["column"].toInt()}] = QJsonArray{c["type"], c["value"], c["format"]};
    }
  return values;
}

TEST(UnusualWorkbooks, AreSavedWithTheirDrawingsChartsAndEveryCell) {
  for (const UnusualCase& c : kCases) {
    SCOPED_TRACE(c.sample);
    const std::vector<BiffRecord> original = WorkbookRecords(ReadBytes(SampleFile(c.sample)));
    ASSERT_EQ(ShapeContainers(original), c.shapeContainers);
    const auto originalValues = XlrdValues(SampleFile(c.sample));

    xls::Workbook book;
    ASSERT_EQ(book.Open(SampleFile(c.sample)), xls::kOpenOk) << book.LastError();
    std::vector<std::string> names;
    for (int s = 1; s <= book.WorkSheets().Count(); ++s) names.push_back(book.WorkSheets().Entries(s)->Name());
    const std::string unchanged = TemporaryFile(std::string("unchanged ") + c.sample);
    ASSERT_EQ(book.SaveAs(unchanged), xls::kSaveOk);
    xls::Range cell = book.WorkSheets().Entries(1)->Cells().Item(c.row, c.column);
    const xls::CellValue before = cell.Value();
    cell.SetValue(99);
    const std::string written = TemporaryFile(std::string("written ") + c.sample);
    ASSERT_EQ(book.SaveAs(written), xls::kSaveOk);

    for (const std::string& saved : {unchanged, written}) {
      SCOPED_TRACE(saved);
      const bool wrote = saved == written;
      xls::Workbook again;
      ASSERT_EQ(again.Open(saved), xls::kOpenOk) << again.LastError();
      EXPECT_EQ(again.WorkSheets().Entries(1)->Cells().Item(c.row, c.column).Value(), wrote ? xls::CellValue(99.0) : before);

      const std::vector<BiffRecord> records = WorkbookRecords(ReadBytes(saved));
      EXPECT_EQ(DrawingRecords(records), DrawingRecords(original));
      EXPECT_EQ(ShapeContainers(records), c.shapeContainers);
      EXPECT_EQ(CellsHeldTwice(records), (std::set<std::tuple<int, int, int>>{}));

      auto expected = originalValues;
      if (wrote) expected[{0, c.row, c.column}] = QJsonArray{2, 99.0, expected[{0, c.row, c.column}][2]};
      EXPECT_EQ(XlrdValues(saved), expected);

      QJsonObject office = ReadWithLibreOffice(saved);
      EXPECT_EQ(office["charts"].toInt(), c.charts);
      QJsonArray sheets = office["sheets"].toArray();
      ASSERT_EQ(sheets.size(), qsizetype(names.size())) << "LibreOffice reads the file as a workbook";
      for (size_t s = 0; s < names.size(); ++s) EXPECT_EQ(sheets[qsizetype(s)].toObject()["name"].toString().toStdString(), names[s]);
      if (wrote) {
        EXPECT_EQ(XlrdCell(sheets[0].toObject(), c.row, c.column)["text"].toString(), QStringLiteral("99"));
      }
    }
  }
}

TEST(UnusualWorkbooks, FormulasUnderTheOldRecordNumberAreReadWithTheirResults) {
  xls::Workbook book;
  ASSERT_EQ(book.Open(SampleFile("poi-WrongFormulaRecordType.xls")), xls::kOpenOk) << book.LastError();
  xls::Range cells = book.WorkSheets().Entries(1)->Cells();
  QJsonObject xlrdSheet = ReadWithXlrd(SampleFile("poi-WrongFormulaRecordType.xls"))[0].toObject();
  const std::pair<int, const char*> formulas[] = {{1, "=SUM(A2:A3)"}, {2, "=MAX(B2:B3)"}, {3, "=MAX(C2:C3)"}};
  for (const auto& [column, formula] : formulas) {
    SCOPED_TRACE(formula);
    EXPECT_EQ(cells.Item(4, column).Formula(), std::optional<std::string>(formula));
    EXPECT_EQ(cells.Item(4, column).Value(), xls::CellValue(XlrdCell(xlrdSheet, 4, column)["value"].toDouble()));
  }
  EXPECT_TRUE(cells.Item(4, 3).Date().has_value());
}

// The summary stream claims 4 076 863 688 bytes in a 61 952-byte file; it is stepped over, but
// the workbook stream is damaged as well: an XF record claims 38 932 bytes.
TEST(UnusualWorkbooks, DamageInTheWorkbookStreamIsRefusedAfterAnUnreadableSummaryIsSteppedOver) {
  const std::string sample = SampleFile("poi-61300-summary-size.xls");
  xls::CompoundFile tree = xls::ReadCompoundFile(ReadBytes(sample));
  ASSERT_EQ(tree.unreadable.size(), 1u);
  EXPECT_EQ(tree.unreadable[0].name, u"\u0005SummaryInformation");
  EXPECT_EQ(tree.unreadable[0].reason, "the stream is shorter than its directory entry says");
  EXPECT_TRUE(EntriesByPath(tree).count(u"\u0005DocumentSummaryInformation"));

  xls::Workbook book;
  EXPECT_EQ(book.Open(sample), xls::kOpenBadContent);
  EXPECT_EQ(book.LastError(), "a record runs past the end of the workbook stream");
}

}  // namespace
