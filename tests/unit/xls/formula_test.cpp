/*
 * Checks the formula code against a fixed set of eight cells. Each text is compiled to tokens, and
 * the tokens are written back as text and evaluated through Lookup. CompileFormula returns no
 * tokens for bad syntax, but it throws FormulaReferenceError for a reference outside the sheet.
 * EvaluateFormula returns no value where the result is left undecided, so that the stored result
 * stays.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/xls/formula.h"

namespace {

struct FormulaCase {
  const char* text;
  // When this is nullptr, the case expects CompileFormula to return nothing, and the result field
  // is not checked.
  const char* written;  // the text the tokens give back; nullptr when no formula
  xls::CellValue result;
};

// Cells: B3 = 12.5, B4 = 7, C3 = "text", C4 = "4", C5 = "15:43", C6 = "2023-03-15",
// C7 = "18.01.2019", C8 = TRUE.
xls::CellValue Lookup(int row, int column) {
  // Keys are (row, column) counted from 0, so B3 is {2, 1} and C8 is {7, 2}; any other cell gives
  // an empty CellValue, which the cases show counting as 0 (+D9 gives 0.0 and B3/D9 gives
  // #DIV/0!).
  static const std::map<std::pair<int, int>, xls::CellValue> cells{
      {{2, 1}, 12.5},
      {{3, 1}, 7.0},
      {{2, 2}, std::string("text")},
      {{3, 2}, std::string("4")},
      {{4, 2}, std::string("15:43")},
      {{5, 2}, std::string("2023-03-15")},
      {{6, 2}, std::string("18.01.2019")},
      {{7, 2}, true}};
  auto found = cells.find({row, column});
  return found == cells.end() ? xls::CellValue{} : found->second;
}

TEST(Formula, CompilesWritesBackAndComputes) {
  // A text given directly as an operand is converted ("C4+1" is 5, "C5+0" is 943/1440), but texts
  // inside a range are skipped ("sum(B3:C4)" is 12.5 + 7 and COUNT(B3:C4) is 2). IV65536, the last
  // cell, compiles, while IW1 and A65537 throw (see below).
  const FormulaCase cases[] = {
      {"SUM(C3:D3)", "=SUM(C3:D3)", 0.0},
      {"SUM(B3:B4)", "=SUM(B3:B4)", 19.5},
      {"sum(B3:C4)", "=SUM(B3:C4)", 19.5},  // texts in a range are not counted
      {"B3*2", "=B3*2", 25.0},
      {"1+2*3", "=1+2*3", 7.0},
      {"(1+2)*3", "=(1+2)*3", 9.0},
      {"-B4+100000.5", "=-B4+100000.5", 99993.5},
      {"$B$3/B4", "=$B$3/B4", 12.5 / 7},
      {"B3/D9", "=B3/D9", xls::ErrorValue{xls::kErrorDivZero}},
      {"C3+1", "=C3+1", xls::ErrorValue{xls::kErrorValue}},
      {"C4+1", "=C4+1", 5.0},
      {"+C3", "=+C3", std::string("text")},  // unary plus leaves a text as it is
      {"+C4", "=+C4", std::string("4")},
      {"+C8", "=+C8", true},
      {"+D9", "=+D9", 0.0},
      {"-C3", "=-C3", xls::ErrorValue{xls::kErrorValue}},
      {"-C4", "=-C4", -4.0},
      {"C5+0", "=C5+0", (15 * 60 + 43) / 1440.0},
      {"C6*1", "=C6*1", 45000.0},
      {"C8+C8", "=C8+C8", 2.0},
      {"SUM(C3:C8)", "=SUM(C3:C8)", 0.0},
      {"AVERAGE(B3:B4)", "=AVERAGE(B3:B4)", 9.75},
      {"MIN(B3:B4, 3)", "=MIN(B3:B4,3)", 3.0},
      {"MAX(B3:B4)", "=MAX(B3:B4)", 12.5},
      {"COUNT(B3:C4)", "=COUNT(B3:C4)", 2.0},
      {"AVERAGE(D1:D2)", "=AVERAGE(D1:D2)", xls::ErrorValue{xls::kErrorDivZero}},
      {"", nullptr, {}},
      {"SUM(", nullptr, {}},
      {"A1+", nullptr, {}},
      {"FOO(A1)", nullptr, {}},
      {"IV65536", "=IV65536", 0.0},
      {"A1 B1", nullptr, {}},
      {"Итого", nullptr, {}},
      {"1,5", nullptr, {}},
  };
  for (const FormulaCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<xls::Bytes> tokens = xls::CompileFormula(c.text);
    // ASSERT stops the test at the first case whose compile outcome disagrees; SCOPED_TRACE names
    // the formula text.
    ASSERT_EQ(tokens.has_value(), c.written != nullptr);
    if (!tokens) continue;
    EXPECT_EQ(xls::DecompileFormula(*tokens), std::string(c.written));
    // The expectation is wrapped in an optional because nullopt is how EvaluateFormula reports an
    // undecided result.
    EXPECT_EQ(xls::EvaluateFormula(*tokens, Lookup), std::optional<xls::CellValue>(c.result));
  }
}

// Results that depend on the reader's locale or on the formula's own position are not
// computed, so that the stored result stays.
TEST(Formula, LeavesUndecidedResultsUncomputed) {
  // "C7/0" shows that an operand depending on the locale leaves the result undecided even where
  // the zero divisor alone would give an error.
  for (const char* text : {"C7+0", "-C7", "SUM(C7+1)", "B3:B4*2", "+B3:B4", "B3:B4", "C7/0"}) {
    SCOPED_TRACE(text);
    std::optional<xls::Bytes> tokens = xls::CompileFormula(text);
    ASSERT_TRUE(tokens);
    EXPECT_EQ(xls::EvaluateFormula(*tokens, Lookup), std::nullopt);
  }
}

TEST(Formula, DateTextsGiveDayNumbersOfTheDateSystem) {
  std::optional<xls::Bytes> tokens = xls::CompileFormula("C6+0");
  ASSERT_TRUE(tokens);
  // The same text gives 45000 in the 1900 system and 43538 in the 1904 system, 1462 days fewer.
  EXPECT_EQ(xls::EvaluateFormula(*tokens, Lookup, xls::DateSystem::k1900), std::optional<xls::CellValue>(45000.0));
  EXPECT_EQ(xls::EvaluateFormula(*tokens, Lookup, xls::DateSystem::k1904), std::optional<xls::CellValue>(43538.0));
}

TEST(Formula, ReferencesBeyondTheSheetAreErrors) {
  // "$A$0" has row 0 and "XFD1" a column past IV; these throw rather than return an empty optional
  // as syntax errors do.
  for (const char* text : {"IW1", "A65537", "SUM(A1:A65537)", "SUM(IW3:IV4)", "$A$0", "B3+XFD1"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(xls::CompileFormula(text), xls::FormulaReferenceError);
  }
}

TEST(Formula, DeepNestingIsRefusedNotOverflowed) {
  // With 100000 parentheses on each side, the test expects an empty optional instead of a crash.
  std::string text(100000, '(');
  text += "1";
  text += std::string(100000, ')');
  EXPECT_FALSE(xls::CompileFormula(text).has_value());
}

TEST(Formula, UnknownTokensAreNeitherWrittenNorComputed) {
  xls::Bytes unknown{0x17, 0x01, 0x00, 'x'};  // a string constant
  EXPECT_FALSE(xls::DecompileFormula(unknown).has_value());
  EXPECT_FALSE(xls::EvaluateFormula(unknown, Lookup).has_value());
  xls::Bytes truncated{0x1F, 0x00, 0x00};
  EXPECT_FALSE(xls::DecompileFormula(truncated).has_value());
}

}  // namespace
