// Workbooks written by spreadsheet programs: opened, filled below their used area as a report
// builder fills a template, saved, and read back by this library, python3-xlrd and LibreOffice.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

#include "platform/format/date_codec.h"
#include "platform/xls/biff_records.h"
#include "platform/xls/compound_file.h"
#include "platform/xls/workbook.h"
#include "xls_test_support.h"

namespace {

using namespace xls::biff;

// This is the count in which SetDate takes days: in a 1904 workbook the stored value becomes
// kMarch15 - 1462 (see The1904DateSystemIsReadKeptAndWritten).
const double kMarch15 = double(DateToDays(2023, 3, 15));

// What Fill wrote and where.
struct Filled {
  // The default 0 is what Fill returns when the book has no worksheet.
  int row = 0;  // the first row below the used area
};

// Reads every cell of every worksheet, then writes below the first worksheet's used area a
// text, two numbers, a date and two formulas over the numbers.
Filled Fill(xls::Workbook& book) {
  xls::Worksheet* first = nullptr;
  // Sheets are numbered from 1; sheets that are not worksheets are neither read nor chosen as the
  // target.
  for (int s = 1; s <= book.WorkSheets().Count(); ++s) {
    xls::Worksheet& sheet = *book.WorkSheets().Entries(s);
    if (!sheet.IsWorksheet()) continue;
    if (!first) first = &sheet;
    xls::Range used = sheet.UsedRange();
    for (int r = used.FirstRow(); r <= used.LastRow(); ++r)
      for (int c = used.FirstColumn(); c <= used.LastColumn(); ++c) (void)sheet.Cells().Item(r, c).Value();
  }
  EXPECT_NE(first, nullptr);
  if (!first) return {};
  // LastRow() + 2 leaves one blank row, e.g. a used area ending at row 40 puts the text in row 42
  // and the formulas in row 43.
  Filled filled{first->UsedRange().LastRow() + 2};
  xls::Range cells = first->Cells();
  cells.Item(filled.row, 1).SetValue("Итого по району");
  cells.Item(filled.row, 2).SetValue(12.5);
  cells.Item(filled.row, 3).SetValue(7);
  cells.Item(filled.row, 4).SetDate(kMarch15);
  // For row 42 this is "=SUM(B42:C42)", 12.5 + 7 = 19.5, and the next line gives "=B42*2" = 25,
  // the values ExpectFilled checks.
  cells.Item(filled.row + 1, 2).SetValue("=SUM(B" + std::to_string(filled.row) + ":C" + std::to_string(filled.row) + ")");
  cells.Item(filled.row + 1, 3).SetValue("=B" + std::to_string(filled.row) + "*2");
  return filled;
}

// The saved file carries what Fill wrote, for this library, xlrd and LibreOffice.
void ExpectFilled(const std::string& file, const Filled& filled, int sheetIndex = 0) {
  xls::Workbook again;
  ASSERT_EQ(again.Open(file), xls::kOpenOk) << again.LastError();
  // sheetIndex counts from 0, as in the xlrd and LibreOffice arrays, while Entries counts from 1.
  xls::Range cells = again.WorkSheets().Entries(sheetIndex + 1)->Cells();
  EXPECT_EQ(cells.Item(filled.row, 1).Value(), xls::CellValue(std::string("Итого по району")));
  // Date() gives kMarch15 back even for the 1904 book, whose cell stores 1462 days fewer.
  EXPECT_EQ(cells.Item(filled.row, 4).Date(), std::optional<double>(kMarch15));
  EXPECT_EQ(cells.Item(filled.row + 1, 2).Value(), xls::CellValue(19.5));
  EXPECT_EQ(cells.Item(filled.row + 1, 3).Value(), xls::CellValue(25.0));

  QJsonObject xlrdSheet = ReadWithXlrd(file)[sheetIndex].toObject();
  EXPECT_EQ(XlrdCell(xlrdSheet, filled.row, 1)["value"].toString(), QString("Итого по району"));
  // xlrd reports the date as year, month, day, hour, minute, second.
  EXPECT_EQ(XlrdCell(xlrdSheet, filled.row, 4)["date"].toArray(), QJsonArray({2023, 3, 15, 0, 0, 0}));
  EXPECT_EQ(XlrdCell(xlrdSheet, filled.row + 1, 2)["value"].toDouble(), 19.5);
  EXPECT_EQ(XlrdCell(xlrdSheet, filled.row + 1, 3)["value"].toDouble(), 25.0);

  QJsonObject officeSheet = ReadWithLibreOffice(file)["sheets"].toArray()[sheetIndex].toObject();
  EXPECT_EQ(XlrdCell(officeSheet, filled.row, 1)["text"].toString(), QString("Итого по району"));
  // LibreOffice's text shows the date as day.month.year and the number 25 with no decimals.
  EXPECT_EQ(XlrdCell(officeSheet, filled.row, 4)["text"].toString(), QString("15.03.2023"));
  EXPECT_EQ(XlrdCell(officeSheet, filled.row + 1, 2)["text"].toString(), QString("19.5"));
  EXPECT_EQ(XlrdCell(officeSheet, filled.row + 1, 3)["text"].toString(), QString("25"));
}

// Opens a sample, fills it and saves it; returns the saved file's name.
std::string FillAndSave(const std::string& sample, Filled& filled) {
  xls::Workbook book;
  // EXPECT is used rather than ASSERT because ASSERT can only return from a void function; a
  // failed open still goes on to Fill.
  EXPECT_EQ(book.Open(SampleFile(sample)), xls::kOpenOk) << book.LastError();
  filled = Fill(book);
  std::string saved = TemporaryFile("filled " + sample);
  EXPECT_EQ(book.SaveAs(saved), xls::kSaveOk) << book.LastError();
  return saved;
}

// The entries of the xlrd listing but the workbook stream, which the library writes anew.
QJsonArray WithoutWorkbookStream(const QJsonArray& entries) {
  // The library writes the workbook stream anew, so only the other entries have to match the
  // sample's.
  QJsonArray kept;
  for (const QJsonValue& entry : entries)
    if (entry.toObject()["path"].toString() != QStringLiteral("Workbook")) kept.append(entry);
  return kept;
}

// Storages of macros (VBA) and of OLE data below the root, and streams beside the workbook.
TEST(RealWorkbooks, EveryStorageAndStreamTheLibraryDoesNotModelIsWrittenBackUnchanged) {
  for (const char* sample : {"poi-45761-macros.xls", "xlrd-Formate-chart.xls"}) {
    SCOPED_TRACE(sample);
    Filled filled;
    std::string saved = FillAndSave(sample, filled);
    ExpectSameTree(xls::ReadCompoundFile(ReadBytes(SampleFile(sample))), xls::ReadCompoundFile(ReadBytes(saved)),
                   u"Workbook");
    QJsonArray xlrdEntries = WithoutWorkbookStream(StoragesWithXlrd(saved));
    EXPECT_EQ(xlrdEntries, WithoutWorkbookStream(StoragesWithXlrd(SampleFile(sample))));
    ExpectFilled(saved, filled);
  }
  // This confirms that the macros sample has a VBA storage, so that the comparison above also
  // covers macro storages.
  QJsonArray macros = StoragesWithXlrd(SampleFile("poi-45761-macros.xls"));
  EXPECT_TRUE(std::any_of(macros.begin(), macros.end(), [](const QJsonValue& entry) {
    return entry.toObject()["path"].toString() == QStringLiteral("_VBA_PROJECT_CUR/VBA/dir");
  }));
}

TEST(RealWorkbooks, EmbeddedChartsAreCarriedThroughUnchanged) {
  for (const char* sample : {"xlrd-Formate-chart.xls", "poi-SimpleChart.xls"}) {
    SCOPED_TRACE(sample);
    Filled filled;
    std::string saved = FillAndSave(sample, filled);
    std::vector<BiffRecord> original = DrawingRecords(WorkbookRecords(ReadBytes(SampleFile(sample))));
    // The sample must have a record below depth 1, so that equal record lists show that nested
    // drawing data survived.
    ASSERT_TRUE(std::any_of(original.begin(), original.end(), [](const BiffRecord& r) { return r.depth > 1; }));
    EXPECT_EQ(DrawingRecords(WorkbookRecords(ReadBytes(saved))), original);
    EXPECT_EQ(ReadWithLibreOffice(saved)["charts"].toInt(), ReadWithLibreOffice(SampleFile(sample))["charts"].toInt());
    // The chart count must be at least 1, so that equal counts cannot come from two files without
    // charts.
    EXPECT_GE(ReadWithLibreOffice(saved)["charts"].toInt(), 1);
    ExpectFilled(saved, filled);
  }
}

// The text in column C of each row names the date that column B holds.
TEST(RealWorkbooks, The1904DateSystemIsReadKeptAndWritten) {
  xls::Workbook book;
  ASSERT_EQ(book.Open(SampleFile("sheetjs-1904.xls")), xls::kOpenOk) << book.LastError();
  EXPECT_EQ(book.GetDateSystem(), xls::DateSystem::k1904);
  xls::Range cells = book.WorkSheets().Entries(1)->Cells();
  for (int row = 1; row <= 5; ++row) {
    // Column C holds the ISO text of the date in column B, and Date() must match it after
    // conversion.
    std::string iso = std::get<std::string>(cells.Item(row, 3).Value());
    EXPECT_EQ(cells.Item(row, 2).Date(), std::optional<double>(IsoToDateTime(iso))) << iso;
  }
  xls::Workbook windowing;
  ASSERT_EQ(windowing.Open(SampleFile("poi-1904DateWindowing.xls")), xls::kOpenOk);
  EXPECT_EQ(windowing.WorkSheets().Entries(1)->Cells().Item(1, 1).Date(), std::optional<double>(DateToDays(2000, 1, 1)));
  xls::Workbook fixture;
  ASSERT_EQ(fixture.Open(FixtureFile()), xls::kOpenOk);
  // The fixture is opened as a 1900-system book, the contrast to the 1904 sample.
  EXPECT_EQ(fixture.GetDateSystem(), xls::DateSystem::k1900);

  Filled filled = Fill(book);
  std::string saved = TemporaryFile("1904 filled.xls");
  ASSERT_EQ(book.SaveAs(saved), xls::kSaveOk);
  // cells still points at the book that was saved: SetDate(kMarch15) stored a value 1462 days
  // smaller, the gap between the two systems, as 45000 against 43538 in the formula test.
  EXPECT_EQ(cells.Item(filled.row, 4).Value(), xls::CellValue(kMarch15 - 1462));
  xls::Workbook again;
  ASSERT_EQ(again.Open(saved), xls::kOpenOk);
  EXPECT_EQ(again.GetDateSystem(), xls::DateSystem::k1904);
  ExpectFilled(saved, filled);
  // xlrd's date for B1 depends on the 1904 flag read from the saved file.
  EXPECT_EQ(XlrdCell(ReadWithXlrd(saved)[0].toObject(), 1, 2)["date"].toArray(), QJsonArray({1904, 1, 2, 0, 0, 0}));
}

// Each formula of column B computes the text of column F as a number; column C holds the
// result Excel computed (an error code where Excel reads no number), E the precision.
TEST(RealWorkbooks, FormulasKeepTheResultsTheLibraryCannotComputeAsExcelDoes) {
  xls::Workbook book;
  ASSERT_EQ(book.Open(SampleFile("poi-DateTimeToNumberTestCases.xls")), xls::kOpenOk) << book.LastError();
  xls::Worksheet* sheet = book.WorkSheets().Entries(2);
  ASSERT_EQ(sheet->Name(), "DateTime");
  std::string saved = TemporaryFile("date time texts.xls");
  // The results are read from book after the save, so the test also checks that saving keeps the
  // stored formula results.
  ASSERT_EQ(book.SaveAs(saved), xls::kSaveOk);
  QJsonObject xlrdSheet = ReadWithXlrd(saved)[1].toObject();
  int formulas = 0;
  for (int row = 5; row <= 32; ++row) {
    xls::Range cells = sheet->Cells();
    // Only the rows with a formula in column B are checked; 15 are expected among rows 5 to 32.
    if (!cells.Item(row, 2).Formula()) continue;
    ++formulas;
    SCOPED_TRACE(std::get<std::string>(cells.Item(row, 6).Value()));
    xls::CellValue expected = cells.Item(row, 3).Value();
    xls::CellValue computed = cells.Item(row, 2).Value();
    QJsonObject xlrdCell = XlrdCell(xlrdSheet, row, 2);
    if (const double* number = std::get_if<double>(&expected)) {
      // Column E gives the tolerance allowed for this row's result, both for the library and for
      // xlrd.
      double precision = std::get<double>(cells.Item(row, 5).Value());
      ASSERT_TRUE(std::holds_alternative<double>(computed));
      EXPECT_NEAR(std::get<double>(computed), *number, precision);
      EXPECT_NEAR(xlrdCell["value"].toDouble(), *number, precision);
    } else {
      EXPECT_EQ(computed, expected);
      // xlrd reports an error cell's value as the error code number, which is compared with the
      // code of the ErrorValue.
      EXPECT_EQ(xlrdCell["value"].toInt(), int(std::get<xls::ErrorValue>(expected).code));
    }
  }
  EXPECT_EQ(formulas, 15);
}

TEST(RealWorkbooks, DimensionsComeBeforeTheCellsSoXlrdReadsThemAll) {
  xls::Workbook book;
  ASSERT_EQ(book.Open(SampleFile("poi-53984-no-dimensions.xls")), xls::kOpenOk) << book.LastError();
  auto countCells = [](xls::Worksheet& sheet) {
    int count = 0;
    xls::Range used = sheet.UsedRange();
    for (int r = used.FirstRow(); r <= used.LastRow(); ++r)
      for (int c = used.FirstColumn(); c <= used.LastColumn(); ++c) count += !xls::IsNull(sheet.Cells().Item(r, c).Value());
    return count;
  };
  int cells = countCells(*book.WorkSheets().Entries(1));
  EXPECT_EQ(cells, 1370);
  Filled filled = Fill(book);
  std::string saved = TemporaryFile("no dimensions filled.xls");
  ASSERT_EQ(book.SaveAs(saved), xls::kSaveOk);

  std::vector<BiffRecord> records = WorkbookRecords(ReadBytes(saved));
  bool dimensionsSeen = false;
  for (const BiffRecord& record : records) {
    // Only top-level records are checked, and the flag resets at each BOF and EOF, so each
    // substream needs its own DIMENSIONS before its first cell record.
    if (record.depth != 1) continue;
    if (record.type == kBof || record.type == kEof) dimensionsSeen = false;
    if (record.type == kDimensions) dimensionsSeen = true;
    if (std::find(std::begin(kCellRecordTypes), std::end(kCellRecordTypes), record.type) != std::end(kCellRecordTypes)) {
      ASSERT_TRUE(dimensionsSeen) << "a cell record of type " << record.type << " comes before DIMENSIONS";
    }
  }
  int xlrdCells = 0;
  for (const QJsonValue& cell : ReadWithXlrd(saved)[0].toObject()["cells"].toArray())
    xlrdCells += cell.toObject()["type"].toInt() != 0 && cell.toObject()["type"].toInt() != 6;
  // The 6 extra cells are those Fill writes: a text, two numbers, a date and two formulas.
  EXPECT_EQ(xlrdCells, cells + 6);
  ExpectFilled(saved, filled);
}

}  // namespace
