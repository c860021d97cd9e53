// The main window as drawn: the fonts the windows name, the title as the window system gets it,
// the sort menu's place, the help text's lines and the balloon hints. On the offscreen platform
// with a wide screen of 1280 x 1024 at the top left.
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include "main_window_fixture.h"
#include "platform/grid/grid_header.h"
#include "platform/widgets/balloon_hints.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/speed_button.h"
#include "records/app_constants.h"
#include "records/connection.h"
#include "screenshots.h"
#include "text_ink.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/settings/settings_page.h"
#include "ui/sort_menu/sort_menu.h"
#include "utility/animations.h"
#include "window_test_main.h"

Q_DECLARE_METATYPE(TMsgType)

namespace {

// The visible captions of the window that are wider than their control: labels on one line,
// buttons (a speed button with its glyph), group box titles and the grid's headers.
QStringList ClippedCaptions(QWidget* window) {
  QStringList clipped;
  const auto note = [&](const QWidget* widget, const QString& text) {
    clipped << widget->objectName() + QStringLiteral(": ") + text;
  };
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(window) || widget->window() != window) continue;
    const QFontMetrics metrics(widget->font());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
      for (const QString& line : label->text().split(u'\n')) {
        if (metrics.horizontalAdvance(line) > label->contentsRect().width()) note(label, line);
      }
    } else if (auto* button = qobject_cast<SpeedButton*>(widget)) {
      const int glyph = button->Glyph().isNull() ? 0 : button->Glyph().width() + 6;
      if (!button->text().isEmpty() && metrics.horizontalAdvance(button->text()) + glyph > button->width()) {
        note(button, button->text());
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      if (!button->text().isEmpty() && button->sizeHint().width() > button->width()) note(button, button->text());
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
      if (metrics.horizontalAdvance(box->title()) + 16 > box->width()) note(box, box->title());
    } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
      // An elided title is not cut: it ends in an ellipsis.
      if (qobject_cast<GridHeader*>(header)) continue;
      const QFontMetrics headerMetrics(header->font());
      for (int section = 0; section < header->count(); ++section) {
        const QString text = header->model()->headerData(section, header->orientation()).toString();
        if (header->isSectionHidden(section) || text.isEmpty()) continue;
        if (headerMetrics.horizontalAdvance(text) + 8 > header->sectionSize(section)) note(header, text);
      }
    }
  }
  return clipped;
}

}  // namespace

class FrameDrawingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { DemoServer(); }
  void fonts_data();
  void fonts();
  void titleOnce();
  void sortMenuUnderItsButton();
  void helpLinesStartAtTheMargin();
  void balloonHints();
  void captionsFit_data();
  void captionsFit();
  void messageFacesFit_data();
  void messageFacesFit();
};

void FrameDrawingTest::fonts_data() {
  QTest::addColumn<QString>("named");
  QTest::addColumn<QString>("drawn");
  QTest::newRow("Tahoma") << "Tahoma" << "Tahoma";
  QTest::newRow("Myriad Pro") << "Myriad Pro" << "Tahoma";
  QTest::newRow("Verdana") << "Verdana" << "DejaVu Sans";
}

// The faces the windows name are drawn with Tahoma or the face that stands for them.
void FrameDrawingTest::fonts() {
  QFETCH(QString, named);
  QFETCH(QString, drawn);
  QCOMPARE(QFontInfo(PixelFont(named, 19)).family(), drawn);
  QCOMPARE(QFontInfo(PixelFont(named, 19)).pixelSize(), 19);
}

// The title text goes to the application's name too, so the window system adds nothing to it.
void FrameDrawingTest::titleOnce() {
  MainWindowFixture fixture;
  const QString year = frmMain->settingsPage->cbbCurrentYear->currentText();
  const QString title = QStringLiteral("Орвиста") + QStringLiteral(" v") + AppVersionText +
                        QStringLiteral(", ") + year + (year == QStringLiteral("Все года") ? QString() : QStringLiteral(" год"));
  QCOMPARE(frmMain->windowTitle(), title);
  QCOMPARE(QGuiApplication::applicationDisplayName(), title);
  QCOMPARE(frmMain->lblInfo->text(), title);
}

// Left := btnSort.Left + btnSort.Width div 2 - menu Width div 2 + 5, btnSort standing at 682 in
// the command bar, 186 wide on a wide screen, the menu 241 + 2 * 4 wide: 656 right of the window.
void FrameDrawingTest::sortMenuUnderItsButton() {
  MainWindowFixture fixture;
  QCOMPARE(frmMain->x(), 0);
  QCOMPARE(frmMain->btnSort->width(), 186);
  QTest::mouseClick(frmMain->btnSort, Qt::LeftButton);
  QTRY_COMPARE(AlphaBlendValue(frmMenuSort), quint8(255));
  QCOMPARE(frmMenuSort->x(), 656);
  QTest::mouseClick(frmMain->btnSort, Qt::LeftButton);
  QTRY_VERIFY(!frmMenuSort->isVisible());
}

// Lines 1 and 3 of the help text both begin with "И"; line 3 follows an LF CR, and starts at
// the same column as line 1, with no blank before it.
void FrameDrawingTest::helpLinesStartAtTheMargin() {
  MainWindowFixture fixture;
  QTest::keyClick(frmMain->focusWidget(), Qt::Key_F1);
  QCOMPARE(frmMain->pcMain->ActivePage(), frmMain->tsHelp);
  QVERIFY(frmMain->lblHelp->text().contains(QStringLiteral("\n\rИспользования поиска")));
  const QImage shot = frmMain->lblHelp->grab().toImage();
  const QList<Run> rows = TextRows(shot);
  // Line 2 is empty: the first gap of more than half a line lies between lines 1 and 3.
  const int lineSpacing = QFontMetrics(frmMain->lblHelp->font()).lineSpacing();
  int line3 = -1;
  for (int i = 1; i < rows.size() && line3 < 0; ++i) {
    if (rows[i].first - rows[i - 1].last > lineSpacing / 2) line3 = i;
  }
  QVERIFY(line3 > 0);
  // Runs of touching lines merge: only the upper half of each first line's letters counts.
  const int half = QFontMetrics(frmMain->lblHelp->font()).ascent() / 2;
  const int line1Start = FirstInk(shot, {rows.first().first, rows.first().first + half});
  QCOMPARE(FirstInk(shot, {rows[line3].first, rows[line3].first + half}), line1Start);
}

// A date edit of the add page carries a hint: it shows in a balloon of Tahoma 19 pixels once the
// mouse has rested 300 ms, not as a plain tool tip, and a key hides it.
void FrameDrawingTest::balloonHints() {
  MainWindowFixture fixture;
  QCOMPARE(frmMain->bhMain->Pause(), 300);
  BalloonWindow* balloon = frmMain->bhMain->Balloon();
  QCOMPARE(QFontInfo(balloon->font()).family(), QStringLiteral("Tahoma"));
  QCOMPARE(QFontInfo(balloon->font()).pixelSize(), 19);

  RunCommand(cmdAdd);
  QVERIFY(WaitForTweens());
  DateTimeEdit* edit = frmMain->caseEdit->dedtDateNapad;
  QCOMPARE(edit->toolTip(), QStringLiteral("Дата и время нападения клеща"));
  QTest::mouseMove(edit, edit->rect().center());
  QVERIFY(edit->underMouse());
  // Entering the edit starts the pause; the balloon waits for its end.
  QVERIFY(!balloon->isVisible());
  QTRY_VERIFY(balloon->isVisible());
  QCOMPARE(balloon->Text(), edit->toolTip());
  QCOMPARE(balloon->Tip(), QCursor::pos());

  QHelpEvent help(QEvent::ToolTip, edit->rect().center(), edit->mapToGlobal(edit->rect().center()));
  QApplication::sendEvent(edit, &help);
  QVERIFY(!QToolTip::isVisible());

  QTest::keyClick(edit, Qt::Key_Shift);
  QVERIFY(!balloon->isVisible());
}

void FrameDrawingTest::captionsFit_data() {
  QTest::addColumn<int>("command");
  QTest::newRow("list") << -1;
  for (const int command : {cmdAdd, cmdSetting, cmdAbout, cmdStatistics, cmdHelp, cmdPatientInfo, cmdExport, cmdWork, cmdObrab}) {
    QTest::addRow("command %d", command) << command;
  }
}

// Every caption of every page and of the sort menu fits its control on a screen of 1280 x 1024 at scale 1; each page
// is photographed.
void FrameDrawingTest::captionsFit() {
  QFETCH(int, command);
  MainWindowFixture fixture;
  if (command >= 0) RunCommand(quint8(command));
  QVERIFY(WaitForTweens());
  const QString name = QStringLiteral("page_") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
  SaveWidgetScreenshot(frmMain, name);
  QStringList clipped = ClippedCaptions(frmMain);
  if (command < 0) clipped += ClippedCaptions(frmMenuSort);
  if (command == cmdAdd) {
    frmMain->pcMain->SetActivePage(frmMain->tsDataInfo);
    SaveWidgetScreenshot(frmMain, name + QStringLiteral("_place"));
    clipped += ClippedCaptions(frmMain);
  }
  QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
}

void FrameDrawingTest::messageFacesFit_data() {
  QTest::addColumn<TMsgType>("face");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("text");
  QTest::newRow("login") << msgtLogin << "Авторизация" << QString();
  QTest::newRow("error") << msgtError << "Ошибка!" << GetNoResponseText();
  QTest::newRow("warning") << msgtError << "Внимание" << "Все поля должны быть верно заполнены";
  QTest::newRow("question") << msgtButton << "Удаление записи" << "Вы действительно хотите удалить выбранную запись?";
}

// The message window's captions fit with the titles the program gives it; each face is
// photographed.
void FrameDrawingTest::messageFacesFit() {
  QFETCH(TMsgType, face);
  QFETCH(QString, title);
  QFETCH(QString, text);
  CreateMessageWindow();
  QStringList clipped;
  ShowMessageDriven(face, title, text, [&] {
    SaveWidgetScreenshot(frmMessage, QStringLiteral("message_") + QString::fromLatin1(QTest::currentDataTag()));
    clipped = ClippedCaptions(frmMessage);
    QTest::keyClick(frmMessage, Qt::Key_Escape);
  });
  FreeMessageWindows();
  QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
}

WINDOW_TEST_MAIN(FrameDrawingTest)
#include "frame_drawing_test.moc"
