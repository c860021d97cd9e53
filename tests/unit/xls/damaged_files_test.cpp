/*
 * Takes a workbook saved by the library, damages its compound-file header, allocation table,
 * directory or BIFF records, and checks what Workbook::Load returns. A damaged load must give an
 * error code and leave no worksheets, except for two kinds of damage that load anyway. SavedFile
 * produces the bytes and finds header fields, directory entries, allocation entries and records by
 * offset, based on the layout it describes, and each case gets a fresh copy. Further tests cover
 * FORMAT records cut short, a stream with an impossible size that is left out on save, and older
 * BIFF versions refused with a message naming them.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <functional>

#include "platform/xls/biff_records.h"
#include "platform/xls/byte_io.h"
#include "platform/xls/compound_file.h"
#include "platform/xls/workbook.h"
#include "xls_test_support.h"

namespace {

// Every offset helper below assumes 512-byte sectors.
constexpr size_t kSector = 512;

// A workbook file as the library writes it: the workbook stream from sector 0 on, then the
// directory, then the allocation table.
class SavedFile {
 public:
  // Opens the shared fixture and saves it again, so that each case starts from bytes in the
  // library's own layout.
  SavedFile() {
    xls::Workbook book;
    EXPECT_EQ(book.Open(FixtureFile()), xls::kOpenOk);
    bytes = book.Save();
  }

  // The 512-byte header comes first, so sector n starts at 512 * (n + 1): sector 0 is at 512 and
  // sector 3 at 2048.
  size_t SectorOffset(uint32_t sector) const { return kSector * (sector + 1); }
  // The header field at 0x30 holds the directory's first sector. Entries are 128 bytes each and
  // are taken to follow one another from there.
  size_t DirectoryEntry(int index) const { return SectorOffset(xls::Get32(&bytes[0x30])) + 128 * size_t(index); }
  // The header field at 0x4C holds the first allocation-table sector. At 4 bytes for each sector
  // it describes, that one sector covers sectors 0 to 127 only.
  size_t FatEntry(uint32_t sector) const { return SectorOffset(xls::Get32(&bytes[0x4C])) + 4 * sector; }
  // The file offset of the first workbook record of that type, from the record at `from` on.
  size_t RecordOffset(uint16_t type, size_t from = 0) const {
    // Starts no earlier than sector 0, where the workbook stream begins, and walks the stream as
    // if it lay in one piece in the file. Each record is a 2-byte type, a 2-byte length and that
    // many data bytes.
    for (size_t pos = std::max(from, SectorOffset(0)); pos + 4 <= bytes.size();) {
      if (xls::Get16(&bytes[pos]) == type) return pos;
      // Moves to the next record; for example, a record of length 16 moves pos on by 20 bytes.
      pos += 4 + xls::Get16(&bytes[pos + 2]);
    }
    // A missing record fails the current test, but the method still returns an offset, which is 0.
    ADD_FAILURE() << "no record " << type;
    return 0;
  }

  std::vector<uint8_t> bytes;
};

struct DamageCase {
  const char* name;
  std::function<void(SavedFile&)> damage;
  int expected;
};

TEST(DamagedFiles, GiveAnErrorResultAndNeverCrash) {
  // The cases damage, in turn, header fields (0x1E sector shift, 0x2C allocation sector count,
  // 0x4C first allocation sector, 0x30 directory start), links in the allocation table, fields of
  // directory entry 1 (+68 sibling link, +120 stream size) and workbook records found by type. Two
  // cases, a huge shared-string count and a FORMAT count one too long, are expected to load
  // anyway.
  const DamageCase cases[] = {
      {"unchanged", [](SavedFile&) {}, xls::kOpenOk},
      {"header only", [](SavedFile& f) { f.bytes.resize(300); }, xls::kOpenBadContent},
      {"cut in the workbook stream", [](SavedFile& f) { f.bytes.resize(f.SectorOffset(3)); }, xls::kOpenBadContent},
      {"cut before the allocation table", [](SavedFile& f) { f.bytes.resize(f.bytes.size() - 600); },
       xls::kOpenBadContent},
      {"no signature", [](SavedFile& f) { f.bytes[0] = 0; }, xls::kOpenBadContent},
      {"absurd sector size", [](SavedFile& f) { xls::Put16(&f.bytes[0x1E], 30); }, xls::kOpenBadContent},
      {"absurd allocation sector count", [](SavedFile& f) { xls::Put32(&f.bytes[0x2C], 0xFFFFFFF0); },
       xls::kOpenBadContent},
      {"allocation sector outside the file", [](SavedFile& f) { xls::Put32(&f.bytes[0x4C], 0x00FFFFFF); },
       xls::kOpenBadContent},
      {"directory outside the file", [](SavedFile& f) { xls::Put32(&f.bytes[0x30], 0x7FFFFFFF); },
       xls::kOpenBadContent},
      {"directory chain loops",
       [](SavedFile& f) {
         // Makes the directory's own allocation entry point back at itself, so following its chain
         // never reaches an end.
         uint32_t directory = xls::Get32(&f.bytes[0x30]);
         xls::Put32(&f.bytes[f.FatEntry(directory)], directory);
       },
       xls::kOpenBadContent},
      {"workbook chain loops", [](SavedFile& f) { xls::Put32(&f.bytes[f.FatEntry(5)], 2); }, xls::kOpenBadContent},
      {"workbook chain ends early",
       [](SavedFile& f) { xls::Put32(&f.bytes[f.FatEntry(2)], 0xFFFFFFFE); }, xls::kOpenBadContent},
      {"stream longer than its chain", [](SavedFile& f) { xls::Put32(&f.bytes[f.DirectoryEntry(1) + 120], 0x7FFFFFFF); },
       xls::kOpenBadContent},
      {"directory tree loops",
       [](SavedFile& f) { xls::Put32(&f.bytes[f.DirectoryEntry(1) + 68], xls::Get32(&f.bytes[f.DirectoryEntry(0) + 76])); },
       xls::kOpenBadContent},
      {"allocation index loops",
       [](SavedFile& f) {
         // Claims 200 allocation sectors, more than the 109 the header lists, so the reader has to
         // follow the index chain. That chain starts at sector 0, and the last four bytes of
         // sector 0, its link to the next index sector, point at sector 0 again.
         xls::Put32(&f.bytes[0x2C], 200);
         xls::Put32(&f.bytes[0x44], 0);
         xls::Put32(&f.bytes[f.SectorOffset(0) + kSector - 4], 0);
       },
       xls::kOpenBadContent},
      {"no workbook stream", [](SavedFile& f) { f.bytes[f.DirectoryEntry(1)] = 'X'; }, xls::kOpenBadContent},
      {"not BIFF8", [](SavedFile& f) { xls::Put16(&f.bytes[f.SectorOffset(0) + 4], 0x0500); }, xls::kOpenBadContent},
      {"record longer than the stream",
       [](SavedFile& f) { xls::Put16(&f.bytes[f.SectorOffset(0) + 22], 0xFFFF); }, xls::kOpenBadContent},
      {"sheet position outside the stream",
       [](SavedFile& f) { xls::Put32(&f.bytes[f.RecordOffset(0x0085) + 4], 0x7FFFFFF0); }, xls::kOpenBadContent},
      {"sheet position not at a sheet",
       [](SavedFile& f) { xls::Put32(&f.bytes[f.RecordOffset(0x0085) + 4], 0); }, xls::kOpenBadContent},
      {"absurd shared string count",
       [](SavedFile& f) { xls::Put32(&f.bytes[f.RecordOffset(0x00FC) + 8], 0xFFFFFFFF); }, xls::kOpenOk},
      {"string longer than its record",
       [](SavedFile& f) { xls::Put16(&f.bytes[f.RecordOffset(0x00FC) + 12], 0x7FFF); }, xls::kOpenBadContent},
      {"shared string that does not exist",
       [](SavedFile& f) { xls::Put32(&f.bytes[f.RecordOffset(0x00FD) + 10], 0x00FFFFFF); }, xls::kOpenBadContent},
      {"shared string beyond the table, where a LABEL record's text joined the strings",
       [](SavedFile& f) {
         // The first LABELSST becomes a LABEL of the same length holding "Z"; the next one
         // names the entry after the table's last.
         const size_t label = f.RecordOffset(0x00FD);
         // The LABELSST type is replaced, but the record keeps its length of 10 data bytes, so
         // every record after it stays in place.
         xls::Put16(&f.bytes[label], 0x0204);
         // These four bytes are written at offset 10, after the record header and the row, column
         // and format fields, and take the space the string index used.
         const uint8_t text[] = {1, 0, 0, 'Z'};  // count, options, the character
         std::copy(std::begin(text), std::end(text), f.bytes.begin() + label + 10);
         // The next LABELSST starts 14 bytes on. Its index is set to the count stored at offset 8
         // of the SST record, one past the table's last entry, and the load is still expected to
         // fail.
         xls::Put32(&f.bytes[f.RecordOffset(0x00FD, label + 14) + 10], xls::Get32(&f.bytes[f.RecordOffset(0x00FC) + 8]));
       },
       xls::kOpenBadContent},
      {"cell outside the sheet",
       [](SavedFile& f) { xls::Put16(&f.bytes[f.RecordOffset(0x00FD) + 6], 300); }, xls::kOpenBadContent},
      {"format string longer than its record",
       [](SavedFile& f) {
         // Offset 6 holds the FORMAT string's character count. Raising it by one makes it claim
         // one character more than the record holds, and this is expected to load.
         size_t count = f.RecordOffset(0x041E) + 6;
         xls::Put16(&f.bytes[count], xls::Get16(&f.bytes[count]) + 1);
       },
       xls::kOpenOk},
      {"encrypted", [](SavedFile& f) { xls::Put16(&f.bytes[f.RecordOffset(0x0031)], 0x002F); }, xls::kOpenBadContent},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh SavedFile is built for each case, because each damage changes the bytes.
    SavedFile file;
    c.damage(file);
    xls::Workbook book;
    EXPECT_EQ(book.Load(file.bytes), c.expected) << book.LastError();
    // A failed load must leave no worksheets behind.
    if (c.expected != xls::kOpenOk) {
      EXPECT_EQ(book.WorkSheets().Count(), 0);
    }
  }
}

// The FORMAT records of a saved file: index and text.
std::vector<std::pair<uint16_t, std::string>> FormatRecords(const std::vector<uint8_t>& file) {
  // Assumes 8-bit strings: the data holds the index, the character count at offset 2, an options
  // byte, then the characters. A sound record is therefore 5 + count bytes, checked below.
  std::vector<std::pair<uint16_t, std::string>> formats;
  for (const BiffRecord& record : WorkbookRecords(file)) {
    if (record.type != xls::biff::kFormat) continue;
    EXPECT_GE(record.data.size(), 5u);
    EXPECT_EQ(record.data.size(), 5u + xls::Get16(&record.data[2])) << "the count says what the record holds";
    formats.emplace_back(xls::Get16(record.data.data()), std::string(record.data.begin() + 5, record.data.end()));
  }
  return formats;
}

// The first FORMAT record (0xA4 "General") becomes a FORMAT record without data followed by
// one whose string holds three of the seven characters its count says.
TEST(DamagedFiles, FormatRecordsCutShortKeepWhatTheyHoldAndAreSavedSound) {
  SavedFile file;
  size_t at = file.RecordOffset(xls::biff::kFormat);
  // The fixture's first FORMAT record has 12 data bytes: 5 + 7 for "General".
  ASSERT_EQ(xls::Get16(&file.bytes[at + 2]), 12);
  // Two records fit in the same 16 bytes. The first is an empty FORMAT with length 0. The second
  // has length 8 and holds index 0xA4, count 7, options 0 and only "Gen". Since 4 + 0 + 4 + 8
  // equals the old 4 + 12, nothing after them moves.
  const uint8_t damaged[] = {0x1E, 0x04, 0, 0, 0x1E, 0x04, 8, 0, 0xA4, 0, 7, 0, 0, 'G', 'e', 'n'};
  std::copy(std::begin(damaged), std::end(damaged), file.bytes.begin() + at);
  xls::Workbook book;
  ASSERT_EQ(book.Load(file.bytes), xls::kOpenOk) << book.LastError();
  std::string saved = TemporaryFile("format cut short.xls");
  ASSERT_EQ(book.SaveAs(saved), xls::kSaveOk);
  std::vector<std::pair<uint16_t, std::string>> formats = FormatRecords(ReadBytes(saved));
  ASSERT_FALSE(formats.empty());
  EXPECT_EQ(formats[0], std::make_pair(uint16_t(0xA4), std::string("Gen")));
  EXPECT_FALSE(ReadWithXlrd(saved).isEmpty());
}

// A summary stream whose directory entry claims more than the file holds is left out of the
// saved file; the stream beside it is written back unchanged.
TEST(DamagedFiles, AStreamWithAnImpossibleSizeIsLeftOutOfTheSavedFile) {
  // Both trees start from the same file. Only tree gets the summary stream that is damaged below,
  // so sound describes what the saved file must hold.
  xls::CompoundFile tree = xls::ReadCompoundFile(SavedFile().bytes);
  xls::CompoundFile sound = tree;
  const xls::Bytes summary(200, 0x5A), other(300, 0xA5);
  tree.Add(0, u"\u0005SummaryInformation", xls::EntryType::kStream, summary);
  sound.Add(0, u"\u0005DocumentSummaryInformation", xls::EntryType::kStream, other);
  tree.Add(0, u"\u0005DocumentSummaryInformation", xls::EntryType::kStream, other);
  std::vector<uint8_t> bytes = xls::WriteCompoundFile(tree);
  // The summary entry was added second to last, so its directory entry sits at that index,
  // assuming entries are written in tree order.
  size_t entry = kSector * (xls::Get32(&bytes[0x30]) + 1) + 128 * (tree.entries.size() - 2);
  // Sets the stream's size far beyond the length of the whole file.
  xls::Put32(&bytes[entry + 120], 0xF30000C8);

  xls::Workbook book;
  ASSERT_EQ(book.Load(bytes), xls::kOpenOk) << book.LastError();
  std::string saved = TemporaryFile("summary size.xls");
  ASSERT_EQ(book.SaveAs(saved), xls::kSaveOk);
  xls::CompoundFile written = xls::ReadCompoundFile(ReadBytes(saved));
  // The damaged stream was dropped rather than copied, so the saved file has nothing unreadable.
  EXPECT_TRUE(written.unreadable.empty());
  ExpectSameTree(sound, written, u"Workbook");
  EXPECT_EQ(StoragesWithXlrd(saved).size(), 2);
  QJsonArray sheets = ReadWithLibreOffice(saved)["sheets"].toArray();
  ASSERT_EQ(sheets.size(), book.WorkSheets().Count()) << "LibreOffice reads the file as a workbook";
  EXPECT_EQ(sheets[0].toObject()["name"].toString().toStdString(), book.WorkSheets().Entries(1)->Name());
}

TEST(DamagedFiles, OlderFormatsAreRefusedWithAClearMessage) {
  SavedFile biff5;
  xls::Put16(&biff5.bytes[biff5.SectorOffset(0) + 4], 0x0500);
  // A few raw bytes with no compound-file wrapper; the loader is expected to recognise them from
  // their content as an older format.
  std::vector<uint8_t> biff4{0x09, 0x04, 0x06, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00};
  const std::pair<std::vector<uint8_t>, const char*> cases[] = {{biff5.bytes, "Excel 5.0/95"},
                                                                {biff4, "Excel 2.1 to 4.0"}};
  for (const auto& [bytes, named] : cases) {
    xls::Workbook book;
    EXPECT_EQ(book.Load(bytes), xls::kOpenBadContent);
    // Each message must name the version found and the range of formats that is supported.
    EXPECT_NE(book.LastError().find(named), std::string::npos) << book.LastError();
    EXPECT_NE(book.LastError().find("only Excel 97 and later"), std::string::npos) << book.LastError();
  }
}

}  // namespace
