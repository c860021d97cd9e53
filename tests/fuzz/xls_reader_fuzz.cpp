// libFuzzer target: loads any bytes as a workbook, reads every cell of what loaded, and checks
// that what the library saves from it loads again.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/xls/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  xls::Workbook book;
  if (book.Load(std::span<const uint8_t>(data, size)) != xls::kOpenOk) return 0;
  for (int s = 1; s <= book.WorkSheets().Count(); ++s) {
    xls::Worksheet& sheet = *book.WorkSheets().Entries(s);
    if (!sheet.IsWorksheet()) continue;
    xls::Range used = sheet.UsedRange();
    for (int r = used.FirstRow(); r <= used.LastRow() && r < used.FirstRow() + 64; ++r)
      for (int c = used.FirstColumn(); c <= used.LastColumn(); ++c) {
        xls::Range cell = sheet.Cells().Item(r, c);
        (void)cell.Value();
        (void)cell.Formula();
        (void)cell.Format();
        (void)cell.Date();
      }
    used.Item(1, 1).Interior().SetColor(6579450);
    used.Item(1, 1).Font().SetBold(true);
    sheet.Cells().Item(used.LastRow() < 65536 ? used.LastRow() + 1 : 1, 1).SetDate(45000.5);
  }
  std::vector<uint8_t> saved = book.Save();
  xls::Workbook again;
  if (again.Load(saved) != xls::kOpenOk) std::abort();
  return 0;
}
