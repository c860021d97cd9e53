/*
 * Checks that Range::SetValue refuses several kinds of value by throwing std::invalid_argument.
 * These are formulas that reach past row 65536 or column IV, use row 0 or a four-letter column,
 * and texts holding NUL or malformed UTF-8. Each error message names the cell, and the cell keeps
 * its earlier value. A second test writes a formula spanning the sheet's last row and several
 * valid texts, and expects each one to read back unchanged.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/xls/workbook.h"
#include "xls_test_support.h"

namespace {

// Describes one refused input: a name for the trace, the value to write, and a fragment the error
// must hold besides the cell name.
struct RefusedValue {
  const char* name;
  std::string text;
  const char* message;  // a part of the error's text
};

// Values a reader would show cut, garbled or as another formula are refused; the cell keeps
// what it held.
TEST(CellTexts, RefusedValuesNameTheCellAndChangeNothing) {
  const RefusedValue cases[] = {
      {"range beyond the last row", "=SUM(A1:A65537)", "C7"},
      {"range beyond the last column", "=SUM(A1:IW1)", "IW1"},
      {"single cell beyond the sheet", "=B70000+1", "B70000"},
      {"four-letter column", "=ABCD1", "ABCD1"},
      {"row zero", "=A0*2", "A0"},
      {"NUL inside", std::string("Ива\0нов", 10), "NUL"},
      {"NUL at the end", std::string("x\0", 2), "NUL"},
      {"lone continuation byte", "a\x80z", "UTF-8"},
      {"overlong slash", "\xC0\xAF", "UTF-8"},
      {"surrogate", "\xED\xA0\x80", "UTF-8"},
      {"cut sequence", "Ив\xD0", "UTF-8"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "UTF-8"},
  };
  xls::Workbook book;
  ASSERT_EQ(book.Open(FixtureFile()), xls::kOpenOk) << book.LastError();
  // Item(7, 3) is row 7, column 3, which is C7, so every error message must name "C7".
  xls::Range cell = book.WorkSheets().Entries(1)->Cells().Item(7, 3);
  for (const RefusedValue& c : cases) {
    SCOPED_TRACE(c.name);
    // The cell is reset before each case so that the check after the catch shows the refused value
    // changed nothing.
    cell.SetValue(std::string("before"));
    try {
      cell.SetValue(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("C7"), std::string::npos) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    EXPECT_EQ(cell.Value(), xls::CellValue(std::string("before")));
  }
}

TEST(CellTexts, EdgesOfTheSheetAndValidTextsAreKept) {
  xls::Workbook book;
  ASSERT_EQ(book.Open(FixtureFile()), xls::kOpenOk) << book.LastError();
  xls::Worksheet* sheet = book.WorkSheets().Entries(1);
  // A65536:IV65536 is the last row across every column, right at the edges that the refused ranges
  // cross, so it is kept as a formula.
  sheet->Cells().Item(2, 1).SetValue(std::string("=SUM(A65536:IV65536)"));
  EXPECT_EQ(sheet->Cells().Item(2, 1).Formula(), std::optional<std::string>("=SUM(A65536:IV65536)"));
  const std::string texts[] = {"Иванов Пётр", "\xF0\x9F\x90\x9B tick", "line\nfeed\ttab"};
  for (const std::string& text : texts) {
    sheet->Cells().Item(3, 1).SetValue(text);
    EXPECT_EQ(sheet->Cells().Item(3, 1).Value(), xls::CellValue(text));
  }
}

}  // namespace
