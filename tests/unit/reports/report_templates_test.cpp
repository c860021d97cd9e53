/*
 * Opens each report template from the data folder and compares it with a shape table: sheet count,
 * used range, width and heading texts. A template edited out of step with its report builder
 * therefore fails here. A second test checks the row captions of appendix 1.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "reports/report_names.h"
#include "reports/spreadsheet_helpers.h"

namespace {

// Where each template's headings end and which columns they take: the builders write from the
// row after, and some of them measure the used range.
struct TemplateShape {
  const char* name;
  // Every sheet of a workbook is checked against the same rows, width and headings.
  int sheets;
  int headingRow;   // the last heading row
  int lastUsedRow;  // the headings, or the fixed captions below them
  // Width of the used range in columns.
  int columns;
  std::vector<std::pair<int, const char*>> headings;  // column, text in the heading row
};

TEST(ReportTemplates, EveryTemplateMatchesTheCellsItsBuilderWrites) {
  const TemplateShape shapes[] = {
      {"список", 1, 1, 1, 32, {{1, "№"}, {2, "Фамилия"}, {8, "Дата и время нападения клеща"}, {32, "Комментарий"}}},
      {"список_проверка", 1, 1, 1, 33, {{2, "Ключ: ФИО и дата рождения"}, {3, "Фамилия"}, {33, "Комментарий"}}},
      {"отчет о работе", 1, 1, 1, 3, {{1, "Медицинская организация"}, {2, "Дата"}}},
      {"приложение №1", 1, 2, 11, 11, {{2, "всего"}, {3, "в т.ч. дети"}, {11, "в т.ч. дети"}}},
      {"приложение №2", 1, 2, 2, 19, {{4, "вид 1"}, {19, "вид 16"}}},
      {"приложение №3", 1, 3, 3, 31, {{2, "всего"}, {5, "КВЭ"}, {17, "всего"}, {31, "ГАЧ"}}},
      {"приложение №4", 1, 2, 2, 10, {{2, "всего"}, {3, "в МО"}, {4, "в аптеке"}}},
      {"приложение №12", 1, 2, 2, 15, {{1, "Район"}, {15, "Виды мест 14–16"}}},
      {"приложение №13", 1, 2, 2, 15, {{1, "Район"}, {15, "Виды мест 14–16"}}},
      {"отчёт об обработках", 2, 2, 2, 7, {{1, "Медицинская организация"}, {7, "Собственными силами (Д/Н)"}}},
  };
  // The table must be as long as TemplateReportNames, and each row's name must be in it, so adding
  // a template without a row here fails.
  ASSERT_EQ(std::size(shapes), size_t(TemplateReportNames().size()));
  for (const TemplateShape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    EXPECT_TRUE(TemplateReportNames().contains(QString(shape.name)));
    xls::Workbook book;
    // QFile::encodeName gives the Cyrillic path in the local 8-bit encoding the workbook opener
    // takes.
    ASSERT_EQ(book.Open(QFile::encodeName(QString(ORVISTA_DATA_DIR) + shape.name + ".xls").toStdString()), xls::kOpenOk);
    ASSERT_EQ(book.WorkSheets().Count(), shape.sheets);
    // Worksheet indices start at 1.
    for (int s = 1; s <= shape.sheets; ++s) {
      xls::Worksheet& sheet = *book.WorkSheets().Entries(s);
      xls::Range used = sheet.UsedRange();
      EXPECT_EQ(used.FirstRow(), 1);
      EXPECT_EQ(used.LastRow(), shape.lastUsedRow);
      EXPECT_EQ(used.Columns().Count(), shape.columns);
      for (auto [column, text] : shape.headings)
        EXPECT_EQ(GetCellValue(sheet.Cells().Item(shape.headingRow, column)).toString(), QString(text)) << column;
    }
  }
}

TEST(ReportTemplates, AppendixOneHasItsRowCaptions) {
  xls::Workbook book;
  ASSERT_EQ(book.Open(QFile::encodeName(QString(ORVISTA_DATA_DIR) + "приложение №1.xls").toStdString()), xls::kOpenOk);
  xls::Worksheet& sheet = *book.WorkSheets().Entries(1);
  EXPECT_EQ(GetCellValue(sheet.Cells().Item(3, 1)).toString(), QString("Обратилось лиц, пострадавших от укусов клещей"));
  EXPECT_EQ(GetCellValue(sheet.Cells().Item(10, 1)).toString(), QString("Гранулоцитарный анаплазмоз человека (ГАЧ)"));
  // Rows 3 to 11 each carry a caption in column 1 while column 2 stays empty for the builder's
  // counts; row 11 is also the lastUsedRow of this template.
  for (int row = 3; row <= 11; ++row) {
    EXPECT_FALSE(GetCellValue(sheet.Cells().Item(row, 1)).toString().isEmpty()) << row;
    EXPECT_FALSE(GetCellValue(sheet.Cells().Item(row, 2)).isValid()) << row;
  }
}

}  // namespace
