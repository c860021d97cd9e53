/*
 * Builds the case-list exports into a spreadsheet template. BuildListExport opens the template,
 * runs the select of ListExportSQL and hands the result to WriteListRows, whose ListWriter finds
 * each column's index by name once and then writes each result row into the sheet. Cells go group
 * by group, and after the tick group and the person group the row is coloured when one of that
 * group's disease flags is set. The repeated-person kind adds a key column FIOD and a condition
 * keeping persons with more than one case.
 */
#include "reports/list_export.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/format/format_settings.h"
#include "platform/rest/utf8_text.h"
#include "records/display_texts.h"
#include "records/query_conditions.h"
#include "reports/report_names.h"
#include "reports/report_query.h"
#include "reports/spreadsheet_helpers.h"

namespace {

// Two cases share a key when the trimmed Fam, Im and Ot and the Dr value all match, so spaces
// around a name part do not matter.
const QString PersonKeyExpression = QStringLiteral("(TRIM(Fam) || TRIM(Im) || TRIM(Ot) || Dr)");

// How a column's text becomes the cell text: dates through ConvertDateText (with the time for
// DateTime), UpperCase through the locale of the format settings.
enum class CellText { AsIs, Date, DateTime, UpperCase };

// Field must be the column's name in the select, alias included, or its index is -1.
struct ListColumn {
  const char* Field;
  CellText Text;
};

// The columns from Fam to ZabolGAKlesh, then to ZabolGA, then to Comment; each group is
// followed by the fill of its disease flags.
constexpr std::array<ListColumn, 17> PersonAndTickColumns{{
    {"Fam", CellText::AsIs},          {"Im", CellText::AsIs},           {"Ot", CellText::AsIs},
    {"Dr", CellText::Date},           {"Sex", CellText::AsIs},          {"Children", CellText::AsIs},
    {"DateNapad", CellText::DateTime}, {"DateObr", CellText::Date},      {"DateIzvl", CellText::DateTime},
    {"DateImmunog", CellText::Date},  {"DateVakzin", CellText::Date},   {"LabIFAKlesh", CellText::AsIs},
    {"LabPCRKlesh", CellText::AsIs},  {"ZabolKVEKlesh", CellText::AsIs}, {"ZabolKBKlesh", CellText::AsIs},
    {"ZabolMEKlesh", CellText::AsIs}, {"ZabolGAKlesh", CellText::AsIs},
}};
constexpr std::array<ListColumn, 6> PersonLabColumns{{
    {"LabIFAHuman", CellText::AsIs}, {"LabPCRHuman", CellText::AsIs}, {"ZabolKVE", CellText::AsIs},
    {"ZabolKB", CellText::AsIs},     {"ZabolME", CellText::AsIs},     {"ZabolGA", CellText::AsIs},
}};
// NameMestoUkusa is the alias the select gives m.Name.
constexpr std::array<ListColumn, 8> PlaceColumns{{
    {"NameMestoUkusa", CellText::AsIs}, {"UkusRegion", CellText::AsIs}, {"UkusLocality", CellText::AsIs},
    {"UkusStreet", CellText::AsIs},     {"UkusHouse", CellText::AsIs},  {"UkusFlat", CellText::AsIs},
    {"OblUkusa", CellText::UpperCase},  {"Comment", CellText::AsIs},
}};
// Used only to choose the row fill; the same columns are also written as cells through
// PersonAndTickColumns and PersonLabColumns.
constexpr std::array<const char*, 4> TickDiseaseFields{"ZabolKVEKlesh", "ZabolKBKlesh", "ZabolMEKlesh", "ZabolGAKlesh"};
constexpr std::array<const char*, 4> PersonDiseaseFields{"ZabolKVE", "ZabolKB", "ZabolME", "ZabolGA"};

// Compared with the raw bytes GetU returns, so it is UTF-8 text rather than a QString.
constexpr std::string_view FlagYes = "Д";

// The result's column indexes of a group of fields (-1 for a field the result lacks).
template <size_t N>
std::array<int, N> FieldIndexes(const TSQLTableJSON& table, const std::array<ListColumn, N>& columns) {
  std::array<int, N> indexes{};
  for (size_t i = 0; i < N; ++i) indexes[i] = table.FieldIndex(columns[i].Field);
  return indexes;
}

template <size_t N>
std::array<int, N> FieldIndexes(const TSQLTableJSON& table, const std::array<const char*, N>& fields) {
  std::array<int, N> indexes{};
  for (size_t i = 0; i < N; ++i) indexes[i] = table.FieldIndex(fields[i]);
  return indexes;
}

// A surname longer than this is left out of the description of its case.
constexpr qsizetype ShownSurnameLength = 100;

// Writes result row r into sheet row r + 1, below the headings of row 1, with r itself in column
// 1; the table is held by reference, so it must outlive the writer.
class ListWriter {
 public:
  ListWriter(xls::Worksheet& sheet, const TSQLTableJSON& table, const QString& reportName)
      : reportName_(reportName),
        sheet_(sheet),
        cells_(sheet.Cells()),
        table_(table),
        personAndTick_(FieldIndexes(table, PersonAndTickColumns)),
        personLab_(FieldIndexes(table, PersonLabColumns)),
        place_(FieldIndexes(table, PlaceColumns)),
        tickDiseases_(FieldIndexes(table, TickDiseaseFields)),
        personDiseases_(FieldIndexes(table, PersonDiseaseFields)),
        personKey_(table.FieldIndex("FIOD")),
        biteDate_(table.FieldIndex("DateNapad")),
        caseID_(table.FieldIndex("ID")) {}

  // After column 1 and the optional FIOD, the groups' 17, 6 and 8 columns follow, ending at column
  // 32, or 33 with the key. The person fill comes after the tick fill, so where both colour a cell
  // the person colour stays.
  void WriteRow(int row, bool withPersonKey) {
    const int sheetRow = row + 1;
    cells_.Item(sheetRow, 1).SetValue(row);
    int column = 2;
    if (withPersonKey) WriteText(row, column++, table_.GetU(row, personKey_));
    WriteGroup(row, column, PersonAndTickColumns, personAndTick_);
    if (AnyYes(row, tickDiseases_)) FillRow(sheetRow, TickDiseaseColour);
    WriteGroup(row, column, PersonLabColumns, personLab_);
    if (AnyYes(row, personDiseases_)) FillRow(sheetRow, PersonDiseaseColour);
    WriteGroup(row, column, PlaceColumns, place_);
  }

 private:
  template <size_t N>
  void WriteGroup(int row, int& column, const std::array<ListColumn, N>& columns,
                  const std::array<int, N>& indexes) {
    for (size_t i = 0; i < N; ++i) {
      const std::string_view text = table_.GetU(row, indexes[i]);
      switch (columns[i].Text) {
        case CellText::AsIs:
          WriteText(row, column, text);
          break;
        case CellText::Date:
        case CellText::DateTime:
          WriteText(row, column,
                    ConvertDateText(Utf8Text(text), columns[i].Text == CellText::DateTime).toStdString());
          break;
        case CellText::UpperCase:
          WriteText(row, column, AppFormatSettings().Locale.toUpper(Utf8Text(text)).toStdString());
          break;
      }
      // The column moves on even when nothing was written, so later cells stay under their
      // headings.
      ++column;
    }
  }

  void WriteText(int row, int column, std::string_view text) {
    // An empty value leaves the template's cell as it is.
    if (text.empty()) return;
    // A text too long for a cell goes to RaiseTextTooLong with the report's name and the field and
    // case described by FieldOfCase.
    if (!FitsCell(text)) RaiseTextTooLong(reportName_, FieldOfCase(row, column));
    cells_.Item(row + 1, column).SetText(std::string(text));
  }

  // "поле «heading» случая № ID (surname, укус date)", the surname and date left out when
  // the surname is empty or too long to show.
  QString FieldOfCase(int row, int column) const {
    // The heading is read back from row 1 of the same column, the case number from the result's ID
    // column.
    QString what = QStringLiteral("поле «%1» случая № %2")
                       .arg(GetCellValue(cells_.Item(1, column)).toString(), table_.GetString(row, caseID_));
    const QString surname = table_.GetString(row, personAndTick_[0]).trimmed();
    if (surname.isEmpty() || surname.size() > ShownSurnameLength) return what;
    // The bite date is shown with its time.
    return what + QStringLiteral(" (%1, укус %2)")
                      .arg(surname, ConvertDateText(table_.GetString(row, biteDate_), true));
  }

  template <size_t N>
  bool AnyYes(int row, const std::array<int, N>& indexes) const {
    // Only the exact text FlagYes counts; a flag with blanks around it does not.
    for (int index : indexes)
      if (table_.GetU(row, index) == FlagYes) return true;
    return false;
  }

  void FillRow(int sheetRow, int colour) {
    // The width is that of the sheet's used range when the fill is made, so the colour spans every
    // column used so far.
    const int width = sheet_.UsedRange().Columns().Count();
    FillRange(sheet_.FGetRowColRange(sheetRow, 1, sheetRow, width), colour);
  }

  const QString reportName_;
  xls::Worksheet& sheet_;
  xls::Range cells_;
  const TSQLTableJSON& table_;
  std::array<int, PersonAndTickColumns.size()> personAndTick_;
  std::array<int, PersonLabColumns.size()> personLab_;
  std::array<int, PlaceColumns.size()> place_;
  std::array<int, TickDiseaseFields.size()> tickDiseases_;
  std::array<int, PersonDiseaseFields.size()> personDiseases_;
  // -1 unless the select has FIOD; read only when WriteRow is asked for the key.
  int personKey_;
  int biteDate_;
  int caseID_;
};

// Persons whose key occurs in more than one case of any MO. With the bite or visit date the
// cases are counted within the period; with the entry date over all time (the period's own
// condition would name the outer row and hold for every listed case).
QString RepeatedPersonCondition(int PeriodKind, TDateTime DateBegin, TDateTime DateEnd) {
  // The subquery groups on its alias FIOD and has no MO condition, so the outer list's MO filter
  // does not limit the counting.
  QString where;
  if (PeriodKind == PeriodByBiteDate || PeriodKind == PeriodByVisitDate)
    where = QStringLiteral(" WHERE ") + GetPeriodCondition(PeriodKind, DateBegin, DateEnd);
  return QStringLiteral(" AND ") + QStringLiteral(" FIOD IN (") + QStringLiteral(" SELECT ") + PersonKeyExpression +
         QStringLiteral(" as FIOD from Recs ") + where + QStringLiteral(" GROUP BY (FIOD) ") +
         QStringLiteral(" HAVING COUNT(FIOD) > 1 ") + QStringLiteral(" )");
}

}  // namespace

// Writes the result rows in order; a result with no rows writes nothing.
void WriteListRows(xls::Worksheet& Sheet, const TSQLTableJSON& Table, bool WithPersonKey, const QString& ReportName) {
  ListWriter writer(Sheet, Table, ReportName);
  for (int row = 1; row <= Table.RowCount(); ++row) writer.WriteRow(row, WithPersonKey);
}

QString ListExportSQL(int ExportKind, int PeriodKind, TDateTime DateBegin, TDateTime DateEnd) {
  QString sql = QStringLiteral("select Fam, Im, Ot, Dr, Sex, ");
  // The key column is selected only for this kind; the writer finds columns by name, so its place
  // in the select does not matter.
  if (ExportKind == ListExportRepeated) sql += QStringLiteral(" ") + PersonKeyExpression + QStringLiteral(" as FIOD, ");
  // Children is computed here, not read: "Д" when the age at DateNapad is under 18, else "Н".
  sql += QStringLiteral("(CASE WHEN ") + GetAgeExpression(QStringLiteral("Dr"), QStringLiteral("DateNapad")) +
         QStringLiteral(" < 18 THEN \"Д\" ELSE \"Н\" END)  as Children, ") +
         QStringLiteral("DateNapad, DateObr, DateIzvl, DateImmunog, DateVakzin, ") +
         QStringLiteral("LabIFAKlesh, LabPCRKlesh, LabIFAHuman, LabPCRHuman, ") +
         QStringLiteral("ZabolKVEKlesh, ZabolKBKlesh, ZabolMEKlesh, ZabolGAKlesh, ") +
         QStringLiteral("ZabolKVE, ZabolKB, ZabolME, ZabolGA, ") + QStringLiteral("m.Name as NameMestoUkusa, ") +
         QStringLiteral("UkusRegion, UkusLocality, UkusStreet, UkusHouse, UkusFlat, OblUkusa, Comment, r.ID ") +
         QStringLiteral("from Recs r ") + QStringLiteral("inner join MestoUkusa m on r.MestoUkusa = m.ID ") +
         QStringLiteral(" WHERE ") + GetMOCondition(0) + QStringLiteral(" AND ") +
         GetPeriodCondition(PeriodKind, DateBegin, DateEnd);
  // Unconfirmed: a person disease is flagged while both human tests are marked "Н".
  if (ExportKind == ListExportUnconfirmed)
    sql += QStringLiteral(" AND ") +
           QStringLiteral(" ((ZabolKVE = \"Д\" or ZabolKB = \"Д\" or ZabolME = \"Д\" or ZabolGA = \"Д\") AND "
                          "LabIFAHuman = \"Н\" AND LabPCRHuman = \"Н\") ");
  if (ExportKind == ListExportRepeated) sql += RepeatedPersonCondition(PeriodKind, DateBegin, DateEnd);
  return sql;
}

void BuildListExport(int ExportKind, int PeriodKind, QString& FileName, TDateTime DateBegin, TDateTime DateEnd) {
  // Cleared first, so each early return, with no template or no rows, leaves the caller an empty
  // name.
  FileName.clear();
  const QString reportName = ListExportReportName(ExportKind);
  std::unique_ptr<xls::Workbook> workbook;
  if (!OpenTemplate(workbook, TemplateFileName(reportName))) return;
  xls::Worksheet& sheet = FirstTemplateSheet(*workbook, reportName);

  auto table = ExecuteReportSelect(ListExportSQL(ExportKind, PeriodKind, DateBegin, DateEnd), reportName);
  if (table->RowCount() == 0) return;
  CheckSheetRowCount(*table, reportName);

  WriteListRows(sheet, *table, ExportKind == ListExportRepeated, reportName);
  // The answer is no longer needed; saving holds the workbook and its file image at once.
  table.reset();

  const QString outputName = OutputFileName(reportName);
  SaveReportWorkbook(*workbook, outputName);
  // Set only after SaveReportWorkbook returns, so a non-empty name means the save came back.
  FileName = outputName;
}
