#pragma once
// Loading the case list: its query, the binding to dgList with captions, formats and widths,
// the row kept after a reload, the count label and the list page's buttons.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class SpeedButton;
class TSQLTableJSON;

// The ORDER BY part of the case-list query, with its leading blank; set when the main window
// is created, changed by the sort menu.
extern QString OrderByClause;

// The header captions of the list's fourteen columns.
extern const QStringList ListCaptions;

// The select of the list, up to and including "from recs r ".
extern const QString CaseListSelect;

// Cond with the year test of YearText; "Все года" and an empty text add none.
QString AddListYearCondition(const QString& Cond, const QString& YearText);
// The whole list query for a reporting year text, a filter index and an ORDER BY clause.
QString CaseListSQL(const QString& YearText, int FilterIndex, const QString& OrderBy);
// The grid row to select after a reload: the last row after an add (mode 0), otherwise the
// remembered row (0 counts as 1), or the last one when the list became too short.
int KeptListRow(quint8 Mode, int RememberedRow, int GridRowCount);

// Reloads the case list of the user's MO and shows it in dgList. When the query brings no
// table, the list keeps its rows, count and buttons and an error says the list was not read.
void LoadCaseList();
// LoadCaseList for a filter or order the user has just chosen. When the load fails, `undo`
// puts back the choice the kept rows were loaded with, and the error goes on.
void ReloadCaseListOrUndo(const std::function<void()>& undo);
// The filter combo's change: reloads the list in the chosen category. ListedFilter holds the
// category of the rows shown: it follows a load that succeeds, and the combo goes back to it
// when the load fails.
void ChangeListFilter(int& ListedFilter);
// Enables the edit, delete and information buttons when the table has rows.
bool EnableListButtons(const TSQLTableJSON* Table, SpeedButton* EditButton, SpeedButton* DeleteButton);
// Enter or a double click on the list: edits the case under the cursor, or adds one.
void EditOrAddCase();
// The header captions of the case list for row 0 (true for row 0 of any table; the text only
// for CaseListTable); false for data rows.
bool GetListCellText(const TSQLTableJSON* Table, int Column, int Row, QString& Text);
