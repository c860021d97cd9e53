/*
 * Implements the list page's incremental search. Each key released in the search edit turns the
 * text into a query, runs it on the server and selects the first case found in the list already
 * loaded. A text with a plus sign or with no digit matches fam, im and ot by prefix; any other
 * text matches a case number. The panel slides up from its closed top at the grid's bottom by its
 * own height, and slides back when the edit loses focus inside the window. A number text that
 * fails conversion raises its error once; the function-local static remembers which text that was.
 */
#include "ui/case_list/case_search.h"

#include <QPalette>

#include "platform/format/conversions.h"
#include "platform/grid/draw_grid.h"
#include "platform/rest/result_table.h"
#include "platform/rest/sql_inline.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "records/connection.h"
#include "records/query_conditions.h"
#include "ui/case_edit/case_saving.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/settings/settings_page.h"
#include "utility/animations.h"
#include "utility/key_filters.h"

namespace {

// The number text whose conversion error was shown last; cleared by any other text.
QString& LastFailedNumberText() {
  // A function-local static, created on first use and kept for the whole run.
  static QString text;
  return text;
}

bool HasDigit(const QString& text) {
  for (const QChar c : text) {
    if (c >= u'0' && c <= u'9') return true;
  }
  return false;
}

void SetSearchFontColor(const QColor& color) {
  Edit* edit = frmMain->caseList->edtSearch;
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Text, color);
  edit->setPalette(palette);
}

}  // namespace

QString GetLikeCondition(const QString& Field, const QString& Word) {
  // A percent sign is appended to the word, which makes a prefix match: "ИВАН" gives the pattern
  // 'ИВАН%'.
  return FormatSQL(Field + QStringLiteral(" like ?"), {Word + u'%'});
}

QString GetNameConditions(const QString& Text, const QString (&Fields)[3]) {
  const QStringList words = Text.split(u' ');
  // Words after the third are ignored. Two blanks in a row give an empty word, whose pattern is
  // only "%" and so matches any value. For example, "ИВАНОВ ПЕТР" gives fam like 'ИВАНОВ%' AND im
  // like 'ПЕТР%'.
  QString result = GetLikeCondition(Fields[0], words.value(0));
  for (int i = 1; i < 3 && i < words.size(); ++i) result += QStringLiteral(" AND ") + GetLikeCondition(Fields[i], words[i]);
  return result;
}

QString SearchSQL(const QString& Text, const QString& YearText, const QString& OrderBy) {
  // A text that trims to nothing gives an empty query, which SearchList takes as nothing to
  // search.
  if (TrimControlChars(Text).isEmpty()) return {};
  const QString cond = AddListYearCondition(GetCurrentMOCondition(), YearText);
  // A plus sign forces a name search even when the text holds digits.
  if (Text.contains(u'+') || !HasDigit(Text)) {
    static const QString kFields[3] = {QStringLiteral("fam"), QStringLiteral("im"), QStringLiteral("ot")};
    const QString names = GetNameConditions(Text.toUpper(), kFields);
    return QStringLiteral("select r.id, fam, im, ot from recs r ") + MakeWhere(JoinWithAnd(cond, names)) +
           ToggleSortOrder(OrderBy, QStringLiteral(" ORDER BY fam ?, im ?, ot ?"));
  }
  // StrToInt raises EConvertError for a text such as "12А"; SearchList decides whether that error
  // is shown.
  const int number = StrToInt(Text);
  return QStringLiteral("select id from recs r  WHERE ") + cond + QStringLiteral(" AND ") + GetIDCondition(number) +
         ToggleSortOrder(OrderBy, QStringLiteral(" ORDER BY r.id ?"));
}

int ClosedSearchTop() {
  // The page's closed position, dgList's height below the command bar, in the list area that
  // starts below the command bar.
  return frmMain->caseList->dgList->height();
}

// For example, a grid 500 high and a panel 64 high give a closed top of 500 and an open top of
// 436.
int OpenSearchTop() { return ClosedSearchTop() - frmMain->caseList->pnlSearch->height(); }

void OpenSearchByKey(QChar Key) {
  // Control characters (Backspace, DEL that the Delete key types) are no search text.
  if (!Key.isPrint()) return;
  // Keys that reach the grid while another page is active do not open the search.
  if (frmMain->pcMain->ActivePage() != frmMain->tsList) return;
  ToggleSearchPanel(QString(Key));
}

void ToggleSearchPanel(const QString& Text) {
  CaseListPage* page = frmMain->caseList;
  const int closed = ClosedSearchTop();
  int target = closed;
  // The panel counts as closed only at exactly the closed top; anywhere else, open or still
  // moving, the call slides it closed and ignores Text.
  if (page->pnlSearch->y() == closed) {
    page->edtSearch->setFocus();
    page->edtSearch->Clear();
    page->edtSearch->SetText(Text);
    // The caret goes after the first character, so further typing appends to it.
    page->edtSearch->end(false);
    target = OpenSearchTop();
  }
  AnimateMove(page->pnlSearch, target, 1);
}

void SearchEnter() { SetSearchFontColor(Qt::black); }

void SearchExit() {
  SetSearchFontColor(QColor(192, 192, 192));
  ToggleSearchPanel(QString());
}

void SearchKeyPress(QChar& Key) {
  const QString text = frmMain->caseList->edtSearch->Text();
  if (text.isEmpty()) return;
  if (IsAllDigits(text)) {
    FilterNumberKey(Key, text);
  } else {
    FilterNameKey(Key);
  }
}

void SearchKeyUp() {
  if (frmMain->pnlMenu->x() != MenuHiddenLeft()) HideMenu();
  SearchList(frmMain->caseList->edtSearch->Text());
}

void SearchList(const QString& Text) {
  QString& lastFailed = LastFailedNumberText();
  // A different text forgets the earlier failure, so the failing text raises its error again when
  // it is typed again later.
  if (Text != lastFailed) lastFailed.clear();
  QString sql;
  try {
    sql = SearchSQL(Text, frmMain->settingsPage->cbbCurrentYear->Value(), OrderByClause);
  } catch (const EConvertError&) {
    // The same failing text, seen again on another key release, returns quietly instead of showing
    // the error a second time.
    if (Text == lastFailed) return;
    lastFailed = Text;
    throw;
  }
  if (sql.isEmpty() || !Connection().RestClient) return;
  const auto found = Connection().RestClient->ExecuteList(sql);
  if (!found || found->RowCount() < 1) return;
  // Row 1 is the first result row; its column 0 holds the case id.
  const qint64 id = found->GetAsInt64(1, 0);
  const TSQLTableJSON* list = Connection().CaseListTable.get();
  if (id == 0 || !list) return;
  // RowFromID maps the id to the loaded table's row; zero or less means the list does not show
  // that case, and the selection stays where it was.
  const int row = list->RowFromID(id, true);
  if (row > 0) frmMain->caseList->dgList->SetRow(row);
}
