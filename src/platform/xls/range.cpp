/*
 * Works on a rectangle of worksheet cells counted from 1, reading from its top-left cell and
 * writing to each cell it covers. Writes go through TouchCell, which creates a missing cell as a
 * blank with the format of its row, its column or the workbook. They then set the cell's kind
 * along with a string index, a formula slot or a number. Format setters pass a change to
 * ChangeFormat, which replaces each cell's xf with the one StyleTable derives from it. Interior,
 * Font and Borders return small objects that keep the range and apply their changes through that
 * same path.
 */
#include "platform/xls/range.h"

#include <cmath>
#include <stdexcept>

#include "platform/xls/biff_records.h"
#include "platform/xls/book_data.h"
#include "platform/xls/cell_values.h"
#include "platform/xls/formula.h"
#include "platform/xls/text_encoding.h"

namespace xls {

namespace {

// The longest cell text allowed, counted in UTF-16 units after conversion.
constexpr size_t kMaxTextLength = 32767;
constexpr uint16_t kRowHasFormat = 0x0080;

// Rows and columns count from 1 here, unlike the 0-based cell vectors.
void CheckBounds(int row, int column) {
  if (row < 1 || row > biff::kMaxRows || column < 1 || column > biff::kMaxColumns)
    throw std::out_of_range("the cell (" + std::to_string(row) + ", " + std::to_string(column) +
                            ") lies outside the sheet");
}

// The name of a cell (row and column from 1) as "B3".
std::string CellName(int row, int column) { return ColumnName(column - 1) + std::to_string(row); }

// Texts that readers would show cut or changed are refused.
void CheckCellText(const std::string& text, int row, int column) {
  if (text.find('\0') != std::string::npos)
    throw std::invalid_argument("the text for cell " + CellName(row, column) + " holds a NUL character");
  if (!IsValidUtf8(text))
    throw std::invalid_argument("the text for cell " + CellName(row, column) + " is not valid UTF-8");
}

// The format a new cell takes: its row's, else its column's, else the workbook's default.
uint16_t NewCellXf(BookData& book, const SheetData& sheet, size_t row, size_t column) {
  // A row's format counts only when the row record is present and its flags mark a format, and its
  // xf field is masked to the low 12 bits. Otherwise the first column span that holds the column
  // decides.
  if (row < sheet.rows.size()) {
    const RowInfo& info = sheet.rows[row].info;
    if (info.present && (info.flags & kRowHasFormat)) return book.styles.UsableXf(info.xf & 0x0FFF);
  }
  for (const ColumnInfo& info : sheet.columns)
    if (column >= info.first && column <= info.last) return book.styles.UsableXf(info.xf);
  return book.styles.DefaultCellXf();
}

// The cell at row and column (from 0), made a blank one with the default format when missing.
Cell& TouchCell(BookData& book, SheetData& sheet, size_t row, size_t column) {
  // Grows the row and cell vectors as needed. Only a cell of kind kNone gets the new format and is
  // noted to the sheet; an existing blank keeps its format.
  if (sheet.rows.size() <= row) sheet.rows.resize(row + 1);
  std::vector<Cell>& cells = sheet.rows[row].cells;
  if (cells.size() <= column) cells.resize(column + 1);
  Cell& cell = cells[column];
  if (cell.kind == CellKind::kNone) {
    cell.xf = NewCellXf(book, sheet, row, column);
    cell.kind = CellKind::kBlank;
    sheet.NoteCell(int(row), int(column));
  }
  return cell;
}

// Maps the public alignment constants to XF codes. Any other value throws before a cell is
// touched, because each setter computes the code first.
int HorizontalCode(int alignment) {
  switch (alignment) {
    case kAlignGeneral: return 0;
    case kAlignLeft: return 1;
    case kAlignCenter: return 2;
    case kAlignRight: return 3;
    default: throw std::invalid_argument("unsupported horizontal alignment " + std::to_string(alignment));
  }
}

int VerticalCode(int alignment) {
  switch (alignment) {
    case kAlignTop: return 0;
    case kAlignCenter: return 1;
    case kAlignBottom: return 2;
    default: throw std::invalid_argument("unsupported vertical alignment " + std::to_string(alignment));
  }
}

}  // namespace

Range::Range(BookData& book, SheetData& sheet, int firstRow, int firstColumn, int lastRow, int lastColumn)
    : book_(&book), sheet_(&sheet), firstRow_(firstRow), firstColumn_(firstColumn), lastRow_(lastRow),
      lastColumn_(lastColumn) {
  // Both corners must lie on the sheet.
  CheckBounds(firstRow, firstColumn);
  CheckBounds(lastRow, lastColumn);
  if (!sheet.IsWorksheet()) throw std::logic_error("the sheet \"" + sheet.name + "\" is not a worksheet");
}

// Row and column count from 1 relative to the range's top-left cell and may reach past the range,
// since only the sheet's bounds are checked. On a range starting at B2, Item(2, 3) is D3.
Range Range::Item(int row, int column) const {
  int r = firstRow_ + row - 1, c = firstColumn_ + column - 1;
  CheckBounds(r, c);
  return Range(*book_, *sheet_, r, c, r, c);
}

RangeInterior Range::Interior() const { return RangeInterior(*this); }
RangeFont Range::Font() const { return RangeFont(*this); }
RangeBorder Range::Borders(int index) const { return RangeBorder(*this, index); }

CellValue Range::Value() const {
  // Reads only the top-left cell. A cell never written gives an empty value.
  const Cell* cell = FindCell(*sheet_, firstRow_ - 1, firstColumn_ - 1);
  return cell ? ValueOf(*book_, *sheet_, *cell) : CellValue{};
}

void Range::SetValue(const CellValue& value) const { StoreValue(value, false); }

// Stores the text exactly as given, without stripping a leading apostrophe or compiling a leading
// '='.
void Range::SetText(const std::string& text) const { StoreValue(CellValue(text), true); }

void Range::StoreValue(const CellValue& value, bool literalText) const {
  // All checks come before any cell changes, so a refused value leaves the sheet as it was.
  if (const double* number = std::get_if<double>(&value); number && !std::isfinite(*number))
    throw std::invalid_argument("a cell value is not a finite number");
  std::string text;
  bool isText = false, isFormula = false, wrap = false;
  std::optional<Bytes> tokens;
  if (const std::string* given = std::get_if<std::string>(&value)) {
    isText = true;
    text = *given;
    CheckCellText(text, firstRow_, firstColumn_);
    // A leading apostrophe forces text and is dropped, so "'=1" is stored as the text "=1".
    if (!literalText && !text.empty() && text[0] == '\'') {
      text.erase(0, 1);
    } else if (!literalText && !text.empty() && text[0] == '=') {
      try {
        // The formula is compiled without its '='. A text the compiler does not accept stays a
        // text, '=' included. Only a reference beyond the sheet throws, and the message names the
        // cell.
        tokens = CompileFormula(std::string_view(text).substr(1));
      } catch (const FormulaReferenceError& error) {
        throw FormulaReferenceError("the formula for cell " + CellName(firstRow_, firstColumn_) + ": " + error.what());
      }
      isFormula = tokens.has_value();
    }
    // The length is checked on the text as stored, including a formula's text.
    if (Utf8ToUtf16(text).size() > kMaxTextLength)
      throw std::invalid_argument("a cell text is longer than 32767 characters");
    wrap = text.find('\n') != std::string::npos;
  }
  // The text is interned once for all cells of the range. Formulas and empty texts take no entry.
  uint32_t textIndex = isText && !isFormula && !text.empty() ? book_->strings.Intern(text) : 0;
  // r and c run from 0 here, to match the cell vectors.
  for (int r = firstRow_ - 1; r < lastRow_; ++r)
    for (int c = firstColumn_ - 1; c < lastColumn_; ++c) {
      bool empties = IsNull(value) || (isText && text.empty());
      // Empty values blank only the cells that exist, keeping their format, and create no new
      // cells.
      if (empties) {
        Cell* existing = const_cast<Cell*>(FindCell(*sheet_, r, c));
        if (existing) existing->kind = CellKind::kBlank;
        continue;
      }
      Cell& cell = TouchCell(*book_, *sheet_, r, c);
      // A cell that already holds a formula reuses its slot in the formula list. Any other cell
      // takes a new slot at the end.
      uint32_t formulaSlot = cell.kind == CellKind::kFormula ? cell.index : uint32_t(sheet_->formulas.size());
      if (isFormula) {
        FormulaCell formula;
        formula.tokens = *tokens;
        formula.flags = 0x0001;  // always recalculate
        if (formulaSlot == sheet_->formulas.size()) sheet_->formulas.push_back(std::move(formula));
        else sheet_->formulas[formulaSlot] = std::move(formula);
        cell.kind = CellKind::kFormula;
        cell.index = formulaSlot;
        // The result is computed at once for each cell written.
        RecalculateFormula(*book_, *sheet_, formulaSlot);
      } else if (isText) {
        cell.kind = CellKind::kText;
        cell.index = textIndex;
      } else if (const double* number = std::get_if<double>(&value)) {
        cell.kind = CellKind::kNumber;
        cell.number = *number;
      } else if (const bool* flag = std::get_if<bool>(&value)) {
        cell.kind = CellKind::kBoolean;
        cell.number = *flag ? 1 : 0;
      } else if (const ErrorValue* error = std::get_if<ErrorValue>(&value)) {
        cell.kind = CellKind::kError;
        cell.number = error->code;
      }
      // A text holding a line break turns wrapping on. Other values leave the wrap setting as it
      // was.
      if (wrap) cell.xf = book_->styles.WithWrap(cell.xf, true);
    }
}

// Stores the day number of the workbook's date system and gives each cell a date format. In the
// 1904 system, the date 1462 is stored as 0.
void Range::SetDate(double date) const {
  SetValue(ToDayNumber(date, book_->dateSystem));
  ChangeFormat([](StyleTable& styles, uint16_t xf) { return styles.WithDateFormat(xf); });
}

// Any number reads back as a date, whatever the cell's format. Other values give none.
std::optional<double> Range::Date() const {
  CellValue value = Value();
  if (const double* number = std::get_if<double>(&value)) return FromDayNumber(*number, book_->dateSystem);
  return std::nullopt;
}

std::optional<std::string> Range::Formula() const {
  const Cell* cell = FindCell(*sheet_, firstRow_ - 1, firstColumn_ - 1);
  if (!cell || cell->kind != CellKind::kFormula || cell->index >= sheet_->formulas.size()) return std::nullopt;
  return DecompileFormula(sheet_->formulas[cell->index].tokens);
}

CellFormat Range::Format() const {
  CellFormat format;
  const Cell* cell = FindCell(*sheet_, firstRow_ - 1, firstColumn_ - 1);
  // A missing cell reports the format that a new cell there would take.
  uint16_t index = cell ? book_->styles.UsableXf(cell->xf)
                        : NewCellXf(*book_, *sheet_, size_t(firstRow_ - 1), size_t(firstColumn_ - 1));
  const XfBytes& xf = book_->styles.Xfs()[index];
  uint32_t borders = Get32(xf.data() + 10), more = Get32(xf.data() + 14);
  uint16_t fill = Get16(xf.data() + 18);
  // The fill colour is set only when the top six bits of the word at offset 14 equal 1. It is then
  // looked up in the palette by the low seven bits of the fill field.
  if ((more >> 26) == 1) format.fillColour = book_->styles.PaletteColour(fill & 0x7F);
  format.leftBorder = borders & 0x0F;
  format.rightBorder = (borders >> 4) & 0x0F;
  format.topBorder = (borders >> 8) & 0x0F;
  format.bottomBorder = (borders >> 12) & 0x0F;
  // Bold means the 16-bit value at offset 6 of the cell's font is at least 700.
  format.bold = Get16(book_->styles.FontAt(Get16(xf.data())).data() + 6) >= 700;
  format.wrapText = (xf[6] & 0x08) != 0;
  format.formulaHidden = (xf[4] & 0x02) != 0;
  format.horizontalAlignment = xf[6] & 0x07;
  format.verticalAlignment = (xf[6] >> 4) & 0x07;
  format.numberFormat = Get16(xf.data() + 2);
  return format;
}

template <typename Change>
void Range::ChangeFormatAt(int row, int column, Change change) const {
  // Takes a 1-based row and column. Formatting a missing cell creates it as a blank.
  Cell& cell = TouchCell(*book_, *sheet_, size_t(row - 1), size_t(column - 1));
  cell.xf = change(book_->styles, cell.xf);
}

template <typename Change>
void Range::ChangeFormat(Change change) const {
  for (int r = firstRow_; r <= lastRow_; ++r)
    for (int c = firstColumn_; c <= lastColumn_; ++c) ChangeFormatAt(r, c, change);
}

void Range::SetWrapText(bool wrap) const {
  ChangeFormat([wrap](StyleTable& styles, uint16_t xf) { return styles.WithWrap(xf, wrap); });
}

void Range::SetFormulaHidden(bool hidden) const {
  ChangeFormat([hidden](StyleTable& styles, uint16_t xf) { return styles.WithFormulaHidden(xf, hidden); });
}

void Range::SetHorizontalAlignment(int alignment) const {
  int code = HorizontalCode(alignment);
  ChangeFormat([code](StyleTable& styles, uint16_t xf) { return styles.WithHorizontalAlignment(xf, code); });
}

void Range::SetVerticalAlignment(int alignment) const {
  int code = VerticalCode(alignment);
  ChangeFormat([code](StyleTable& styles, uint16_t xf) { return styles.WithVerticalAlignment(xf, code); });
}

void RangeInterior::SetColor(int colour) const {
  // Only the low 24 bits of the colour are kept.
  uint32_t number = uint32_t(colour) & 0xFFFFFF;
  range_.ChangeFormat([number](StyleTable& styles, uint16_t xf) { return styles.WithFill(xf, number); });
}

void RangeFont::SetBold(bool bold) const {
  range_.ChangeFormat([bold](StyleTable& styles, uint16_t xf) { return styles.WithBold(xf, bold); });
}

void RangeBorder::SetLineStyle(int style) const {
  uint8_t code;
  // Only the continuous and none styles are known. Any other style throws before any cell changes.
  if (style == kLineContinuous) code = 1;
  else if (style == kLineNone) code = 0;
  else throw std::invalid_argument("unsupported border line style " + std::to_string(style));
  auto edge = [code](Edge which) {
    return [code, which](StyleTable& styles, uint16_t xf) { return styles.WithBorder(xf, which, code); };
  };
  const Range& r = range_;
  auto apply = [&](int index) {
    switch (index) {
      case kEdgeLeft:
        for (int row = r.firstRow_; row <= r.lastRow_; ++row) r.ChangeFormatAt(row, r.firstColumn_, edge(Edge::kLeft));
        break;
      case kEdgeRight:
        for (int row = r.firstRow_; row <= r.lastRow_; ++row) r.ChangeFormatAt(row, r.lastColumn_, edge(Edge::kRight));
        break;
      case kEdgeTop:
        for (int column = r.firstColumn_; column <= r.lastColumn_; ++column)
          r.ChangeFormatAt(r.firstRow_, column, edge(Edge::kTop));
        break;
      case kEdgeBottom:
        for (int column = r.firstColumn_; column <= r.lastColumn_; ++column)
          r.ChangeFormatAt(r.lastRow_, column, edge(Edge::kBottom));
        break;
      // Each pair of side-by-side cells gets the right edge on the left cell and the left edge on
      // the right one, so both cells agree. A1:C1 changes the A/B and B/C pairs, and a one-column
      // range changes nothing.
      case kInsideVertical:
        for (int row = r.firstRow_; row <= r.lastRow_; ++row)
          for (int column = r.firstColumn_; column < r.lastColumn_; ++column) {
            r.ChangeFormatAt(row, column, edge(Edge::kRight));
            r.ChangeFormatAt(row, column + 1, edge(Edge::kLeft));
          }
        break;
      case kInsideHorizontal:
        for (int row = r.firstRow_; row < r.lastRow_; ++row)
          for (int column = r.firstColumn_; column <= r.lastColumn_; ++column) {
            r.ChangeFormatAt(row, column, edge(Edge::kBottom));
            r.ChangeFormatAt(row + 1, column, edge(Edge::kTop));
          }
        break;
      default:
        throw std::invalid_argument("unsupported border index " + std::to_string(index));
    }
  };
  // The outline sets the four outer edges, and the inside sets both inner grids. For any other
  // index, apply throws on an unknown value before changing a cell.
  if (index_ == kOutline) {
    for (int single : {kEdgeRight, kEdgeTop, kEdgeBottom, kEdgeLeft}) apply(single);
  } else if (index_ == kInside) {
    for (int single : {kInsideHorizontal, kInsideVertical}) apply(single);
  } else {
    apply(index_);
  }
}

}  // namespace xls
