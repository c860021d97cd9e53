// Sheets the library carries over as they stand (macro sheets, charts nested in sheets) keep
// the texts of their cells when the shared-string table is written anew.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <map>
#include <string>
#include <tuple>

#include "platform/xls/biff_records.h"
#include "platform/xls/biff_strings.h"
#include "platform/xls/byte_io.h"
#include "platform/xls/compound_file.h"
#include "platform/xls/workbook.h"
#include "xls_test_support.h"

namespace {

using namespace xls::biff;

// (substream counted from 0 in the order of the stream, row, column from 0).
using CellKey = std::tuple<int, int, int>;
using TextCells = std::map<CellKey, std::string>;

// The shared strings of the SST record at `at` and the CONTINUE records after it.
std::vector<std::string> SharedStrings(const std::vector<BiffRecord>& records, size_t at) {
  std::vector<std::span<const uint8_t>> segments{records[at].data};
  for (size_t i = at + 1; i < records.size() && records[i].type == kContinue; ++i) segments.push_back(records[i].data);
  xls::ContinuedReader reader(std::move(segments));
  reader.U32();
  uint32_t count = reader.U32();
  std::vector<std::string> strings;
  for (uint32_t i = 0; i < count; ++i) strings.push_back(reader.RichString().text);
  return strings;
}

// The text of every LABELSST and LABEL cell of every substream, the former through the table.
TextCells TextCellsOf(const std::vector<uint8_t>& file) {
  const std::vector<BiffRecord> records = WorkbookRecords(file);
  std::vector<std::string> strings;
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].type == kSst) strings = SharedStrings(records, i);
  TextCells cells;
  int substream = -1;
  for (const BiffRecord& record : records) {
    if (record.type == kBof) ++substream;
    if (record.type != kLabelSst && record.type != kLabel) continue;
    xls::ByteReader r(record.data, "a text cell");
    const int row = r.U16(), column = r.U16();
    r.U16();
    std::string text;
    if (record.type == kLabel) {
      text = xls::ReadUnicodeString(r, false);
    } else {
      uint32_t index = r.U32();
      EXPECT_LT(index, strings.size()) << "cell (" << row << ", " << column << ") of substream " << substream;
      text = index < strings.size() ? strings[index] : "";
    }
    cells[{substream, row, column}] = text;
  }
  return cells;
}

// The references the table's first field counts against the LABELSST records.
void ExpectReferencesCounted(const std::vector<uint8_t>& file) {
  uint32_t counted = 0, references = 0;
  for (const BiffRecord& record : WorkbookRecords(file)) {
    if (record.type == kSst) counted = xls::Get32(record.data.data());
    references += record.type == kLabelSst;
  }
  EXPECT_EQ(counted, references);
}

// Every sample with a substream the library does not model.
const char* const kSamples[] = {"poi-60405-macro-sheet.xls", "poi-46137-charts.xls", "poi-SimpleChart.xls",
                                "xlrd-Formate-chart.xls"};

TEST(KeptSheetTexts, EverySubstreamsTextCellsKeepTheirTextsAfterASave) {
  for (const char* sample : kSamples) {
    SCOPED_TRACE(sample);
    const TextCells original = TextCellsOf(ReadBytes(SampleFile(sample)));
    xls::Workbook book;
    ASSERT_EQ(book.Open(SampleFile(sample)), xls::kOpenOk) << book.LastError();
    ASSERT_TRUE(book.WorkSheets().Entries(1)->IsWorksheet());
    const std::string unchanged = TemporaryFile(std::string("texts unchanged ") + sample);
    ASSERT_EQ(book.SaveAs(unchanged), xls::kSaveOk) << book.LastError();
    // A new text in A1 of the first sheet (substream 1) takes the place of the one there.
    book.WorkSheets().Entries(1)->Cells().Item(1, 1).SetValue("Записано в A1");
    const std::string written = TemporaryFile(std::string("texts written ") + sample);
    ASSERT_EQ(book.SaveAs(written), xls::kSaveOk) << book.LastError();

    TextCells expected = original;
    EXPECT_EQ(TextCellsOf(ReadBytes(unchanged)), expected);
    expected[{1, 0, 0}] = "Записано в A1";
    EXPECT_EQ(TextCellsOf(ReadBytes(written)), expected);
    for (const std::string& saved : {unchanged, written}) ExpectReferencesCounted(ReadBytes(saved));
  }
}

// The names of the macro sheet's macros, as this test's walk and LibreOffice read them, in the
// file and in the file saved after a worksheet cell was written.
TEST(KeptSheetTexts, TheMacroSheetShowsItsOwnNamesToLibreOffice) {
  const std::string sample = SampleFile("poi-60405-macro-sheet.xls");
  const TextCells texts = TextCellsOf(ReadBytes(sample));
  const std::pair<CellKey, std::string> names[] = {
      {{2, 0, 0}, "Macro1"}, {{2, 0, 1}, "Auto_Open"}, {{2, 7, 0}, "Macro2"}, {{2, 14, 0}, "Macro3"}, {{2, 22, 0}, "Recover"}};
  for (const auto& [cell, name] : names) {
    auto found = texts.find(cell);
    ASSERT_NE(found, texts.end()) << name;
    EXPECT_EQ(found->second, name);
  }
  xls::Workbook book;
  ASSERT_EQ(book.Open(sample), xls::kOpenOk) << book.LastError();
  ASSERT_EQ(book.WorkSheets().Count(), 2);
  EXPECT_FALSE(book.WorkSheets().Entries(2)->IsWorksheet());
  book.WorkSheets().Entries(1)->Cells().Item(4, 7).SetValue("Minor");
  const std::string saved = TemporaryFile("macro sheet written.xls");
  ASSERT_EQ(book.SaveAs(saved), xls::kSaveOk) << book.LastError();

  const QJsonObject original = ReadWithLibreOffice(sample)["sheets"].toArray()[1].toObject();
  ASSERT_EQ(XlrdCell(original, 1, 2)["text"].toString(), QStringLiteral("Auto_Open"));
  EXPECT_EQ(ReadWithLibreOffice(saved)["sheets"].toArray()[1].toObject(), original);
}

// A text cell of the macro sheet that names no entry of the table is damage, as in a worksheet.
TEST(KeptSheetTexts, AMacroSheetTextBeyondTheTableIsRefusedAsDamaged) {
  const std::string sample = SampleFile("poi-60405-macro-sheet.xls");
  xls::CompoundFile tree = xls::ReadCompoundFile(ReadBytes(sample));
  const int entry = tree.Find(0, u"Workbook");
  ASSERT_GE(entry, 0);
  xls::Bytes& stream = tree.entries[entry].data;
  uint32_t strings = 0;
  size_t macroText = 0;
  int substream = -1;
  for (size_t pos = 0; pos + 4 <= stream.size() && !macroText; pos += 4 + xls::Get16(&stream[pos + 2])) {
    const uint16_t type = xls::Get16(&stream[pos]);
    if (type == kBof) ++substream;
    if (type == kSst) strings = xls::Get32(&stream[pos + 8]);
    if (type == kLabelSst && substream == 2) macroText = pos + 4 + 6;
  }
  ASSERT_NE(macroText, 0u);
  ASSERT_EQ(strings, 24u);
  xls::Put32(&stream[macroText], strings);

  xls::Workbook book;
  EXPECT_EQ(book.Load(xls::WriteCompoundFile(tree)), xls::kOpenBadContent);
  EXPECT_EQ(book.LastError(), "a cell refers to a shared string that does not exist");
  xls::Put32(&stream[macroText], strings - 1);
  EXPECT_EQ(book.Load(xls::WriteCompoundFile(tree)), xls::kOpenOk) << book.LastError();
}

}  // namespace
