#pragma once
// A rectangle of cells of one worksheet and what can be read and set on it. A range is a view
// into its workbook and must not outlive it.

#include <optional>
#include <string>

#include "platform/xls/cell_value.h"

namespace xls {

struct BookData;
struct SheetData;

// Border indexes: single edges and the two composite indexes.
inline constexpr int kEdgeLeft = 7, kEdgeTop = 8, kEdgeBottom = 9, kEdgeRight = 10, kInsideVertical = 11,
                     kInsideHorizontal = 12, kOutline = 13, kInside = 14;
// Border line styles.
inline constexpr int kLineContinuous = 1, kLineNone = -4142;
// Alignments.
inline constexpr int kAlignGeneral = 1, kAlignLeft = -4131, kAlignCenter = -4108, kAlignRight = -4152,
                     kAlignTop = -4160, kAlignBottom = -4107;

// What a cell's format holds, as read back.
struct CellFormat {
  int fillColour = -1;  // colour number (0x00BBGGRR) of a solid fill; -1 without one
  int leftBorder = 0, rightBorder = 0, topBorder = 0, bottomBorder = 0;  // 0 none, 1 thin, ...
  bool bold = false;
  bool wrapText = false;
  bool formulaHidden = false;
  int horizontalAlignment = 0;  // 0 general, 1 left, 2 centre, 3 right
  int verticalAlignment = 2;    // 0 top, 1 centre, 2 bottom
  int numberFormat = 0;         // the format's index
};

class RangeInterior;
class RangeFont;
class RangeBorder;

// The number of rows or columns of a range.
class RangeElements {
 public:
  explicit RangeElements(int count) : count_(count) {}
  int Count() const { return count_; }

 private:
  int count_;
};

class Range {
 public:
  // Rows and columns from 1, both bounds included.
  Range(BookData& book, SheetData& sheet, int firstRow, int firstColumn, int lastRow, int lastColumn);

  int FirstRow() const { return firstRow_; }
  int FirstColumn() const { return firstColumn_; }
  int LastRow() const { return lastRow_; }
  int LastColumn() const { return lastColumn_; }
  RangeElements Rows() const { return RangeElements(lastRow_ - firstRow_ + 1); }
  RangeElements Columns() const { return RangeElements(lastColumn_ - firstColumn_ + 1); }

  // The single cell at row and column counted from 1 from the range's top left cell; raises
  // std::out_of_range for a cell outside the sheet.
  Range Item(int row, int column) const;

  // The value of the top left cell: Null for an empty cell, the result for a formula.
  CellValue Value() const;
  // Stores the value in every cell. A text is stored as a formula when it begins with "=" and
  // is a formula the library understands, an empty text empties the cell, a leading
  // apostrophe is dropped, and a line feed turns wrapping on.
  void SetValue(const CellValue& value) const;
  void SetValue(const std::string& text) const { SetValue(CellValue(text)); }
  void SetValue(const char* text) const { SetValue(CellValue(std::string(text))); }
  void SetValue(double number) const { SetValue(CellValue(number)); }
  void SetValue(int number) const { SetValue(CellValue(double(number))); }
  void SetValue(bool flag) const { SetValue(CellValue(flag)); }
  // Stores the text as it stands, whatever its first character: never a formula, a leading
  // apostrophe kept. An empty text empties the cell and a line feed turns wrapping on.
  void SetText(const std::string& text) const;
  // Stores a date (days since 1899-12-30) as the day number of the workbook's date system and
  // gives the cell a date format when it has none.
  void SetDate(double date) const;
  // The number of the top left cell (or its formula's result) read as a day number of the
  // workbook's date system, in days since 1899-12-30; none when it holds no number.
  std::optional<double> Date() const;
  // The formula of the top left cell as text ("=SUM(C3:D3)"); none when it holds no formula
  // or one the library cannot write as text.
  std::optional<std::string> Formula() const;
  CellFormat Format() const;

  RangeInterior Interior() const;
  RangeFont Font() const;
  RangeBorder Borders(int index) const;
  void SetWrapText(bool wrap) const;
  void SetFormulaHidden(bool hidden) const;
  void SetHorizontalAlignment(int alignment) const;
  void SetVerticalAlignment(int alignment) const;

 private:
  friend class RangeInterior;
  friend class RangeFont;
  friend class RangeBorder;

  void StoreValue(const CellValue& value, bool literalText) const;
  template <typename Change>
  void ChangeFormat(Change change) const;
  template <typename Change>
  void ChangeFormatAt(int row, int column, Change change) const;

  BookData* book_;
  SheetData* sheet_;
  int firstRow_, firstColumn_, lastRow_, lastColumn_;
};

class RangeInterior {
 public:
  explicit RangeInterior(Range range) : range_(range) {}
  // A solid fill of the colour number 0x00BBGGRR.
  void SetColor(int colour) const;

 private:
  Range range_;
};

class RangeFont {
 public:
  explicit RangeFont(Range range) : range_(range) {}
  void SetBold(bool bold) const;

 private:
  Range range_;
};

class RangeBorder {
 public:
  RangeBorder(Range range, int index) : range_(range), index_(index) {}
  // kLineContinuous or kLineNone on the border's edges; raises std::invalid_argument otherwise.
  void SetLineStyle(int style) const;

 private:
  Range range_;
  int index_;
};

}  // namespace xls
