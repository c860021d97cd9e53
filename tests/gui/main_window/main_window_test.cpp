#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QTableView>
#include <QTest>

#include "main_window_fixture.h"
#include "platform/widgets/bgr_color.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/report_pages/report_pages.h"

namespace {

QStringList VisibleTabs() {
  QStringList tabs;
  for (int i = 0; i < frmMain->pcMain->PageCount(); ++i) {
    if (frmMain->pcMain->Page(i)->TabVisible()) tabs << frmMain->pcMain->Page(i)->objectName();
  }
  return tabs;
}

quint32 Bgr(const Panel* panel) { return ColorToBgr(panel->Color()); }

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { DemoServer(); }

  void commands_data();
  void commands();
};

void MainWindowTest::commands_data() {
  QTest::addColumn<int>("command");
  QTest::addColumn<QString>("activePage");  // empty: left to the page's loader
  QTest::addColumn<QStringList>("tabs");
  QTest::addColumn<QString>("title");      // empty: the application title
  QTest::addColumn<bool>("saveShown");

  const QString list = QStringLiteral("tsList");
  QTest::newRow("0 add") << 0 << QString() << QStringList{"tsDataPat", "tsDataInfo"} << "Добавление данных" << true;
  QTest::newRow("1 edit") << 1 << QString() << QStringList{"tsDataPat", "tsDataInfo"} << "Изменение данных" << true;
  QTest::newRow("2 delete") << 2 << list << QStringList{list} << QString() << false;
  QTest::newRow("3 settings") << 3 << "tsSetting" << QStringList{"tsSetting"} << "Настройки" << true;
  QTest::newRow("4 about") << 4 << "tsAbout" << QStringList{"tsAbout"} << "О программе" << false;
  QTest::newRow("5 statistics") << 5 << "tsStatistics" << QStringList{"tsStatistics"} << "Статистика" << false;
  QTest::newRow("6 help") << 6 << "tsHelp" << QStringList{"tsHelp"} << "Помощь по программе" << false;
  QTest::newRow("7 patient") << 7 << "tsInfo" << QStringList{list, "tsInfo"} << "Информация о пациенте" << false;
  QTest::newRow("8 export") << 8 << "tsExport" << QStringList{"tsExport"} << "Экспорт" << false;
  QTest::newRow("9 work") << 9 << "tsWork" << QStringList{"tsWork"} << "Сведения о работе" << false;
  QTest::newRow("10 treatments") << 10 << "tsObrab" << QStringList{"tsObrab"} << "Обработки" << true;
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
  QVERIFY(appTitle.startsWith(QStringLiteral("Орвиста v1.97, ")));

  // The deletion asks first: Esc answers no.
  if (command == 2) QTimer::singleShot(300, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
  RunCommand(quint8(command));
  WaitForTweens();

  QCOMPARE(CurrentMode, quint8(command));
  if (!activePage.isEmpty()) QCOMPARE(frmMain->pcMain->ActivePage()->objectName(), activePage);
  QCOMPARE(VisibleTabs(), tabs);
  const bool pageState = !title.isEmpty();
  QCOMPARE(frmMain->lblInfo->text(), pageState ? title : appTitle);
  QCOMPARE(frmMain->btnClose->text(), pageState ? QStringLiteral("Отмена") : QStringLiteral("Закрыть"));
  QVERIFY(frmMain->btnCloseOnClick == (pageState ? &TfrmMain::CancelClick : &TfrmMain::btnCloseClick));
  QCOMPARE(Bgr(frmMain->pnlCloseHolder), pageState ? 33023u : 1381887u);
  QCOMPARE(Bgr(frmMain->pnlTitle), pageState ? 14811135u : 15790320u);
  QCOMPARE(frmMain->pnlSaveHolder->isVisible(), saveShown);
  QCOMPARE(frmMain->btnSave->isEnabled(), saveShown);
  if (saveShown) QCOMPARE(Bgr(frmMain->pnlSaveHolder), 65408u);
  if (command == 5) QVERIFY(frmMain->statisticsPage->pnlStatWork->isHidden());

  // Back to the list: the list state again, the save holder gone once its fade ends.
  ClientCancelClick();
  WaitForTweens();
  QCOMPARE(VisibleTabs(), QStringList{QStringLiteral("tsList")});
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsList);
  QCOMPARE(frmMain->lblInfo->text(), appTitle);
  QCOMPARE(frmMain->btnClose->text(), QStringLiteral("Закрыть"));
  QCOMPARE(Bgr(frmMain->pnlCloseHolder), 1381887u);
  QCOMPARE(Bgr(frmMain->pnlTitle), 15790320u);
  QVERIFY(!frmMain->pnlSaveHolder->isVisible());
  QVERIFY(!frmMain->btnSave->isEnabled());
  QCOMPARE(CurrentMode, quint8(command));
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
