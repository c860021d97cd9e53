// Pasting with Ctrl+V into the edits that take a limited number of characters, in the main
// window against a register-server: a longer paste is cut to the limit, keeping its beginning,
// and typing stops at the limit.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTabBar>
#include <QtTest>

#include "main_window_fixture.h"
#include "platform/grid/draw_grid.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/speed_button.h"
#include "screenshots.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/main_window.h"
#include "window_test_main.h"

namespace {

// Forty characters: lower-case letters the upper-case fields turn into capitals, then digits.
const QString kLetters = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя1234567");
const QString kDigits = QStringLiteral("1234567890").repeated(4);

void ClickTab(TabSheet* page) {
  QTabBar* bar = frmMain->pcMain->TabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page->PageIndex()).center());
}

// Opens the page that holds the control: the add pages with Insert on the list (the place kind
// that shows every address row chosen with the keyboard), the settings or the treatments page
// with the menu's button.
void OpenPageOf(const QString& page) {
  if (page == QStringLiteral("settings")) {
    Click(frmMain->btnSetting);
    QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsSetting);
    return;
  }
  if (page == QStringLiteral("treatments")) {
    Click(frmMain->btnObrab);
    QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsObrab);
    return;
  }
  DrawGrid* list = frmMain->caseList->dgList;
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Insert);
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsDataPat);
  if (page == QStringLiteral("place")) {
    ClickTab(frmMain->tsDataInfo);
    QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsDataInfo);
    ComboBox* kind = frmMain->caseEdit->cbbMestoUkusa;
    kind->setFocus();
    QTest::keyClick(kind, Qt::Key_Home);
    QCOMPARE(kind->ItemIndex(), 0);
  }
}

// The line edit the user types into: the control itself, or the edit of a combo box.
QLineEdit* LineEditOf(const QString& name) {
  QWidget* control = frmMain->findChild<QWidget*>(name);
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->lineEdit();
  return qobject_cast<QLineEdit*>(control);
}

}  // namespace

class PasteLimitTest : public QObject {
  Q_OBJECT

 private slots:
  void longPasteIsCutToTheLimit_data();
  void longPasteIsCutToTheLimit();
};

void PasteLimitTest::longPasteIsCutToTheLimit_data() {
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("expected");
  const QString letters = kLetters.toUpper().left(28);
  QTest::newRow("Фамилия") << "case" << "cbbFam" << kLetters << letters;
  QTest::newRow("Имя") << "case" << "cbbIm" << kLetters << letters;
  QTest::newRow("Отчество") << "case" << "cbbOt" << kLetters << letters;
  QTest::newRow("Наименование") << "place" << "cbbMestoName" << kLetters << letters;
  QTest::newRow("Район") << "place" << "cbbRegion" << kLetters << letters;
  QTest::newRow("Населенный пункт") << "place" << "cbbLocality" << kLetters << letters;
  QTest::newRow("Улица") << "place" << "cbbStreet" << kLetters << letters;
  QTest::newRow("stock") << "settings" << "edtRemainingIGMO" << kDigits << kDigits.left(7);
  QTest::newRow("treatment area") << "treatments" << "edtObrabAkarPlan" << kDigits << kDigits.left(10);
  QTest::newRow("treatment objects") << "treatments" << "edtObrabDeraKolOb" << kDigits << kDigits.left(4);
}

void PasteLimitTest::longPasteIsCutToTheLimit() {
  QFETCH(QString, page);
  QFETCH(QString, control);
  QFETCH(QString, pasted);
  QFETCH(QString, expected);
  MainWindowFixture fixture;
  OpenPageOf(page);
  if (QTest::currentTestFailed()) return;
  QLineEdit* edit = LineEditOf(control);
  QVERIFY(edit);
  Click(edit);
  QTRY_VERIFY(edit->hasFocus());

  // The paste replaces all the edit holds (the stored stock and treatment values).
  PressCtrl(edit, Qt::Key_A);
  QGuiApplication::clipboard()->setText(pasted);
  PressCtrl(edit, Qt::Key_V);
  QCOMPARE(edit->text(), expected);
  QCOMPARE(edit->cursorPosition(), int(expected.size()));
  if (control == QStringLiteral("cbbFam")) SaveWidgetScreenshot(frmMain, QStringLiteral("paste_limit_fam"));

  // The edit is full: neither a key nor another paste adds to it.
  PressKey(edit, Qt::Key_5, QStringLiteral("5"));
  PressCtrl(edit, Qt::Key_V);
  QCOMPARE(edit->text(), expected);
}

WINDOW_TEST_MAIN(PasteLimitTest)
#include "paste_limit_test.moc"
