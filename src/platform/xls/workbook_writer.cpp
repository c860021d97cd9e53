/*
 * Serialises a BookData back into a compound file. Write recalculates each worksheet's formulas
 * and gives every text in use a place in a new shared-string table. It then writes the globals
 * with BOUNDSHEET offsets left blank, writes each sheet and patches its offset once the sheet's
 * position is known. Modelled parts are regenerated at the markers the reader left, and all other
 * records are copied back, while ContinuedRecordWriter spreads SST and STRING data over CONTINUE
 * records. The finished stream sits in the container's workbook entry only while WriteCompoundFile
 * runs.
 */
#include "platform/xls/workbook_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/xls/biff_records.h"
#include "platform/xls/biff_strings.h"
#include "platform/xls/cell_values.h"
#include "platform/xls/text_encoding.h"

namespace xls {

namespace {

using namespace biff;

// Marks a pool string that nothing uses; such strings are left out of the written table.
constexpr uint32_t kUnassigned = std::numeric_limits<uint32_t>::max();
// The workbook stream is padded with zeros to at least this many bytes.
constexpr size_t kMinimumStreamSize = 4096;
// Areas per MERGEDCELLS record: 2100 areas go out as 1026, 1026 and 48.
constexpr size_t kMergedAreasPerRecord = 1026;
// Rows written per block: a block's ROW records come first, then its cells.
constexpr int kRowsPerBlock = 32;
// A row without this flag is given the wrapped-text height when that is taller than its own.
constexpr uint16_t kCustomHeight = 0x0040;
// These constants drive the wrapped-text estimate. A column of unknown width holds this many
// characters, each character counts 1.1 width units, and each line is 1.3 times the font height.
constexpr double kDefaultColumnWidth = 8.43;
constexpr double kCharacterWidthFactor = 1.1;
constexpr double kLineSpacing = 1.3;
constexpr double kMaxRowHeight = 8190;

// Appends records to the workbook stream.
class StreamWriter {
 public:
  void Record(uint16_t type, const Bytes& data) { Record(type, data.data(), data.size()); }
  void Record(uint16_t type, const uint8_t* data, size_t size) {
    ByteWriter w(stream_);
    w.U16(type);
    w.U16(uint16_t(size));
    stream_.insert(stream_.end(), data, data + size);
  }
  size_t Position() const { return stream_.size(); }
  Bytes& Stream() { return stream_; }

 private:
  Bytes stream_;
};

// Builds a record whose data may go on in CONTINUE records, splitting strings the BIFF8 way.
class ContinuedRecordWriter {
 public:
  ContinuedRecordWriter(StreamWriter& stream, uint16_t type) : stream_(stream), type_(type) {}

  // Data room left in the current record, which reaches the stream only when it is full or
  // finished.
  size_t Space() const { return kMaxRecordData - current_.size(); }
  // The stream position and the position inside its record where the next byte goes.
  size_t StreamPosition() const { return stream_.Position() + 4 + current_.size(); }
  size_t RecordOffset() const { return 4 + current_.size(); }

  // A field is never split; one that does not fit starts the next CONTINUE record.
  void Field(const Bytes& bytes) {
    if (bytes.size() > Space()) NextRecord();
    current_.insert(current_.end(), bytes.begin(), bytes.end());
  }

  // A string with a two-byte count; characters that do not fit go on in the next record
  // after a new option byte. Returns where the string starts: its stream position and its
  // offset in its record.
  std::pair<uint32_t, uint16_t> String(const std::u16string& text, const std::vector<FormatRun>& runs) {
    // Characters take one byte each when all are below 0x100 and two otherwise. The count, option
    // byte and any run count stay in one record together with at least one character.
    bool narrow = std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
    size_t width = narrow ? 1 : 2;
    size_t header = runs.empty() ? 3 : 5;
    if (Space() < header + width) NextRecord();
    std::pair<uint32_t, uint16_t> start{uint32_t(StreamPosition()), uint16_t(RecordOffset())};
    ByteWriter w(current_);
    w.U16(uint16_t(text.size()));
    // Option bit 0x01 marks two-byte characters and 0x08 a run list.
    w.U8(uint8_t((narrow ? 0 : 0x01) | (runs.empty() ? 0 : 0x08)));
    if (!runs.empty()) w.U16(uint16_t(runs.size()));
    size_t written = 0;
    // With 5 bytes of room and four two-byte characters, two fit here. One byte is then left, so
    // room is 0 and the other two follow in a CONTINUE after its option byte.
    while (written < text.size()) {
      size_t room = Space() / width;
      // The record is full, so the next CONTINUE repeats the width in a new option byte before the
      // text goes on.
      if (room == 0) {
        NextRecord();
        current_.push_back(narrow ? 0 : 0x01);
        continue;
      }
      size_t take = std::min(room, text.size() - written);
      // Readers decode each record's characters apart: a surrogate pair stays in one record.
      if (!narrow && written + take < text.size() && IsHighSurrogate(text[written + take - 1]) &&
          IsLowSurrogate(text[written + take])) {
        --take;
      }
      // take reaches 0 when a single wide slot is left and it would split a surrogate pair; the
      // pair then moves to the next record.
      if (take == 0) {
        NextRecord();
        current_.push_back(0x01);
        continue;
      }
      for (size_t i = 0; i < take; ++i) {
        char16_t c = text[written + i];
        if (narrow) w.U8(uint8_t(c));
        else w.U16(uint16_t(c));
      }
      written += take;
    }
    // Runs follow the characters, four bytes each, and may start a new record, which gets no
    // option byte.
    for (const FormatRun& run : runs) {
      Bytes bytes(4);
      Put16(bytes.data(), run.firstChar);
      Put16(bytes.data() + 2, run.font);
      Field(bytes);
    }
    return start;
  }

  // Writes the last record, under the record's own type when nothing was split off; without this
  // call the pending data never reaches the stream.
  void Finish() { stream_.Record(first_ ? type_ : uint16_t(kContinue), current_); }

 private:
  // Writes the current data under the first record's type or as CONTINUE, then empties it for what
  // follows.
  void NextRecord() {
    stream_.Record(first_ ? type_ : uint16_t(kContinue), current_);
    first_ = false;
    current_.clear();
  }

  StreamWriter& stream_;
  uint16_t type_;
  bool first_ = true;
  Bytes current_;
};

// An RK value for the number when the RK form holds it exactly: the 30-bit integer form, or
// the upper 30 bits of the double when its lower 34 bits are zero (negative zero keeps its
// sign this way). Otherwise a NUMBER record.
bool EncodeRk(double value, uint32_t& rk) {
  constexpr double kRkIntegerLimit = 1 << 29;
  const bool negativeZero = value == 0 && std::signbit(value);
  // Integers in [-2^29, 2^29) take the integer form, shifted up two bits with 0x02 set, so 3 gives
  // 0x0E. Negative zero is sent to the double form, where the top 32 bits give 0x80000000. The
  // divide-by-100 bit is never set.
  if (value == std::floor(value) && value >= -kRkIntegerLimit && value < kRkIntegerLimit && !negativeZero) {
    rk = (uint32_t(int32_t(value)) << 2) | 0x02;
    return true;
  }
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // The mask covers bits 0 to 33, so both flag bits of the RK come out clear. For 0.5, whose bits
  // are 0x3FE0000000000000, rk is 0x3FE00000.
  if ((bits & 0x3FFFFFFFFull) == 0) {
    rk = uint32_t(bits >> 32);
    return true;
  }
  return false;
}

class WorkbookWriter {
 public:
  explicit WorkbookWriter(BookData& book) : book_(book) {}

  // Formulas are recalculated first so their cached results are current, and the table is numbered
  // before any record refers to it.
  Bytes Write() {
    for (auto& sheet : book_.sheets)
      if (sheet->IsWorksheet()) RecalculateFormulas(book_, *sheet);
    AssignSharedStrings();
    WriteGlobals();
    for (size_t i = 0; i < book_.sheets.size(); ++i) {
      // Each sheet's BOUNDSHEET offset is set to the position of its BOF just before the sheet is
      // written. WriteGlobals writes one BOUNDSHEET per sheet whether or not the file had them.
      Put32(out_.Stream().data() + boundSheetOffsets_.at(i), uint32_t(out_.Position()));
      WriteSheet(*book_.sheets[i]);
    }
    Bytes& stream = out_.Stream();
    if (stream.size() < kMinimumStreamSize) stream.resize(kMinimumStreamSize, 0);
    // A workbook with no entry for the stream gets a new root stream named Workbook.
    if (book_.workbookEntry < 0) book_.workbookEntry = int(book_.container.Add(0, u"Workbook", EntryType::kStream));
    Bytes& slot = book_.container.entries[book_.workbookEntry].data;
    slot = std::move(stream);
    Bytes file = WriteCompoundFile(book_.container);
    // The slot is emptied again, so the container does not keep the stream between saves.
    slot.clear();
    return file;
  }

 private:
  // The table holds the texts of the cells and of the LABELSST records carried over, each
  // once, in the order the sheets use them.
  void AssignSharedStrings() {
    // sstIndex_ maps a pool index to its place in the written table, and sstOrder_ lists pool
    // indexes in table order. Pool strings nothing uses stay unassigned and are not written.
    sstIndex_.assign(book_.strings.Size(), kUnassigned);
    for (auto& sheet : book_.sheets) {
      for (Row& row : sheet->rows)
        for (Cell& cell : row.cells)
          if (cell.kind == CellKind::kText) UseSharedString(cell.index);
      for (const SheetItem& item : sheet->items)
        if (item.record.type == kLabelSst) UseSharedString(Get32(item.record.data.data() + 6));
    }
  }

  // Every use counts toward the total, but only a first use gets a table entry. Uses of pool
  // indexes 5, 2, 5 give sstOrder_ {5, 2}, sstIndex_[5] = 0, sstIndex_[2] = 1 and a total of 3.
  void UseSharedString(uint32_t index) {
    ++sstTotal_;
    if (sstIndex_.at(index) == kUnassigned) {
      sstIndex_[index] = uint32_t(sstOrder_.size());
      sstOrder_.push_back(index);
    }
  }

  // A record carried over as it stands; a LABELSST names its text by the index the table
  // written gives it.
  void WriteKept(const RawRecord& record) {
    if (record.type != kLabelSst) {
      out_.Record(record.type, record.data);
      return;
    }
    Bytes data = record.data;
    // The pool index the reader checked is replaced by the table index; all other bytes stay as
    // they were.
    Put32(data.data() + 6, sstIndex_.at(Get32(data.data() + 6)));
    out_.Record(kLabelSst, data);
  }

  void WriteGlobals() {
    out_.Record(kBof, book_.bof);
    auto has = [&](GlobalPart part) {
      return std::any_of(book_.items.begin(), book_.items.end(), [&](const GlobalItem& item) { return item.part == part; });
    };
    // Parts the file lacked but the workbook now needs come first.
    for (GlobalPart part : {GlobalPart::kFonts, GlobalPart::kFormats, GlobalPart::kXfs})
      if (!has(part)) WritePart(part);
    // A custom palette the file did not have goes right before the sheets part, or after all items
    // when there is no sheets marker.
    bool palettePending = book_.styles.HasCustomPalette() && !has(GlobalPart::kPalette);
    for (const GlobalItem& item : book_.items) {
      if (item.part == GlobalPart::kSheets && palettePending) {
        WritePart(GlobalPart::kPalette);
        palettePending = false;
      }
      // Kept records are copied, and each marker expands into its whole part at the marker's
      // place.
      if (item.part == GlobalPart::kRaw) out_.Record(item.record.type, item.record.data);
      else WritePart(item.part);
    }
    if (palettePending) WritePart(GlobalPart::kPalette);
    // Sheets and SST are always written, so the BOUNDSHEET offsets and the table exist even for a
    // file that lacked them.
    if (!has(GlobalPart::kSheets)) WritePart(GlobalPart::kSheets);
    if (!has(GlobalPart::kSst)) WritePart(GlobalPart::kSst);
    out_.Record(kEof, nullptr, 0);
  }

  void WritePart(GlobalPart part) {
    const StyleTable& styles = book_.styles;
    switch (part) {
      case GlobalPart::kFonts:
        for (const Bytes& font : styles.Fonts()) out_.Record(kFont, font);
        break;
      case GlobalPart::kFormats:
        for (const NumberFormat& format : styles.Formats()) {
          Bytes data;
          ByteWriter w(data);
          w.U16(format.index);
          WriteUnicodeString(w, Utf8ToUtf16(format.text), false);
          out_.Record(kFormat, data);
        }
        break;
      case GlobalPart::kXfs:
        for (const XfBytes& xf : styles.Xfs()) out_.Record(kXf, xf.data(), xf.size());
        break;
      case GlobalPart::kPalette: {
        Bytes data;
        ByteWriter w(data);
        // The palette is always written whole, with the fourth byte of each colour zero.
        w.U16(kPaletteSize);
        for (uint32_t colour : styles.Palette()) w.U32(colour & 0xFFFFFF);
        out_.Record(kPalette, data);
        break;
      }
      case GlobalPart::kSheets:
        for (const auto& sheet : book_.sheets) {
          // Four zero bytes hold the place of the sheet offset. The position recorded is past the
          // four-byte header, where Write puts the offset.
          Bytes data(4, 0);
          data.insert(data.end(), sheet->boundSheetTail.begin(), sheet->boundSheetTail.end());
          boundSheetOffsets_.push_back(out_.Position() + 4);
          out_.Record(kBoundSheet, data);
        }
        break;
      case GlobalPart::kSst:
        WriteSst();
        break;
      case GlobalPart::kRaw:
        break;
    }
  }

  void WriteSst() {
    ContinuedRecordWriter sst(out_, kSst);
    // The total uses and the unique count open the table, in the order the reader reads them.
    Bytes counts(8);
    Put32(counts.data(), sstTotal_);
    Put32(counts.data() + 4, uint32_t(sstOrder_.size()));
    sst.Field(counts);
    // Each EXTSST bucket points at every perBucket-th string, with at least 8 strings per bucket
    // and at most 128 buckets: 1000 strings give 8 per bucket, 2000 give 16.
    size_t perBucket = std::max<size_t>(8, (sstOrder_.size() + 127) / 128);
    std::vector<std::pair<uint32_t, uint16_t>> buckets;
    for (size_t i = 0; i < sstOrder_.size(); ++i) {
      const RichText& entry = book_.strings.At(sstOrder_[i]);
      std::pair<uint32_t, uint16_t> start = sst.String(Utf8ToUtf16(entry.text), entry.runs);
      if (i % perBucket == 0) buckets.push_back(start);
    }
    sst.Finish();
    Bytes extSst;
    ByteWriter w(extSst);
    w.U16(uint16_t(perBucket));
    // Each bucket gives its string's stream position and the offset inside its record, followed by
    // two zero bytes.
    for (auto [position, offset] : buckets) {
      w.U32(position);
      w.U16(offset);
      w.U16(0);
    }
    out_.Record(kExtSst, extSst);
  }

  void WriteSheet(SheetData& sheet) {
    out_.Record(kBof, sheet.bof);
    // Sheets other than worksheets are copied record by record, with their LABELSST indexes
    // renumbered.
    if (!sheet.IsWorksheet()) {
      for (const SheetItem& item : sheet.items) WriteKept(item.record);
      out_.Record(kEof, nullptr, 0);
      return;
    }
    auto has = [&](SheetPart part) {
      return std::any_of(sheet.items.begin(), sheet.items.end(), [&](const SheetItem& item) { return item.part == part; });
    };
    // True when the file had no cell records, so the cells have no marker of their own and a place
    // must be found for them.
    bool cellsPending = !has(SheetPart::kCells);
    bool dimensionsWritten = false;
    for (const SheetItem& item : sheet.items) {
      // DIMENSIONS comes before the first cell, cells the file lacked before the drawings
      // and the window.
      bool newCells = cellsPending && EndsCellTable(item);
      // For a sheet whose items are one kept record and WINDOW2, DIMENSIONS and then the cells go
      // out just before WINDOW2.
      if (!dimensionsWritten && (newCells || item.part == SheetPart::kCells || item.part == SheetPart::kDimensions)) {
        WriteDimensions(sheet);
        dimensionsWritten = true;
      }
      if (newCells || (cellsPending && item.part == SheetPart::kDimensions)) {
        WriteCells(sheet);
        cellsPending = false;
      }
      switch (item.part) {
        case SheetPart::kRaw:
        case SheetPart::kSubstream:
          WriteKept(item.record);
          break;
        case SheetPart::kCells:
          WriteCells(sheet);
          break;
        case SheetPart::kMergedCells:
          WriteMergedCells(sheet);
          break;
        case SheetPart::kDimensions:
          // This marker only fixes a place. DIMENSIONS was already written from the current cells
          // when the marker was reached.
          break;
      }
    }
    // A sheet with no item that triggers them still gets DIMENSIONS and its cells at the end.
    if (!dimensionsWritten) WriteDimensions(sheet);
    if (cellsPending) WriteCells(sheet);
    out_.Record(kEof, nullptr, 0);
  }

  // Records that follow the cell table: drawings, notes, a nested substream and the window.
  static bool EndsCellTable(const SheetItem& item) {
    if (item.part == SheetPart::kSubstream) return true;
    if (item.part != SheetPart::kRaw) return false;
    switch (item.record.type) {
      case kMsoDrawing:
      case kObj:
      case kTxo:
      case kNote:
      case kWindow2:
        return true;
      default:
        return false;
    }
  }

  void WriteDimensions(const SheetData& sheet) {
    // Only cells of a kind other than kNone count, and the last row and column are written one
    // past. Cells in rows 2 to 5 and columns 1 to 3 give 2, 6, 1 and 4; a sheet without cells gets
    // all zeros.
    int firstRow = -1, lastRow = -1, firstColumn = kMaxColumns, lastColumn = -1;
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
      const std::vector<Cell>& cells = sheet.rows[r].cells;
      for (size_t c = 0; c < cells.size(); ++c) {
        if (cells[c].kind == CellKind::kNone) continue;
        if (firstRow < 0) firstRow = int(r);
        lastRow = int(r);
        firstColumn = std::min(firstColumn, int(c));
        lastColumn = std::max(lastColumn, int(c));
      }
    }
    Bytes data;
    ByteWriter w(data);
    if (firstRow < 0) {
      w.Zeros(14);
    } else {
      w.U32(uint32_t(firstRow));
      w.U32(uint32_t(lastRow + 1));
      w.U16(uint16_t(firstColumn));
      w.U16(uint16_t(lastColumn + 1));
      w.U16(0);
    }
    out_.Record(kDimensions, data);
  }

  void WriteCells(SheetData& sheet) {
    for (size_t blockStart = 0; blockStart < sheet.rows.size(); blockStart += kRowsPerBlock) {
      // The last block may be shorter: 70 rows give blocks of 32, 32 and 6.
      size_t blockEnd = std::min(sheet.rows.size(), blockStart + kRowsPerBlock);
      for (size_t r = blockStart; r < blockEnd; ++r) WriteRowRecord(sheet, r);
      for (size_t r = blockStart; r < blockEnd; ++r) {
        const std::vector<Cell>& cells = sheet.rows[r].cells;
        for (size_t c = 0; c < cells.size(); ++c) WriteCell(sheet, r, c, cells[c]);
      }
    }
  }

  void WriteRowRecord(const SheetData& sheet, size_t r) {
    const Row& row = sheet.rows[r];
    int first = -1, last = -1;
    for (size_t c = 0; c < row.cells.size(); ++c)
      if (row.cells[c].kind != CellKind::kNone) {
        if (first < 0) first = int(c);
        last = int(c);
      }
    // A row with neither a ROW record of its own nor a cell is not written.
    if (!row.info.present && first < 0) return;
    uint16_t height = row.info.present ? row.info.height : sheet.defaultRowHeight;
    uint16_t flags = row.info.present ? row.info.flags : 0x0100;
    // Readers keep a row's stored height, so a row that has no height of its own is made
    // as tall as its wrapped texts need.
    if (!(flags & kCustomHeight)) {
      if (uint16_t needed = WrappedTextHeight(sheet, row); needed > height) {
        height = needed;
        flags |= kCustomHeight;
      }
    }
    Bytes data;
    ByteWriter w(data);
    w.U16(uint16_t(r));
    // The range runs from the first column to one past the last used cell, or 0 and 0 for a row
    // without cells.
    w.U16(uint16_t(first < 0 ? 0 : first));
    w.U16(uint16_t(first < 0 ? 0 : last + 1));
    w.U16(height);
    w.U16(0);
    w.U16(0);
    w.U16(flags);
    w.U16(row.info.present ? row.info.xf : 0x0F);
    out_.Record(kRow, data);
  }

  // The height in twips that the row's wrapped texts take, estimated from their line feeds,
  // their length, the column widths and the fonts; 0 when no cell wraps.
  uint16_t WrappedTextHeight(const SheetData& sheet, const Row& row) {
    double tallest = 0;
    for (size_t c = 0; c < row.cells.size(); ++c) {
      const Cell& cell = row.cells[c];
      if (cell.kind != CellKind::kText) continue;
      const XfBytes& xf = book_.styles.Xfs()[book_.styles.UsableXf(cell.xf)];
      // Only texts whose XF has bit 0x08 set in byte 6 are measured.
      if (!(xf[6] & 0x08)) continue;
      double width = kDefaultColumnWidth;
      // The last COLINFO covering the column sets the width, divided by 256 to compare with
      // character counts.
      for (const ColumnInfo& info : sheet.columns)
        if (c >= info.first && c <= info.last) width = info.width / 256.0;
      std::u16string text = Utf8ToUtf16(book_.strings.At(cell.index).text);
      while (!text.empty() && text.back() == u'\n') text.pop_back();
      int lines = 0;
      size_t start = 0;
      for (;;) {
        size_t end = text.find(u'\n', start);
        size_t length = (end == std::u16string::npos ? text.size() : end) - start;
        // Each piece between line feeds takes at least one line, even an empty one. 25 characters
        // in a column 10 wide need ceil(27.5 / 10) = 3 lines.
        lines += std::max(1, int(std::ceil(length * kCharacterWidthFactor / std::max(width, 1.0))));
        if (end == std::u16string::npos) break;
        start = end + 1;
      }
      // The height is read from the first two bytes of the font that the XF's first two bytes
      // name; three lines at 220 give 858.
      double fontHeight = Get16(book_.styles.FontAt(Get16(xf.data())).data());
      tallest = std::max(tallest, lines * fontHeight * kLineSpacing);
    }
    // The height is capped at kMaxRowHeight before the cast to 16 bits.
    return uint16_t(std::min(tallest, kMaxRowHeight));
  }

  void WriteCell(const SheetData& sheet, size_t r, size_t c, const Cell& cell) {
    if (cell.kind == CellKind::kNone) return;
    Bytes data;
    ByteWriter w(data);
    w.U16(uint16_t(r));
    w.U16(uint16_t(c));
    w.U16(cell.xf);
    switch (cell.kind) {
      case CellKind::kBlank:
        out_.Record(kBlank, data);
        break;
      case CellKind::kNumber: {
        uint32_t rk;
        if (EncodeRk(cell.number, rk)) {
          w.U32(rk);
          out_.Record(kRk, data);
        } else {
          w.Double(cell.number);
          out_.Record(kNumber, data);
        }
        break;
      }
      case CellKind::kText:
        // The cell's pool index is replaced by the table index from AssignSharedStrings.
        w.U32(sstIndex_[cell.index]);
        out_.Record(kLabelSst, data);
        break;
      case CellKind::kBoolean:
      case CellKind::kError:
        // Booleans and error codes both live in number, where the reader stored them.
        w.U8(uint8_t(cell.number));
        w.U8(cell.kind == CellKind::kError ? 1 : 0);
        out_.Record(kBoolErr, data);
        break;
      case CellKind::kFormula:
        WriteFormula(sheet.formulas.at(cell.index), data);
        break;
      case CellKind::kNone:
        break;
    }
  }

  void WriteFormula(const FormulaCell& formula, Bytes& data) {
    ByteWriter w(data);
    const std::string* text = std::get_if<std::string>(&formula.cached);
    // The eight result bytes are either a double, or a kind byte with a value byte at the third
    // place and 0xFFFF at the end.
    if (const double* number = std::get_if<double>(&formula.cached)) {
      w.Double(*number);
    } else {
      uint8_t kind = 3, value = 0;
      // Non-empty text is kind 0 and follows in a STRING record. Empty text, and a result of no
      // other known kind, is kind 3 with no STRING.
      if (text) kind = text->empty() ? 3 : 0;
      else if (const bool* flag = std::get_if<bool>(&formula.cached)) kind = 1, value = *flag;
      else if (const ErrorValue* error = std::get_if<ErrorValue>(&formula.cached)) kind = 2, value = error->code;
      w.U8(kind);
      w.U8(0);
      w.U8(value);
      w.Zeros(3);
      w.U16(0xFFFF);
    }
    w.U16(formula.flags);
    // Four zero bytes stand where the reader skipped four.
    w.U32(0);
    w.U16(uint16_t(formula.tokens.size()));
    w.Append(formula.tokens);
    w.Append(formula.extra);
    out_.Record(kFormula, data);
    // SHRFMLA, ARRAY and TABLE records stay right after their formula, ahead of any STRING.
    for (const RawRecord& record : formula.attached) out_.Record(record.type, record.data);
    if (text && !text->empty()) {
      ContinuedRecordWriter string(out_, kString);
      string.String(Utf8ToUtf16(*text), {});
      string.Finish();
    }
  }

  void WriteMergedCells(const SheetData& sheet) {
    for (size_t start = 0; start < sheet.merged.size(); start += kMergedAreasPerRecord) {
      size_t count = std::min(kMergedAreasPerRecord, sheet.merged.size() - start);
      Bytes data;
      ByteWriter w(data);
      w.U16(uint16_t(count));
      for (size_t i = start; i < start + count; ++i) {
        const CellArea& area = sheet.merged[i];
        w.U16(uint16_t(area.firstRow));
        w.U16(uint16_t(area.lastRow));
        w.U16(uint16_t(area.firstColumn));
        w.U16(uint16_t(area.lastColumn));
      }
      out_.Record(kMergedCells, data);
    }
  }

  BookData& book_;
  StreamWriter out_;
  // Position of each BOUNDSHEET's offset field, in sheet order.
  std::vector<size_t> boundSheetOffsets_;
  std::vector<uint32_t> sstIndex_;
  std::vector<uint32_t> sstOrder_;
  // Uses of table strings counted with repeats, written as the SST's first count.
  uint32_t sstTotal_ = 0;
};

}  // namespace

Bytes WriteWorkbook(BookData& book) { return WorkbookWriter(book).Write(); }

}  // namespace xls
