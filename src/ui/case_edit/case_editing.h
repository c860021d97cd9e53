#pragma once
// Opening the case edit pages for a new or an existing case, the place-kind rule, and deleting
// a case. The routines without arguments work on the main window's pages and list.

#include <QList>

class CaseEditPages;
class QWidget;
class TSQLRecs;
class ToggleButton;

// Command 0: empties the pages for a new case, presets the place kind, resets the validation
// frames and brings tsDataPat to the front with the focus in "Фамилия".
void OpenCaseForAdding();
// Command 1: loads the case of the list's cursor row, resets the frames, tsDataPat in front
// with the focus in "Фамилия".
void OpenCaseForEditing();
// Command 2: asks, then deletes the case of the list's cursor row and reloads the list. A case
// that could not be fetched or deleted is shown under "Ошибка!" and the list stays as it was.
void DeleteCase();
// Fetches the case of the list's cursor row and shows it on the pages.
void LoadCase();

// Empties the pages for a new case: every field, the toggles up, the female sex down, place
// kind 10 with its rule applied.
void PrepareNewCase(CaseEditPages& pages);
// Shows the record on the pages.
void ShowCase(CaseEditPages& pages, const TSQLRecs& R);
// Shows or hides the street, house and flat rows by the chosen place kind.
void cbbMestoUkusaChange(CaseEditPages& pages);
// Leaving the attack date: an empty visit date takes the attack's day.
void dedtDateNapadExit(CaseEditPages& pages);

// Empties edits, date edits, combos and memos; presses toggles down; leaves other kinds.
void ClearControls(const QList<QWidget*>& Controls);
// Sets each button up.
void ReleaseToggles(const QList<ToggleButton*>& Buttons);
