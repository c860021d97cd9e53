/*
 * Exercises the spreadsheet helpers the report builders use: column names, adding text and numbers
 * into cells, range formulas, borders, fills and alignment. It also covers opening templates, with
 * errors shown through the message handler. HelpersTest opens the appendix 13 template afresh for
 * each test and collects handler texts in messages_. TearDown resets the handler so it never
 * refers to a destroyed fixture. The last tests replay a builder's closing steps and read the
 * saved file back through an xlrd dump.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "reports/report_names.h"
#include "reports/spreadsheet_helpers.h"

namespace {

// A workbook opened from the breakdown template, and the texts shown through the message handler.
class HelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetReportMessageHandler([this](const QString& text) { messages_ << text; });
    // A fatal assertion in SetUp skips the test body, so no test runs on a null book or sheet.
    ASSERT_TRUE(OpenTemplate(book_, QString(ORVISTA_DATA_DIR) + "приложение №13.xls"));
    sheet_ = book_->WorkSheets().Entries(1);
    ASSERT_NE(sheet_, nullptr);
  }
  void TearDown() override { SetReportMessageHandler(nullptr); }

  xls::Range Cell(int row, int column) const { return sheet_->Cells().Item(row, column); }

  std::unique_ptr<xls::Workbook> book_;
  xls::Worksheet* sheet_ = nullptr;
  QStringList messages_;
};

TEST(CellNames, ColumnLettersAndCellNames) {
  // Letters run A to Z, then AA onwards: 27 is AA, 52 is AZ, 53 is BA. From 676 on the result is
  // empty text, so YY (675) is the last name produced.
  const std::pair<int, const char*> letters[] = {{1, "A"},   {26, "Z"},   {27, "AA"}, {52, "AZ"},
                                                 {53, "BA"}, {256, "IV"}, {675, "YY"}, {676, ""}, {1000, ""}};
  for (auto [column, expected] : letters) EXPECT_EQ(GetColumnLetters(column), QString(expected)) << column;
  EXPECT_EQ(GetCellName(3, 2), QString("B3"));
  EXPECT_EQ(GetCellName(10, 27), QString("AA10"));
}

TEST_F(HelpersTest, AddTextAsFlagCountsExactlyTheLetterYes) {
  // With the flag set, AddText counts: only an exact "Д" adds 1. Here "Н" gives 0, the two "Д"
  // give 1 then 2, and the lower-case "д" and the "Д " with a space leave it at 2.
  xls::Range cell = Cell(3, 2);
  AddText(cell, "Н", true);
  EXPECT_EQ(GetCellValue(cell), QVariant(0.0));
  AddText(cell, "Д", true);
  EXPECT_EQ(GetCellValue(cell), QVariant(1.0));
  AddText(cell, "Д", true);
  AddText(cell, "д", true);
  AddText(cell, "Д ", true);
  EXPECT_EQ(GetCellValue(cell), QVariant(2.0));
}

TEST_F(HelpersTest, AddTextAppendsAndAddNumberAdds) {
  AddText(Cell(3, 1), "A", false);
  AddText(Cell(3, 1), "B", false);
  EXPECT_EQ(GetCellValue(Cell(3, 1)), QVariant(QString("AB")));
  // Texts joined in one cell keep their line breaks, and the cell is set to wrap.
  AddText(Cell(4, 2), "ул. Ленина - 3\n", false);
  AddText(Cell(4, 2), "СНТ Берёзка - 12\n", false);
  EXPECT_EQ(GetCellValue(Cell(4, 2)), QVariant(QString("ул. Ленина - 3\nСНТ Берёзка - 12\n")));
  EXPECT_TRUE(Cell(4, 2).Format().wrapText);
  AddNumber(Cell(3, 3), 5);
  EXPECT_EQ(GetCellValue(Cell(3, 3)), QVariant(5.0));
  // Adding 0 leaves 5, and adding a number to a cell that holds text throws runtime_error.
  AddNumber(Cell(3, 3), 0);
  EXPECT_EQ(GetCellValue(Cell(3, 3)), QVariant(5.0));
  AddText(Cell(3, 4), "Итого", false);
  EXPECT_THROW(AddNumber(Cell(3, 4), 1), std::runtime_error);
}

TEST_F(HelpersTest, RegisterTextsStayTextsAndFormulasStayFormulas) {
  // A sheet would read most of these as a formula, a number or a quoted value if typed in.
  // SetCellValue and AddText must store them verbatim, and AddText is called twice to check that
  // appending keeps them texts too.
  const QString texts[] = {"=SUM(1,2)", "=C3", "+1", "-1", "@a", "'КАВЫЧКА", "  ", "\"Бор\"", "a\nb", "0012"};
  int row = 3;
  for (const QString& text : texts) {
    SetCellValue(Cell(row, 1), text);
    AddText(Cell(row, 2), text, false);
    AddText(Cell(row, 2), text, false);
    for (const auto& [column, expected] : {std::pair{1, text}, std::pair{2, text + text}}) {
      EXPECT_EQ(GetCellValue(Cell(row, column)), QVariant(expected)) << text.toStdString();
      EXPECT_FALSE(Cell(row, column).Formula().has_value()) << text.toStdString();
    }
    ++row;
  }
  // Numbers still go in as numbers, and only PutFormula makes a formula; reading it gives 12 + 1 =
  // 13.
  SetCellValue(Cell(row, 1), 12);
  EXPECT_EQ(GetCellValue(Cell(row, 1)), QVariant(12.0));
  PutFormula(Cell(row, 2), "=A" + QString::number(row) + "+1");
  EXPECT_EQ(Cell(row, 2).Formula(), "=A" + std::to_string(row) + "+1");
  EXPECT_EQ(GetCellValue(Cell(row, 2)), QVariant(13.0));
}

TEST_F(HelpersTest, PutRangeFunctionWritesABoldHiddenSum) {
  // The arguments are the target row and column, then the first and last index of the span. With
  // the last flag true the span runs along the target's row (columns 3 to 4 of row 7, C7:D7). With
  // it false the span runs down the target's column (rows 3 to 11 of column 5, E3:E11).
  PutRangeFunction(*sheet_, "SUM", 7, 2, 3, 4, true);
  PutRangeFunction(*sheet_, "SUM", 12, 5, 3, 11, false);
  EXPECT_EQ(Cell(7, 2).Formula(), std::optional<std::string>("=SUM(C7:D7)"));
  EXPECT_EQ(Cell(12, 5).Formula(), std::optional<std::string>("=SUM(E3:E11)"));
  for (const xls::Range& cell : {Cell(7, 2), Cell(12, 5)}) {
    EXPECT_TRUE(cell.Format().bold);
    EXPECT_TRUE(cell.Format().formulaHidden);
  }
  AddNumber(Cell(7, 3), 10);
  AddNumber(Cell(7, 4), 5);
  // Writing the formula again after adding 10 and 5 reads 15.
  PutRangeFunction(*sheet_, "SUM", 7, 2, 3, 4, true);
  EXPECT_EQ(GetCellValue(Cell(7, 2)), QVariant(15.0));
}

TEST_F(HelpersTest, PutRangeFunctionBeyondTheSheetIsAnError) {
  AddNumber(Cell(7, 2), 4);
  // Row 65537 and column 257 lie one past the sheet's 65536 rows and 256 columns. Both throw
  // invalid_argument and leave the target's value and its lack of formula as they were.
  EXPECT_THROW(PutRangeFunction(*sheet_, "SUM", 7, 2, 3, 65537, false), std::invalid_argument);
  EXPECT_THROW(PutRangeFunction(*sheet_, "SUM", 7, 2, 3, 257, true), std::invalid_argument);
  EXPECT_EQ(GetCellValue(Cell(7, 2)), QVariant(4.0));
  EXPECT_EQ(Cell(7, 2).Formula(), std::nullopt);
}

TEST_F(HelpersTest, DrawBordersOnOneCellDrawsItsFourEdgesOnly) {
  // Only the cell's own four edges are set; the neighbours' touching edges stay 0.
  DrawBorders(Cell(6, 6));
  xls::CellFormat format = Cell(6, 6).Format();
  EXPECT_EQ((std::vector<int>{format.leftBorder, format.topBorder, format.rightBorder, format.bottomBorder}),
            (std::vector<int>{1, 1, 1, 1}));
  for (auto [row, column] : {std::pair{5, 6}, {7, 6}, {6, 5}, {6, 7}}) {
    xls::CellFormat neighbour = Cell(row, column).Format();
    EXPECT_EQ(neighbour.leftBorder + neighbour.topBorder + neighbour.rightBorder + neighbour.bottomBorder, 0);
  }
}

TEST_F(HelpersTest, FillAndCentre) {
  FillRange(sheet_->FGetRowColRange(3, 1, 3, 15), TickDiseaseColour);
  CenterRange(sheet_->FGetRowColRange(3, 2, 4, 3), xls::kAlignCenter);
  EXPECT_EQ(Cell(3, 15).Format().fillColour, TickDiseaseColour);
  xls::CellFormat centred = Cell(4, 3).Format();
  EXPECT_TRUE(centred.wrapText);
  EXPECT_EQ(centred.horizontalAlignment, 2);
  EXPECT_EQ(centred.verticalAlignment, 1);
}

TEST_F(HelpersTest, OpenTemplateShowsTheMissingFile) {
  QString missing = QString(ORVISTA_DATA_DIR) + "нет такого.xls";
  std::unique_ptr<xls::Workbook> book;
  // A missing file returns false but still leaves an empty workbook in the pointer. The path is
  // shown after the message, following a CR LF.
  EXPECT_FALSE(OpenTemplate(book, missing));
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->WorkSheets().Count(), 0);
  EXPECT_EQ(messages_, QStringList{"Ошибка при работе с excel файлом, возможно он открыть.\r\n" + missing});
}

TEST_F(HelpersTest, OpenTemplateWithUnreadableContentSucceedsWithoutSheets) {
  QTemporaryDir folder;
  QString name = folder.filePath("испорчен.xls");
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a workbook");
  file.close();
  std::unique_ptr<xls::Workbook> book;
  // Content that is not a workbook is no error: OpenTemplate returns true with no sheets and shows
  // nothing, so a sheet count of 0 is the only sign.
  EXPECT_TRUE(OpenTemplate(book, name));
  EXPECT_EQ(book->WorkSheets().Count(), 0);
  EXPECT_TRUE(messages_.isEmpty());
}

// The closing steps of the breakdown with three districts, saved and read back by xlrd.
TEST_F(HelpersTest, BreakdownTotalsRoundTrip) {
  const char* districts[] = {"Ачинский район", "Берёзовский район", "Емельяновский район"};
  // Row i + 3 gets i + 1 and then 10 in column 2, so rows 3 to 5 hold 11, 12 and 13, which sum to
  // 36.
  for (int i = 0; i < 3; ++i) {
    AddText(Cell(i + 3, 1), districts[i], false);
    AddNumber(Cell(i + 3, 2), i + 1);
    AddNumber(Cell(i + 3, 2), 10);
  }
  xls::Range used = sheet_->UsedRange();
  int rows = used.Rows().Count(), width = used.Columns().Count();
  // The used range covers heading rows 1 and 2 plus the three district rows (5), across the
  // template's 15 columns.
  ASSERT_EQ(rows, 5);
  ASSERT_EQ(width, 15);
  // Column totals go into row 6 over rows 3 to 5, and row totals go into the new column 16 over
  // columns 2 to 15.
  for (int c = 2; c <= 15; ++c) PutRangeFunction(*sheet_, "SUM", rows + 1, c, 3, rows, false);
  for (int r = 3; r <= rows; ++r) PutRangeFunction(*sheet_, "SUM", r, 16, 2, 15, true);
  AddText(Cell(2, 16), "Итого", false);
  AddText(Cell(rows + 1, 1), "Итого", false);
  // Borders and centring reach width + 1 so the added total column 16 is included.
  DrawBorders(sheet_->FGetRowColRange(1, 1, rows + 1, width + 1));
  CenterRange(sheet_->FGetRowColRange(2, 2, rows + 1, width + 1), xls::kAlignCenter);
  EXPECT_EQ(Cell(6, 2).Formula(), std::optional<std::string>("=SUM(B3:B5)"));
  EXPECT_EQ(Cell(6, 15).Formula(), std::optional<std::string>("=SUM(O3:O5)"));
  EXPECT_EQ(Cell(5, 16).Formula(), std::optional<std::string>("=SUM(B5:O5)"));

  QTemporaryDir folder;
  QString output = folder.filePath("приложение №13 05.06.2024.xls");
  ASSERT_EQ(SaveWorkbook(*book_, output), xls::kSaveOk);
  QProcess xlrd;
  // An external Python script reads the saved file with xlrd and prints its sheets as JSON on
  // standard output; the lambda below looks cells up in that output.
  xlrd.start("/usr/bin/python3", {XLRD_DUMP_SCRIPT, output});
  ASSERT_TRUE(xlrd.waitForFinished(60000));
  QJsonArray sheets = QJsonDocument::fromJson(xlrd.readAllStandardOutput()).array();
  ASSERT_EQ(sheets.size(), 1) << xlrd.readAllStandardError().toStdString();
  auto cell = [&](int row, int column) {
    for (const QJsonValue& value : sheets[0].toObject()["cells"].toArray())
      if (value["row"].toInt() == row && value["column"].toInt() == column) return value.toObject();
    return QJsonObject();
  };
  EXPECT_EQ(cell(4, 1)["value"].toString(), QString("Берёзовский район"));
  EXPECT_EQ(cell(6, 2)["value"].toDouble(), 36.0);
  // Row 4 holds 2 + 10 = 12 in column 2 alone, so its row total is 12.
  EXPECT_EQ(cell(4, 16)["value"].toDouble(), 12.0);
  EXPECT_EQ(cell(6, 1)["value"].toString(), QString("Итого"));
  EXPECT_EQ(cell(2, 16)["value"].toString(), QString("Итого"));
  EXPECT_TRUE(cell(6, 2)["bold"].toBool());
  EXPECT_EQ(cell(6, 16)["borders"].toArray(), QJsonArray({1, 1, 1, 1}));
  EXPECT_EQ(cell(5, 9)["horizontal"].toInt(), 2);
  EXPECT_EQ(sheets[0].toObject()["merged"].toArray(), QJsonArray({QJsonArray({1, 1, 1, 15})}));
}

// A list export row with a disease of the tick and one of the person: the later fill wins.
TEST_F(HelpersTest, ListRowFillsCoverTheUsedColumns) {
  std::unique_ptr<xls::Workbook> list;
  ASSERT_TRUE(OpenTemplate(list, QString(ORVISTA_DATA_DIR) + "список.xls"));
  xls::Worksheet& sheet = *list->WorkSheets().Entries(1);
  SetCellValue(sheet.Cells().Item(2, 1), 1);
  SetCellValue(sheet.Cells().Item(2, 2), QString("Иванов"));
  // The width comes from the template's used range, 32 columns, so both fills stop at the last
  // heading column and row 3 keeps no fill.
  int width = sheet.UsedRange().Columns().Count();
  FillRange(sheet.FGetRowColRange(2, 1, 2, width), TickDiseaseColour);
  FillRange(sheet.FGetRowColRange(2, 1, 2, width), PersonDiseaseColour);
  EXPECT_EQ(width, 32);
  EXPECT_EQ(sheet.Cells().Item(2, 32).Format().fillColour, PersonDiseaseColour);
  EXPECT_EQ(sheet.Cells().Item(3, 1).Format().fillColour, -1);
}

}  // namespace
