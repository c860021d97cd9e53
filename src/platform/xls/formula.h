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
#include "platform/xls/date_system.h"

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

// The result of formula tokens as spreadsheet programs compute it; none for tokens outside
// that kind and for results the programs' locale or the formula's position would decide
// (texts read as numbers that only some locales read so, ranges of several cells used as
// one value). Texts that read as dates give day numbers of the date system.
std::optional<CellValue> EvaluateFormula(const Bytes& tokens, const CellLookup& lookup,
                                         DateSystem dateSystem = DateSystem::k1900);

}  // namespace xls
