/*
 * Turns formula text into BIFF8 tokens with a recursive-descent compiler, and reads such tokens
 * back through one walker that either rebuilds the text or computes the value. FormulaCompiler
 * writes operand tokens before their operator, so a walk over the bytes can keep a stack:
 * TextBuilder stacks texts, and Evaluator stacks values and cell areas. Both visitors answer each
 * token with true or false. Any false, any unknown token or any short read makes the walk give
 * none. Only the five functions in kFunctions are known, and their indexes tie compiled call
 * tokens to the walker's lookup.
 */
#include "platform/xls/formula.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/xls/biff_records.h"
#include "platform/xls/text_numbers.h"

namespace xls {

namespace {

// Operator and literal tokens stand alone. The three class-coded bases share values with kSubtract
// and kMultiply, and only the class bits (0x20 to 0x7F) added to them tell them apart; WalkTokens
// separates them that way.
enum Token : uint8_t {
  kAdd = 0x03,
  kSubtract = 0x04,
  kMultiply = 0x05,
  kDivide = 0x06,
  kUnaryPlus = 0x12,
  kUnaryMinus = 0x13,
  kParenthesis = 0x15,
  kAttribute = 0x19,
  kInteger = 0x1E,
  kNumber = 0x1F,
  kFunctionVar = 0x02,  // base of the class-coded variadic function token
  kReference = 0x04,    // base of the class-coded single-cell reference
  kArea = 0x05,         // base of the class-coded area reference
};
// Class bits ORed onto a class-coded base. The compiler writes value class, and turns a lone
// reference argument of a function into reference class.
constexpr uint8_t kReferenceClass = 0x20, kValueClass = 0x40;
constexpr uint8_t kAttributeSemi = 0x01, kAttributeSum = 0x10, kAttributeSpace = 0x40;
// Limits that keep work bounded. kMaxTokens counts bytes of the token stream. kMaxDepth bounds
// recursion through nested parentheses, signs and calls. kMaxArguments bounds one call.
// kMaxEvaluatedCells bounds the cells one area may make the evaluator read.
constexpr size_t kMaxTokens = 1800;
constexpr int kMaxDepth = 64;
constexpr int kMaxArguments = 30;
constexpr uint64_t kMaxEvaluatedCells = 1u << 20;

struct Function {
  const char* name;
  uint16_t index;
};
// Each index is the one written into and read back from the call token. WalkTokens takes
// kFunctions[1] as SUM for the sum attribute, so the order of the entries matters.
constexpr std::array<Function, 5> kFunctions{{{"COUNT", 0}, {"SUM", 4}, {"AVERAGE", 5}, {"MIN", 6}, {"MAX", 7}}};

// Matches case-insensitively by upper-casing the text, so "sum" and "Sum" both find SUM. The
// length check comes first, so a longer name such as "SUMX" never matches.
const Function* FunctionByName(std::string_view name) {
  for (const Function& f : kFunctions) {
    if (name.size() != std::char_traits<char>::length(f.name)) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) same = std::toupper(static_cast<unsigned char>(name[i])) == f.name[i];
    if (same) return &f;
  }
  return nullptr;
}

const Function* FunctionByIndex(uint16_t index) {
  for (const Function& f : kFunctions)
    if (f.index == index) return &f;
  return nullptr;
}

struct CellRef {
  int row = 0;     // from 0
  int column = 0;  // from 0
  bool rowRelative = true;
  bool columnRelative = true;
};

// Parses "A1", "$B$3" and the like; none for texts of another shape. A reference whose
// column or row lies beyond the sheet raises FormulaReferenceError.
std::optional<CellRef> ParseCellRef(std::string_view text) {
  CellRef ref;
  size_t i = 0;
  // A leading '$' fixes the column, and a '$' between the letters and the digits fixes the row. So
  // "$B$3" gives row 2 and column 1, both absolute.
  if (i < text.size() && text[i] == '$') {
    ref.columnRelative = false;
    ++i;
  }
  const size_t lettersBegin = i;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
  const size_t letters = i - lettersBegin;
  if (i < text.size() && text[i] == '$') {
    ref.rowRelative = false;
    ++i;
  }
  const size_t digitsBegin = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  const size_t digits = i - digitsBegin;
  if (letters == 0 || digits == 0 || i != text.size()) return std::nullopt;
  // Letters count in base 26 with A as 1: "AB" gives 1*26+2 = 28, which is column 27 from 0. The
  // loop stops adding once the value passes the column limit, so a long run of letters cannot
  // overflow int, and it still fails the bound check.
  int column = 0;
  for (size_t k = lettersBegin; k < lettersBegin + letters && column <= biff::kMaxColumns; ++k)
    column = column * 26 + (std::toupper(static_cast<unsigned char>(text[k])) - 'A' + 1);
  int row = 0;
  // Digits stop accumulating past the row limit in the same way. "A0" keeps row 0 and is refused
  // as beyond the sheet, as is any row above the limit.
  for (size_t k = digitsBegin; k < digitsBegin + digits && row <= biff::kMaxRows; ++k) row = row * 10 + (text[k] - '0');
  if (column > biff::kMaxColumns || row < 1 || row > biff::kMaxRows)
    throw FormulaReferenceError("the reference " + std::string(text) + " lies beyond the sheet's " +
                                std::to_string(biff::kMaxRows) + " rows and " + std::to_string(biff::kMaxColumns) +
                                " columns");
  ref.row = row - 1;
  ref.column = column - 1;
  return ref;
}

// Packs the column with the relative flags: bit 0x4000 for a relative column and 0x8000 for a
// relative row. "$B3" gives 1 | 0x8000 = 0x8001.
uint16_t ColumnField(const CellRef& ref) {
  return uint16_t(ref.column | (ref.columnRelative ? 0x4000 : 0) | (ref.rowRelative ? 0x8000 : 0));
}

class FormulaCompiler {
 public:
  explicit FormulaCompiler(std::string_view text) : text_(text) {}

  // The whole text must be consumed. Trailing text, as in "1 2", leaves pos_ short and gives none.
  std::optional<Bytes> Compile() {
    if (!Expression(0)) return std::nullopt;
    SkipBlanks();
    if (pos_ != text_.size() || tokens_.size() > kMaxTokens) return std::nullopt;
    return tokens_;
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  bool Accept(char c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // Adds and subtracts left to right, writing each operator after both of its operands: "1-2-3"
  // gives 1 2 - 3 -. Depth passes on unchanged here and only grows at parentheses, signs and call
  // arguments.
  bool Expression(int depth) {
    if (depth > kMaxDepth || !Term(depth)) return false;
    for (;;) {
      uint8_t op;
      if (Accept('+')) op = kAdd;
      else if (Accept('-')) op = kSubtract;
      else return true;
      if (!Term(depth)) return false;
      tokens_.push_back(op);
    }
  }

  // Multiplication and division bind tighter than + and - because they are parsed one level below
  // them.
  bool Term(int depth) {
    if (!Unary(depth)) return false;
    for (;;) {
      uint8_t op;
      if (Accept('*')) op = kMultiply;
      else if (Accept('/')) op = kDivide;
      else return true;
      if (!Unary(depth)) return false;
      tokens_.push_back(op);
    }
  }

  // Signs bind tighter than * and /: "-2*3" gives 2 unary-minus 3 *. Each nested sign adds a
  // level, so a long run of signs fails at kMaxDepth instead of exhausting the stack.
  bool Unary(int depth) {
    if (depth > kMaxDepth) return false;
    if (Accept('-')) {
      if (!Unary(depth + 1)) return false;
      tokens_.push_back(kUnaryMinus);
      return true;
    }
    if (Accept('+')) {
      if (!Unary(depth + 1)) return false;
      tokens_.push_back(kUnaryPlus);
      return true;
    }
    return Primary(depth);
  }

  bool Primary(int depth) {
    SkipBlanks();
    if (pos_ >= text_.size()) return false;
    char c = text_[pos_];
    if (c == '(') {
      ++pos_;
      if (!Expression(depth + 1) || !Accept(')')) return false;
      tokens_.push_back(kParenthesis);
      return true;
    }
    // A digit or a point starts a number. A sign never does, because Unary has already taken it.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return NumberLiteral();
    // A word of letters, digits and '$' is a function name when '(' follows, even after blanks.
    // Otherwise it must be a cell reference, and any other word makes the text no formula.
    size_t start = pos_;
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '$')) ++pos_;
    std::string_view word = text_.substr(start, pos_ - start);
    if (word.empty()) return false;
    if (Accept('(')) return FunctionCall(word, depth);
    std::optional<CellRef> first = ParseCellRef(word);
    if (!first) return false;
    if (!Accept(':')) {
      tokens_.push_back(kReference | kValueClass);
      PutRef(*first);
      return true;
    }
    SkipBlanks();
    start = pos_;
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '$')) ++pos_;
    std::optional<CellRef> last = ParseCellRef(text_.substr(start, pos_ - start));
    if (!last) return false;
    // The corners are normalised so that the first holds the smaller row and column, and their '$'
    // flags move with them. "B3:A1" is stored as A1:B3.
    if (last->row < first->row) std::swap(first->row, last->row), std::swap(first->rowRelative, last->rowRelative);
    if (last->column < first->column)
      std::swap(first->column, last->column), std::swap(first->columnRelative, last->columnRelative);
    // An area token holds both rows first, then both column fields.
    tokens_.push_back(kArea | kValueClass);
    ByteWriter w(tokens_);
    w.U16(uint16_t(first->row));
    w.U16(uint16_t(last->row));
    w.U16(ColumnField(*first));
    w.U16(ColumnField(*last));
    return true;
  }

  // Reads digits and points with an optional exponent, then lets from_chars decide. "1.2.3" fails
  // because from_chars stops before the second point, which leaves ptr short of end.
  bool NumberLiteral() {
    size_t start = pos_;
    while (pos_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.')) ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    double value = 0;
    const char* begin = text_.data() + start;
    const char* end = text_.data() + pos_;
    auto [ptr, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || ptr != end || !std::isfinite(value)) return false;
    ByteWriter w(tokens_);
    // Whole numbers from 0 to 65535 take the two-byte integer token, and all others take the
    // eight-byte number token. So 7 gives kInteger 7, while 1.5 or 70000 give kNumber.
    if (value >= 0 && value <= 65535 && value == std::floor(value)) {
      w.U8(kInteger);
      w.U16(uint16_t(value));
    } else {
      w.U8(kNumber);
      w.Double(value);
    }
    return true;
  }

  // Unknown names fail. Arguments may be separated by ',' or ';'. An empty list, "SUM()", gives a
  // call with count 0.
  bool FunctionCall(std::string_view name, int depth) {
    const Function* function = FunctionByName(name);
    if (!function) return false;
    int count = 0;
    if (!Accept(')')) {
      do {
        size_t argumentStart = tokens_.size();
        if (!Expression(depth + 1)) return false;
        // A bare reference passed to these functions is a reference, not its value.
        uint8_t first = tokens_[argumentStart];
        // Five bytes is exactly one reference token and nine bytes is exactly one area token, so
        // only an argument that is nothing but a reference is changed. "SUM(A1+1)" keeps value
        // class.
        size_t length = tokens_.size() - argumentStart;
        if ((first == (kReference | kValueClass) && length == 5) || (first == (kArea | kValueClass) && length == 9))
          tokens_[argumentStart] = uint8_t((first & 0x1F) | kReferenceClass);
        // The count is checked after the argument compiles, so a 31st argument fails the whole
        // text.
        if (++count > kMaxArguments) return false;
      } while (Accept(',') || Accept(';'));
      if (!Accept(')')) return false;
    }
    // The call token follows its arguments: the class-coded variadic token, then the argument
    // count in one byte, then the function index in two.
    ByteWriter w(tokens_);
    w.U8(kFunctionVar | kValueClass);
    w.U8(uint8_t(count));
    w.U16(function->index);
    return true;
  }

  void PutRef(const CellRef& ref) {
    ByteWriter w(tokens_);
    w.U16(uint16_t(ref.row));
    w.U16(ColumnField(ref));
  }

  std::string_view text_;
  size_t pos_ = 0;
  Bytes tokens_;
};

// Writes '$' wherever the relative bit is clear. Row 2 with field 0x0001 gives "$B$3"; with field
// 0xC001 it gives "B3".
std::string RefText(uint16_t row, uint16_t columnField) {
  std::string text;
  if (!(columnField & 0x4000)) text += '$';
  text += ColumnName(columnField & 0xFF);
  if (!(columnField & 0x8000)) text += '$';
  text += std::to_string(int(row) + 1);
  return text;
}

// to_chars writes the shortest text that reads back as the same double. If it fails, "0" is
// written instead.
std::string NumberText(double value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "0";
}

// One walk over the tokens that handles each token kind through the visitor.
template <typename Visitor>
bool WalkTokens(const Bytes& tokens, Visitor& visitor) {
  // Each token's operands are read straight after its byte. A FormatError from the reader ends the
  // walk with false instead of propagating, just as a visitor returning false or an unhandled
  // token kind does.
  ByteReader r(tokens, "formula");
  try {
    while (!r.AtEnd()) {
      uint8_t token = r.U8();
      uint8_t base = token & 0x1F;
      // Class-coded tokens lie from 0x20 to 0x7F, and the low five bits give the base. So every
      // class of a reference reaches Reference.
      bool classed = token >= 0x20 && token < 0x80;
      if (classed && base == kReference) {
        uint16_t row = r.U16(), column = r.U16();
        if (!visitor.Reference(row, column)) return false;
      } else if (classed && base == kArea) {
        uint16_t row1 = r.U16(), row2 = r.U16(), column1 = r.U16(), column2 = r.U16();
        if (!visitor.Area(row1, row2, column1, column2)) return false;
      } else if (classed && base == kFunctionVar) {
        // The top bit of the count byte is dropped. An index with bit 0x8000 set, or one not in
        // kFunctions, ends the walk.
        uint8_t count = r.U8() & 0x7F;
        uint16_t index = r.U16();
        const Function* function = (index & 0x8000) ? nullptr : FunctionByIndex(index);
        if (!function || !visitor.Call(*function, count)) return false;
      } else if (token == kInteger) {
        if (!visitor.Number(r.U16())) return false;
      } else if (token == kNumber) {
        if (!visitor.Number(r.Double())) return false;
      } else if (token >= kAdd && token <= kDivide) {
        if (!visitor.Binary(token)) return false;
      } else if (token == kUnaryPlus || token == kUnaryMinus) {
        if (!visitor.Unary(token)) return false;
      } else if (token == kParenthesis) {
        if (!visitor.Parenthesis()) return false;
      } else if (token == kAttribute) {
        // An attribute carries a kind byte and two data bytes, and the data is skipped. A sum
        // attribute is read as SUM of the one value already stacked, while kAttributeSemi and
        // kAttributeSpace change nothing.
        uint8_t kind = r.U8();
        r.U16();
        if (kind == kAttributeSum) {
          if (!visitor.Call(kFunctions[1], 1)) return false;
        } else if (kind != kAttributeSemi && kind != kAttributeSpace) {
          return false;
        }
      } else {
        return false;
      }
    }
  } catch (const FormatError&) {
    return false;
  }
  // Done requires exactly one value on the stack, so tokens that leave none or several give none.
  return visitor.Done();
}

// Rebuilds the text with a stack of strings. Operators add no brackets of their own; brackets come
// only from parenthesis tokens, so the tokens of "(1+2)*3" give back "(1+2)*3".
class TextBuilder {
 public:
  bool Reference(uint16_t row, uint16_t column) {
    stack_.push_back(RefText(row, column));
    return true;
  }
  bool Area(uint16_t row1, uint16_t row2, uint16_t column1, uint16_t column2) {
    stack_.push_back(RefText(row1, column1) + ":" + RefText(row2, column2));
    return true;
  }
  // Joins the top count texts in order, deepest first, with ','. A ';' separator in the source
  // therefore comes back as ','.
  bool Call(const Function& function, int count) {
    if (int(stack_.size()) < count) return false;
    std::string text = std::string(function.name) + "(";
    for (int i = count; i > 0; --i) {
      text += stack_[stack_.size() - i];
      if (i > 1) text += ",";
    }
    stack_.resize(stack_.size() - count);
    stack_.push_back(text + ")");
    return true;
  }
  bool Number(double value) {
    stack_.push_back(NumberText(value));
    return true;
  }
  bool Binary(uint8_t op) {
    if (stack_.size() < 2) return false;
    static constexpr char kSigns[] = "+-*/";
    std::string right = std::move(stack_.back());
    stack_.pop_back();
    stack_.back() += kSigns[op - kAdd];
    stack_.back() += right;
    return true;
  }
  bool Unary(uint8_t op) {
    if (stack_.empty()) return false;
    stack_.back() = (op == kUnaryMinus ? '-' : '+') + stack_.back();
    return true;
  }
  bool Parenthesis() {
    if (stack_.empty()) return false;
    stack_.back() = "(" + stack_.back() + ")";
    return true;
  }
  bool Done() const { return stack_.size() == 1; }
  // Called only after Done holds, so the stack has exactly its one text.
  std::string Text() const { return "=" + stack_.back(); }

 private:
  std::vector<std::string> stack_;
};

// Computes a value with a stack of items. A reference is stacked as a one-cell area and looked up
// only when needed, so functions can skip a text cell while operators read its value.
class Evaluator {
 public:
  Evaluator(const CellLookup& lookup, DateSystem dateSystem) : lookup_(lookup), dateSystem_(dateSystem) {}

  // Masking with 0xFF drops the relative flags from the column field.
  bool Reference(uint16_t row, uint16_t column) { return Push(Item{{}, true, row, column & 0xFF, row, column & 0xFF}); }
  bool Area(uint16_t row1, uint16_t row2, uint16_t column1, uint16_t column2) {
    int c1 = column1 & 0xFF, c2 = column2 & 0xFF;
    // Refuses areas of more than kMaxEvaluatedCells cells: 65536 rows by 16 columns is exactly
    // 1048576 and passes, while a 17th column does not. The corners are sorted because stored
    // tokens may hold them in either order.
    if (uint64_t(std::abs(int(row2) - int(row1)) + 1) * uint64_t(std::abs(c2 - c1) + 1) > kMaxEvaluatedCells) return false;
    return Push(Item{{}, true, std::min<int>(row1, row2), std::min(c1, c2), std::max<int>(row1, row2), std::max(c1, c2)});
  }
  bool Number(double value) { return Push(Item{value}); }
  bool Parenthesis() { return !stack_.empty(); }
  // Unary plus leaves its operand as it is, a text included.
  bool Unary(uint8_t op) {
    if (stack_.empty()) return false;
    // Minus converts its operand, so minus on a text that reads as a number negates that number,
    // and an error stays the same error.
    std::optional<CellValue> operand = op == kUnaryPlus ? ValueOf(stack_.back()) : ToNumber(stack_.back());
    if (!operand) return false;
    if (auto* number = std::get_if<double>(&*operand); number && op == kUnaryMinus) *operand = -*number;
    stack_.back() = Item{std::move(*operand)};
    return true;
  }
  // The right operand is converted and popped first, and the result replaces the left item. An
  // error on the left wins over one on the right. An undecided operand makes the evaluation give
  // none, unless the left is already an error.
  bool Binary(uint8_t op) {
    if (stack_.size() < 2) return false;
    std::optional<CellValue> right = ToNumber(stack_.back());
    stack_.pop_back();
    std::optional<CellValue> left = ToNumber(stack_.back());
    CellValue result;
    if (left && std::holds_alternative<ErrorValue>(*left)) result = *left;
    else if (!left || !right) return false;
    else if (std::holds_alternative<ErrorValue>(*right)) result = *right;
    else {
      double a = std::get<double>(*left), b = std::get<double>(*right);
      switch (op) {
        case kAdd: result = a + b; break;
        case kSubtract: result = a - b; break;
        case kMultiply: result = a * b; break;
        // Division by zero gives kErrorDivZero instead of an infinity.
        default: result = b == 0 ? CellValue(ErrorValue{kErrorDivZero}) : CellValue(a / b); break;
      }
    }
    stack_.back() = Item{result};
    return true;
  }
  // Gathers over the top count items in order. Area cells add only numbers, ignore texts, flags
  // and blanks, and keep the first error. Other items are converted for every function except
  // COUNT, so an undecided text makes the whole formula give none. SUM(A1:A3,2) with A1 = 1, A2 =
  // "x" and A3 = 3 gives 1+3+2 = 6.
  bool Call(const Function& function, int count) {
    if (int(stack_.size()) < count) return false;
    double sum = 0, minimum = 0, maximum = 0;
    long numbers = 0;
    std::optional<ErrorValue> error;
    auto take = [&](double value) {
      sum += value;
      minimum = numbers == 0 ? value : std::min(minimum, value);
      maximum = numbers == 0 ? value : std::max(maximum, value);
      ++numbers;
    };
    for (size_t i = stack_.size() - count; i < stack_.size(); ++i) {
      const Item& item = stack_[i];
      if (item.isArea) {
        for (int row = item.row1; row <= item.row2; ++row)
          for (int column = item.column1; column <= item.column2; ++column) {
            CellValue value = lookup_(row, column);
            if (auto* number = std::get_if<double>(&value)) take(*number);
            else if (auto* cellError = std::get_if<ErrorValue>(&value); cellError && !error) error = *cellError;
          }
      } else if (function.index != 0) {
        std::optional<CellValue> value = ToNumber(item);
        if (!value) return false;
        if (auto* number = std::get_if<double>(&*value)) take(*number);
        else if (!error) error = std::get<ErrorValue>(*value);
      } else if (std::holds_alternative<double>(item.value)) {
        take(0);
      }
    }
    stack_.resize(stack_.size() - count);
    CellValue result;
    // AVERAGE of no numbers gives kErrorDivZero, while MIN and MAX of no numbers give 0 from their
    // starting values.
    if (error && function.index != 0) result = *error;
    else if (function.index == 0) result = double(numbers);
    else if (function.index == 4) result = sum;
    else if (function.index == 5) result = numbers ? CellValue(sum / numbers) : CellValue(ErrorValue{kErrorDivZero});
    else if (function.index == 6) result = minimum;
    else result = maximum;
    return Push(Item{result});
  }
  bool Done() const { return stack_.size() == 1; }

  // An empty result reads as 0. A number that is not finite, as from an overflowing sum, becomes
  // an error value instead.
  std::optional<CellValue> Result() const {
    std::optional<CellValue> value = ValueOf(stack_.back());
    if (!value) return std::nullopt;
    if (IsNull(*value)) return 0.0;
    if (auto* number = std::get_if<double>(&*value); number && !std::isfinite(*number)) return ErrorValue{0x24};
    return value;
  }

 private:
  struct Item {
    CellValue value;
    bool isArea = false;
    int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
  };

  bool Push(Item item) {
    stack_.push_back(std::move(item));
    return true;
  }

  // The value of an item; none for a range of several cells, which spreadsheet programs
  // narrow to the formula's own row or column.
  std::optional<CellValue> ValueOf(const Item& item) const {
    if (!item.isArea) return item.value;
    if (item.row1 != item.row2 || item.column1 != item.column2) return std::nullopt;
    return lookup_(item.row1, item.column1);
  }

  // A number or an error; none when the value's reading as a number is undecided.
  std::optional<CellValue> ToNumber(const Item& item) const {
    std::optional<CellValue> value = ValueOf(item);
    if (!value) return std::nullopt;
    if (IsNull(*value)) return 0.0;
    if (auto* flag = std::get_if<bool>(&*value)) return *flag ? 1.0 : 0.0;
    if (auto* text = std::get_if<std::string>(&*value)) {
      TextNumber number = ReadTextAsNumber(*text, dateSystem_);
      if (auto* read = std::get_if<double>(&number)) return *read;
      // Texts that surely read as no number give kErrorValue. Those that ReadTextAsNumber leaves
      // to the locale give none.
      if (std::holds_alternative<TextIsNoNumber>(number)) return ErrorValue{kErrorValue};
      return std::nullopt;
    }
    return value;
  }

  // Held by reference, so the lookup must outlive the evaluator, as it does in EvaluateFormula.
  const CellLookup& lookup_;
  DateSystem dateSystem_;
  std::vector<Item> stack_;
};

}  // namespace

// Counts in base 26 with no zero digit. For column 27, n = 28 gives the last letter 'A' + 27 % 26
// = 'B'; then n = 1 gives 'A', so the result is "AB".
std::string ColumnName(int column) {
  std::string letters;
  for (int n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char('A' + (n - 1) % 26));
  return letters;
}

// May raise FormulaReferenceError from ParseCellRef; every other failure gives none.
std::optional<Bytes> CompileFormula(std::string_view text) { return FormulaCompiler(text).Compile(); }

std::optional<std::string> DecompileFormula(const Bytes& tokens) {
  TextBuilder builder;
  if (!WalkTokens(tokens, builder)) return std::nullopt;
  return builder.Text();
}

std::optional<CellValue> EvaluateFormula(const Bytes& tokens, const CellLookup& lookup, DateSystem dateSystem) {
  Evaluator evaluator(lookup, dateSystem);
  if (!WalkTokens(tokens, evaluator)) return std::nullopt;
  return evaluator.Result();
}

}  // namespace xls
