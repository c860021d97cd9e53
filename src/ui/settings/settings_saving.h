#pragma once
// What the title bar's save command does on the settings and treatments pages.

// Stores the year option and the stocks, then returns to the list, reloads it under the year
// now chosen and puts the year into the title. Nothing is written when a stock edit holds no
// number or the stocks could not be looked up; the page stays open when a write failed.
void SaveSettingsPage();
// Stores the treatment report and returns to the list; the page stays open when it failed.
void SaveObrabPage();
