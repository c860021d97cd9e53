/*
 * Builds the SQL for the case list and loads the answer into the list grid. CaseListSQL joins the
 * select, the current MO and year condition, the filter and OrderByClause. LoadCaseList runs that
 * SQL through the REST client, types the columns and binds the grid. It then keeps the cursor row
 * and shows the list page. A failed fetch raises before anything on screen changes, and
 * ReloadCaseListOrUndo lets a caller restore a changed control before the error passes on. The
 * list buttons, and whether the edit command opens a case or adds one, follow from whether the
 * held table has rows.
 */
#include "ui/case_list/case_list_loading.h"

#include <QLabel>
#include <stdexcept>

#include "platform/grid/draw_grid.h"
#include "platform/grid/table_to_grid.h"
#include "platform/rest/result_table.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/speed_button.h"
#include "records/connection.h"
#include "records/query_conditions.h"
#include "ui/case_list/case_list_page.h"
#include "ui/case_list/list_colours.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/settings/settings_page.h"

QString OrderByClause;

// There is one header caption per selected column, in the select's order: fourteen captions for
// fourteen columns.
const QStringList ListCaptions{
    QStringLiteral("№"),
    QStringLiteral("Фамилия"),
    QStringLiteral("Имя"),
    QStringLiteral("Отчество"),
    QStringLiteral("Пол"),
    QStringLiteral("Рождён"),
    QStringLiteral("Дата нападения"),
    QStringLiteral("Дата и время извлечения"),
    QStringLiteral("Дата вакцинации"),
    QStringLiteral("Дата иммуноглобулинизации"),
    QStringLiteral("Область укуса"),
    QStringLiteral("Заболевание клеща"),
    QStringLiteral("Заболевание человека"),
    QStringLiteral("Лабораторное исследование"),
};

// Each CASE folds four flag columns into one, giving "Д" when any of the four is "Д" and "Н"
// otherwise. The trailing space keeps the WHERE clause that follows apart from the table alias.
const QString CaseListSelect = QStringLiteral(
    "select r.id, Fam, Im, Ot, Sex, Dr, DateNapad, DateIzvl, DateVakzin, DateImmunog, OblUkusa, "
    "(CASE WHEN ZabolKVEKlesh = \"Д\" or ZabolKBKlesh = \"Д\" or ZabolMEKlesh = \"Д\" or ZabolGAKlesh = \"Д\" "
    "THEN \"Д\" ELSE \"Н\" END) as ZabolKlesh, "
    "(CASE WHEN ZabolKVE = \"Д\" or ZabolKB = \"Д\" or ZabolME = \"Д\" or ZabolGA = \"Д\" "
    "THEN \"Д\" ELSE \"Н\" END) as Zabol, "
    "(CASE WHEN LabIFAKlesh = \"Д\" or LabPCRKlesh = \"Д\" or LabIFAHuman = \"Д\" or LabPCRHuman = \"Д\" "
    "THEN \"Д\" ELSE \"Н\" END) as Lab from recs r ");

namespace {

// Grid columns are counted from 0 as in the select: 4 is Sex, 6 is DateNapad and 7 is DateIzvl.
constexpr int kColumnSex = 4;
constexpr int kColumnDateNapad = 6;
constexpr int kColumnDateIzvl = 7;

const char* const kListNotRead = "Не удалось прочитать список записей с сервера; показан прежний список.";

// The three date columns get the date-time type and the three folded flag columns get text.
void TypeListColumns(TSQLTableJSON& table) {
  table.SetFieldType("dateizvl", SqlFieldType::DateTime, 7);
  table.SetFieldType("datevakzin", SqlFieldType::DateTime, 5);
  table.SetFieldType("dateimmunog", SqlFieldType::DateTime, 5);
  table.SetFieldType("zabolKlesh", SqlFieldType::Text, 0);
  table.SetFieldType("zabol", SqlFieldType::Text, 0);
  table.SetFieldType("lab", SqlFieldType::Text, 0);
}

// One callback supplies both cell text and hint text, and it fills only the header row.
void ConfigureListGrid(TSQLTableToGrid& grid) {
  grid.SetOnValueText(GetListCellText);
  grid.SetOnHintText(GetListCellText);
  grid.SetOnDrawCellBackground(DrawListCellBackground);
  grid.SetAligned(kColumnSex, Qt::AlignHCenter);
  grid.SetCustomFormat(kColumnDateNapad, QStringLiteral("dd.MM.yyyy"));
  grid.SetCustomFormat(kColumnDateIzvl, QStringLiteral("dd.MM.yyyy hh:mm"));
}

}  // namespace

// A blank or whitespace-only year leaves the condition unchanged. Any other year text is added to
// it.
QString AddListYearCondition(const QString& Cond, const QString& YearText) {
  if (YearText.trimmed().isEmpty()) return Cond;
  return AddYearCondition(Cond, YearText);
}

// The filter is appended to the select and its WHERE clause in place, before the ordering is
// added.
QString CaseListSQL(const QString& YearText, int FilterIndex, const QString& OrderBy) {
  QString sql = CaseListSelect + MakeWhere(AddListYearCondition(GetCurrentMOCondition(), YearText));
  AddListFilter(sql, FilterIndex);
  return sql + OrderBy;
}

// Mode 0 always goes to the last row. In any other mode a remembered row 0, the header, becomes 1,
// and a row at or past the last one becomes the last. For example, with 10 grid rows lastRow is 9:
// a remembered 4 stays 4, 0 gives 1, and 12 gives 9. With only a header row the result is 0.
int KeptListRow(quint8 Mode, int RememberedRow, int GridRowCount) {
  const int lastRow = GridRowCount - 1;
  const int row = RememberedRow == 0 ? 1 : RememberedRow;
  if (Mode == 0 || row >= lastRow) return lastRow;
  return row;
}

void LoadCaseList() {
  CaseListPage* page = frmMain->caseList;
  const QString sql = CaseListSQL(frmMain->settingsPage->cbbCurrentYear->Value(), page->cbbFilter->ItemIndex(),
                                  OrderByClause);
  ClientConnection& connection = Connection();
  std::unique_ptr<TSQLTableJSON> table;
  // Without a REST client the table stays empty, and that fails the same way as no answer.
  if (connection.RestClient) table = connection.RestClient->ExecuteList(sql);
  // Without an answer the grid keeps the rows it shows, and their table, count and buttons.
  if (!table) throw std::runtime_error(kListNotRead);
  TypeListColumns(*table);
  // The cursor row is read before the new table is bound.
  const int remembered = page->dgList->Row();

  // The grid lets go of the old table before it is freed.
  ConfigureListGrid(*page->listGrid);
  page->listGrid->Bind(table.get(), sql);
  // The new table becomes the held one only after binding. Assigning it frees the old table.
  connection.CaseListTable = std::move(table);
  page->listGrid->Resize();
  page->dgList->SetRow(KeptListRow(CurrentMode, remembered, page->dgList->RowCount()));
  // The count is the held table's row count.
  frmMain->lblCountInfo->setText(QStringLiteral("Кол-во записей: ") +
                                 QString::number(connection.CaseListTable->RowCount()));
  frmMain->pcMain->update();
  frmMain->tsList->SetTabVisible(true);
  frmMain->pcMain->SetActivePage(frmMain->tsList);
}

// undo runs only when the reload throws, and the same error is then thrown on.
void ReloadCaseListOrUndo(const std::function<void()>& undo) {
  try {
    LoadCaseList();
  } catch (...) {
    undo();
    throw;
  }
}

// ListedFilter is captured by value, so undo restores the filter that was listed before. It is
// updated only after a successful reload, because a throw skips the assignment.
void ChangeListFilter(int& ListedFilter) {
  ComboBox* filter = frmMain->caseList->cbbFilter;
  ReloadCaseListOrUndo([filter, ListedFilter] { filter->SetItemIndex(ListedFilter); });
  ListedFilter = filter->ItemIndex();
}

// No table, or an empty one, disables the info, edit and delete buttons together. The function
// returns that enabled state.
bool EnableListButtons(const TSQLTableJSON* Table, SpeedButton* EditButton, SpeedButton* DeleteButton) {
  const bool enabled = Table && Table->RowCount() > 0;
  frmMain->btnInfo->setEnabled(enabled);
  EditButton->setEnabled(enabled);
  DeleteButton->setEnabled(enabled);
  return enabled;
}

// With no held table nothing runs. An empty list runs command 0, which adds a case. Otherwise the
// command in the edit button's tag runs.
void EditOrAddCase() {
  const TSQLTableJSON* table = Connection().CaseListTable.get();
  if (!table) return;
  RunCommand(table->RowCount() > 0 ? frmMain->btnEdit->Tag() : 0);
}

// Only the header row, Row 0, is handled. It gets the column's caption for the held list table,
// and empty text for any other table or a column past the captions. Any other row returns false
// and leaves Text untouched.
bool GetListCellText(const TSQLTableJSON* Table, int Column, int Row, QString& Text) {
  if (Row != 0) return false;
  Text = Table == Connection().CaseListTable.get() ? ListCaptions.value(Column) : QString();
  return true;
}
