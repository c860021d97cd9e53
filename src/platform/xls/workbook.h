#pragma once
// A BIFF8 (.xls) workbook: loaded from a file, changed through its sheets' ranges and saved.
// What the file holds beyond the cells (formats, widths, heights, merged areas, page setup,
// the records the library does not model, charts inside sheets, and the other storages and
// streams of the file such as macros and embedded objects) is written out again unchanged; a
// stream that a damaged file does not hold as its directory says is left out.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/xls/date_system.h"
#include "platform/xls/worksheet.h"

namespace xls {

struct BookData;

// Results of Open and Load.
inline constexpr int kOpenOk = 1;
inline constexpr int kOpenFileError = -1;   // the file is missing or cannot be read
inline constexpr int kOpenBadContent = -3;  // no BIFF8 workbook, or a damaged one
// Results of SaveAs.
inline constexpr int kSaveOk = 1;
inline constexpr int kSaveFileError = -2;

class Worksheets {
 public:
  int Count() const { return int(sheets_.size()); }
  // The sheet of that number counted from 1; none past the last.
  Worksheet* Entries(int index);

 private:
  friend class Workbook;
  std::vector<std::unique_ptr<Worksheet>> sheets_;
};

class Workbook {
 public:
  // An empty workbook: no sheet until a file is loaded.
  Workbook();
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  // Loads a file (UTF-8 name) in place of what the workbook held. On failure the workbook is
  // empty and LastError says why.
  int Open(const std::string& fileName);
  int Load(std::span<const uint8_t> file);

  // Writes the workbook, replacing a file of that name; the file is complete or untouched.
  int SaveAs(const std::string& fileName);
  std::vector<uint8_t> Save();

  Worksheets& WorkSheets() { return sheets_; }
  // The date system of the loaded file (1900 for a workbook without one); dates written and
  // read through ranges are converted to and from it.
  DateSystem GetDateSystem() const;
  const std::string& LastError() const { return lastError_; }

 private:
  void Reset();

  std::unique_ptr<BookData> book_;
  Worksheets sheets_;
  std::string lastError_;
};

}  // namespace xls
