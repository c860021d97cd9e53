#pragma once
// The main window's frame: command dispatch, title bar states, the slide-in menu, the keys,
// and the window's creation, preparation and title.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

class SpeedButton;
class TfrmMain;

// The number of the last command RunCommand received; 0 before the first one.
extern quint8 CurrentMode;

// The application's title, which the title bar shows in its list state; UpdateTitle sets it.
extern QString ApplicationTitle;

// Command numbers, written into the command buttons' Tag.
enum Command : quint8 {
  cmdAdd = 0,
  cmdEdit = 1,
  cmdDelete = 2,
  cmdSetting = 3,
  cmdAbout = 4,
  cmdStatistics = 5,
  cmdHelp = 6,
  cmdPatientInfo = 7,
  cmdExport = 8,
  cmdWork = 9,
  cmdObrab = 10,
};

// Opens the command's page, puts the title bar into its page state and loads the page.
void RunCommand(quint8 Tag);
// The title bar's page state: Title (unless empty), "Отмена", and the save button when WithSave.
void ShowPageTitle(const QString& Title, bool WithSave);
// Back to the list page and the title bar's list state.
void ClientCancelClick();
// Fades the main window out and closes it.
void ClientOnClose();
// Slides the menu in when it rests outside, out when it rests inside; nothing while it slides.
void ToggleMenu();
// Slides the menu out from wherever it is.
void HideMenu();
// Holds the button down (in the group of its Tag) or releases it.
void SetButtonPressed(SpeedButton* Button, bool Pressed);
// The window's keys, by virtual-key code; runs before the focused control sees the key.
void ClientKeyDown(int& Key);

// The menu panel's left edge when it rests outside and inside the window.
int MenuHiddenLeft();
int MenuShownLeft();

// The reporting years of the settings page: "Все года", then 2015 up to the year of the
// program's clock; item n is the year 2014 + n.
QStringList YearList();
// The items of the case list's filter, by filter number.
extern QStringList FilterCaptions;
// The option "CurrentYear" of the user's MO as an index into YearList; 0 when it is no
// integer or outside the list.
int CurrentYearIndex();
// The title: Title, the version, and the reporting year chosen on the settings page.
QString TitleText(const QString& Title, float Version, const QString& YearItem);

void ClientFormCreate();
void PrepareMainWindow();
void InitListPage();
void ClientActivate();
void FitToWorkArea();
void UpdateTitle(const QString& Title, float Version);
void FitSortButton(SpeedButton* MenuButton, SpeedButton* SortButton);
void FocusList();

// The 22 lines of the help page.
QString HelpText();

// After a successful login: creates the main window, the second message window, prepares the
// main window and creates the sort menu, which the main window owns.
[[nodiscard]] std::unique_ptr<TfrmMain> OpenMainWindow();
