#pragma once
// Writing the case edit pages back to the register server.

#include <QString>
#include <QtGlobal>

class CaseEditPages;
class TSQLRecs;

// Fills R from the pages for the MO. Street, house and flat are written exactly when the
// place-kind rule shows them; a field not written keeps what R held.
void FillCase(CaseEditPages& pages, TSQLRecs& R, qint32 mo);
// The text without leading and trailing characters of code 32 or below.
QString TrimControlChars(const QString& text);

// Stores the pages as a new case (IsNew) or as the case of the list's cursor row. A refused
// store shows its error and keeps the pages open with what was typed; a stored case leaves
// the pages for the reloaded list.
void SaveCase(bool IsNew);
