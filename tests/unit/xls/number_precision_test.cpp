/*
 * Writes several thousand doubles into a sheet of the fixture, saves it, and checks that the
 * library's own reader and python3-xlrd both return each value's exact bit pattern. Zeros of both
 * signs, subnormals and the extremes are included. Values are compared as bits or as 16-digit hex
 * strings, because comparing doubles with == would treat 0.0 and -0.0 as equal. A second test
 * writes date serials and checks that xlrd turns them into the expected calendar moments.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "platform/xls/workbook.h"
#include "xls_test_support.h"

namespace {

uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }

// The 64 bits in lowercase hex, padded with zeros, e.g. 0.5 gives "3fe0000000000000"; xlrd's
// output is compared against this form.
QString Hex(double value) { return QString::number(qulonglong(Bits(value)), 16).rightJustified(16, '0'); }

// Numbers that an encoding keeping fewer bits than the double would change, and their neighbours.
std::vector<double> ChosenNumbers() {
  return {
      45448.4375,             // 5 June 2024, 10:30
      45448.5625,             // 13:30
      45448.90625,            // 21:45
      1000000.5,
      262145.5,
      524287.75,
      1.0000019073486328,
      0.5,
      -2.5,
      3.0,
      -3.0,
      0.0,
      -0.0,
      536870911.0,            // 2^29 - 1: the largest integer of the integer form
      536870912.0,
      -536870912.0,
      -536870913.0,
      1e300,
      -1e-300,
      std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::min(),
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::lowest(),
      0.1,
      1000000.505,
  };
}

// Random doubles over the whole range of exponents, some with a short mantissa, some with only
// the two bits below the top 30 set, negative and subnormal ones among them.
std::vector<double> RandomNumbers(size_t count) {
  // The fixed seed makes the same numbers come out on every run, so a failure can be reproduced.
  std::mt19937_64 random(20240605);
  std::vector<double> numbers;
  while (numbers.size() < count) {
    uint64_t bits = random();
    // The case is chosen by the count of numbers kept so far, so a draw that is rejected below is
    // retried with the same case.
    switch (numbers.size() % 4) {
      case 0: break;                                              // any pattern
      // This clears the low 34 bits of the 52-bit mantissa and leaves 18 bits.
      case 1: bits &= ~0x3FFFFFFFFull; break;                      // fits the float form
      case 2: bits = (bits & ~0xFFFFFFFFull) | (1ull << 32); break;  // low 32 bits clear only
      // This keeps the sign and mantissa and clears the exponent, which gives a subnormal, or ±0
      // when the mantissa is also zero.
      case 3: bits &= 0x800FFFFFFFFFFFFFull; break;                 // subnormal
    }
    double value = std::bit_cast<double>(bits);
    // Cases 0 to 2 keep random exponent bits and can give an infinity or NaN; these are dropped.
    if (std::isfinite(value)) numbers.push_back(value);
  }
  // There are 200 multiples of 0.25: random() % 2000000001 - 1000000000 lies in -1e9..1e9, so
  // after division by 4 the values lie in -250000000..250000000.
  for (int i = 0; i < 200; ++i) numbers.push_back(double(int64_t(random() % 2000000001) - 1000000000) / 4);
  return numbers;
}

TEST(NumberPrecision, EveryWrittenNumberReadsBackBitForBit) {
  std::vector<double> numbers = ChosenNumbers();
  std::vector<double> random = RandomNumbers(6000);
  numbers.insert(numbers.end(), random.begin(), random.end());

  xls::Workbook book;
  ASSERT_EQ(book.Open(FixtureFile()), xls::kOpenOk) << book.LastError();
  xls::Worksheet* sheet = book.WorkSheets().Entries(1);
  std::map<std::pair<int, int>, double> written;
  for (size_t i = 0; i < numbers.size(); ++i) {
    // Four numbers go in each row from row 100, e.g. i = 5 goes to row 101, column 2.
    const int row = 100 + int(i / 4), column = 1 + int(i % 4);
    sheet->Cells().Item(row, column).SetValue(numbers[i]);
    written[{row, column}] = numbers[i];
  }
  const std::string file = TemporaryFile("numbers.xls");
  ASSERT_EQ(book.SaveAs(file), xls::kSaveOk) << book.LastError();

  xls::Workbook reopened;
  ASSERT_EQ(reopened.Open(file), xls::kOpenOk) << reopened.LastError();
  xls::Worksheet* read = reopened.WorkSheets().Entries(1);
  int ourMismatches = 0;
  for (const auto& [cell, value] : written) {
    xls::CellValue got = read->Cells().Item(cell.first, cell.second).Value();
    const double* number = std::get_if<double>(&got);
    // A cell that reads back as something other than a double counts as a mismatch, like a wrong
    // bit pattern; only the first 10 are reported.
    if (!number || Bits(*number) != Bits(value)) {
      if (++ourMismatches <= 10) ADD_FAILURE() << "our reader: " << Hex(value).toStdString() << " at row " << cell.first;
    }
  }
  EXPECT_EQ(ourMismatches, 0);

  QProcess xlrd;
  xlrd.start("/usr/bin/python3", {XLRD_NUMBERS_SCRIPT, QString::fromStdString(file)});
  ASSERT_TRUE(xlrd.waitForFinished(120000));
  ASSERT_EQ(xlrd.exitCode(), 0) << xlrd.readAllStandardError().toStdString();
  std::map<std::pair<int, int>, QString> xlrdBits;
  for (const QJsonValue& entry : QJsonDocument::fromJson(xlrd.readAllStandardOutput()).array()) {
    QJsonObject o = entry.toObject();
    xlrdBits[{o["row"].toInt(), o["column"].toInt()}] = o["bits"].toString();
  }
  int xlrdMismatches = 0;
  for (const auto& [cell, value] : written) {
    auto found = xlrdBits.find(cell);
    if (found == xlrdBits.end() || found->second != Hex(value)) {
      if (++xlrdMismatches <= 10)
        ADD_FAILURE() << "xlrd: wrote " << Hex(value).toStdString() << " read "
                      << (found == xlrdBits.end() ? "nothing" : found->second.toStdString());
    }
  }
  EXPECT_EQ(xlrdMismatches, 0);
}

TEST(NumberPrecision, DateTimesReadBackAsTheSameMoment) {
  struct DateCase {
    double serial;
    QJsonArray moment;  // year, month, day, hour, minute, second
  };
  const DateCase cases[] = {
      {45448.4375, {2024, 6, 5, 10, 30, 0}},
      {45448.5625, {2024, 6, 5, 13, 30, 0}},
      {45448.90625, {2024, 6, 5, 21, 45, 0}},
      {45292.0 + 14.0 / 24 + 30.0 / 1440, {2024, 1, 1, 14, 30, 0}},
  };
  xls::Workbook book;
  ASSERT_EQ(book.Open(FixtureFile()), xls::kOpenOk) << book.LastError();
  xls::Worksheet* sheet = book.WorkSheets().Entries(1);
  // Dates go into column 1 from row 100; the xlrd entries are filtered to that column below.
  for (size_t i = 0; i < std::size(cases); ++i) sheet->Cells().Item(100 + int(i), 1).SetDate(cases[i].serial);
  const std::string file = TemporaryFile("dates.xls");
  ASSERT_EQ(book.SaveAs(file), xls::kSaveOk) << book.LastError();

  QProcess xlrd;
  xlrd.start("/usr/bin/python3", {XLRD_NUMBERS_SCRIPT, QString::fromStdString(file)});
  ASSERT_TRUE(xlrd.waitForFinished(60000));
  ASSERT_EQ(xlrd.exitCode(), 0) << xlrd.readAllStandardError().toStdString();
  std::map<int, QJsonArray> moments;
  for (const QJsonValue& entry : QJsonDocument::fromJson(xlrd.readAllStandardOutput()).array())
    if (entry.toObject()["column"].toInt() == 1)
      moments[entry.toObject()["row"].toInt()] = entry.toObject()["moment"].toArray();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].serial);
    // operator[] gives an empty array for a row xlrd did not report, so the comparison fails
    // instead of crashing.
    EXPECT_EQ(moments[100 + int(i)], cases[i].moment);
  }
}

}  // namespace
