#include <gtest/gtest.h>

#include <functional>

#include "platform/xls/byte_io.h"
#include "platform/xls/workbook.h"
#include "xls_test_support.h"

namespace {

constexpr size_t kSector = 512;

// A workbook file as the library writes it: the workbook stream from sector 0 on, then the
// directory, then the allocation table.
class SavedFile {
 public:
  SavedFile() {
    xls::Workbook book;
    EXPECT_EQ(book.Open(FixtureFile()), xls::kOpenOk);
    bytes = book.Save();
  }

  size_t SectorOffset(uint32_t sector) const { return kSector * (sector + 1); }
  size_t DirectoryEntry(int index) const { return SectorOffset(xls::Get32(&bytes[0x30])) + 128 * size_t(index); }
  size_t FatEntry(uint32_t sector) const { return SectorOffset(xls::Get32(&bytes[0x4C])) + 4 * sector; }
  // The file offset of the first workbook record of that type.
  size_t RecordOffset(uint16_t type) const {
    for (size_t pos = SectorOffset(0); pos + 4 <= bytes.size();) {
      if (xls::Get16(&bytes[pos]) == type) return pos;
      pos += 4 + xls::Get16(&bytes[pos + 2]);
    }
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
      {"cell outside the sheet",
       [](SavedFile& f) { xls::Put16(&f.bytes[f.RecordOffset(0x00FD) + 6], 300); }, xls::kOpenBadContent},
      {"encrypted", [](SavedFile& f) { xls::Put16(&f.bytes[f.RecordOffset(0x0031)], 0x002F); }, xls::kOpenBadContent},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    SavedFile file;
    c.damage(file);
    xls::Workbook book;
    EXPECT_EQ(book.Load(file.bytes), c.expected) << book.LastError();
    if (c.expected != xls::kOpenOk) {
      EXPECT_EQ(book.WorkSheets().Count(), 0);
    }
  }
}

TEST(DamagedFiles, OlderFormatsAreRefusedWithAClearMessage) {
  SavedFile biff5;
  xls::Put16(&biff5.bytes[biff5.SectorOffset(0) + 4], 0x0500);
  std::vector<uint8_t> biff4{0x09, 0x04, 0x06, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00};
  const std::pair<std::vector<uint8_t>, const char*> cases[] = {{biff5.bytes, "Excel 5.0/95"},
                                                                {biff4, "Excel 2.1 to 4.0"}};
  for (const auto& [bytes, named] : cases) {
    xls::Workbook book;
    EXPECT_EQ(book.Load(bytes), xls::kOpenBadContent);
    EXPECT_NE(book.LastError().find(named), std::string::npos) << book.LastError();
    EXPECT_NE(book.LastError().find("only Excel 97 and later"), std::string::npos) << book.LastError();
  }
}

}  // namespace
