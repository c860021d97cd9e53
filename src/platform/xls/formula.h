#pragma once
// Cell formulas in BIFF8 tokens: compiling the text of a formula, writing tokens back as text
// and computing their result, for numbers, cell references, ranges, + - * /, unary signs,
// parentheses and the functions SUM, AVERAGE, MIN, MAX and COUNT.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/xls/byte_io.h"
#include "platform/xls/cell_value.h"

namespace xls {

// A formula refers to a cell beyond the sheet's rows or columns.
struct FormulaReferenceError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// The tokens of a formula text without its leading "=" ("SUM(C3:D3)"); none when the text
// is no formula of that kind. A reference beyond the sheet raises FormulaReferenceError.
std::optional<Bytes> CompileFormula(std::string_view text);

// The text of formula tokens with a leading "="; none for tokens outside that kind.
std::optional<std::string> DecompileFormula(const Bytes& tokens);

// The letters of a column (from 0): 0 gives "A", 26 "AA".
std::string ColumnName(int column);

// The value of a cell (row and column from 0) as formulas see it.
using CellLookup = std::function<CellValue(int row, int column)>;

// The result of formula tokens; none for tokens outside that kind.
std::optional<CellValue> EvaluateFormula(const Bytes& tokens, const CellLookup& lookup);

}  // namespace xls
