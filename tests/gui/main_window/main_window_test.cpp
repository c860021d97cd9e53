/*
 * Tests of the main window's behaviour: what creation sets up, how each command switches pages,
 * tabs, title, colours and the save holder, how keys act from each focus and menu state, how the
 * side menu slides, how the MO's reporting year drives the title and the year list, how the window
 * follows its screen, and where letters typed after a key go. Each test builds its own
 * MainWindowFixture over the demo server started once in initTestCase, and reaches the window
 * through the global frmMain and the global CurrentMode. MessageAnswerer answers any message a
 * command raises. Tests that write the year option or set the clock put them back before they end.
 */
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QSettings>
#include <QScreen>
#include <QWindow>
#include <optional>
#include <QTableView>
#include <QTest>

#include "main_window_fixture.h"
#include "platform/widgets/bgr_color.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/case_list/case_list_page.h"
#include "ui/case_list/case_search.h"
#include "ui/period_frame/period_frame.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/edit.h"
#include "platform/format/clock.h"
#include "platform/grid/draw_grid.h"
#include "records/app_constants.h"
#include "records/client_settings.h"
#include "records/connection.h"
#include "records/record_types.h"
#include "records/server_options.h"
#include "ui/report_pages/report_pages.h"
#include "ui/settings/settings_page.h"
#include "utility/animations.h"
#include "window_test_main.h"

namespace {

// Object names of the pages whose tab shows, in page order, so the expected lists in commands_data
// must keep that order too.
QStringList VisibleTabs() {
  QStringList tabs;
  for (int i = 0; i < frmMain->pcMain->PageCount(); ++i) {
    if (frmMain->pcMain->Page(i)->TabVisible()) tabs << frmMain->pcMain->Page(i)->objectName();
  }
  return tabs;
}

// The panel's colour as a BGR number, compared with the same constants the screenshot tests read
// from pixels.
quint32 Bgr(const Panel* panel) { return ColorToBgr(panel->Color()); }

// Both compare x exactly with a resting place, so a menu caught mid-slide is neither hidden nor
// shown, which menuSlides relies on.
bool MenuHidden() { return frmMain->pnlMenu->x() == MenuHiddenLeft(); }
bool MenuShown() { return frmMain->pnlMenu->x() == MenuShownLeft(); }

// A failing QVERIFY returns from this helper only; the caller's next MenuShown check then reports
// the menu as not out.
void OpenMenu() {
  ToggleMenu();
  QVERIFY(WaitForTweens());
}

// Types the text key by key into whichever control has the focus at each key.
void TypeIntoFocus(const QString& text) {
  // The focus is looked up again for each letter because a letter can move it, as a letter typed
  // in the grid opening the search edit does.
  for (const QChar c : text) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "no control has the focus");
    TypeText(focus, QString(c));
  }
}

// The focused control; the line edit inside a combo box stands for the combo.
QString FocusedName() {
  QWidget* focus = QApplication::focusWidget();
  // The combo's own name, such as cbbFam, is what typingAfterAKey expects rather than the inner
  // edit's.
  if (focus && qobject_cast<ComboBox*>(focus->parentWidget())) focus = focus->parentWidget();
  return focus ? focus->objectName() : QString();
}

}  // namespace

// The window is created per test by the fixture; the demo server is started once for the whole
// class.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { DemoServer(); }

  void creation();
  void commands_data();
  void commands();
  void keys_data();
  void keys();
  void menuSlides();
  void titleAndYear_data();
  void titleAndYear();
  void screens();
  void yearListFollowsTheClock_data();
  void yearListFollowsTheClock();
  void typingAfterAKey_data();
  void typingAfterAKey();
};

// What the window's creation and preparation set up.
void MainWindowTest::creation() {
  MainWindowFixture fixture;
  TfrmMain& f = *frmMain;
  QSettings settings;
  // The language choice is kept under "i18n/" plus the executable's file name in lower case.
  QCOMPARE(settings.value(QStringLiteral("i18n/") + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower()),
           QVariant(QStringLiteral("ru")));
  const QStringList years = f.settingsPage->cbbCurrentYear->Items();
  QCOMPARE(years.first(), QStringLiteral("Все года"));
  // Item 1 is 2015, consistent with the rule that item n is the year 2014 + n.
  QCOMPARE(years.value(1), QStringLiteral("2015"));
  // The help text splits on LF CR into 22 lines; index 6 is the line for Esc.
  const QStringList help = f.lblHelp->text().split(QStringLiteral("\n\r"));
  QCOMPARE(help.size(), 22);
  QCOMPARE(help[6], QStringLiteral("  Esc - отмена, скрыть меню и поиск"));
  // Tags are the command numbers of commands_data; btnInfo and btnInfoAdmin share 7, btnMenu
  // shares 4 with btnAbout, btnMenuClose shares 0 with btnAdd, and btnSort stands apart with 99.
  const std::pair<SpeedButton*, int> tags[] = {
      {f.btnAdd, 0},   {f.btnEdit, 1}, {f.btnDel, 2},  {f.btnSetting, 3}, {f.btnAbout, 4},   {f.btnStatistics, 5},
      {f.btnHelp, 6},  {f.btnInfo, 7}, {f.btnInfoAdmin, 7}, {f.btnExport, 8}, {f.btnWork, 9}, {f.btnObrab, 10},
      {f.btnMenu, 4},  {f.btnSort, 99}, {f.btnMenuClose, 0}};
  for (const auto& [button, tag] : tags) QCOMPARE(button->Tag(), tag);
  QCOMPARE(f.pcButtons->ActivePage(), f.tsClient);
  QCOMPARE(f.pcMain->ActivePage(), f.tsList);
  // The filter shows its items in capitals.
  QCOMPARE(f.caseList->cbbFilter->Items().join(u'|'), FilterCaptions.join(u'|').toUpper());
  QCOMPARE(f.caseList->cbbFilter->ItemIndex(), 0);
  QCOMPARE(FilterCaptions.size(), 6);
  for (TfrOP* frame : {f.statisticsPage->frStatOP, f.exportPage->frExportOP}) {
    QCOMPARE(frame->cbbOPSelector->Items(),
             (QStringList{"ПО ДАТЕ ВВОДА ЗАПИСИ", "ПО ДАТЕ УКУСА КЛЕЩЁМ", "ПО ДАТЕ ОБРАЩЕНИЯ"}));
    QCOMPARE(frame->cbbOPSelector->ItemIndex(), 0);
  }
  QCOMPARE(f.caseEdit->cbbMestoUkusa->Items().size(), 16);
  const QStringList surnames = f.caseEdit->cbbFam->Items();
  QVERIFY(!surnames.isEmpty());
  // No surname appears twice: the set built from the list is as large as the list.
  QCOMPARE(QSet<QString>(surnames.begin(), surnames.end()).size(), surnames.size());
  QCOMPARE(OrderByClause, QStringLiteral(" ORDER BY r.id ASC"));
  QVERIFY(MenuHidden());
  // The menu panel is 5 pixels taller than pcMain; screens checks the same after the work area
  // changes.
  QCOMPARE(f.pnlMenu->height(), f.pcMain->height() + 5);
  QVERIFY(!f.pnlSaveHolder->isVisible());
}

void MainWindowTest::commands_data() {
  QTest::addColumn<int>("command");
  QTest::addColumn<QString>("activePage");  // empty: left to the page's loader
  QTest::addColumn<QStringList>("tabs");
  QTest::addColumn<QString>("title");      // empty: the application title
  QTest::addColumn<bool>("saveShown");

  const QString list = QStringLiteral("tsList");
  // The add and edit rows leave the active page to the loader and show both case pages, with the
  // list tab hidden.
  QTest::newRow("0 add") << 0 << QString() << QStringList{"tsDataPat", "tsDataInfo"} << "Добавление данных" << true;
  QTest::newRow("1 edit") << 1 << QString() << QStringList{"tsDataPat", "tsDataInfo"} << "Изменение данных" << true;
  // Deletion is refused by the answerer's Esc, so the list stays with the application title and no
  // save holder.
  QTest::newRow("2 delete") << 2 << list << QStringList{list} << QString() << false;
  QTest::newRow("3 settings") << 3 << "tsSetting" << QStringList{"tsSetting"} << "Настройки" << true;
  QTest::newRow("4 about") << 4 << "tsAbout" << QStringList{"tsAbout"} << "О программе" << false;
  QTest::newRow("5 statistics") << 5 << "tsStatistics" << QStringList{"tsStatistics"} << "Статистика" << false;
  QTest::newRow("6 help") << 6 << "tsHelp" << QStringList{"tsHelp"} << "Помощь по программе" << false;
  // The patient page keeps the list tab beside its own.
  QTest::newRow("7 patient") << 7 << "tsInfo" << QStringList{list, "tsInfo"} << "Информация о пациенте" << false;
  QTest::newRow("8 export") << 8 << "tsExport" << QStringList{"tsExport"} << "Экспорт" << false;
  QTest::newRow("9 work") << 9 << "tsWork" << QStringList{"tsWork"} << "Сведения о работе" << false;
  QTest::newRow("10 treatments") << 10 << "tsObrab" << QStringList{"tsObrab"} << "Обработки" << true;
  // 11 runs no command; keys uses the same number as its "unchanged" mode.
  QTest::newRow("11 none") << 11 << list << QStringList{list} << QString() << false;
}

void MainWindowTest::commands() {
  QFETCH(int, command);
  QFETCH(QString, activePage);
  QFETCH(QStringList, tabs);
  QFETCH(QString, title);
  QFETCH(bool, saveShown);
  MainWindowFixture fixture;
  const QString appTitle = frmMain->lblInfo->text();
  QVERIFY(appTitle.startsWith(QStringLiteral("Орвиста v") + AppVersionText + QStringLiteral(", ")));

  // The deletion asks first: Esc answers no.
  MessageAnswerer answerer;
  RunCommand(quint8(command));
  QVERIFY(WaitForTweens());

  // CurrentMode takes the command number even for the refused deletion and for 11.
  QCOMPARE(CurrentMode, quint8(command));
  if (!activePage.isEmpty()) QCOMPARE(frmMain->pcMain->ActivePage()->objectName(), activePage);
  QCOMPARE(VisibleTabs(), tabs);
  const bool pageState = !title.isEmpty();
  QCOMPARE(frmMain->lblInfo->text(), pageState ? title : appTitle);
  // In a page state the close button becomes "Отмена" and its handler CancelClick; otherwise
  // "Закрыть" with btnCloseClick.
  QCOMPARE(frmMain->btnClose->text(), pageState ? QStringLiteral("Отмена") : QStringLiteral("Закрыть"));
  QVERIFY(frmMain->btnCloseOnClick == (pageState ? &TfrmMain::CancelClick : &TfrmMain::btnCloseClick));
  QCOMPARE(Bgr(frmMain->pnlCloseHolder), pageState ? 33023u : 1381887u);
  QCOMPARE(Bgr(frmMain->pnlTitle), pageState ? 14811135u : 15790320u);
  QCOMPARE(frmMain->pnlSaveHolder->isVisible(), saveShown);
  // Save is enabled exactly when its holder shows.
  QCOMPARE(frmMain->btnSave->isEnabled(), saveShown);
  if (saveShown) QCOMPARE(Bgr(frmMain->pnlSaveHolder), 65408u);
  if (command == 5) QVERIFY(frmMain->statisticsPage->pnlStatWork->isHidden());

  // Back to the list: the list state again, the save holder gone once its fade ends.
  ClientCancelClick();
  QVERIFY(WaitForTweens());
  QCOMPARE(VisibleTabs(), QStringList{QStringLiteral("tsList")});
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsList);
  QCOMPARE(frmMain->lblInfo->text(), appTitle);
  QCOMPARE(frmMain->btnClose->text(), QStringLiteral("Закрыть"));
  QCOMPARE(Bgr(frmMain->pnlCloseHolder), 1381887u);
  QCOMPARE(Bgr(frmMain->pnlTitle), 15790320u);
  QVERIFY(!frmMain->pnlSaveHolder->isVisible());
  QVERIFY(!frmMain->btnSave->isEnabled());
  // Cancelling leaves CurrentMode at the last command.
  QCOMPARE(CurrentMode, quint8(command));
}

void MainWindowTest::keys_data() {
  QTest::addColumn<int>("startCommand");  // -1: the list page
  QTest::addColumn<QString>("focus");     // "grid", "search" or "" (left alone)
  QTest::addColumn<bool>("menuOpen");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("page");  // the active page after the key; empty: not checked
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("focusAfter");  // empty: not checked

  const int none = Qt::NoModifier;
  // Matches the CurrentMode that keys sets before the key, so such rows mean that no command ran.
  const int unchanged = 11;
  QTest::newRow("Esc, list, menu open") << -1 << "grid" << true << int(Qt::Key_Escape) << none << "tsList"
                                        << unchanged << "";
  QTest::newRow("Esc in the search edit") << -1 << "search" << false << int(Qt::Key_Escape) << none << "tsList"
                                          << unchanged << "dgList";
  QTest::newRow("Esc on about") << 4 << "" << false << int(Qt::Key_Escape) << none << "tsList" << 4 << "dgList";
  QTest::newRow("Esc on settings, menu open") << 3 << "" << true << int(Qt::Key_Escape) << none << "tsList" << 3 << "";
  QTest::newRow("Shift+Esc on help") << 6 << "" << false << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << "tsList"
                                     << 6 << "";
  QTest::newRow("F1, list") << -1 << "grid" << false << int(Qt::Key_F1) << none << "tsHelp" << 6 << "";
  QTest::newRow("F1 on a page") << 4 << "" << false << int(Qt::Key_F1) << none << "tsAbout" << 4 << "";
  // The test disables btnInfo and btnDel, so F3 here and Delete below still run their commands
  // with the buttons off.
  QTest::newRow("F3, list, buttons disabled") << -1 << "grid" << false << int(Qt::Key_F3) << none << "tsInfo" << 7 << "";
  QTest::newRow("Insert in the search edit") << -1 << "search" << false << int(Qt::Key_Insert) << none << "" << 0 << "";
  QTest::newRow("Insert, menu open") << -1 << "grid" << true << int(Qt::Key_Insert) << none << "" << 0 << "";
  // In the search edit Delete stays with the text and runs no command.
  QTest::newRow("Delete in the search edit") << -1 << "search" << false << int(Qt::Key_Delete) << none << "tsList"
                                             << unchanged << "";
  QTest::newRow("Delete, grid") << -1 << "grid" << false << int(Qt::Key_Delete) << none << "tsList" << 2 << "";
  QTest::newRow("Ctrl+Delete, grid") << -1 << "grid" << false << int(Qt::Key_Delete) << int(Qt::ControlModifier)
                                     << "tsList" << 2 << "";
  QTest::newRow("Enter, list") << -1 << "grid" << false << int(Qt::Key_Return) << none << "" << 1 << "";
  QTest::newRow("Shift+Enter, list") << -1 << "grid" << false << int(Qt::Key_Enter) << int(Qt::ShiftModifier) << ""
                                     << 1 << "";
  QTest::newRow("Enter on settings") << 3 << "" << false << int(Qt::Key_Return) << none << "tsSetting" << 3 << "";
  QTest::newRow("Enter on treatments") << 10 << "" << false << int(Qt::Key_Return) << none << "tsObrab" << 10 << "";
  // Enter on the add page saves without changing the mode; the page is not checked.
  QTest::newRow("Enter on the add page saves only") << 0 << "" << false << int(Qt::Key_Return) << none << "" << 0
                                                    << "";
}

// The window's keys as real key presses to the focused control, on a page, with a focus and
// with the menu open or not; messages the commands show are answered with Esc.
void MainWindowTest::keys() {
  QFETCH(int, startCommand);
  QFETCH(QString, focus);
  QFETCH(bool, menuOpen);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, page);
  QFETCH(int, mode);
  QFETCH(QString, focusAfter);
  MainWindowFixture fixture;
  MessageAnswerer answerer;
  // Set before any command so that a key running none leaves 11 to read.
  CurrentMode = 11;  // no command
  if (startCommand >= 0) {
    RunCommand(quint8(startCommand));
    // The add page is shown on its first sheet so that Enter lands there.
    if (startCommand == cmdAdd) frmMain->pcMain->SetActivePage(frmMain->tsDataPat);
  }
  if (focus == "grid") frmMain->caseList->dgList->setFocus();
  if (focus == "search") frmMain->caseList->edtSearch->setFocus();
  // Tweens end first because the menu toggles only from a resting place, as menuSlides shows.
  QVERIFY(WaitForTweens());
  if (menuOpen) OpenMenu();
  QVERIFY(MenuShown() == menuOpen);
  frmMain->btnInfo->setEnabled(false);
  frmMain->btnDel->setEnabled(false);
  if (focus == "search") QCOMPARE(QApplication::focusWidget(), frmMain->caseList->edtSearch);

  // Keys go to the focused control, as a real press would, or to the window when nothing has the
  // focus.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frmMain;
  QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  QVERIFY(WaitForTweens());

  QCOMPARE(int(CurrentMode), mode);
  if (!page.isEmpty()) QCOMPARE(frmMain->pcMain->ActivePage()->objectName(), page);
  if (mode == cmdAdd || mode == cmdEdit) {
    QVERIFY(!frmMain->tsList->TabVisible());
    QVERIFY(frmMain->tsDataPat->TabVisible() && frmMain->tsDataInfo->TabVisible());
  }
  // Esc and Insert leave the menu hidden whether it was open or not.
  if (key == Qt::Key_Escape || key == Qt::Key_Insert) QVERIFY(MenuHidden());
  if (!focusAfter.isEmpty()) QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
}

// The menu slides only from its resting places; HideMenu acts from anywhere; the menu button
// is held down while the menu is out; the mouse leaving the panel hides it.
void MainWindowTest::menuSlides() {
  MainWindowFixture fixture;
  QVERIFY(MenuHidden());
  ToggleMenu();
  QVERIFY(frmMain->btnMenu->Down());
  QVERIFY(!frmMain->btnMenuClose->Down());
  // The slide is held a third of the way, so x lies strictly between the two resting places.
  QVERIFY(HoldTweens(frmMain->pnlMenu, AnimationDuration / 3));
  const int midway = frmMain->pnlMenu->x();
  QVERIFY(midway < MenuHiddenLeft() && midway > MenuShownLeft());
  // Neither the toggle nor a click on btnMenu changes x while the menu is moving.
  ToggleMenu();  // while sliding: nothing
  QTest::mouseClick(frmMain->btnMenu, Qt::LeftButton);  // nothing either
  QCOMPARE(frmMain->pnlMenu->x(), midway);
  ResumeTweens(frmMain->pnlMenu);
  QVERIFY(WaitForTweens());
  QVERIFY(MenuShown());
  QVERIFY(frmMain->btnMenu->Down());

  // The menu button is released at once, before the slide-out finishes.
  QTest::mouseClick(frmMain->btnMenuClose, Qt::LeftButton);
  QVERIFY(!frmMain->btnMenu->Down());
  QVERIFY(WaitForTweens());
  QVERIFY(MenuHidden());

  ToggleMenu();
  QVERIFY(HoldTweens(frmMain->pnlMenu, AnimationDuration / 3));
  // HideMenu acts midway through the slide-in, unlike ToggleMenu.
  HideMenu();  // during the slide-in
  QVERIFY(WaitForTweens());
  QVERIFY(MenuHidden());
  QVERIFY(!frmMain->btnMenu->Down());

  OpenMenu();
  // The cursor is first on a menu item and then outside the panel, 20 pixels left of it, before
  // Leave arrives, as a real leave would place it.
  QCursor::setPos(frmMain->btnStatistics->mapToGlobal(QPoint(5, 5)));
  QEvent leave(QEvent::Leave);
  QCursor::setPos(frmMain->pnlMenu->mapToGlobal(QPoint(-20, 100)));
  QApplication::sendEvent(frmMain->pnlMenu, &leave);
  QVERIFY(WaitForTweens());
  QVERIFY(MenuHidden());
}

void MainWindowTest::titleAndYear_data() {
  QTest::addColumn<QString>("option");
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("title");
  const QString program = QStringLiteral("Орвиста v") + AppVersionText + QStringLiteral(", ");
  // The option holds an item index as text; "abc", "100" and "-1" all fall back to item 0, "Все
  // года".
  QTest::newRow("all years") << "0" << 0 << program + "Все года";
  // Item 10 is 2014 + 10 = 2024.
  QTest::newRow("2024") << "10" << 10 << program + "2024 год";
  QTest::newRow("2015") << "1" << 1 << program + "2015 год";
  QTest::newRow("no number") << "abc" << 0 << program + "Все года";
  QTest::newRow("beyond the list") << "100" << 0 << program + "Все года";
  QTest::newRow("negative") << "-1" << 0 << program + "Все года";
}

// The title follows the MO's reporting year; an unchanged year changes no caption.
void MainWindowTest::titleAndYear() {
  QFETCH(QString, option);
  QFETCH(int, index);
  QFETCH(QString, title);
  MainWindowFixture fixture;
  // The title before the option changes, to tell whether the page's own title should still be
  // shown.
  const QString before = ApplicationTitle;
  const QVariant stored = ReadMOOption(OptionCurrentYear, 0);
  // The settings page reads the option while the command runs; the stored value is written back at
  // once, and the combo keeps the index it read.
  WriteMOOption(OptionCurrentYear, option);
  RunCommand(cmdSetting);
  WriteMOOption(OptionCurrentYear, stored);
  QCOMPARE(frmMain->settingsPage->cbbCurrentYear->ItemIndex(), index);
  // The one title goes to the window, lblPO, the message window and ApplicationTitle.
  UpdateTitle(Settings().AppTitle, AppVersion);
  QCOMPARE(frmMain->windowTitle(), title);
  QCOMPARE(frmMain->lblPO->text(), title);
  QCOMPARE(frmMessage->windowTitle(), title);
  QCOMPARE(ApplicationTitle, title);
  // On the settings page the bar keeps the page's title while the title is unchanged.
  QCOMPARE(frmMain->lblInfo->text(), title == before ? QStringLiteral("Настройки") : title);
  // After cancelling, the bar shows the new title in any case.
  ClientActivate();
  ClientCancelClick();
  QCOMPARE(frmMain->lblInfo->text(), title);
}

// The window fills the work area of its own screen; the sort button fits the width; a resting
// menu stays usable when the work area changes.
void MainWindowTest::screens() {
  MainWindowFixture fixture;
  QScreen* wide = nullptr;
  QScreen* narrow = nullptr;
  // The two screens are found by the names the platform gives them.
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->name() == QStringLiteral("wide")) wide = screen;
    if (screen->name() == QStringLiteral("narrow")) narrow = screen;
  }
  QVERIFY(wide && narrow);
  frmMain->windowHandle()->setScreen(wide);
  ClientActivate();
  // The window takes the screen's available geometry, not its full geometry.
  QCOMPARE(frmMain->geometry(), wide->availableGeometry());
  QCOMPARE(frmMain->btnSort->width(), 186);
  QCOMPARE(frmMain->btnSort->text(), QStringLiteral("Сортировка"));
  // Opened on the wide screen, the menu is still at its shown place after the move to the narrow
  // one, and toggles from there.
  OpenMenu();

  frmMain->windowHandle()->setScreen(narrow);
  ClientActivate();
  QCOMPARE(frmMain->geometry(), narrow->availableGeometry());
  QCOMPARE(frmMain->btnSort->width(), 54);
  QVERIFY(frmMain->btnSort->text().isEmpty());
  QVERIFY(MenuShown());
  ToggleMenu();
  QVERIFY(WaitForTweens());
  QVERIFY(MenuHidden());
  QCOMPARE(frmMain->pnlMenu->height(), frmMain->pcMain->height() + 5);

  // Back on the wide screen a hidden menu stays hidden and opens again.
  frmMain->windowHandle()->setScreen(wide);
  ClientActivate();
  QCOMPARE(frmMain->geometry(), wide->availableGeometry());
  QVERIFY(MenuHidden());
  OpenMenu();
  QVERIFY(MenuShown());
}

void MainWindowTest::yearListFollowsTheClock_data() {
  QTest::addColumn<int>("clockYear");
  QTest::addColumn<QString>("stored");  // "CurrentYear" when the window opens
  QTest::addColumn<int>("shown");       // the item the settings page shows for it
  // Index 10 is 2024 and index 12 is 2026, both within a list that ends at 2026.
  QTest::newRow("2026, 2024 stored") << 2026 << "10" << 10;
  QTest::newRow("2026, 2026 stored") << 2026 << "12" << 12;
  // With the clock in 2015 the list holds only "Все года" and 2015, so the stored 10 is out of
  // range and item 0 shows.
  QTest::newRow("2015, 2024 stored") << 2015 << "10" << 0;
}

// "Все года", then 2015 up to the year of the program's clock; item n stays the year 2014 + n,
// and the last year chosen on the settings page is stored as its index and shown again.
void MainWindowTest::yearListFollowsTheClock() {
  QFETCH(int, clockYear);
  QFETCH(QString, stored);
  QFETCH(int, shown);
  // The clock is set before the fixture so that the window is built with that year.
  SetNow([clockYear] { return QDateTime(QDate(clockYear, 6, 15), QTime(12, 0)); });
  MainWindowFixture fixture;
  const QVariant before = ReadMOOption(OptionCurrentYear, 0);
  WriteMOOption(OptionCurrentYear, stored);
  ComboBox* years = frmMain->settingsPage->cbbCurrentYear;
  QTest::mouseClick(frmMain->btnSetting, Qt::LeftButton);
  const QStringList items = years->Items();
  // For 2026: 2026 - 2014 + 1 = 13 items, "Все года" and the twelve years 2015 to 2026.
  QCOMPARE(items.size(), clockYear - 2014 + 1);
  QCOMPARE(items.first(), QStringLiteral("Все года"));
  for (int n = 1; n < items.size(); ++n) QCOMPARE(items[n], QString::number(2014 + n));
  QCOMPARE(years->ItemIndex(), shown);

  years->setFocus();
  // End picks the last item, the clock's year.
  QTest::keyClick(years, Qt::Key_End);
  QTest::mouseClick(frmMain->btnSave, Qt::LeftButton);
  const int last = int(items.size()) - 1;
  // Saving stores the index as text, "12" for 2026; the default of -1 tells a missing option apart
  // from index 0.
  QCOMPARE(ReadMOOption(OptionCurrentYear, -1).toString(), QString::number(last));
  QCOMPARE(frmMain->lblInfo->text(), QStringLiteral("Орвиста v%1, %2 год").arg(AppVersionText).arg(clockYear));
  QTest::mouseClick(frmMain->btnSetting, Qt::LeftButton);
  QCOMPARE(years->ItemIndex(), last);
  QCOMPARE(years->currentText(), QString::number(clockYear));

  // The option and the real clock are put back for the tests that follow.
  WriteMOOption(OptionCurrentYear, before);
  SetNow({});
}

void MainWindowTest::typingAfterAKey_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("answer");       // the key that answers the question; 0: none is asked
  QTest::addColumn<QString>("from");     // the control that has the focus: "grid" or "search"
  QTest::addColumn<QString>("control");  // where the letters typed next go
  // After Delete, whichever the answer, letters go to the search edit; after Insert or Enter they
  // go to cbbFam on the case page.
  QTest::newRow("Delete, then Esc") << int(Qt::Key_Delete) << int(Qt::Key_Escape) << "grid" << "edtSearch";
  QTest::newRow("Delete, then confirmed") << int(Qt::Key_Delete) << int(Qt::Key_Return) << "grid" << "edtSearch";
  QTest::newRow("Insert in the grid") << int(Qt::Key_Insert) << 0 << "grid" << "cbbFam";
  QTest::newRow("Insert in the search") << int(Qt::Key_Insert) << 0 << "search" << "cbbFam";
  QTest::newRow("Enter in the grid opens the case") << int(Qt::Key_Return) << 0 << "grid" << "cbbFam";
  QTest::newRow("Enter in the search opens the case") << int(Qt::Key_Return) << 0 << "search" << "cbbFam";
}

// A key on the list, then letters typed at once: after Delete (either answer) the search stays
// closed until a letter opens it; the add and edit pages take the letters in "Фамилия".
void MainWindowTest::typingAfterAKey() {
  QFETCH(int, key);
  QFETCH(int, answer);
  QFETCH(QString, from);
  QFETCH(QString, control);
  MainWindowFixture fixture;
  CaseListPage& list = *frmMain->caseList;
  // A case of its own to delete, at the list's cursor.
  TSQLRecs r;
  // A case of the current MO with a surname of its own; an id of 0 means the add failed.
  r.MO = Settings().CurrentMO;
  r.Fam = QStringLiteral("ЯЯУДАЛИТЬ");
  const qint64 id = Connection().RestClient->Add(r);
  QVERIFY(id != 0);
  // The list is reloaded so that the new case has a row.
  LoadCaseList();
  const int row = Connection().CaseListTable->RowFromID(id, true);
  QVERIFY(row >= 1);
  // The grid's cursor is put on the new case so that Delete and Enter act on it.
  list.dgList->SetRow(row);
  // The search panel in its closed place, where a letter typed in the grid opens it.
  if (list.pnlSearch->y() != ClosedSearchTop()) ToggleSearchPanel(QString());
  // The panel may still be moving, so the test waits for its closed place.
  QVERIFY(WaitUntil([&list] { return list.pnlSearch->y() == ClosedSearchTop(); }));
  (from == "search" ? static_cast<QWidget*>(list.edtSearch) : list.dgList)->setFocus();
  // Kept to check that answering the question leaves the search text as it was.
  const QString searchText = list.edtSearch->Text();

  // An answerer exists only when a question is expected; the Insert and Enter rows have none.
  std::optional<MessageAnswerer> answerer;
  if (answer != 0) answerer.emplace(Qt::Key(answer));
  // With the text the keyboard gives the key (DEL for Delete).
  QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(key),
                      key == Qt::Key_Delete ? QString(QChar(0x7f)) : QString(), Qt::NoModifier);
  // The question, when there is one, has closed once no modal widget remains.
  QVERIFY(WaitUntil([] { return !QApplication::activeModalWidget(); }));
  QVERIFY(WaitForTweens());
  if (answerer) {
    // Exactly one message was shown, the deletion question, whichever key answered it.
    QCOMPARE(answerer->Titles(), QStringList{QStringLiteral("Удаление записи")});
    // As the desktop does when the message window has closed.
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    QCOMPARE(list.pnlSearch->y(), ClosedSearchTop());
    QCOMPARE(list.edtSearch->Text(), searchText);
  }

  TypeIntoFocus(QStringLiteral("смир"));
  QCOMPARE(FocusedName(), control);
  if (control == "edtSearch") {
    // Typed in lower case, the search shows capitals and moves the grid's cursor to a row whose
    // surname starts with them.
    QCOMPARE(list.edtSearch->Text(), QStringLiteral("СМИР"));
    const TSQLTableJSON& table = *Connection().CaseListTable;
    QVERIFY(table.GetString(list.dgList->Row(), table.FieldIndex("fam")).startsWith(QStringLiteral("СМИР")));
  } else {
    // The list of surnames may complete what was typed.
    QVERIFY2(frmMain->caseEdit->cbbFam->Text().contains(QStringLiteral("СМИР")),
             qPrintable(frmMain->caseEdit->cbbFam->Text()));
  }
  // The case added above is deleted whatever the answer was; the result is not checked.
  static_cast<void>(Connection().RestClient->Delete(TSQLRecs().Table(), id));
}

WINDOW_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
