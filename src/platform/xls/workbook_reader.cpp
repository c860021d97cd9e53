/*
 * Parses the workbook stream of a compound file into a BookData in two passes: the globals
 * substream first, then each sheet at the stream offset its BOUNDSHEET record gives. RecordCursor
 * splits the stream into records. WorkbookReader turns the records the library models (styles,
 * shared strings, sheet names, cells, formulas, merged areas) into BookData fields and keeps the
 * other records as raw items in file order. A marker item for each modelled part records where
 * that part first appeared, so the writer can put its regenerated records back there. Content it
 * refuses raises FormatError.
 */
#include "platform/xls/workbook_reader.h"

#include "platform/xls/biff_records.h"
#include "platform/xls/biff_strings.h"
#include "platform/xls/text_encoding.h"

namespace xls {

namespace {

using namespace biff;

// One record as found in the stream: its type and a view of its data, valid only as long as the
// stream's bytes are.
struct Record {
  uint16_t type = 0;
  std::span<const uint8_t> data;
};

// Walks the records of the workbook stream from an offset.
class RecordCursor {
 public:
  RecordCursor(std::span<const uint8_t> stream, size_t offset) : stream_(stream), pos_(offset) {}

  // Each record is a two-byte type, a two-byte length and that many bytes of data. Fewer than four
  // bytes left ends the walk without error, but a length that runs past the stream is refused.
  bool Next(Record& record) {
    if (pos_ + 4 > stream_.size()) return false;
    record.type = Get16(&stream_[pos_]);
    size_t length = Get16(&stream_[pos_ + 2]);
    if (pos_ + 4 + length > stream_.size()) throw FormatError("a record runs past the end of the workbook stream");
    record.data = stream_.subspan(pos_ + 4, length);
    pos_ += 4 + length;
    return true;
  }

  // Reads the next record's type without moving past it, so a caller can stop in front of a record
  // that is not its own.
  bool PeekType(uint16_t& type) const {
    if (pos_ + 4 > stream_.size()) return false;
    type = Get16(&stream_[pos_]);
    return true;
  }

 private:
  std::span<const uint8_t> stream_;
  size_t pos_;
};

RawRecord Raw(const Record& record) { return {record.type, Bytes(record.data.begin(), record.data.end())}; }

// The record and the CONTINUE records right after it.
std::vector<std::span<const uint8_t>> WithContinues(RecordCursor& cursor, const Record& first) {
  // The first segment is the record's own data and each following CONTINUE adds one segment; the
  // cursor is left on the first record of another type.
  std::vector<std::span<const uint8_t>> segments{first.data};
  uint16_t type;
  Record next;
  while (cursor.PeekType(type) && type == kContinue && cursor.Next(next)) segments.push_back(next.data);
  return segments;
}

// A substream of 0 accepts a BOF of any substream type; the version is checked either way, and the
// older BIFF5 version gets a message of its own.
void CheckBof(const Record& record, uint16_t substream) {
  if (record.type != kBof || record.data.size() < 4) throw FormatError("a substream does not begin with BOF");
  uint16_t version = Get16(record.data.data());
  if (version == kBiff5Version)
    throw FormatError("the workbook is in the Excel 5.0/95 format; only Excel 97 and later workbooks (BIFF8) are read");
  if (version != kBiff8Version) throw FormatError("the workbook is not in the BIFF8 format");
  if (substream && Get16(record.data.data() + 2) != substream) throw FormatError("the workbook globals are missing");
}

// Bit 0x02 selects the integer form, a signed 30-bit value in the upper bits taken with an
// arithmetic shift so negatives keep their sign. Otherwise the upper 30 bits become the top 32
// bits of a double whose lower bits are zero. Bit 0x01 then divides by 100, so 0x0E gives 3 and
// 0x0F gives 0.03.
double DecodeRk(uint32_t rk) {
  double value;
  if (rk & 0x02) {
    value = double(int32_t(rk) >> 2);
  } else {
    uint64_t bits = uint64_t(rk & 0xFFFFFFFC) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 0x01) ? value / 100 : value;
}

class WorkbookReader {
 public:
  WorkbookReader(std::span<const uint8_t> stream, BookData& book) : stream_(stream), book_(book) {}

  // Globals come first because they create the SheetData objects and their offsets, and they fill
  // the shared-string table that LABELSST indexes are checked against.
  void Read() {
    std::vector<std::pair<uint32_t, SheetData*>> offsets = ReadGlobals();
    // The pool holds the shared-string table alone until the sheets add their LABEL texts.
    sharedStrings_ = book_.strings.Size();
    for (auto& [offset, sheet] : offsets) ReadSheet(offset, *sheet);
  }

 private:
  // A marker is added only at the part's first record, so it stands where the part began and the
  // writer emits the whole part there once.
  void Mark(GlobalPart part) {
    for (const GlobalItem& item : book_.items)
      if (item.part == part) return;
    book_.items.push_back({part, {}});
  }

  std::vector<std::pair<uint32_t, SheetData*>> ReadGlobals() {
    RecordCursor cursor(stream_, 0);
    Record record;
    if (!cursor.Next(record)) throw FormatError("the workbook stream is empty");
    // The stream must open with a BIFF8 globals BOF, whose data is kept so the writer can write it
    // back.
    CheckBof(record, kGlobalsSubstream);
    book_.bof.assign(record.data.begin(), record.data.end());
    std::vector<std::pair<uint32_t, SheetData*>> offsets;
    // Whether the previous record was kept raw. A CONTINUE is kept only after a kept record,
    // because one after a modelled record belongs to data the writer regenerates.
    bool lastRaw = false;
    for (;;) {
      // The globals run to their EOF; running out of records before it is an error.
      if (!cursor.Next(record)) throw FormatError("the workbook globals are truncated");
      bool raw = false;
      ByteReader r(record.data, "a workbook record");
      switch (record.type) {
        case kEof:
          return offsets;
        // An encrypted workbook is refused rather than kept raw.
        case kFilePass:
          throw FormatError("the workbook is encrypted");
        case kFont:
          Mark(GlobalPart::kFonts);
          // Shorter font records are refused; the style table is given the record's whole data.
          if (record.data.size() < 15) throw FormatError("a font record is too short");
          book_.styles.AddFontRecord(Bytes(record.data.begin(), record.data.end()));
          break;
        case kFormat: {
          // A record too short for its index defines nothing and is left out; a string cut
          // short keeps the characters it holds.
          Mark(GlobalPart::kFormats);
          if (record.data.size() < 2) break;
          NumberFormat format;
          format.index = r.U16();
          format.text = ReadStringToRecordEnd(r);
          book_.styles.AddFormatRecord(std::move(format));
          break;
        }
        case kXf: {
          Mark(GlobalPart::kXfs);
          XfBytes xf;
          // The XF takes exactly as many bytes as XfBytes holds, from the front of the record.
          std::span<const uint8_t> bytes = r.Span(xf.size());
          std::copy(bytes.begin(), bytes.end(), xf.begin());
          book_.styles.AddXfRecord(xf);
          break;
        }
        case kPalette: {
          Mark(GlobalPart::kPalette);
          // Starting from the current palette lets entries past the record's count keep their
          // values, and counts above kPaletteSize are cut. Each colour takes four bytes and the
          // fourth is ignored; the first byte goes lowest, so bytes 0x10, 0x20, 0x30 give
          // 0x302010.
          std::array<uint32_t, kPaletteSize> colours = book_.styles.Palette();
          uint16_t count = r.U16();
          for (uint16_t i = 0; i < count && i < kPaletteSize; ++i) {
            std::span<const uint8_t> rgb = r.Span(4);
            colours[i] = uint32_t(rgb[0]) | (uint32_t(rgb[1]) << 8) | (uint32_t(rgb[2]) << 16);
          }
          book_.styles.SetPalette(colours);
          break;
        }
        case kBoundSheet: {
          Mark(GlobalPart::kSheets);
          auto sheet = std::make_unique<SheetData>();
          // The offset is only remembered here, because sheets are read after the globals end. The
          // tail kept for writing starts after the offset, since the writer puts in a new one.
          uint32_t offset = r.U32();
          sheet->visibility = r.U8();
          sheet->type = r.U8();
          sheet->name = ReadUnicodeString(r, true);
          sheet->boundSheetTail.assign(record.data.begin() + 4, record.data.end());
          offsets.emplace_back(offset, sheet.get());
          book_.sheets.push_back(std::move(sheet));
          break;
        }
        case kSst:
          Mark(GlobalPart::kSst);
          // The SST's CONTINUE records are taken along with it, so they never reach the kContinue
          // case.
          ReadSst(WithContinues(cursor, record));
          break;
        case kExtSst:
          // EXTSST is dropped; the writer builds a new one from the table it writes.
          break;
        case kDateMode:
          // Only the low bit of the first field is tested. The record is also kept raw so that it
          // is written back unchanged.
          if (record.data.size() >= 2 && (Get16(record.data.data()) & 1)) book_.dateSystem = DateSystem::k1904;
          book_.items.push_back({GlobalPart::kRaw, Raw(record)});
          raw = true;
          break;
        case kContinue:
          if (lastRaw) {
            book_.items.push_back({GlobalPart::kRaw, Raw(record)});
            raw = true;
          }
          break;
        default:
          book_.items.push_back({GlobalPart::kRaw, Raw(record)});
          raw = true;
      }
      lastRaw = raw;
    }
  }

  // The first count is read past, and the second bounds the entries read. Reading also stops at
  // the end of the data, so a table holding fewer strings than it claims keeps the ones it has.
  void ReadSst(std::vector<std::span<const uint8_t>> segments) {
    ContinuedReader r(std::move(segments));
    r.U32();
    uint32_t unique = r.U32();
    for (uint32_t i = 0; i < unique && !r.AtEnd(); ++i) book_.strings.AddRead(r.RichString());
  }

  void MarkSheet(SheetData& sheet, SheetPart part) {
    for (const SheetItem& item : sheet.items)
      if (item.part == part) return;
    sheet.items.push_back({part, {}});
  }

  // Positions outside the sheet are refused. The row list and the row's cell list grow as needed,
  // so cells can be set at any position and in any order.
  static Cell& CellAt(SheetData& sheet, uint32_t row, uint32_t column) {
    if (row >= uint32_t(kMaxRows) || column >= uint32_t(kMaxColumns)) throw FormatError("a cell lies outside the sheet");
    if (sheet.rows.size() <= row) sheet.rows.resize(row + 1);
    std::vector<Cell>& cells = sheet.rows[row].cells;
    if (cells.size() <= column) cells.resize(column + 1);
    sheet.NoteCell(int(row), int(column));
    return cells[column];
  }

  static void SetCell(SheetData& sheet, uint32_t row, uint32_t column, uint16_t xf, CellKind kind, double number = 0,
                      uint32_t index = 0) {
    Cell& cell = CellAt(sheet, row, column);
    cell.kind = kind;
    cell.xf = xf;
    cell.number = number;
    cell.index = index;
  }

  void ReadSheet(uint32_t offset, SheetData& sheet) {
    // The offset comes straight from BOUNDSHEET, so it is tested against the stream before a
    // cursor is placed there.
    if (offset >= stream_.size()) throw FormatError("a sheet's position lies outside the workbook stream");
    RecordCursor cursor(stream_, offset);
    Record record;
    if (!cursor.Next(record)) throw FormatError("a sheet is truncated");
    CheckBof(record, 0);
    sheet.bof.assign(record.data.begin(), record.data.end());
    if (Get16(record.data.data() + 2) == kGlobalsSubstream) throw FormatError("a sheet's position points at no sheet");
    // A sheet listed with type 0 whose BOF names another substream gets type 0xFF, so it is no
    // longer taken as type 0.
    if (sheet.type == 0 && Get16(record.data.data() + 2) != kWorksheetSubstream) sheet.type = 0xFF;
    // The formula read by the previous record. STRING, SHRFMLA, ARRAY and TABLE records attach to
    // it and carry it on, and any other record clears it.
    FormulaCell* lastFormula = nullptr;
    bool lastRaw = false;
    for (;;) {
      if (!cursor.Next(record)) throw FormatError("a sheet is truncated");
      if (record.type == kEof) return;
      // A nested BOF is handled before the worksheet test, so chart substreams inside any kind of
      // sheet are kept whole and never reach the cell cases.
      if (record.type == kBof) {
        ReadNestedSubstream(cursor, record, sheet);
        lastFormula = nullptr;
        // CONTINUE records right after the substream carry on the drawing it belongs to.
        lastRaw = true;
        continue;
      }
      // Sheets other than worksheets are kept record by record; only their LABELSST indexes are
      // checked, because the writer renumbers them.
      if (!sheet.IsWorksheet()) {
        CheckKeptRecord(record);
        sheet.items.push_back({SheetPart::kRaw, Raw(record)});
        continue;
      }
      bool raw = false;
      FormulaCell* formula = nullptr;
      ByteReader r(record.data, "a sheet record");
      switch (record.type) {
        // INDEX and DBCELL are dropped without a marker; the writer writes neither.
        case kIndex:
        case kDbCell:
          break;
        case kDimensions:
          MarkSheet(sheet, SheetPart::kDimensions);
          break;
        case kRow: {
          MarkSheet(sheet, SheetPart::kCells);
          uint16_t row = r.U16();
          // The column range is skipped because the writer works it out again from the cells.
          r.Skip(4);
          if (sheet.rows.size() <= row) sheet.rows.resize(size_t(row) + 1);
          RowInfo& info = sheet.rows[row].info;
          info.present = true;
          info.height = r.U16();
          // The writer writes these four bytes back as zeros.
          r.Skip(4);
          info.flags = r.U16();
          info.xf = r.U16();
          break;
        }
        case kLabelSst: {
          MarkSheet(sheet, SheetPart::kCells);
          uint16_t row = r.U16(), column = r.U16(), xf = r.U16();
          uint32_t index = r.U32();
          CheckSharedString(index);
          SetCell(sheet, row, column, xf, CellKind::kText, 0, index);
          break;
        }
        case kLabel:
        case kRString: {
          MarkSheet(sheet, SheetPart::kCells);
          uint16_t row = r.U16(), column = r.U16(), xf = r.U16();
          // The text is added to the string pool and the cell takes its pool index, so the writer
          // emits it as a LABELSST like any other text.
          uint32_t index = book_.strings.Intern(ReadLabelText(r, record.type == kRString));
          SetCell(sheet, row, column, xf, CellKind::kText, 0, index);
          break;
        }
        case kNumber: {
          MarkSheet(sheet, SheetPart::kCells);
          uint16_t row = r.U16(), column = r.U16(), xf = r.U16();
          SetCell(sheet, row, column, xf, CellKind::kNumber, r.Double());
          break;
        }
        case kRk: {
          MarkSheet(sheet, SheetPart::kCells);
          uint16_t row = r.U16(), column = r.U16(), xf = r.U16();
          SetCell(sheet, row, column, xf, CellKind::kNumber, DecodeRk(r.U32()));
          break;
        }
        case kMulRk: {
          MarkSheet(sheet, SheetPart::kCells);
          uint16_t row = r.U16(), column = r.U16();
          // The data is row, first column, six bytes per cell and a two-byte last column, so what
          // is left after six bytes must split into whole cells: 18 bytes give 2 cells.
          if (record.data.size() < 6 || (record.data.size() - 6) % 6 != 0) throw FormatError("a MULRK record is malformed");
          size_t count = (record.data.size() - 6) / 6;
          for (size_t i = 0; i < count; ++i) {
            uint16_t xf = r.U16();
            SetCell(sheet, row, uint32_t(column + i), xf, CellKind::kNumber, DecodeRk(r.U32()));
          }
          break;
        }
        case kBlank: {
          MarkSheet(sheet, SheetPart::kCells);
          uint16_t row = r.U16(), column = r.U16(), xf = r.U16();
          SetCell(sheet, row, column, xf, CellKind::kBlank);
          break;
        }
        case kMulBlank: {
          MarkSheet(sheet, SheetPart::kCells);
          uint16_t row = r.U16(), column = r.U16();
          // This is the same layout with two bytes per cell: 12 bytes give 3 cells, and the
          // last-column field is not counted.
          if (record.data.size() < 6 || record.data.size() % 2 != 0) throw FormatError("a MULBLANK record is malformed");
          size_t count = (record.data.size() - 6) / 2;
          for (size_t i = 0; i < count; ++i) SetCell(sheet, row, uint32_t(column + i), r.U16(), CellKind::kBlank);
          break;
        }
        case kBoolErr: {
          MarkSheet(sheet, SheetPart::kCells);
          uint16_t row = r.U16(), column = r.U16(), xf = r.U16();
          uint8_t value = r.U8();
          // The value byte is an error code when the second byte is set and a boolean otherwise.
          // Either way it is stored in number, where WriteCell reads it back.
          bool isError = r.U8() != 0;
          SetCell(sheet, row, column, xf, isError ? CellKind::kError : CellKind::kBoolean, isError ? value : (value != 0));
          break;
        }
        case kFormula:
        case kOldFormula: {
          MarkSheet(sheet, SheetPart::kCells);
          uint16_t row = r.U16(), column = r.U16(), xf = r.U16();
          // Eight bytes of cached result come first, then flags, four skipped bytes, the token
          // length and the tokens. Whatever follows the tokens is kept as extra and written back
          // after them.
          std::span<const uint8_t> result = r.Span(8);
          FormulaCell cell;
          cell.flags = r.U16();
          r.Skip(4);
          uint16_t length = r.U16();
          std::span<const uint8_t> tokens = r.Span(length);
          cell.tokens.assign(tokens.begin(), tokens.end());
          std::span<const uint8_t> extra = r.Span(r.Remaining());
          cell.extra.assign(extra.begin(), extra.end());
          // A result whose last two bytes are not 0xFFFF is a double. Otherwise the first byte
          // tells a boolean (1) or an error (2) apart from text, which starts out empty here; its
          // characters come in a STRING record.
          if (Get16(result.data() + 6) != 0xFFFF) cell.cached = GetDouble(result.data());
          else if (result[0] == 1) cell.cached = result[2] != 0;
          else if (result[0] == 2) cell.cached = ErrorValue{result[2]};
          else cell.cached = std::string();
          // The cell holds the formula's position in sheet.formulas, and formula points at the
          // element just added so that the following records can attach to it.
          SetCell(sheet, row, column, xf, CellKind::kFormula, 0, uint32_t(sheet.formulas.size()));
          sheet.formulas.push_back(std::move(cell));
          formula = &sheet.formulas.back();
          break;
        }
        case kString: {
          ContinuedReader strings(WithContinues(cursor, record));
          // A STRING with no formula before it is read and dropped. Otherwise it gives the
          // formula's cached text and keeps that formula current for the records after it.
          if (lastFormula) lastFormula->cached = strings.RichString().text;
          formula = lastFormula;
          break;
        }
        case kShrFmla:
        case kArray:
        case kTable:
          // These records are kept as raw bytes on the formula and written straight after its
          // FORMULA record.
          if (!lastFormula) throw FormatError("a shared formula record has no formula before it");
          lastFormula->attached.push_back(Raw(record));
          formula = lastFormula;
          break;
        case kMergedCells: {
          MarkSheet(sheet, SheetPart::kMergedCells);
          uint16_t count = r.U16();
          for (uint16_t i = 0; i < count; ++i) {
            CellArea area;
            area.firstRow = r.U16();
            area.lastRow = r.U16();
            area.firstColumn = r.U16();
            area.lastColumn = r.U16();
            if (area.lastRow < area.firstRow || area.lastColumn < area.firstColumn || area.lastColumn >= kMaxColumns)
              throw FormatError("a merged area is malformed");
            sheet.merged.push_back(area);
          }
          break;
        }
        case kColInfo: {
          // Column ranges are kept twice: as fields, read when estimating wrapped-text heights,
          // and as the raw record, which is what gets written back.
          ColumnInfo info;
          info.first = r.U16();
          info.last = r.U16();
          info.width = r.U16();
          info.xf = r.U16();
          info.flags = r.U16();
          sheet.columns.push_back(info);
          sheet.items.push_back({SheetPart::kRaw, Raw(record)});
          raw = true;
          break;
        }
        case kDefaultRowHeight:
          // The first field is read past. The second is the default height that rows without a ROW
          // record get when the sheet is written.
          r.U16();
          sheet.defaultRowHeight = r.U16();
          sheet.items.push_back({SheetPart::kRaw, Raw(record)});
          raw = true;
          break;
        case kContinue:
          if (lastRaw) {
            sheet.items.push_back({SheetPart::kRaw, Raw(record)});
            raw = true;
          }
          break;
        default:
          sheet.items.push_back({SheetPart::kRaw, Raw(record)});
          raw = true;
      }
      lastRaw = raw;
      lastFormula = formula;
    }
  }

  void CheckSharedString(uint32_t index) const {
    if (index >= sharedStrings_) throw FormatError("a cell refers to a shared string that does not exist");
  }

  // A record kept as it stands whose meaning the writer keeps: a LABELSST names an entry of
  // the shared-string table, which the writer numbers anew.
  void CheckKeptRecord(const Record& record) const {
    if (record.type != kLabelSst) return;
    ByteReader r(record.data, "a sheet record");
    r.Skip(6);
    CheckSharedString(r.U32());
  }

  // A substream inside a sheet (the chart of a chart object), from its BOF to its EOF, kept
  // as it stands.
  void ReadNestedSubstream(RecordCursor& cursor, const Record& bof, SheetData& sheet) {
    // The BOF and every record up to the matching EOF go into items as kSubstream, which tells the
    // writer the cell table ended before them. The depth counts BOFs inside, so an inner
    // substream's EOF does not end the outer one.
    sheet.items.push_back({SheetPart::kSubstream, Raw(bof)});
    Record record;
    for (size_t depth = 1; depth > 0;) {
      if (!cursor.Next(record)) throw FormatError("a substream inside a sheet is truncated");
      if (record.type == kBof) ++depth;
      else if (record.type == kEof) --depth;
      // LABELSST records are checked here too, since the writer renumbers them wherever they sit.
      CheckKeptRecord(record);
      sheet.items.push_back({SheetPart::kSubstream, Raw(record)});
    }
  }

  // The text of a LABEL or RSTRING record; their rich text runs are dropped.
  static std::string ReadLabelText(ByteReader& r, bool rich) {
    // LABEL text goes through ReadUnicodeString. RSTRING is read by hand as count, option byte and
    // characters, and the run list after the characters is left unread.
    if (!rich) return ReadUnicodeString(r, false);
    size_t count = r.U16();
    uint8_t options = r.U8();
    std::u16string text;
    // Option bit 0x01 means two bytes per character; otherwise each byte is one character.
    if (options & 0x01) {
      std::span<const uint8_t> bytes = r.Span(count * 2);
      for (size_t i = 0; i < count; ++i) text.push_back(char16_t(Get16(bytes.data() + 2 * i)));
    } else {
      for (uint8_t byte : r.Span(count)) text.push_back(char16_t(byte));
    }
    return Utf16ToUtf8(text);
  }

  std::span<const uint8_t> stream_;
  BookData& book_;
  uint32_t sharedStrings_ = 0;  // the entries of the shared-string table
};

}  // namespace

void ReadWorkbook(std::span<const uint8_t> file, BookData& book) {
  // Excel 2.1 to 4.0 wrote the records bare, beginning with their BOF.
  if (file.size() >= 2 && file[0] == 0x09 && (file[1] == 0x00 || file[1] == 0x02 || file[1] == 0x04))
    throw FormatError("the file is an Excel 2.1 to 4.0 workbook; only Excel 97 and later workbooks (BIFF8) are read");
  // book.container keeps the parsed compound file, which the writer writes back with a new
  // workbook stream.
  book.container = ReadCompoundFile(file);
  const CompoundFile& tree = book.container;
  auto isStream = [&](int index) { return index >= 0 && tree.entries[index].type == EntryType::kStream; };
  // A root stream named Workbook is preferred; Book is tried when no such entry exists or that
  // entry is not a stream.
  const int named = tree.Find(0, u"Workbook");
  const int workbook = isStream(named) ? named : tree.Find(0, u"Book");
  if (!isStream(workbook)) {
    // Other streams that cannot be read are left out of the saved file; the workbook cannot.
    for (const UnreadableStream& stream : tree.unreadable)
      if (stream.parent == 0 && (CompareDirectoryNames(stream.name, u"Workbook") == 0 ||
                                 CompareDirectoryNames(stream.name, u"Book") == 0))
        throw FormatError(stream.reason);
    throw FormatError("the file holds no workbook");
  }
  // The stream's bytes are moved out of the container. The writer later puts the new stream into
  // this entry, which it finds again through workbookEntry.
  CompoundEntry& entry = book.container.entries[workbook];
  Bytes stream = std::move(entry.data);
  // A moved-from vector is in an unspecified state; clear leaves the entry empty.
  entry.data.clear();
  // A "Book" stream is written back as "Workbook" when no entry holds that name.
  if (named < 0) entry.name = u"Workbook";
  book.workbookEntry = workbook;
  WorkbookReader(stream, book).Read();
}

}  // namespace xls
