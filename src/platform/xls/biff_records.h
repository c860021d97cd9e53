#pragma once
// Record types of the BIFF8 workbook stream that the library reads or writes.

#include <cstdint>

namespace xls::biff {

enum RecordType : uint16_t {
  kFormula = 0x0006,
  kEof = 0x000A,
  kFilePass = 0x002F,
  kNote = 0x001C,
  kDateMode = 0x0022,
  kFont = 0x0031,
  kContinue = 0x003C,
  kDefColWidth = 0x0055,
  kObj = 0x005D,
  kColInfo = 0x007D,
  kBoundSheet = 0x0085,
  kPalette = 0x0092,
  kMulRk = 0x00BD,
  kMulBlank = 0x00BE,
  kRString = 0x00D6,
  kDbCell = 0x00D7,
  kXf = 0x00E0,
  kMergedCells = 0x00E5,
  kMsoDrawing = 0x00EC,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kExtSst = 0x00FF,
  kTxo = 0x01B6,
  kDimensions = 0x0200,
  kBlank = 0x0201,
  kNumber = 0x0203,
  kLabel = 0x0204,
  kBoolErr = 0x0205,
  kString = 0x0207,
  kRow = 0x0208,
  kIndex = 0x020B,
  kArray = 0x0221,
  kDefaultRowHeight = 0x0225,
  kTable = 0x0236,
  kWindow2 = 0x023E,
  kRk = 0x027E,
  kStyle = 0x0293,
  kOldFormula = 0x0406,  // FORMULA under the number of older versions; some BIFF8 files use it
  kFormat = 0x041E,
  kShrFmla = 0x04BC,
  kBof = 0x0809,
};

// The largest record payload BIFF8 allows; longer data goes on in CONTINUE records.
inline constexpr size_t kMaxRecordData = 8224;

inline constexpr uint16_t kBiff8Version = 0x0600;
inline constexpr uint16_t kBiff5Version = 0x0500;
inline constexpr uint16_t kGlobalsSubstream = 0x0005;
inline constexpr uint16_t kWorksheetSubstream = 0x0010;

inline constexpr int kMaxRows = 65536;
inline constexpr int kMaxColumns = 256;

}  // namespace xls::biff
