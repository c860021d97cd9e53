/*
 * Exercises xls::Workbook on a fixture template: reading sheets, cells, merges and formats,
 * clamping ranges, writing values, per-cell formats and borders, and saving. The WorkbookTest
 * fixture opens the template afresh for each test and hands out its first sheet. SaveAndReopen
 * writes book_ to a temporary file and opens that file into reopened_. A test can then compare the
 * edited book with what the saved bytes read back as, and pass the same file_ to the xlrd and
 * LibreOffice scripts.
 */
#include <gtest/gtest.h>

#include <QJsonArray>

#include "platform/xls/compound_file.h"
#include "platform/xls/workbook.h"
#include "xls_test_support.h"

namespace {

// Colours are packed with red in the low byte: 250 + 100·256 + 100·65536 = 6579450, which xlrd
// reports back as the fill [250, 100, 100].
constexpr int kLightRed = 6579450;  // 250, 100, 100
// 250 + 150·256 + 250·65536 = 16422650, read back by xlrd as [250, 150, 250].
constexpr int kPink = 16422650;     // 250, 150, 250
// Each channel is 0xC0 = 192, matching the heading's fill [192, 192, 192] in xlrd; equal channels
// make the byte order irrelevant here.
constexpr int kGrey = 0xC0C0C0;

class WorkbookTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp skips the test body, so every test that runs has an opened template
  // and a non-null sheet_.
  void SetUp() override {
    ASSERT_EQ(book_.Open(FixtureFile()), xls::kOpenOk) << book_.LastError();
    sheet_ = book_.WorkSheets().Entries(1);
    ASSERT_NE(sheet_, nullptr);
  }

  // Rows and columns count from 1; Item throws std::out_of_range past row 65536 or column 256.
  xls::Range Cell(int row, int column) const { return sheet_->Cells().Item(row, column); }

  // Saves, then loads the saved file into a second workbook.
  xls::Worksheet* SaveAndReopen(const std::string& name) {
    // file_ keeps the path so the test can afterwards hand the same saved bytes to xlrd or
    // LibreOffice.
    file_ = TemporaryFile(name);
    // EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a value.
    // After a failed open the workbook has no sheets and Entries(1) is nullptr, so callers must
    // check the result.
    EXPECT_EQ(book_.SaveAs(file_), xls::kSaveOk) << book_.LastError();
    EXPECT_EQ(reopened_.Open(file_), xls::kOpenOk) << reopened_.LastError();
    return reopened_.WorkSheets().Entries(1);
  }

  xls::Workbook book_;
  // A member rather than a local, so the Worksheet pointer SaveAndReopen returns points into a
  // workbook that outlives the call.
  xls::Workbook reopened_;
  xls::Worksheet* sheet_ = nullptr;
  std::string file_;
};

TEST_F(WorkbookTest, ReadsTheTemplate) {
  EXPECT_EQ(book_.WorkSheets().Count(), 3);
  EXPECT_EQ(sheet_->Name(), "Данные");
  EXPECT_EQ(Cell(1, 1).Value(), xls::CellValue(std::string("Сводка по районам")));
  EXPECT_EQ(Cell(3, 2).Value(), xls::CellValue(12.5));
  EXPECT_EQ(Cell(3, 4).Formula(), std::optional<std::string>("=B3*2"));
  // The value is the formula's result: B3 holds 12.5, and 12.5*2 = 25.
  EXPECT_EQ(Cell(3, 4).Value(), xls::CellValue(25.0));
  EXPECT_TRUE(xls::IsNull(Cell(3, 3).Value()));
  EXPECT_TRUE(xls::IsNull(Cell(1, 2).Value()));  // inside the merged title
  // The title merge spans row 1, columns 1 to 4; Cell(1, 2) lying inside it is why that cell reads
  // as empty.
  EXPECT_EQ(sheet_->MergedAreas(), (std::vector<xls::Worksheet::Area>{{1, 1, 1, 4}}));
  // Widths are in 1/256 of a character, so 30 * 256 is thirty characters; xlrd reads back the same
  // figure.
  EXPECT_EQ(sheet_->ColumnWidth(1), 30 * 256);
  xls::CellFormat heading = Cell(2, 1).Format();
  EXPECT_TRUE(heading.bold);
  EXPECT_TRUE(heading.wrapText);
  EXPECT_EQ(heading.fillColour, kGrey);
  EXPECT_EQ(heading.leftBorder, 1);
  EXPECT_EQ(book_.WorkSheets().Entries(2)->Name(), "Второй");
}

// Entries counts from 1 to Count(); 0 and Count()+1 give nullptr rather than throwing, unlike Cell
// past the sheet's limits.
TEST_F(WorkbookTest, SheetsCountFromOneAndNoneLiesPastTheLast) {
  EXPECT_EQ(book_.WorkSheets().Entries(0), nullptr);
  EXPECT_NE(book_.WorkSheets().Entries(3), nullptr);
  EXPECT_EQ(book_.WorkSheets().Entries(4), nullptr);
}

TEST_F(WorkbookTest, RangesClampAndOrderTheirBounds) {
  // Rows 0 and -3 clamp up to 1, and columns 5 and 2 are put in order, giving row 1, columns 2 to
  // 5.
  xls::Range range = sheet_->FGetRowColRange(0, 5, -3, 2);
  EXPECT_EQ((std::vector<int>{range.FirstRow(), range.FirstColumn(), range.LastRow(), range.LastColumn()}),
            (std::vector<int>{1, 2, 1, 5}));
  // Reversed bounds are ordered: rows 2..7 make 6 rows and columns 1..3 make 3.
  range = sheet_->FGetRowColRange(7, 3, 2, 1);
  EXPECT_EQ(range.Rows().Count(), 6);
  EXPECT_EQ(range.Columns().Count(), 3);
  // One past the last row or column throws, while the last cell itself, row 65536 column 256, is
  // valid.
  EXPECT_THROW(Cell(65537, 1), std::out_of_range);
  EXPECT_THROW(Cell(1, 257), std::out_of_range);
  EXPECT_EQ(Cell(65536, 256).LastColumn(), 256);
}

TEST_F(WorkbookTest, UsedRangeCoversEveryCellThatHoldsSomething) {
  xls::Range used = sheet_->UsedRange();
  EXPECT_EQ(used.Rows().Count(), 3);
  EXPECT_EQ(used.Columns().Count(), 4);
  // A fill alone, with no value, counts as use, so the used range grows to reach row 10 and column
  // 7.
  Cell(10, 7).Interior().SetColor(kPink);
  used = sheet_->UsedRange();
  EXPECT_EQ(used.Rows().Count(), 10);
  EXPECT_EQ(used.Columns().Count(), 7);
  // A sheet holding nothing gives the single cell A1 rather than an empty range.
  xls::Range empty = book_.WorkSheets().Entries(3)->UsedRange();
  EXPECT_EQ((std::vector<int>{empty.FirstRow(), empty.FirstColumn(), empty.LastRow(), empty.LastColumn()}),
            (std::vector<int>{1, 1, 1, 1}));
}

// One SetValue case: written is passed in, read is what Value() returns, formula is the expected
// Formula() or nullptr for none, and wraps is the wrap flag the cell must end with.
struct ValueCase {
  const char* name;
  xls::CellValue written;
  xls::CellValue read;
  const char* formula;
  bool wraps;
};

TEST_F(WorkbookTest, WritingValues) {
  // The formula is computed at once: B3 holds 12.5 and B4 is empty here, so 12.5 + 0 + 1 = 13.5.
  // "=SUM(" does not parse and is kept as text, and a leading apostrophe is dropped while forcing
  // text, so "'007" keeps its zeros.
  const ValueCase cases[] = {
      {"number", 5.0, 5.0, nullptr, false},
      {"text", std::string("Иванов"), std::string("Иванов"), nullptr, false},
      {"empty text", std::string(), {}, nullptr, false},
      {"null", {}, {}, nullptr, false},
      {"apostrophe", std::string("'=1+2"), std::string("=1+2"), nullptr, false},
      {"apostrophe number", std::string("'007"), std::string("007"), nullptr, false},
      {"formula", std::string("=SUM(B3:B4)+1"), 13.5, "=SUM(B3:B4)+1", false},
      {"no valid formula", std::string("=SUM("), std::string("=SUM("), nullptr, false},
      {"line feed", std::string("ул. Ленина - 3\n"), std::string("ул. Ленина - 3\n"), nullptr, true},
      {"truth", true, true, nullptr, false},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    xls::Range cell = Cell(20, 2);
    // Each case starts from old text with wrap off, so a null or empty value must clear that text,
    // and only the line feed case may turn wrap on.
    cell.SetValue(std::string("old"));
    cell.SetWrapText(false);
    cell.SetValue(c.written);
    EXPECT_EQ(cell.Value(), c.read);
    EXPECT_EQ(cell.Formula(), c.formula ? std::optional<std::string>(c.formula) : std::nullopt);
    EXPECT_EQ(cell.Format().wrapText, c.wraps);
  }
  // These limits apply to any cell: an overlong text or a non-finite number is refused with an
  // exception instead of being stored.
  EXPECT_THROW(Cell(1, 1).SetValue(std::string(40000, 'x')), std::invalid_argument);
  EXPECT_THROW(Cell(1, 1).SetValue(std::numeric_limits<double>::infinity()), std::invalid_argument);
}

TEST_F(WorkbookTest, FormatsAreSetPerCellAndKeepEachOther) {
  xls::Range row = sheet_->FGetRowColRange(5, 1, 5, 4);
  // Setting one property keeps those already on the cell: B5 keeps the light red fill when made
  // bold, while A5 stays not bold.
  row.SetValue(std::string("x"));
  row.Interior().SetColor(kLightRed);
  Cell(5, 2).Font().SetBold(true);
  Cell(5, 3).SetFormulaHidden(true);
  Cell(5, 4).SetHorizontalAlignment(xls::kAlignCenter);
  Cell(5, 4).SetVerticalAlignment(xls::kAlignCenter);
  xls::CellFormat bold = Cell(5, 2).Format();
  EXPECT_EQ(bold.fillColour, kLightRed);
  EXPECT_TRUE(bold.bold);
  EXPECT_FALSE(Cell(5, 1).Format().bold);
  EXPECT_TRUE(Cell(5, 3).Format().formulaHidden);
  // Alignment reads back as stored codes: the same kAlignCenter gives 2 horizontally but 1
  // vertically.
  EXPECT_EQ(Cell(5, 4).Format().horizontalAlignment, 2);
  EXPECT_EQ(Cell(5, 4).Format().verticalAlignment, 1);
  // An unknown alignment code, border index 13, line style 7, and border index 3 even with the
  // valid style 1 are all refused.
  EXPECT_THROW(Cell(5, 4).SetHorizontalAlignment(12345), std::invalid_argument);
  EXPECT_THROW(Cell(5, 4).Borders(13).SetLineStyle(7), std::invalid_argument);
  EXPECT_THROW(Cell(5, 4).Borders(3).SetLineStyle(1), std::invalid_argument);
}

TEST_F(WorkbookTest, OutlineAndInsideBorders) {
  xls::Range table = sheet_->FGetRowColRange(6, 2, 8, 4);
  // Inside plus outline on B6:D8 must give each of its nine cells all four borders.
  table.Borders(xls::kInside).SetLineStyle(xls::kLineContinuous);
  table.Borders(xls::kOutline).SetLineStyle(xls::kLineContinuous);
  for (int r = 6; r <= 8; ++r)
    for (int c = 2; c <= 4; ++c) {
      xls::CellFormat f = Cell(r, c).Format();
      EXPECT_EQ((std::vector<int>{f.leftBorder, f.topBorder, f.rightBorder, f.bottomBorder}),
                (std::vector<int>{1, 1, 1, 1}))
          << r << "," << c;
    }
  xls::CellFormat outside = Cell(9, 2).Format();
  // Borders stay within the range: B9, just below it, gets no top border.
  EXPECT_EQ(outside.topBorder, 0);
  Cell(12, 2).Borders(xls::kInside).SetLineStyle(xls::kLineContinuous);
  // On a single cell, kInside has no inner edge to draw, so nothing is set.
  EXPECT_EQ(Cell(12, 2).Format().rightBorder, 0);
  Cell(12, 2).Borders(xls::kOutline).SetLineStyle(xls::kLineContinuous);
  // The outline is stored only on cells inside the range: B12's outline sets neither C12's left
  // edge nor B11's bottom edge.
  EXPECT_EQ(Cell(12, 3).Format().leftBorder, 0);
  EXPECT_EQ(Cell(11, 2).Format().bottomBorder, 0);
}

TEST_F(WorkbookTest, RoundTripThroughOurReaderAndXlrd) {
  Cell(3, 3).SetDate(45448);  // 2024-06-05, into the column with a date format
  Cell(4, 1).SetValue(std::string("Берёзовский\nрайон"));
  Cell(4, 2).SetValue(7.0);
  Cell(5, 2).SetValue(std::string("=SUM(B3:B4)"));
  Cell(5, 2).Font().SetBold(true);
  Cell(5, 2).SetFormulaHidden(true);
  sheet_->FGetRowColRange(3, 1, 3, 4).Interior().SetColor(kPink);
  sheet_->FGetRowColRange(4, 1, 4, 4).Interior().SetColor(kLightRed);
  xls::Range table = sheet_->FGetRowColRange(3, 1, 5, 4);
  table.Borders(xls::kInside).SetLineStyle(xls::kLineContinuous);
  table.Borders(xls::kOutline).SetLineStyle(xls::kLineContinuous);
  // Fills rows 2 to 3001 of the second sheet; i = 2999 lands in row 3001, which both readers must
  // return as "строка 2999".
  for (int i = 0; i < 3000; ++i) book_.WorkSheets().Entries(2)->Cells().Item(i + 2, 1).SetValue("строка " + std::to_string(i));

  xls::Worksheet* again = SaveAndReopen("round trip.xls");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Cells().Item(4, 1).Value(), xls::CellValue(std::string("Берёзовский\nрайон")));
  EXPECT_TRUE(again->Cells().Item(4, 1).Format().wrapText);
  EXPECT_EQ(again->Cells().Item(5, 2).Formula(), std::optional<std::string>("=SUM(B3:B4)"));
  // 12.5 in B3 plus the 7 written into B4 gives 19.5.
  EXPECT_EQ(again->Cells().Item(5, 2).Value(), xls::CellValue(19.5));
  EXPECT_EQ(again->Cells().Item(3, 4).Value(), xls::CellValue(25.0));
  EXPECT_EQ(again->Cells().Item(3, 2).Format().fillColour, kPink);
  EXPECT_EQ(again->Cells().Item(4, 3).Format().fillColour, kLightRed);
  EXPECT_EQ(again->MergedAreas(), sheet_->MergedAreas());
  EXPECT_EQ(reopened_.WorkSheets().Entries(2)->Cells().Item(3001, 1).Value(), xls::CellValue(std::string("строка 2999")));

  QJsonArray sheets = ReadWithXlrd(file_);
  ASSERT_EQ(sheets.size(), 3);
  QJsonObject first = sheets[0].toObject();
  EXPECT_EQ(first["name"].toString(), QString("Данные"));
  EXPECT_EQ(first["merged"].toArray(), QJsonArray({QJsonArray({1, 1, 1, 4})}));
  EXPECT_EQ(first["widths"].toObject()["1"].toInt(), 30 * 256);
  EXPECT_EQ(first["heights"].toObject()["1"].toInt(), 480);
  QJsonObject heading = XlrdCell(first, 2, 1);
  EXPECT_TRUE(heading["bold"].toBool());
  EXPECT_EQ(heading["fill"].toArray(), QJsonArray({192, 192, 192}));
  QJsonObject date = XlrdCell(first, 3, 3);
  EXPECT_EQ(date["value"].toDouble(), 45448);
  EXPECT_EQ(date["format"].toString(), QString("DD.MM.YYYY"));
  EXPECT_EQ(date["fill"].toArray(), QJsonArray({250, 150, 250}));
  QJsonObject text = XlrdCell(first, 4, 1);
  EXPECT_EQ(text["value"].toString(), QString("Берёзовский\nрайон"));
  EXPECT_TRUE(text["wrap"].toBool());
  EXPECT_EQ(text["fill"].toArray(), QJsonArray({250, 100, 100}));
  EXPECT_EQ(text["borders"].toArray(), QJsonArray({1, 1, 1, 1}));
  QJsonObject sum = XlrdCell(first, 5, 2);
  EXPECT_EQ(sum["value"].toDouble(), 19.5);
  EXPECT_TRUE(sum["bold"].toBool());
  EXPECT_TRUE(sum["hidden"].toBool());
  EXPECT_EQ(XlrdCell(first, 3, 4)["value"].toDouble(), 25.0);
  EXPECT_GT(first["heights"].toObject()["4"].toInt(), 255);  // grown for its two lines
  QJsonObject second = sheets[1].toObject();
  EXPECT_EQ(XlrdCell(second, 3001, 1)["value"].toString(), QString("строка 2999"));
}

// Unary plus leaves a text as it is, and a text that reads as a time is that time in
// arithmetic; the saved results say so to readers that do not compute.
TEST_F(WorkbookTest, FormulasOverTextsSaveTheResultsSpreadsheetProgramsCompute) {
  Cell(30, 1).SetValue(std::string("Иванов"));
  // A unary plus over text gives the text back, while adding 0 to the text "15:43" gives the time
  // 943/1440 ≈ 0.6549.
  Cell(30, 2).SetValue(std::string("=+A30"));
  Cell(31, 1).SetValue(std::string("15:43"));
  Cell(31, 2).SetValue(std::string("=A31+0"));
  const double time = (15 * 60 + 43) / 1440.0;
  xls::Worksheet* again = SaveAndReopen("texts in formulas.xls");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Cells().Item(30, 2).Value(), xls::CellValue(std::string("Иванов")));
  EXPECT_EQ(again->Cells().Item(31, 2).Value(), xls::CellValue(time));
  // xlrd and LibreOffice here read the results stored in the file, so both must agree with what
  // this library computed.
  QJsonObject xlrdSheet = ReadWithXlrd(file_)[0].toObject();
  EXPECT_EQ(XlrdCell(xlrdSheet, 30, 2)["value"].toString(), QString("Иванов"));
  EXPECT_DOUBLE_EQ(XlrdCell(xlrdSheet, 31, 2)["value"].toDouble(), time);
  QJsonObject officeSheet = ReadWithLibreOffice(file_)["sheets"].toArray()[0].toObject();
  EXPECT_EQ(XlrdCell(officeSheet, 30, 2)["text"].toString(), QString("Иванов"));
  EXPECT_EQ(XlrdCell(officeSheet, 30, 2)["type"].toString(), QString("string"));
}

TEST_F(WorkbookTest, SavedFileOpensInBothSectorSizes) {
  Cell(4, 1).SetValue(std::string("Ёлкино"));
  // Save returns the bytes without writing a file; the parsed tree is written again with 512- and
  // 4096-byte sectors, and Load must read the same cell from either.
  std::vector<uint8_t> bytes = book_.Save();
  xls::CompoundFile tree = xls::ReadCompoundFile(bytes);
  for (xls::SectorSize size : {xls::SectorSize::k512, xls::SectorSize::k4096}) {
    xls::Workbook copy;
    ASSERT_EQ(copy.Load(xls::WriteCompoundFile(tree, size)), xls::kOpenOk) << copy.LastError();
    EXPECT_EQ(copy.WorkSheets().Entries(1)->Cells().Item(4, 1).Value(), xls::CellValue(std::string("Ёлкино")));
  }
}

TEST(WorkbookFiles, OpenAndSaveResults) {
  xls::Workbook book;
  // A failed Open leaves the book with no sheets.
  EXPECT_EQ(book.Open(TemporaryFile("missing.xls")), xls::kOpenFileError);
  EXPECT_EQ(book.WorkSheets().Count(), 0);
  std::string text = TemporaryFile("text.xls");
  // An existing plain text file is not a compound file, so it reports bad content, not a file
  // error.
  FILE* file = std::fopen(text.c_str(), "w");
  std::fputs("not a workbook", file);
  std::fclose(file);
  EXPECT_EQ(book.Open(text), xls::kOpenBadContent);
  EXPECT_FALSE(book.LastError().empty());
  ASSERT_EQ(book.Open(FixtureFile()), xls::kOpenOk);
  EXPECT_EQ(book.SaveAs(TemporaryFile("no such folder/out.xls")), xls::kSaveFileError);
  // A failed Open right after a good one also empties the book, rather than keeping the previous
  // sheets.
  ASSERT_EQ(book.Open(text), xls::kOpenBadContent);
  EXPECT_EQ(book.WorkSheets().Count(), 0);
}

}  // namespace
