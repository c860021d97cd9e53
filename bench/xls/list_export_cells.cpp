/*
 * Builds the benchmark's cell texts from fixed name tables and remainders of the row number, so a
 * row always gives the same texts without random state. BenchRowTexts returns 32 texts for columns
 * 2 to 33: 12 person and date fields, 12 "Д"/"Н" marks, then 8 place and note fields; BenchRowFill
 * picks the row's fill.
 */
#include "list_export_cells.h"

#include <cstdio>

namespace {

const char* const kSurnames[] = {"Иванов", "Петров", "Сидоров", "Кузнецов", "Смирнов", "Попов", "Васильев", "Соколов"};
const char* const kNames[] = {"Иван", "Пётр", "Сергей", "Анна", "Мария", "Ольга"};
const char* const kPatronymics[] = {"Иванович", "Петрович", "Сергеевич", "Алексеевна", "Николаевна"};
const char* const kPlaces[] = {"Лес", "Дача", "Город", "Парк"};

// Results longer than 63 bytes are cut; every pattern takes ints, and values the pattern does not
// use are ignored.
std::string Format(const char* pattern, int a, int b, int c, int d = 0) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, a, b, c, d);
  return buffer;
}

}  // namespace

std::vector<std::string> BenchRowTexts(int r) {
  std::string fam = kSurnames[r % 8], im = kNames[r % 6], ot = kPatronymics[r % 5];
  // For r = 1 this gives 02.02.1941.
  std::string dr = Format("%02d.%02d.%04d", 1 + r % 28, 1 + r % 12, 1940 + r % 80);
  std::string visit = Format("%02d.%02d.2024", 1 + r % 28, 4 + r % 6, 0);
  std::vector<std::string> texts{fam + im + ot + Format("%04d-%02d-%02d", 1940 + r % 80, 1 + r % 12, 1 + r % 28),
                                 fam,
                                 im,
                                 ot,
                                 dr,
                                 r % 2 ? "М" : "Ж",
                                 r % 5 == 0 ? "Д" : "Н",
                                 Format("%02d.%02d.2024 %02d:%02d", 1 + r % 28, 4 + r % 6, r % 24, r % 60),
                                 visit,
                                 Format("%02d.%02d.2024 %02d:%02d", 1 + r % 28, 4 + r % 6, (r + 3) % 24, r % 60),
                                 r % 3 == 0 ? visit : "",
                                 r % 4 == 0 ? visit : ""};
  for (int k = 0; k < 12; ++k) texts.push_back((r + k) % 7 == 0 ? "Д" : "Н");
  texts.push_back(kPlaces[r % 4]);
  texts.push_back("Район " + std::to_string(r % 60));
  texts.push_back("Посёлок " + std::to_string(r % 300));
  texts.push_back("ул. Лесная");
  texts.push_back(std::to_string(r % 150));
  texts.push_back(std::to_string(r % 90));
  texts.push_back("ГОЛЕНЬ");
  texts.push_back(r % 3 ? "" : "примечание к случаю " + std::to_string(r));
  return texts;
}

// Row 10 gives 1, row 20 gives 2 and row 15 gives 0, so every tenth row is filled, pink and light
// red in turn.
int BenchRowFill(int row) { return row % 10 ? 0 : (row % 20 ? 1 : 2); }
