#pragma once
// Writing the workbook model as a BIFF8 workbook inside a compound file.

#include "platform/xls/book_data.h"

namespace xls {

// Recomputes the formulas' results and returns the bytes of the .xls file.
Bytes WriteWorkbook(BookData& book);

}  // namespace xls
