/*
 * Drives the main window's page switching, title bar, slide-in menu and keyboard shortcuts.
 * RunCommand records the command in CurrentMode and shows only that command's pages in place of
 * the list. It titles them through ShowPageTitle and runs the page's loader. ClientCancelClick
 * undoes all of this, bringing back the list, the close button, the list colours and the stored
 * year. The menu panel rests at its hidden or its shown left, and ToggleMenu acts only in one of
 * those two places. ClientKeyDown maps Esc, Enter, F1, F3, Insert and Delete to these commands;
 * the list keys work only while the list page is active.
 */
#include "ui/main_window/client_app.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>

#include "platform/widgets/bgr_color.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "records/app_constants.h"
#include "records/client_settings.h"
#include "records/record_lookup.h"
#include "ui/case_edit/case_messages.h"
#include "ui/case_edit/case_editing.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/frame_style.h"
#include "ui/main_window/main_window.h"
#include "ui/patient_info/patient_info_text.h"
#include "ui/period_frame/period_frame.h"
#include "ui/report_pages/report_pages.h"
#include "ui/save_command/save_command.h"
#include "ui/settings/reporting_year.h"
#include "ui/settings/settings_page.h"
#include "ui/settings/settings_records.h"
#include "ui/sort_menu/sort_menu.h"
#include "ui/work_page/work_marks.h"
#include "platform/widgets/combo_box.h"
#include "utility/animations.h"

quint8 CurrentMode = 0;
QString ApplicationTitle;

namespace {

constexpr int kMenuWidth = 320;

void ShowOnly(std::initializer_list<TabSheet*> shown, std::initializer_list<TabSheet*> hidden) {
  // Hidden tabs go first and shown tabs second, so a page in both lists ends up visible.
  for (TabSheet* page : hidden) page->SetTabVisible(false);
  for (TabSheet* page : shown) page->SetTabVisible(true);
}

void Activate(TabSheet* page) { frmMain->pcMain->SetActivePage(page); }

// A command's page in place of the list, active, under its title.
void OpenPage(TabSheet* page, const QString& title, bool withSave) {
  ShowOnly({page}, {frmMain->tsList});
  Activate(page);
  ShowPageTitle(title, withSave);
}

// Runs the loader of a page that shows the list's selected case. When the case could not be
// fetched the window goes back to the list and the error face says why.
void LoadSelectedCase(void (*loader)()) {
  try {
    loader();
  } catch (const ERecordError& error) {
    // The window returns to the list before the error is shown, so a half-filled page is not left
    // open.
    ClientCancelClick();
    ShowCaseError(QString::fromUtf8(error.what()));
  }
}

// The sort menu counts as shown only when fully opaque, so one that is fading is not toggled.
bool SortMenuShown() { return frmMenuSort && AlphaBlendValue(frmMenuSort) == 255; }

bool MenuHidden() { return frmMain->pnlMenu->x() == MenuHiddenLeft(); }

bool SearchFocused() {
  const QWidget* search = frmMain->caseList->edtSearch;
  return search && search->hasFocus();
}

}  // namespace

int MenuHiddenLeft() { return frmMain->width(); }

// For example, a window 1200 wide shows the 320-wide menu at left 870, ending 10 pixels before the
// right edge; hidden, its left is 1200, just outside the window.
int MenuShownLeft() { return frmMain->width() - kMenuWidth - 10; }

void RunCommand(quint8 Tag) {
  TfrmMain& f = *frmMain;
  // CurrentMode is set even for a tag the switch ignores.
  CurrentMode = Tag;
  switch (Tag) {
    case cmdAdd:
    case cmdEdit:
      // The title is shown before the loader runs, so a failed load's cancel replaces it with the
      // application title.
      ShowOnly({f.tsDataPat, f.tsDataInfo}, {f.tsList});
      if (Tag == cmdEdit) {
        ShowPageTitle(QStringLiteral("Изменение данных"), true);
        LoadSelectedCase(OpenCaseForEditing);
      } else {
        ShowPageTitle(QStringLiteral("Добавление данных"), true);
        OpenCaseForAdding();
      }
      break;
    // Delete opens no page; only CurrentMode changes.
    case cmdDelete: DeleteCase(); break;
    case cmdSetting:
      OpenPage(f.tsSetting, QStringLiteral("Настройки"), true);
      ShowStoredYear(CurrentYearIndex());
      LoadRemaining();
      break;
    case cmdAbout:
      OpenPage(f.tsAbout, QStringLiteral("О программе"), false);
      break;
    case cmdStatistics:
      SetDefaultPeriod(f.statisticsPage->frStatOP->dedtBegin, f.statisticsPage->frStatOP->dedtEnd);
      f.statisticsPage->pnlStatWork->hide();
      OpenPage(f.tsStatistics, QStringLiteral("Статистика"), false);
      break;
    case cmdHelp:
      OpenPage(f.tsHelp, QStringLiteral("Помощь по программе"), false);
      break;
    case cmdPatientInfo:
      // The information page is made visible without hiding the list or any other tab.
      ShowOnly({f.tsInfo}, {});
      Activate(f.tsInfo);
      ShowPageTitle(QStringLiteral("Информация о пациенте"), false);
      LoadSelectedCase(ShowPatientInfo);
      break;
    case cmdExport:
      SetDefaultPeriod(f.exportPage->frExportOP->dedtBegin, f.exportPage->frExportOP->dedtEnd);
      OpenPage(f.tsExport, QStringLiteral("Экспорт"), false);
      break;
    case cmdWork:
      OpenPage(f.tsWork, QStringLiteral("Сведения о работе"), false);
      LoadWorkList();
      break;
    case cmdObrab:
      OpenPage(f.tsObrab, QStringLiteral("Обработки"), true);
      LoadObrab();
      break;
    default: break;
  }
}

void ShowPageTitle(const QString& Title, bool WithSave) {
  TfrmMain& f = *frmMain;
  HideMenu();
  // An empty title keeps the current text of the label.
  if (!Title.isEmpty()) f.lblInfo->setText(Title);
  f.btnClose->setText(QStringLiteral("Отмена"));
  // The close button now cancels the page instead of closing the window; ClientCancelClick sets it
  // back.
  f.btnCloseOnClick = &TfrmMain::CancelClick;
  AnimateColor(f.pnlCloseHolder, ColorFromBgr(kClosePageColor));
  AnimateColor(f.pnlTitle, ColorFromBgr(kTitlePageColor));
  // Only pages with saving enable and show the save holder; ClientCancelClick later disables it
  // and fades it out.
  if (WithSave) {
    f.btnSave->setEnabled(true);
    f.pnlSaveHolder->show();
    AnimateColor(f.pnlSaveHolder, ColorFromBgr(kSaveColor));
  }
}

void ClientCancelClick() {
  TfrmMain& f = *frmMain;
  // Every tab is hidden first, then only the list is shown again.
  for (int i = 0; i < f.pcMain->PageCount(); ++i) f.pcMain->Page(i)->SetTabVisible(false);
  f.tsList->SetTabVisible(true);
  // The grid becomes the list page's focus before the page is shown, so the page does not give
  // the focus back to the search edit it had when it was left (leaving the edit would open the
  // closed search panel, empty).
  if (f.caseList->dgList) f.caseList->dgList->setFocus();
  Activate(f.tsList);
  f.btnClose->setText(QStringLiteral("Закрыть"));
  f.btnCloseOnClick = &TfrmMain::btnCloseClick;
  // Only a save button that is enabled gets faded to silver, and its holder is hidden when that
  // animation ends.
  if (f.btnSave->isEnabled()) {
    f.btnSave->setEnabled(false);
    AnimateColor(f.pnlSaveHolder, ColorFromBgr(kSilver), [](QWidget* holder) { holder->hide(); });
  }
  AnimateColor(f.pnlCloseHolder, ColorFromBgr(kCloseListColor));
  // A year chosen on the settings page but not stored no longer filters anything.
  RestoreStoredYear();
  UpdateTitle(Settings().AppTitle, AppVersion);
  f.lblInfo->setText(ApplicationTitle);
  AnimateColor(f.pnlTitle, ColorFromBgr(kTitleListColor));
}

void ClientOnClose() {
  // The window fades to transparent and closes only from the animation's completion callback.
  AnimateAlpha(frmMain, 0, [](QWidget* window) { window->close(); });
}

void ToggleMenu() {
  TfrmMain& f = *frmMain;
  // The sort menu is closed before the main menu moves.
  if (SortMenuShown()) ToggleSortMenu();
  const int left = f.pnlMenu->x();
  const int hidden = MenuHiddenLeft();
  const int shown = MenuShownLeft();
  // A click while the panel is between the two places is ignored, so quick repeated clicks do not
  // turn the slide back halfway.
  if (left != hidden && left != shown) return;
  AnimateMove(f.pnlMenu, left == hidden ? shown : hidden, 0);
  // Both menu buttons show as pressed while the menu opens and as released while it closes.
  SetButtonPressed(f.btnMenu, left == hidden);
  SetButtonPressed(f.btnMenuClose, left == hidden);
}

void HideMenu() {
  TfrmMain& f = *frmMain;
  if (SortMenuShown()) ToggleSortMenu();
  SetButtonPressed(f.btnMenu, false);
  AnimateMove(f.pnlMenu, MenuHiddenLeft(), 0);
}

void SetButtonPressed(SpeedButton* Button, bool Pressed) {
  // A pressed button joins the group named by its Tag, with all-up disallowed, so it stays down;
  // releasing it puts it back in group 0 with all-up allowed.
  Button->SetAllowAllUp(!Pressed);
  Button->SetGroupIndex(Pressed ? Button->Tag() : 0);
  Button->SetDown(Pressed);
}

void ClientKeyDown(int& Key) {
  TfrmMain& f = *frmMain;
  constexpr int kEsc = 27, kEnter = 13, kF1 = 112, kF3 = 114, kInsert = 45, kDelete = 46;
  if (Key == kEsc) {
    if (!MenuHidden()) HideMenu();
    // After the cancel the list is the active page, so the Esc case below also runs.
    if (f.pcMain->ActivePage() != f.tsList) ClientCancelClick();
  }
  if (Key == kEnter) {
    TabSheet* page = f.pcMain->ActivePage();
    if (page == f.tsDataPat || page == f.tsDataInfo) {
      f.btnSaveClick();
      // A save by Enter ends the key here, so the saved case is not opened again.
      return;
    }
  }
  if (f.pcMain->ActivePage() != f.tsList) return;
  switch (Key) {
    case kEsc:
      // Esc moves focus from the search edit to the grid; the edit's focus-out then slides the
      // panel closed.
      if (SearchFocused() && f.caseList->dgList) f.caseList->dgList->setFocus();
      break;
    case kEnter: EditOrAddCase(); break;
    case kF1: f.ClientControlClick(f.btnHelp); break;
    case kF3: f.ClientControlClick(f.btnInfoAdmin); break;
    case kInsert: f.ClientControlClick(f.btnAdd); break;
    case kDelete:
      // In the search edit, Delete stays with the edit and does not delete the case.
      if (!SearchFocused()) f.ClientControlClick(f.btnDel);
      break;
    default: break;
  }
}
