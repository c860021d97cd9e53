#pragma once
// The reporting year of the settings page's combo, which the case list, the search and the
// work page read; the title shows the stored year. The combo shows the stored option
// "CurrentYear"; only while the settings page is open may it show a year the user has chosen
// but not stored.

#include <QString>

// Shows the stored item index and keeps it as the one to go back to.
void ShowStoredYear(int index);
// Back to the stored index; leaving the settings page without saving comes here.
void RestoreStoredYear();
// The text of the stored item ("Все года", "2024"), whatever the combo shows meanwhile.
QString StoredYearItem();
