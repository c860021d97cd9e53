#pragma once
// Loading a BIFF8 workbook from the bytes of a compound file.

#include <span>

#include "platform/xls/book_data.h"

namespace xls {

// Fills an empty BookData; raises FormatError for content it cannot read.
void ReadWorkbook(std::span<const uint8_t> file, BookData& book);

}  // namespace xls
