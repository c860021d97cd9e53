/*
 * Holds a workbook's fonts, number formats, XF records and palette, and makes new cell XFs from
 * old ones. Derive copies a usable base XF, lets one callback change its bytes, then finds an
 * equal cell XF or appends the copy, and remembers the result per base, change and argument. The
 * callbacks may add a font, take over a palette entry or add a date format on the way, so one
 * derivation can grow several tables. Font indexes skip 4, so a font's index and its position in
 * fonts_ differ from the fifth font on.
 */
#include "platform/xls/styles.h"

#include <stdexcept>

namespace xls {

namespace {

// The default colours of palette indexes 8 to 63, as 0xRRGGBB.
constexpr uint32_t kDefaultPaletteRgb[kPaletteSize] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// Limits checked before an XF or a font is appended; reaching them throws std::runtime_error
// instead of growing the list.
constexpr size_t kMaxXfs = 4050;
constexpr size_t kMaxFonts = 510;
// Custom number formats get indexes from here up; DateFormatIndex never hands out a lower one.
constexpr uint16_t kFirstCustomFormat = 164;
constexpr char kDateFormatText[] = "DD.MM.YYYY";
// The colour index the derivations write into colour fields they set; ColourIndex never gives out
// 64, since its search stops at 63.
constexpr uint8_t kAutomaticColour = 64;

// Flags of byte 9 telling which attribute groups a cell XF sets itself.
constexpr uint8_t kUsesFormat = 0x04, kUsesFont = 0x08, kUsesAlignment = 0x10, kUsesBorder = 0x20, kUsesFill = 0x40,
                  kUsesProtection = 0x80;

// Kinds start at 1 and sit in bits 40-47 of a Derive key, so different changes on the same base
// and argument get different keys.
enum ChangeKind : uint64_t { kFill = 1, kBorder, kBold, kWrap, kHidden, kHorizontal, kVertical, kDate };

uint32_t GetBits(const XfBytes& xf, int offset) { return Get32(xf.data() + offset); }
// Replaces only the masked field: mask 0x0F, shift 4 and value 2 clear bits 4-7 of the word, then
// set 0x20.
void SetBits(XfBytes& xf, int offset, uint32_t mask, int shift, uint32_t value) {
  uint32_t word = GetBits(xf, offset);
  word = (word & ~(mask << shift)) | ((value & mask) << shift);
  Put32(xf.data() + offset, word);
}

// Cells may only point at XFs without this bit; UsableXf and FindOrAddXf keep to that.
bool IsStyleXf(const XfBytes& xf) { return (xf[4] & 0x04) != 0; }

// Swaps the outer bytes, turning 0xRRGGBB into a colour number 0x00BBGGRR: 0x123456 becomes
// 0x563412.
uint32_t ToColourNumber(uint32_t rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }

// A 21-byte record, long enough for the size check of AddFontRecord and the fixed offsets read
// later; used when the workbook holds no fonts.
Bytes DefaultFont() {
  Bytes font;
  ByteWriter w(font);
  w.U16(200);  // 10 points
  w.U16(0);
  w.U16(0x7FFF);  // window text colour
  w.U16(400);
  w.U16(0);
  w.U8(0);
  w.U8(0);
  w.U8(204);  // Cyrillic character set
  w.U8(0);
  const char name[] = "Arial";
  w.U8(sizeof name - 1);
  w.U8(0);
  for (const char* c = name; *c; ++c) w.U8(uint8_t(*c));
  return font;
}

}  // namespace

StyleTable::StyleTable() {
  // The palette is kept as colour numbers, so PaletteColour returns it as stored and ColourIndex
  // compares colour numbers; customPalette_ stays false until SetPalette or ColourIndex changes an
  // entry.
  for (int i = 0; i < kPaletteSize; ++i) palette_[i] = ToColourNumber(kDefaultPaletteRgb[i]);
}

void StyleTable::AddFontRecord(Bytes payload) {
  // Refusing shorter payloads keeps the later reads and writes at bytes 2 to 7 of each stored font
  // inside the record.
  if (payload.size() < 14) throw std::invalid_argument("a font record is too short");
  fonts_.push_back(std::move(payload));
}

void StyleTable::SetPalette(const std::array<uint32_t, kPaletteSize>& colours) {
  palette_ = colours;
  customPalette_ = true;
}

int StyleTable::PaletteColour(int index) const {
  // Index 8 reads palette_[0] and 63 reads palette_[55].
  if (index < kFirstPaletteIndex || index >= kFirstPaletteIndex + kPaletteSize) return -1;
  return int(palette_[index - kFirstPaletteIndex]);
}

const Bytes& StyleTable::FontAt(uint16_t index) const {
  static const Bytes fallback = DefaultFont();
  // Index 3 is position 3 and index 5 is position 4; index 4 and any index past the end give font
  // 0, or the built default when no font is loaded.
  size_t position = index < 4 ? index : size_t(index) - 1;
  if (index == 4 || position >= fonts_.size()) return fonts_.empty() ? fallback : fonts_[0];
  return fonts_[position];
}

uint16_t StyleTable::UsableXf(uint16_t index) {
  // An index past the end or one naming a style XF is replaced, so the result can always be stored
  // in a cell.
  if (index < xfs_.size() && !IsStyleXf(xfs_[index])) return index;
  return DefaultCellXf();
}

uint16_t StyleTable::DefaultCellXf() {
  // XF 15 is preferred when it is a cell XF, then the first cell XF; only when there is none is
  // one built.
  if (xfs_.size() > 15 && !IsStyleXf(xfs_[15])) return 15;
  for (size_t i = 0; i < xfs_.size(); ++i)
    if (!IsStyleXf(xfs_[i])) return uint16_t(i);
  XfBytes xf{};
  if (!xfs_.empty()) xf = xfs_[0];
  // Makes sure font 0 exists, so the built XF's font index points at a record.
  if (fonts_.empty()) fonts_.push_back(DefaultFont());
  if (xfs_.empty()) {
    // A style XF for the parent, then the cell XF.
    XfBytes style{};
    Put16(style.data() + 4, 0xFFF5);
    // Both 7-bit colour fields of the word at byte 14 get the automatic colour.
    Put32(style.data() + 14, uint32_t(kAutomaticColour) << 7 | uint32_t(kAutomaticColour) << 0);
    Put16(style.data() + 18, 0x20C0);
    xfs_.push_back(style);
    xf = style;
  }
  Put16(xf.data() + 4, uint16_t(Get16(xf.data() + 4) & 0x0003));  // a cell XF whose parent is style XF 0
  return FindOrAddXf(xf);
}

uint16_t StyleTable::FindOrAddXf(const XfBytes& xf) {
  // Brings xfIndex_ up to date with XFs appended since the last call, loaded or added; try_emplace
  // keeps the lowest index among equal XFs.
  for (; indexedXfs_ < xfs_.size(); ++indexedXfs_) xfIndex_.try_emplace(xfs_[indexedXfs_], uint16_t(indexedXfs_));
  auto found = xfIndex_.find(xf);
  // A match that is a style XF is not handed to cells; an equal cell XF is appended instead.
  if (found != xfIndex_.end() && !IsStyleXf(xfs_[found->second])) return found->second;
  if (xfs_.size() >= kMaxXfs) throw std::runtime_error("the workbook has too many cell formats");
  xfs_.push_back(xf);
  return uint16_t(xfs_.size() - 1);
}

uint16_t StyleTable::FindOrAddFont(const Bytes& font) {
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i] == font) return uint16_t(i < 4 ? i : i + 1);
  if (fonts_.size() >= kMaxFonts) throw std::runtime_error("the workbook has too many fonts");
  while (fonts_.size() < 4) fonts_.push_back(fonts_.empty() ? DefaultFont() : fonts_[0]);
  fonts_.push_back(font);
  return uint16_t(fonts_.size());  // the index skips 4
}

uint16_t StyleTable::Derive(uint16_t base, Change change, void (*apply)(XfBytes&, StyleTable&, uint32_t),
                            uint32_t argument) {
  // The base is normalised first, so a bad or style base index shares cache entries with the XF it
  // is replaced by.
  base = UsableXf(base);
  // Base, kind and argument are packed apart: base 15, kBold (3) and argument 1 give 15 << 48 | 3
  // << 40 | 1. Arguments use at most 24 bits.
  Change key = (Change(base) << 48) | (change << 40) | argument;
  auto found = derived_.find(key);
  // A cached result returns without running apply, so a font, palette entry or format the callback
  // adds is added once per key.
  if (found != derived_.end()) return found->second;
  XfBytes xf = xfs_[base];
  apply(xf, *this, argument);
  uint16_t result = FindOrAddXf(xf);
  derived_.emplace(key, result);
  return result;
}

uint8_t StyleTable::ColourIndex(uint32_t colour) {
  // The top byte is ignored, and an exact palette match is reused before any entry is overwritten.
  colour &= 0xFFFFFF;
  for (int i = 0; i < kPaletteSize; ++i)
    if (palette_[i] == colour) return uint8_t(i + kFirstPaletteIndex);
  // Take over the last palette entry that no format and no font refers to.
  std::array<bool, 128> used{};
  // Marks the index in each of the seven 7-bit colour fields of every XF (two in the word at byte
  // 10, three in the word at byte 14, two at byte 18) and the colour field at byte 4 of every
  // font.
  for (const XfBytes& xf : xfs_) {
    uint32_t borders = GetBits(xf, 10), more = GetBits(xf, 14);
    uint16_t fill = Get16(xf.data() + 18);
    for (uint32_t icv : {(borders >> 16) & 0x7F, (borders >> 23) & 0x7F, more & 0x7F, (more >> 7) & 0x7F,
                         (more >> 14) & 0x7F, uint32_t(fill & 0x7F), uint32_t((fill >> 7) & 0x7F)})
      used[icv] = true;
  }
  for (const Bytes& font : fonts_) used[Get16(font.data() + 4) & 0x7F] = true;
  // Searches from 63 down and stops at 16, so entries 8 to 15 are never overwritten; the first
  // unused index takes the colour and marks the palette custom.
  for (int index = kFirstPaletteIndex + kPaletteSize - 1; index >= 16; --index) {
    if (used[index]) continue;
    palette_[index - kFirstPaletteIndex] = colour;
    customPalette_ = true;
    return uint8_t(index);
  }
  throw std::runtime_error("the workbook's colour palette is full");
}

uint16_t StyleTable::DateFormatIndex() {
  // The date format is found by its text; otherwise it gets one more than the highest index seen,
  // at least 164: formats 164 and 170 give 171.
  uint16_t next = kFirstCustomFormat;
  for (const NumberFormat& format : formats_) {
    if (format.text == kDateFormatText) return format.index;
    if (format.index >= next) next = uint16_t(format.index + 1);
  }
  formats_.push_back({next, kDateFormatText});
  return next;
}

bool StyleTable::IsDateFormat(uint16_t formatIndex) const {
  // Built-in indexes 14-22 and 45-47 count as dates without looking at formats_.
  if ((formatIndex >= 14 && formatIndex <= 22) || (formatIndex >= 45 && formatIndex <= 47)) return true;
  for (const NumberFormat& format : formats_) {
    if (format.index != formatIndex) continue;
    // Looks for d, m or y outside quotes and brackets: "[Red]0.00" is not a date though its
    // bracket holds a d, and "DD.MM.YYYY" is one.
    bool quoted = false, bracket = false;
    for (char c : format.text) {
      if (c == '"') quoted = !quoted;
      else if (!quoted && c == '[') bracket = true;
      else if (!quoted && c == ']') bracket = false;
      else if (!quoted && !bracket && (c == 'd' || c == 'D' || c == 'y' || c == 'Y' || c == 'm' || c == 'M')) return true;
    }
    // Only the first format record with this index is checked.
    return false;
  }
  // An index outside the built-in ranges and without a record is not a date.
  return false;
}

uint16_t StyleTable::WithFill(uint16_t base, uint32_t colour) {
  // Each callback also sets its group flag in byte 9 so the XF uses its own attribute. Here bits
  // 26-31 of the word at byte 14 become 1 (solid), and byte 18 keeps its top two bits, takes the
  // palette index in bits 0-6 and the automatic colour in bits 7-13.
  return Derive(base, kFill, [](XfBytes& xf, StyleTable& table, uint32_t rgb) {
    uint8_t index = table.ColourIndex(rgb);
    SetBits(xf, 14, 0x3F, 26, 1);  // solid pattern
    Put16(xf.data() + 18, uint16_t((Get16(xf.data() + 18) & 0xC000) | index | (kAutomaticColour << 7)));
    xf[9] |= kUsesFill;
  }, colour & 0xFFFFFF);
}

uint16_t StyleTable::WithBorder(uint16_t base, Edge edge, uint8_t lineStyle) {
  // The argument holds the edge from bit 8 up and the style in bits 0-3; each edge gets its style
  // nibble in the word at byte 10 and its colour field set to automatic, e.g. the right edge uses
  // bits 4-7 and 23-29.
  return Derive(base, kBorder, [](XfBytes& xf, StyleTable&, uint32_t argument) {
    uint32_t style = argument & 0x0F;
    switch (Edge(argument >> 8)) {
      case Edge::kLeft:
        SetBits(xf, 10, 0x0F, 0, style);
        SetBits(xf, 10, 0x7F, 16, kAutomaticColour);
        break;
      case Edge::kRight:
        SetBits(xf, 10, 0x0F, 4, style);
        SetBits(xf, 10, 0x7F, 23, kAutomaticColour);
        break;
      case Edge::kTop:
        SetBits(xf, 10, 0x0F, 8, style);
        SetBits(xf, 14, 0x7F, 0, kAutomaticColour);
        break;
      case Edge::kBottom:
        SetBits(xf, 10, 0x0F, 12, style);
        SetBits(xf, 14, 0x7F, 7, kAutomaticColour);
        break;
    }
    xf[9] |= kUsesBorder;
  }, (uint32_t(edge) << 8) | lineStyle);
}

uint16_t StyleTable::WithBold(uint16_t base, bool bold) {
  return Derive(base, kBold, [](XfBytes& xf, StyleTable& table, uint32_t on) {
    // The font is copied, so the record other XFs share stays as it was; weight 700 or 400 and bit
    // 0 of the word at byte 2 change, then the XF points at an equal font or a new one.
    Bytes font = table.FontAt(Get16(xf.data()));
    Put16(font.data() + 6, on ? 700 : 400);
    Put16(font.data() + 2, uint16_t(on ? (Get16(font.data() + 2) | 0x0001) : (Get16(font.data() + 2) & ~0x0001)));
    Put16(xf.data(), table.FindOrAddFont(font));
    xf[9] |= kUsesFont;
  }, bold);
}

uint16_t StyleTable::WithWrap(uint16_t base, bool wrap) {
  return Derive(base, kWrap, [](XfBytes& xf, StyleTable&, uint32_t on) {
    // Wrap is bit 0x08 of byte 6, the byte that also holds both alignment codes.
    xf[6] = uint8_t(on ? (xf[6] | 0x08) : (xf[6] & ~0x08));
    xf[9] |= kUsesAlignment;
  }, wrap);
}

uint16_t StyleTable::WithFormulaHidden(uint16_t base, bool hidden) {
  return Derive(base, kHidden, [](XfBytes& xf, StyleTable&, uint32_t on) {
    // Hidden is bit 0x02 of byte 4; bit 0x04, which marks style XFs, is left as it is.
    xf[4] = uint8_t(on ? (xf[4] | 0x02) : (xf[4] & ~0x02));
    xf[9] |= kUsesProtection;
  }, hidden);
}

uint16_t StyleTable::WithHorizontalAlignment(uint16_t base, int alignment) {
  return Derive(base, kHorizontal, [](XfBytes& xf, StyleTable&, uint32_t code) {
    // Bits 0-2 take the code and bits 3-7 stay: centre (2) on 0x0B gives 0x0A.
    xf[6] = uint8_t((xf[6] & ~0x07) | (code & 0x07));
    xf[9] |= kUsesAlignment;
  }, uint32_t(alignment));
}

uint16_t StyleTable::WithVerticalAlignment(uint16_t base, int alignment) {
  return Derive(base, kVertical, [](XfBytes& xf, StyleTable&, uint32_t code) {
    // Bits 4-6 take the code: centre (1) on 0x28 gives 0x18.
    xf[6] = uint8_t((xf[6] & ~0x70) | ((code & 0x07) << 4));
    xf[9] |= kUsesAlignment;
  }, uint32_t(alignment));
}

uint16_t StyleTable::WithDateFormat(uint16_t base) {
  base = UsableXf(base);
  // Checked before Derive, so an XF whose format at bytes 2-3 already shows dates is returned
  // unchanged and no new XF is made.
  if (IsDateFormat(Get16(xfs_[base].data() + 2))) return base;
  return Derive(base, kDate, [](XfBytes& xf, StyleTable& table, uint32_t) {
    Put16(xf.data() + 2, table.DateFormatIndex());
    xf[9] |= kUsesFormat;
  }, 0);
}

}  // namespace xls
