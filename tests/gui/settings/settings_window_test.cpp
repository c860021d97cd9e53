// The settings, treatments and work pages in the logged-in main window: the year option and the
// title, the mark's refusal, and photographs of the pages for people to look at.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "main_window_fixture.h"
#include "platform/format/clock.h"
#include "platform/format/date_codec.h"
#include "platform/grid/draw_grid.h"
#include "platform/rest/curl_transport.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/speed_button.h"
#include "records/client_settings.h"
#include "records/connection.h"
#include "records/record_types.h"
#include "records/server_options.h"
#include "screenshots.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/message_window/message_window.h"
#include "platform/widgets/toggle_button.h"
#include "ui/settings/obrab_page.h"
#include "ui/settings/settings_page.h"
#include "ui/work_page/work_mark_day.h"
#include "ui/work_page/work_page.h"
#include "window_test_main.h"

// Qt Test cases run against the demo server. Each builds a MainWindowFixture, drives the main
// window through commands, clicks and keys, and checks stored MO options, visible tabs and the
// title. cleanup passes empty functions to SetNow and SetErrorDisplay after every case, so a clock
// or error hook set by one case is not left for the next.
class SettingsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { DemoServer(); }
  void cleanup() {
    SetNow({});
    SetErrorDisplay({});
  }

  void yearOption_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("titleEnd");
    QTest::addColumn<QString>("yearTest");
    // Index 0 is "Все года" and adds no condition. Index 10 is 2024, ten steps down from the first
    // item.
    QTest::newRow("all years") << 0 << ", Все года" << "";
    // The year of Created sits above bit 26, so shifting right by 26 and masking 12 bits (4095)
    // leaves the year.
    QTest::newRow("2024") << 10 << ", 2024 год" << " AND (Created >> 26) & 4095 = 2024";
  }

  void yearOption() {
    QFETCH(int, index);
    QFETCH(QString, titleEnd);
    QFETCH(QString, yearTest);
    MainWindowFixture fixture;
    // The count is taken before the year changes. The reloaded list must later hold exactly this
    // many rows.
    const auto counted = Connection().RestClient->ExecuteList(
        FormatSQL(QStringLiteral("SELECT count(*) FROM Recs WHERE MO = ?"), {Settings().CurrentMO}) + yearTest);
    QVERIFY(counted);
    RunCommand(cmdSetting);
    frmMain->settingsPage->cbbCurrentYear->SetItemIndex(index);
    QTest::mouseClick(frmMain->btnSave, Qt::LeftButton);
    // The option is stored as the combo's index, as text.
    QCOMPARE(ReadMOOption(OptionCurrentYear, -1).toString(), QString::number(index));
    QVERIFY2(frmMain->lblInfo->text().endsWith(titleEnd), qPrintable(frmMain->lblInfo->text()));
    // A successful save hides the settings tab and returns to the case list.
    QVERIFY(!frmMain->tsSetting->TabVisible());
    QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsList);
    // The list was reloaded under the year now chosen.
    QCOMPARE(QString::number(Connection().CaseListTable->RowCount()), counted->GetString(1, 0));
  }

  void cancelStoresNothing() {
    MainWindowFixture fixture;
    RunCommand(cmdSetting);
    frmMain->settingsPage->cbbCurrentYear->SetItemIndex(3);
    QTest::mouseClick(frmMain->btnSave, Qt::LeftButton);
    RunCommand(cmdSetting);
    // The reopened page shows the stored index 3, so the saved value survived.
    QCOMPARE(frmMain->settingsPage->cbbCurrentYear->ItemIndex(), 3);
    frmMain->settingsPage->cbbCurrentYear->SetItemIndex(7);
    QTest::mouseClick(frmMain->btnClose, Qt::LeftButton);
    // Closing after choosing 7 stores nothing. The reopened combo shows 3 again, so closing also
    // discards the unsaved choice.
    QCOMPARE(ReadMOOption(OptionCurrentYear, -1).toString(), QStringLiteral("3"));
    RunCommand(cmdSetting);
    QCOMPARE(frmMain->settingsPage->cbbCurrentYear->ItemIndex(), 3);
  }

  // "Отмена" after choosing 2024 puts the stored year back: a case saved afterwards reloads the
  // list under the stored year, and the title says so.
  void aCancelledYearFiltersNothing() {
    MainWindowFixture fixture;
    MessageAnswerer unexpected;
    // The stored year is kept so that it can be written back at the end.
    const QVariant before = ReadMOOption(OptionCurrentYear, 0);
    ComboBox* years = frmMain->settingsPage->cbbCurrentYear;
    QTest::mouseClick(frmMain->btnSetting, Qt::LeftButton);
    years->setFocus();
    // Home selects the first item, "Все года", which is then saved as "0".
    QTest::keyClick(years, Qt::Key_Home);
    QTest::mouseClick(frmMain->btnSave, Qt::LeftButton);
    QCOMPARE(ReadMOOption(OptionCurrentYear, -1).toString(), QStringLiteral("0"));
    TSQLRecs r;
    r.MO = Settings().CurrentMO;
    r.Fam = QStringLiteral("ОТМЕНОВ");
    r.Dr = EncodeDateTime({1990, 1, 1});
    // The case is dated 2023, so a 2024 filter would drop it and change the row count compared
    // later.
    r.DateNapad = EncodeDateTime({2023, 5, 1, 10, 0});
    r.DateObr = EncodeDateTime({2023, 5, 1});
    r.DateIzvl = EncodeDateTime({2023, 5, 1, 11, 0});
    r.MestoUkusa = 1;
    r.UkusRegion = r.UkusLocality = QStringLiteral("ЛЕСНОЙ");
    r.OblUkusa = QStringLiteral("НОГА");
    const qint64 id = Connection().RestClient->Add(r);
    QVERIFY(id != 0);
    LoadCaseList();
    const int rows = Connection().CaseListTable->RowCount();

    QTest::mouseClick(frmMain->btnSetting, Qt::LeftButton);
    years->setFocus();
    // Ten Down presses from "Все года" reach "2024", matching index 10 in yearOption_data.
    for (int i = 0; i < 10; ++i) QTest::keyClick(years, Qt::Key_Down);
    QCOMPARE(years->currentText(), QStringLiteral("2024"));
    QTest::mouseClick(frmMain->btnClose, Qt::LeftButton);
    // Cancelling puts the combo back on the stored "Все года".
    QCOMPARE(years->currentText(), QStringLiteral("Все года"));

    // Enter opens the case, Enter saves it.
    DrawGrid* grid = frmMain->caseList->dgList;
    // The grid is put on the added case's row so that Return opens that case.
    grid->SetRow(Connection().CaseListTable->RowFromID(id, true));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsDataPat);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsList);
    // No message box may have come up during the steps, so the answerer's title list must be
    // empty.
    QCOMPARE(unexpected.Titles(), QStringList{});
    // Saving the case reloads the list. The unchanged row count and the title ending show the
    // cancelled 2024 was never applied.
    QCOMPARE(Connection().CaseListTable->RowCount(), rows);
    QVERIFY2(frmMain->lblInfo->text().endsWith(QStringLiteral(", Все года")), qPrintable(frmMain->lblInfo->text()));

    // The added case and the previous year option are restored so other cases see the demo data as
    // before.
    QVERIFY(Connection().RestClient->Delete(TSQLRecs().Table(), id));
    WriteMOOption(OptionCurrentYear, before);
  }

  void treatmentsSavedThroughTheButton() {
    MainWindowFixture fixture;
    RunCommand(cmdObrab);
    // The value is set with the comma the page shows. It is compared as the same text after
    // reopening.
    frmMain->obrabPage->edtObrabAkarPlan->SetText(QStringLiteral("4,25"));
    QTest::mouseClick(frmMain->obrabPage->btnObrabDeraKemNet, Qt::LeftButton);
    QTest::mouseClick(frmMain->btnSave, Qt::LeftButton);
    QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsList);
    QVERIFY(!frmMain->tsObrab->TabVisible());
    // The edit is cleared before reopening, so "4,25" can only come from the stored row.
    frmMain->obrabPage->edtObrabAkarPlan->clear();
    RunCommand(cmdObrab);
    QCOMPARE(frmMain->obrabPage->edtObrabAkarPlan->Text(), QStringLiteral("4,25"));
    QVERIFY(frmMain->obrabPage->btnObrabDeraKemNet->Down());
  }

  void anEmptiedStockEditStoresNotEvenTheYear() {
    MainWindowFixture fixture;
    RunCommand(cmdSetting);
    const QString stored = ReadMOOption(OptionCurrentYear, 0).toString();
    // The chosen index differs from the stored one, 5 unless 5 is stored, so that a stored year
    // would show as a change.
    const int other = stored == QStringLiteral("5") ? 6 : 5;
    frmMain->settingsPage->cbbCurrentYear->SetItemIndex(other);
    frmMain->settingsPage->edtRemainingYOMO->clear();
    QStringList errors;
    SetErrorDisplay([&errors](const QString& message) { errors << message; });
    QTest::mouseClick(frmMain->btnSave, Qt::LeftButton);
    // The emptied stock edit produces exactly one error. The year option stays as stored and the
    // settings page stays open.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(ReadMOOption(OptionCurrentYear, 0).toString(), stored);
    QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsSetting);
  }

  void aFailedSaveIsShownAndThePageStays() {
    MainWindowFixture fixture;
    RunCommand(cmdObrab);
    frmMain->obrabPage->edtObrabAkarPlan->SetText(QStringLiteral("3,5"));
    // No server answers the save.
    auto gone = std::make_unique<TSQLRestClientURI>(
        *Connection().RestModel, std::make_unique<CurlTransport>("127.0.0.1", "1", ConnectionTimeouts(0)));
    // The live client is held in `gone` for the click and swapped back right after it, before any
    // QCOMPARE can return early.
    std::swap(Connection().RestClient, gone);
    QString title;
    QString text;
    // The driver's function reads the message window's title and text, then closes it.
    const MessageDriver driver([&] {
      title = frmMessage->lblInfo->text();
      text = frmMessage->lblError->text();
      QTest::mouseClick(frmMessage->btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(frmMain->btnSave, Qt::LeftButton);
    std::swap(Connection().RestClient, gone);
    QCOMPARE(title, QStringLiteral("Ошибка!"));
    // The expected message is the read error, and the page keeps both its tab and the typed value.
    QCOMPARE(text, QStringLiteral("Ошибка при чтении записи с сервера"));
    QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsObrab);
    QCOMPARE(frmMain->obrabPage->edtObrabAkarPlan->Text(), QStringLiteral("3,5"));
  }

  void markRefusedOutsideTheMorning() {
    MainWindowFixture fixture;
    RunCommand(cmdWork);
    const int rows = Connection().WorkListTable->RowCount();
    // A millisecond past ten falls outside the morning window that WorkMarkDay tests, so the mark
    // is refused.
    SetNow([] { return QDateTime(QDate(2024, 5, 10), QTime(10, 0, 0, 1)); });
    QString face;
    QString title;
    QString text;
    const MessageDriver driver([&] {
      // The message window must be on its error page, identified by the page's object name.
      face = frmMessage->pcMessage->ActivePage()->objectName();
      title = frmMessage->lblInfo->text();
      text = frmMessage->lblError->text();
      QTest::mouseClick(frmMessage->btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(frmMain->workPage->btnMark, Qt::LeftButton);
    QCOMPARE(face, QStringLiteral("tsError"));
    QCOMPARE(title, MarkRefusedTitle);
    QCOMPARE(text, MarkRefusedText);
    // A refused mark adds no row to the work list.
    QCOMPARE(Connection().WorkListTable->RowCount(), rows);
  }

  void cleanUpThroughTheButton() {
    MainWindowFixture fixture;
    RunCommand(cmdSetting);
    TSQLRestClientURI& client = *Connection().RestClient;
    const QString user = client.SessionUserName();
    // The four place spellings are the ones the demo data must hold before the clean-up.
    const QString misspelt = FormatSQL(
        QStringLiteral("SELECT count(*) FROM Recs WHERE UkusRegion IN (?, ?, ?, ?)"),
        {QStringLiteral("ЗАРЕЧНЫЙ Р-Н"), QStringLiteral("ЛЕСНОЙ РАЙОН"), QStringLiteral(" ПРИОЗЕРНЫЙ"),
         QStringLiteral("ЗАРЕЧНЫЙ Г.")});
    const auto count = [&client, &misspelt] {
      const auto table = client.ExecuteList(misspelt);
      // A failed query yields "no answer", so the comparisons fail instead of reading a null
      // table.
      return table ? table->GetString(1, 0) : QStringLiteral("no answer");
    };
    // A zero count before the click would make the later zero prove nothing.
    QVERIFY2(count() != QStringLiteral("0"), "the demo data has misspelt places");
    QStringList errors;
    SetErrorDisplay([&errors](const QString& message) { errors << message; });

    QTest::mouseClick(frmMain->settingsPage->btnUpdateRZ, Qt::LeftButton);

    // The clean-up must raise no error and leave none of the spellings. The same session user must
    // stay logged in, and no override cursor may be left.
    QCOMPARE(errors, QStringList{});
    QCOMPARE(count(), QStringLiteral("0"));
    QCOMPARE(client.SessionUserName(), user);
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void photographs() {
    MainWindowFixture fixture;
    RunCommand(cmdSetting);
    // The screenshot is taken only after the page's tweens have finished.
    QVERIFY(WaitForTweens());
    SaveWidgetScreenshot(frmMain, QStringLiteral("settings_page"));
    // Each page is closed before the next command opens its own page.
    ClientCancelClick();
    RunCommand(cmdObrab);
    QVERIFY(WaitForTweens());
    SaveWidgetScreenshot(frmMain, QStringLiteral("treatments_page"));
    ClientCancelClick();
    RunCommand(cmdWork);
    QVERIFY(WaitForTweens());
    SaveWidgetScreenshot(frmMain, QStringLiteral("work_page"));

    // The refusal as the screen shows it, taken while the message is open.
    SetNow([] { return QDateTime(QDate(2024, 5, 10), QTime(11, 30)); });
    bool shot = false;
    // The screen is saved inside the driver, while the refusal message is still open, and the flag
    // proves the driver ran.
    const MessageDriver driver([&shot] {
      SaveScreenScreenshot(QStringLiteral("mark_refused"));
      shot = true;
      QTest::mouseClick(frmMessage->btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(frmMain->workPage->btnMark, Qt::LeftButton);
    QVERIFY(shot);
  }
};

WINDOW_TEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
