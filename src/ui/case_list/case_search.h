#pragma once
// The search of the list page: a character typed in the grid opens the search panel, and every
// key released in its edit selects the matching case of the list, by name or by number.

#include <QChar>
#include <QString>

// Fields[0] like word 1, and Fields[1] and Fields[2] with words 2 and 3 when the text has them
// (words split at every blank, empty words kept).
QString GetNameConditions(const QString& Text, const QString (&Fields)[3]);
// Field like 'Word%', the word inlined.
QString GetLikeCondition(const QString& Field, const QString& Word);
// The query of a search text: by name when it holds "+" or no digit, else by case number;
// empty for a blank text. EConvertError when a number search's text is no whole number.
QString SearchSQL(const QString& Text, const QString& YearText, const QString& OrderBy);

// The key typed in the grid: a printing character opens the search on the list page with the
// character as its text; control characters (Esc, Enter, Backspace, DEL) do nothing.
void OpenSearchByKey(QChar Key);
// Opens the closed panel with Text in the edit, or slides it back to the closed position.
void ToggleSearchPanel(const QString& Text);
void SearchEnter();
void SearchExit();
// Filters a key typed into the search edit: a number text takes digits, a name text letters.
void SearchKeyPress(QChar& Key);
// After a key released in the search edit: hides the side menu, then searches.
void SearchKeyUp();
// Selects the case the text finds in the list; a case the list does not show leaves the
// selection. A text that is no number raises its conversion error once, not again for the
// same text.
void SearchList(const QString& Text);

// The top of the search panel in the closed and the open position, in the list area.
int ClosedSearchTop();
int OpenSearchTop();
