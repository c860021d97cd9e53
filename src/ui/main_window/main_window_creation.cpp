/*
 * Free functions that set up and keep up the main window through the global frmMain, so each one
 * needs the window to exist. ClientFormCreate runs at the end of the window's constructor and
 * fills the year list, tags, combo items and sort order. PrepareMainWindow then fits the window to
 * the screen, fills the period selectors and loads the list page. ClientActivate runs on each
 * activation change and refits the window, refreshes the title and resizes the sort button. The
 * menu and search panels are placed by hand, outside layouts, so FitToWorkArea and InitListPage
 * lay out the window and re-park them.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QSettings>
#include <QTableView>

#include "platform/format/clock.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "records/app_constants.h"
#include "records/client_settings.h"
#include "records/connection.h"
#include "records/display_texts.h"
#include "records/query_conditions.h"
#include "records/record_lookup.h"
#include "records/record_schema.h"
#include "records/server_options.h"
#include "records/value_lists.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/case_edit/case_validation.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/case_list/case_list_page.h"
#include "ui/case_list/case_search.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/message_window/message_window.h"
#include "ui/period_frame/period_frame.h"
#include "ui/report_pages/report_pages.h"
#include "ui/settings/reporting_year.h"
#include "ui/settings/settings_page.h"
#include "utility/keyboard_layout.h"

// Stays empty until InitListPage fills it.
QStringList FilterCaptions;

namespace {

constexpr int kFirstYear = 2015;
const QString kAllYears = QStringLiteral("Все года");

// The interface language, kept for the next start under the program's lower-case name.
void StoreInterfaceLanguage() {
  QSettings settings;
  settings.beginGroup(QStringLiteral("i18n"));
  // The key is the executable's file name in lower case, inside the group i18n.
  settings.setValue(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower(), QStringLiteral("ru"));
  settings.endGroup();
}

void FillCombo(ComboBox* combo, const TableDef& table, const QString& field, bool distinct) {
  QStringList items;
  FillValueList(table, items, field, distinct, QString());
  combo->SetItems(items);
}

void FillPeriodSelector(ComboBox* selector) {
  selector->clear();
  selector->SetItems({QStringLiteral("ПО ДАТЕ ВВОДА ЗАПИСИ"), QStringLiteral("ПО ДАТЕ УКУСА КЛЕЩЁМ"),
                      QStringLiteral("ПО ДАТЕ ОБРАЩЕНИЯ")});
  // Item 0 is the entry-date period.
  selector->SetItemIndex(0);
}

// Lays out the window now, also while it is hidden, so the pages have their sizes.
void ActivateLayouts(QWidget* widget) {
  if (QLayout* layout = widget->layout()) layout->activate();
  // Recursing through direct children activates every nested layout, so sizes such as pcMain's
  // height are final before ParkMenu reads them.
  for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) ActivateLayouts(child);
}

// The search panel below the visible part of the list page.
void ParkSearchPanel() {
  QWidget* search = frmMain->caseList->pnlSearch;
  search->move(search->x(), ClosedSearchTop());
}

// The menu panel beyond the right edge, or shown at the right edge.
void ParkMenu(bool shown) {
  TfrmMain& f = *frmMain;
  // The +5 matches the 5-pixel bottom margin under pcMain in pnlHolderBG, so the menu reaches the
  // holder's bottom. Only x and height change.
  f.pnlMenu->setGeometry(shown ? MenuShownLeft() : MenuHiddenLeft(), f.pnlMenu->y(), f.pnlMenu->width(),
                         f.pcMain->height() + 5);
}

}  // namespace

QStringList YearList() {
  QStringList years{kAllYears};
  // For example, if the clock is in 2025, the list is "Все года", then 2015 through 2025: 12
  // items. If the clock is before 2015, only the first item remains.
  const int lastYear = Now().date().year();
  for (int year = kFirstYear; year <= lastYear; ++year) years.append(QString::number(year));
  return years;
}

int CurrentYearIndex() {
  QVariant stored;
  // A failed read shows all years: the window is made all the same.
  try {
    stored = ReadMOOption(OptionCurrentYear, 0);
  } catch (const ERecordRead&) {
    return 0;
  }
  bool ok = false;
  // The option is read as text. For example, " 3 " gives index 3, the item "2017". Text that is
  // not an integer falls back to 0.
  const int index = stored.toString().trimmed().toInt(&ok);
  if (!ok || index < 0 || index >= YearList().size()) return 0;
  return index;
}

QString TitleText(const QString& Title, float Version, const QString& YearItem) {
  QString text = Title + GetVersionText(Version) + QStringLiteral(", ") + YearItem;
  // The suffix " год" follows a year but not the all-years item.
  if (YearItem != kAllYears) text += QStringLiteral(" год");
  return text;
}

void ClientFormCreate() {
  TfrmMain& f = *frmMain;
  StoreInterfaceLanguage();

  ComboBox* years = f.settingsPage->cbbCurrentYear;
  years->SetItems(YearList());
  ShowStoredYear(CurrentYearIndex());

  QString caption;
  SetKeyboardLayout(kLanguageRussian, caption);

  // All tabs are hidden and only the list's tab is shown; the other pages are opened in code.
  for (int i = 0; i < f.pcMain->PageCount(); ++i) f.pcMain->Page(i)->SetTabVisible(false);
  f.tsList->SetTabVisible(true);
  f.pcButtons->SetActivePage(f.tsClient);

  f.lblHelp->setText(HelpText());

  // btnInfo and btnInfoAdmin share cmdPatientInfo, so both role sheets open the same page.
  const std::pair<SpeedButton*, int> tags[] = {
      {f.btnAdd, cmdAdd},         {f.btnEdit, cmdEdit},      {f.btnDel, cmdDelete},
      {f.btnStatistics, cmdStatistics}, {f.btnExport, cmdExport}, {f.btnSetting, cmdSetting},
      {f.btnAbout, cmdAbout},     {f.btnHelp, cmdHelp},      {f.btnInfoAdmin, cmdPatientInfo},
      {f.btnWork, cmdWork},       {f.btnObrab, cmdObrab},    {f.btnInfo, cmdPatientInfo},
  };
  for (const auto& [button, tag] : tags) button->SetTag(tag);

  CaseEditPages& edit = *f.caseEdit;
  FillCombo(edit.cbbMestoUkusa, MestoUkusaTable(), QStringLiteral("Name"), false);
  FillCombo(edit.cbbFam, RecsTable(), QStringLiteral("Fam"), true);
  FillCombo(edit.cbbIm, RecsTable(), QStringLiteral("Im"), true);
  FillCombo(edit.cbbOt, RecsTable(), QStringLiteral("Ot"), true);
  FillCombo(edit.cbbMestoName, RecsTable(), QStringLiteral("MestoName"), true);
  FillCombo(edit.cbbRegion, RecsTable(), QStringLiteral("UkusRegion"), true);
  FillCombo(edit.cbbLocality, RecsTable(), QStringLiteral("UkusLocality"), true);
  FillCombo(edit.cbbStreet, RecsTable(), QStringLiteral("UkusStreet"), true);
  FillCombo(edit.cbbOblUkusa, RecsTable(), QStringLiteral("OblUkusa"), true);

  BuildControlLists(edit);
  SetControlColors(RequiredControls, RequiredBackColor);

  OrderByClause = ToggleSortOrder(QString(), QStringLiteral(" ORDER BY r.id ?"));
}

void PrepareMainWindow() {
  TfrmMain& f = *frmMain;
  // Fitting first means the list page is laid out and parked against the window's final size.
  FitToWorkArea();
  FillPeriodSelector(f.statisticsPage->frStatOP->cbbOPSelector);
  FillPeriodSelector(f.exportPage->frExportOP->cbbOPSelector);
  InitListPage();
}

void InitListPage() {
  TfrmMain& f = *frmMain;
  LoadCaseList();
  EnableListButtons(Connection().CaseListTable.get(), f.btnEdit, f.btnDel);
  ActivateLayouts(&f);
  ParkSearchPanel();
  ParkMenu(false);
  FilterCaptions = {QStringLiteral("Все категории"),
                    QStringLiteral("Имеют заболевание"),
                    QStringLiteral("Клещ имеет заболевание"),
                    QStringLiteral("Клещ отправлен в лабораторию"),
                    QStringLiteral("Проведена иммуноглобулинизация"),
                    QStringLiteral("Проведена вакцинация")};
  f.caseList->cbbFilter->SetItems(FilterCaptions);
  f.caseList->cbbFilter->SetItemIndex(0);
}

void FitToWorkArea() {
  TfrmMain& f = *frmMain;
  QScreen* screen = f.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // An unchanged geometry returns early, so repeated activations do not re-lay out or re-park.
  if (f.geometry() == area) return;
  // Positions are taken before the resize. Only a panel resting at a known edge is re-parked; a
  // menu in mid-slide is left to its slide.
  const bool menuHidden = f.pnlMenu->x() == MenuHiddenLeft();
  const bool menuResting = menuHidden || f.pnlMenu->x() == MenuShownLeft();
  const bool searchClosed = f.caseList->pnlSearch->y() == ClosedSearchTop();
  f.setGeometry(area);
  ActivateLayouts(&f);
  // Resting panels move with the new size, so the menu button and the search keep working.
  if (menuResting) ParkMenu(!menuHidden);
  if (searchClosed) ParkSearchPanel();
}

void ClientActivate() {
  TfrmMain& f = *frmMain;
  FitToWorkArea();
  UpdateTitle(Settings().AppTitle, AppVersion);
  FitSortButton(f.btnMenu, f.btnSort);
}

void UpdateTitle(const QString& Title, float Version) {
  TfrmMain& f = *frmMain;
  // A year chosen on the settings page reaches the title once it is stored.
  const QString text = TitleText(Title, Version, StoredYearItem());
  // The check runs before the early return, so it sees the label's current width on each call.
  if (f.lblInfo->width() > 580) {
    f.lblInfo->setToolTip(text);
  }
  // Unchanged text stops here, so activations do not reset every caption.
  if (ApplicationTitle == text) return;
  ApplicationTitle = text;
  // The window system shows a caption with the application's name added unless the two are equal.
  QGuiApplication::setApplicationDisplayName(text);
  f.setWindowTitle(text);
  f.lblPO->setText(text);
  f.lblInfo->setText(text);
  // The message window may not exist yet, so it is skipped while null.
  if (frmMessage) frmMessage->setWindowTitle(text);
}

void FitSortButton(SpeedButton* MenuButton, SpeedButton* SortButton) {
  // For example, menu at 857 and sort at 682 gives 175 < 190, so the button shows only its icon
  // and is 54 wide. With the menu at 900 the gap is 218, so the caption returns and the width is
  // 186.
  if (MenuButton->x() - SortButton->x() < 190) {
    SortButton->setText(QString());
    SortButton->resize(54, SortButton->height());
  } else {
    SortButton->setText(QStringLiteral("Сортировка"));
    SortButton->resize(186, SortButton->height());
  }
}

void FocusList() {
  TfrmMain& f = *frmMain;
  // The focus moves only while the list page is active and the grid exists.
  if (f.pcMain->ActivePage() == f.tsList && f.caseList->dgList) f.caseList->dgList->setFocus();
}
