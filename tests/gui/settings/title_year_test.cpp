// The title shows the stored reporting year: a year chosen on the settings page reaches it only
// when it is stored, not while a failed save's error box is up. Driven by real keys and mouse.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <optional>

#include "main_window_fixture.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/speed_button.h"
#include "records/server_options.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/settings/settings_page.h"
#include "window_test_main.h"

namespace {

// What the main window showed while an error box was up, the box's text, and whether the
// window had lost the activation to it.
struct WhileBoxUp {
  QString text;
  QString windowTitle;
  QString titleBar;
  bool windowActive = true;
};

// Answers the next plain message box once it is the active modal window, noting what the main
// window shows meanwhile.
class ErrorBoxAnswer {
 public:
  ErrorBoxAnswer() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || QApplication::activeWindow() != box) return;
      poll_.stop();
      seen_ = WhileBoxUp{box->text(), frmMain->windowTitle(), frmMain->lblInfo->text(), frmMain->isActiveWindow()};
      box->done(QMessageBox::Ok);
    });
    poll_.start(20);
  }
  const std::optional<WhileBoxUp>& Seen() const { return seen_; }

 private:
  QTimer poll_;
  std::optional<WhileBoxUp> seen_;
};

void OpenSettingsByMenu() {
  QTest::mouseClick(frmMain->btnMenu, Qt::LeftButton);
  QTRY_COMPARE(frmMain->pnlMenu->x(), MenuShownLeft());
  QTest::mouseClick(frmMain->btnSetting, Qt::LeftButton);
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsSetting);
}

// The year chosen with the keyboard: Home, then Down to its item.
void ChooseYear(const QString& year) {
  ComboBox* years = frmMain->settingsPage->cbbCurrentYear;
  QTest::mouseClick(years, Qt::LeftButton);
  if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
  QTest::keyClick(years, Qt::Key_Home);
  for (int step = 0; step < YearList().indexOf(year); ++step) QTest::keyClick(years, Qt::Key_Down);
  QCOMPARE(years->currentText(), year);
}

// Selects the edit's text with Ctrl+A and types over it (nothing: deletes it).
void Retype(Edit* edit, const QString& text) {
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_A, QString(QChar(0x01)), Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
  QCOMPARE(edit->Text(), text);
}

}  // namespace

class TitleYearTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { DemoServer(); }
  void yearReachesTheTitleWhenStored();
};

void TitleYearTest::yearReachesTheTitleWhenStored() {
  MainWindowFixture fixture;
  const QString stored = frmMain->windowTitle();
  const QString storedOption = ReadMOOption(OptionCurrentYear, -1).toString();
  const QString chosen = QStringLiteral("2018");
  QVERIFY2(!stored.endsWith(chosen + QStringLiteral(" год")), qPrintable(stored));
  OpenSettingsByMenu();
  ChooseYear(chosen);
  Edit* stock = frmMain->settingsPage->edtRemainingIGMO;
  Retype(stock, QString());

  {
    ErrorBoxAnswer answer;
    QTest::mouseClick(frmMain->btnSave, Qt::LeftButton);
    QVERIFY(answer.Seen());
    QVERIFY2(!answer.Seen()->text.isEmpty(), "the conversion error is shown");
    QVERIFY2(!answer.Seen()->windowActive, "the main window gave the activation to the box");
    QCOMPARE(answer.Seen()->windowTitle, stored);
  }
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsSetting);
  QCOMPARE(frmMain->windowTitle(), stored);
  QCOMPARE(ReadMOOption(OptionCurrentYear, -1).toString(), storedOption);

  Retype(stock, QStringLiteral("5"));
  QTest::mouseClick(frmMain->btnSave, Qt::LeftButton);
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsList);
  QVERIFY2(frmMain->windowTitle().endsWith(QStringLiteral(", 2018 год")), qPrintable(frmMain->windowTitle()));
  QCOMPARE(frmMain->lblInfo->text(), frmMain->windowTitle());
}

WINDOW_TEST_MAIN(TitleYearTest)
#include "title_year_test.moc"
