#pragma once
// What the title bar's save command does on the settings and treatments pages.

// Stores the year option and the stocks, then returns to the list, reloads it under the year
// now chosen and puts the year into the title. Nothing is written when a stock edit holds no
// number (the conversion error propagates) or the stocks could not be looked up; a failed
// look-up or write is shown under "Ошибка!" and the page stays open; a year option that was
// refused is not taken as stored.
void SaveSettingsPage();
// Stores the treatment report and returns to the list; a failure is shown as above.
void SaveObrabPage();
