#pragma once
// Column widths shared out by each column's mean cell length.

#include <vector>

class TSQLTableJSON;

// The mean length of each column, in characters: a size given with SetFieldType counts for
// every cell, an integer column 4, a date-time column without a size 8, any other column the
// mean length of its texts; a mean below 2 counts 2, but a size of 0 keeps the column at 0.
// Without rows, the lengths of the column names (at least 2).
std::vector<int> ColumnMeanLengths(const TSQLTableJSON& table);

// Divides `width` among the columns in proportion to their lengths; the rounding remainder
// goes to the widest column. All 0 when every length is 0.
std::vector<int> ShareWidths(const std::vector<int>& lengths, int width);
