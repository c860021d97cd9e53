#pragma once
// The workbook's fonts, number formats, cell formats (XF records) and colour palette, and the
// derivation of new cell formats from existing ones.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/xls/byte_io.h"

namespace xls {

using XfBytes = std::array<uint8_t, 20>;

struct NumberFormat {
  uint16_t index = 0;
  std::string text;  // UTF-8
};

// Edges of a cell's border.
enum class Edge { kLeft, kRight, kTop, kBottom };

// Horizontal alignment codes of an XF (0 general, 1 left, 2 centre, 3 right) and vertical
// ones (0 top, 1 centre, 2 bottom).
inline constexpr int kAlignCentre = 2;
inline constexpr int kAlignVerticalCentre = 1;

inline constexpr int kPaletteSize = 56;
inline constexpr int kFirstPaletteIndex = 8;

class StyleTable {
 public:
  StyleTable();

  // Loading: records in file order.
  void AddFontRecord(Bytes payload);
  void AddFormatRecord(NumberFormat format) { formats_.push_back(std::move(format)); }
  void AddXfRecord(const XfBytes& xf) { xfs_.push_back(xf); }
  void SetPalette(const std::array<uint32_t, kPaletteSize>& colours);

  const std::vector<Bytes>& Fonts() const { return fonts_; }
  const std::vector<NumberFormat>& Formats() const { return formats_; }
  const std::vector<XfBytes>& Xfs() const { return xfs_; }
  bool HasCustomPalette() const { return customPalette_; }
  const std::array<uint32_t, kPaletteSize>& Palette() const { return palette_; }

  // The colour number (0x00BBGGRR) of a palette index 8..63; other indexes give -1.
  int PaletteColour(int index) const;
  // The font record of a font index (index 4 does not exist in BIFF); font 0 for a bad index.
  const Bytes& FontAt(uint16_t index) const;
  // A valid cell XF for an index read from a cell (the default one for a bad index).
  uint16_t UsableXf(uint16_t index);
  // The XF new cells get when neither their row nor their column says otherwise.
  uint16_t DefaultCellXf();

  // Derived cell formats: the index of an XF equal to base but for the one change; found
  // among the existing ones or added.
  uint16_t WithFill(uint16_t base, uint32_t colour);
  uint16_t WithBorder(uint16_t base, Edge edge, uint8_t lineStyle);
  uint16_t WithBold(uint16_t base, bool bold);
  uint16_t WithWrap(uint16_t base, bool wrap);
  uint16_t WithFormulaHidden(uint16_t base, bool hidden);
  uint16_t WithHorizontalAlignment(uint16_t base, int alignment);
  uint16_t WithVerticalAlignment(uint16_t base, int alignment);
  // With a date format (kept when the XF already has one).
  uint16_t WithDateFormat(uint16_t base);

  bool IsDateFormat(uint16_t formatIndex) const;

 private:
  using Change = uint64_t;
  uint16_t Derive(uint16_t base, Change change, void (*apply)(XfBytes&, StyleTable&, uint32_t), uint32_t argument);
  uint16_t FindOrAddXf(const XfBytes& xf);
  uint16_t FindOrAddFont(const Bytes& font);
  uint8_t ColourIndex(uint32_t colour);
  uint16_t DateFormatIndex();

  std::vector<Bytes> fonts_;
  std::vector<NumberFormat> formats_;
  std::vector<XfBytes> xfs_;
  std::array<uint32_t, kPaletteSize> palette_;
  bool customPalette_ = false;
  std::map<XfBytes, uint16_t> xfIndex_;
  size_t indexedXfs_ = 0;
  std::map<Change, uint16_t> derived_;
};

}  // namespace xls
