#pragma once
// The cells of the benchmark's list export: 50 000 rows of 33 columns, the same as
// list_export_xlwt.py writes.

#include <string>
#include <vector>

inline constexpr int kBenchRows = 50000;
inline constexpr int kBenchColumns = 33;

// The texts of columns 2 to 33 of a row (column 1 is the row number).
std::vector<std::string> BenchRowTexts(int row);
// 0 no fill, 1 pink, 2 light red (every tenth row).
int BenchRowFill(int row);
