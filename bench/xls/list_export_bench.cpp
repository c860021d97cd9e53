// Writes a list export of 50 000 rows × 33 columns into the list template and prints the time,
// beside the time python3-xlwt takes for the same cells.
// Usage: xls_list_export_bench [--ours-only] [output folder]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "list_export_cells.h"
#include "platform/xls/workbook.h"

namespace {

// Fill colours for BenchRowFill results 1 and 2, passed as they are to SetColor.
constexpr int kPink = 16422650, kLightRed = 6579450;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  bool oursOnly = argc > 1 && std::string(argv[1]) == "--ours-only";
  // The folder is the argument after the flag when the flag is given: "--ours-only out" and "out"
  // both give out, no argument gives the current folder.
  std::string folder = argc > (oursOnly ? 2 : 1) ? argv[oursOnly ? 2 : 1] : ".";
  // The library's time covers opening the template, filling the cells and saving.
  auto start = std::chrono::steady_clock::now();
  xls::Workbook book;
  if (book.Open(std::string(ORVISTA_DATA_DIR) + "список_проверка.xls") != xls::kOpenOk) {
    std::fprintf(stderr, "cannot open the template: %s\n", book.LastError().c_str());
    return 1;
  }
  xls::Worksheet& sheet = *book.WorkSheets().Entries(1);
  for (int r = 1; r <= kBenchRows; ++r) {
    // Data row r goes to sheet row r + 1, with r itself in column 1 and its texts from column 2
    // on.
    sheet.Cells().Item(r + 1, 1).SetValue(r);
    int column = 2;
    for (const std::string& text : BenchRowTexts(r)) sheet.Cells().Item(r + 1, column++).SetValue(text);
    if (int fill = BenchRowFill(r)) {
      // The fill spans every column in use, counted after the row's cells are written.
      int width = sheet.UsedRange().Columns().Count();
      sheet.FGetRowColRange(r + 1, 1, r + 1, width).Interior().SetColor(fill == 1 ? kPink : kLightRed);
    }
  }
  std::string ours = folder + "/bench-ours.xls";
  if (book.SaveAs(ours) != xls::kSaveOk) {
    std::fprintf(stderr, "cannot save %s\n", ours.c_str());
    return 1;
  }
  double oursSeconds = Seconds(start);
  std::printf("library:      %.2f s for %d rows x %d columns\n", oursSeconds, kBenchRows, kBenchColumns);
  if (oursOnly) return 0;
  start = std::chrono::steady_clock::now();
  std::string command = "/usr/bin/python3 '" XLWT_SCRIPT "' '" + folder + "/bench-xlwt.xls'";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "the xlwt script failed\n");
    return 1;
  }
  // The xlwt time includes starting python3; the ratio is above 1 when the library is quicker.
  double xlwtSeconds = Seconds(start);
  std::printf("python3-xlwt: %.2f s\nlibrary is %.1f times as fast\n", xlwtSeconds, xlwtSeconds / oursSeconds);
  return 0;
}
