/*
 * Builds and shows the work list. WorkListSQL unions the MO's work marks with its case counts per
 * visit date, and LoadWorkList runs that query through the REST client and binds the result to the
 * page's grid. GetWorkCellText supplies the header row and the creation dates. The loaded table
 * stays in the connection's WorkListTable, against which GetWorkCellText checks the table it is
 * given.
 */
#include "ui/work_page/work_marks.h"

#include <stdexcept>

#include "platform/format/conversions.h"
#include "platform/format/date_codec.h"
#include "platform/grid/draw_grid.h"
#include "platform/grid/table_to_grid.h"
#include "records/connection.h"
#include "records/display_texts.h"
#include "records/query_conditions.h"
#include "records/work_mark_texts.h"
#include "platform/widgets/combo_box.h"
#include "ui/main_window/main_window.h"
#include "ui/settings/settings_page.h"
#include "ui/work_page/work_page.h"

QString WorkListSQL(const QString& YearText) {
  const QString M = GetCurrentMOCondition();
  // Only the count half of the union uses the year condition, so marks of every year are listed.
  const QString Y = AddYearCondition(M, YearText);
  return QStringLiteral("select Created, Date(r.DateMark) as DateObr, ") + WorkMarkTextSQL() +
         QStringLiteral(" as Mark from work r WHERE ") + M + QStringLiteral(" UNION ") +
         QStringLiteral("select Created, ") + QStringLiteral("DateObr, count(DateObr) as Mark from recs r") +
         QStringLiteral(" WHERE ") + M + QStringLiteral(" AND ") + Y + QStringLiteral(" GROUP BY ") +
         QStringLiteral("DateObr") + QStringLiteral(" Order by Created");
}

bool GetWorkCellText(const TSQLTableJSON* Table, int Col, int Row, QString& Text) {
  // Cells of any other table are left to the grid.
  if (Table == nullptr || Table != Connection().WorkListTable.get()) return false;
  if (Row == 0) {
    if (Col < 0 || Col >= WorkCaptions.size()) return false;
    Text = WorkCaptions[Col];
    return true;
  }
  if (Col != 0) return false;
  qint64 created = 0;
  // A creation time that does not parse is passed on as 0 instead of being converted.
  if (!TryStrToInt64(Table->GetString(Row, Col), created)) created = 0;
  Text = GetDateText(false, created == 0 ? 0 : TimeLogToDateTime(created));
  return true;
}

void LoadWorkList(WorkPage& page, const QString& YearText) {
  ClientConnection& connection = Connection();
  std::unique_ptr<TSQLTableJSON> table;
  if (connection.RestClient) table = connection.RestClient->ExecuteList(WorkListSQL(YearText));
  TSQLTableToGrid* adapter = page.Adapter();
  adapter->Bind(table.get());
  // The table is stored and the adapter bound even when the query gave none, and only then is the
  // error raised.
  connection.WorkListTable = std::move(table);
  if (!connection.WorkListTable) throw std::runtime_error("Не удалось загрузить сведения о работе");
  // The custom formats set below apply to the cells for which GetWorkCellText returns false.
  adapter->SetOnValueText(GetWorkCellText);
  adapter->SetCustomFormat(0, QStringLiteral("dd.MM.yyyy"));
  adapter->SetCustomFormat(1, QStringLiteral("dd.MM.yyyy"));
  adapter->Resize();
  page.dgWork->setFocus();
}

void LoadWorkList() { LoadWorkList(*frmMain->workPage, frmMain->settingsPage->cbbCurrentYear->Text()); }
