/*
 * Checks the text helpers behind CSV import. DecodeTextFile picks UTF-8, UTF-16 LE or UTF-16 BE
 * from a byte order mark, and otherwise reads Windows-1251. SplitLines, SplitCsvFields and
 * DequoteCsv then break the text into lines, fields and unquoted values.
 */
#include <gtest/gtest.h>

#include "records/csv_text.h"

namespace {

TEST(CsvText, DecodesByByteOrderMarkOrAsWindows1251) {
  const QString expected = QStringLiteral("Ёлка №1; ёж");
  const std::vector<std::pair<const char*, QByteArray>> files{
      {"UTF-8 BOM", QByteArray("\xEF\xBB\xBF") + expected.toUtf8()},
      {"UTF-16 LE BOM", QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(expected.utf16()),
                                                             expected.size() * 2)},
      {"Windows-1251", QByteArray("\xA8\xEB\xEA\xE0 \xB9" "1; \xB8\xE6")},
  };
  for (const auto& [name, bytes] : files) EXPECT_EQ(DecodeTextFile(bytes), expected) << name;

  // The big-endian bytes are built by hand after the FE FF mark, high byte first.
  QByteArray bigEndian("\xFE\xFF");
  for (const QChar c : expected) {
    bigEndian.append(static_cast<char>(c.unicode() >> 8));
    bigEndian.append(static_cast<char>(c.unicode() & 0xFF));
  }
  EXPECT_EQ(DecodeTextFile(bigEndian), expected);
  // 0x98 is no character of the code page.
  EXPECT_EQ(DecodeWindows1251("a\x98" "b"), QStringLiteral("a\uFFFDb"));
}

TEST(CsvText, LinesFieldsAndQuotes) {
  // CRLF, LF and CR each end a line. An empty line is kept, but a final line end adds no empty
  // line.
  EXPECT_EQ(SplitLines(QStringLiteral("a\r\nb\nc\rd\r\n\r\ne")),
            (QStringList{"a", "b", "c", "d", "", "e"}));
  EXPECT_EQ(SplitLines(QStringLiteral("only\r\n")), QStringList{"only"});
  // Every ';' splits, even inside quotes, and a trailing ';' leaves an empty last field; quotes
  // are handled later by DequoteCsv.
  EXPECT_EQ(SplitCsvFields(QStringLiteral("a;;\"b;c\";")), (QStringList{"a", "", "\"b", "c\"", ""}));
  // Quotes are stripped only when the text both starts and ends with one and has at least two
  // characters. Doubled quotes inside then become one, and a lone '"' stays.
  const std::vector<std::pair<QString, QString>> quotes{
      {"\"a\"\"b\"", "a\"b"}, {"\"\"", ""}, {"\"", "\""}, {"a\"", "a\""}, {"\"a", "\"a"}, {"plain", "plain"}};
  for (const auto& [text, dequoted] : quotes) EXPECT_EQ(DequoteCsv(text), dequoted) << text.toStdString();
}

}  // namespace
