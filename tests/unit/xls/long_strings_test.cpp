#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xls/text_encoding.h"
#include "platform/xls/workbook.h"
#include "xls_test_support.h"

namespace {

const std::string kEmoji = "\xF0\x9F\x98\x80";

std::string Repeated(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// A text of `letters` letters, then 5000 characters outside the Basic Multilingual Plane: long
// enough to go on in a CONTINUE record. With no letter first a record boundary falls between two
// surrogate pairs, with one letter inside a pair.
std::string LongText(int letters) { return std::string(letters, 'x') + Repeated(kEmoji, 5000); }

// Saves a copy of the fixture with `text` in A1 and, when `formula` is set, =A1 in B1, and
// expects the library to read that cell's text back; the file's name.
std::string SaveAndReadBack(const std::string& text, bool formula, const std::string& name) {
  xls::Workbook book;
  EXPECT_EQ(book.Open(FixtureFile()), xls::kOpenOk) << book.LastError();
  xls::Worksheet* sheet = book.WorkSheets().Entries(1);
  sheet->Cells().Item(1, 1).SetValue(text);
  if (formula) sheet->Cells().Item(1, 2).SetValue("=A1");
  const std::string file = TemporaryFile(name);
  EXPECT_EQ(book.SaveAs(file), xls::kSaveOk) << book.LastError();
  xls::Workbook again;
  EXPECT_EQ(again.Open(file), xls::kOpenOk) << again.LastError();
  EXPECT_EQ(again.WorkSheets().Entries(1)->Cells().Item(1, formula ? 2 : 1).Value(), xls::CellValue(text));
  return file;
}

TEST(LongStrings, SharedStringsKeepSurrogatePairsWholeInEachRecord) {
  for (const int letters : {0, 1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << letters << " letters first");
    const std::string text = LongText(letters);
    const std::string file = SaveAndReadBack(text, false, "shared " + std::to_string(letters) + ".xls");
    // xlrd decodes the characters of each record apart.
    const QJsonArray sheets = ReadWithXlrd(file);
    ASSERT_FALSE(sheets.isEmpty());
    EXPECT_EQ(XlrdCell(sheets[0].toObject(), 1, 1)[QStringLiteral("value")].toString().toStdString(), text);
  }
}

// The characters of a STRING record and its CONTINUE records, one piece per record.
std::vector<std::u16string> StringRecordPieces(const std::vector<BiffRecord>& records) {
  std::vector<std::u16string> pieces;
  bool wide = false;
  for (const BiffRecord& record : records) {
    size_t start = 0;
    if (record.type == xls::biff::kString) {
      wide = record.data.at(2) & 0x01;
      start = 3;
    } else if (record.type == xls::biff::kContinue && !pieces.empty()) {
      wide = record.data.at(0) & 0x01;
      start = 1;
    } else {
      if (!pieces.empty()) break;
      continue;
    }
    std::u16string piece;
    for (size_t i = start; i < record.data.size(); i += wide ? 2 : 1) {
      piece += wide ? char16_t(record.data[i] | record.data[i + 1] << 8) : char16_t(record.data[i]);
    }
    pieces.push_back(piece);
  }
  return pieces;
}

TEST(LongStrings, AFormulaTextKeepsSurrogatePairsWholeInEachRecord) {
  for (const int letters : {0, 1}) {
    SCOPED_TRACE(testing::Message() << letters << " letters first");
    const std::string text = LongText(letters);
    const std::string file = SaveAndReadBack(text, true, "formula " + std::to_string(letters) + ".xls");
    const std::vector<std::u16string> pieces = StringRecordPieces(WorkbookRecords(ReadBytes(file)));
    ASSERT_GE(pieces.size(), 2u);
    std::u16string whole;
    for (const std::u16string& piece : pieces) {
      EXPECT_FALSE(xls::IsHighSurrogate(piece.back()));
      EXPECT_FALSE(xls::IsLowSurrogate(piece.front()));
      whole += piece;
    }
    EXPECT_EQ(whole, xls::Utf8ToUtf16(text));
  }
}

}  // namespace
