// Controls of the main window as drawn: the sort button's picture on a wide and a narrow screen,
// engraved captions of disabled command buttons, the Russian calendar on a machine of another
// language, and bold Tahoma. On the offscreen platform with a wide screen of 1280 x 1024 and a
// narrow one of 1000 x 700.
#include <QCalendarWidget>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "main_window_fixture.h"
#include "platform/format/clock.h"
#include "platform/format/format_settings.h"
#include "platform/widgets/calendar_popup.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/speed_button.h"
#include "records/connection.h"
#include "screenshots.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "utility/resources.h"
#include "window_test_main.h"

namespace {

QScreen* ScreenNamed(const QString& name) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->name() == name) return screen;
  }
  return nullptr;
}

// The button as the window shows it, on the command bar's background.
QImage ButtonImage(SpeedButton* button) {
  return frmMain->grab(QRect(button->mapTo(frmMain, QPoint(0, 0)), button->size())).toImage();
}

// The box of the pixels darker than `below` (grey level), within the columns [from, to).
QRect InkBox(const QImage& image, int below, int from = 0, int to = -1) {
  if (to < 0) to = image.width();
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = from; x < to; ++x) {
      if (qGray(image.pixel(x, y)) < below) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

int CountPixels(const QImage& image, const std::function<bool(QColor)>& matches) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += matches(image.pixelColor(x, y)) ? 1 : 0;
  }
  return count;
}

bool Near(const QColor& colour, int red, int green, int blue) {
  return std::abs(colour.red() - red) <= 12 && std::abs(colour.green() - green) <= 12 &&
         std::abs(colour.blue() - blue) <= 12;
}

// The text drawn black on white in the font.
QImage TextImage(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  QImage image(metrics.horizontalAdvance(text) + 4, metrics.height() + 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(2, 2 + metrics.ascent(), text);
  return image;
}

}  // namespace

class ControlsDrawingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { DemoServer(); }
  void cleanup() {
    SetNow({});
    AppFormatSettings() = FormatSettings::Russian();
    QLocale::setDefault(QLocale::c());
  }
  void sortButtonPicture_data();
  void sortButtonPicture();
  void disabledCaptions_data();
  void disabledCaptions();
  void calendarSpeaksRussian();
  void boldTahoma();
};

// Below 190 pixels between the left edges of btnSort and btnMenu the sort button is 54 wide
// without a caption, else 186 wide with "Сортировка"; its picture (two triangles, 14 wide and
// 16 high inside a 16 x 20 image) shows either way, beside the caption when there is one.
void ControlsDrawingTest::sortButtonPicture_data() {
  QTest::addColumn<QString>("screen");
  QTest::addColumn<int>("width");
  QTest::addColumn<QString>("caption");
  QTest::newRow("wide") << "wide" << 186 << "Сортировка";
  QTest::newRow("narrow") << "narrow" << 54 << "";
}

void ControlsDrawingTest::sortButtonPicture() {
  QFETCH(QString, screen);
  QFETCH(int, width);
  QFETCH(QString, caption);
  MainWindowFixture fixture;
  QScreen* shown = ScreenNamed(screen);
  QVERIFY(shown);
  frmMain->windowHandle()->setScreen(shown);
  ClientActivate();
  SpeedButton* sort = frmMain->btnSort;
  QCOMPARE(sort->width(), width);
  QCOMPARE(sort->text(), caption);
  SaveWidgetScreenshot(frmMain, QStringLiteral("sort_button_") + screen);

  const QImage image = ButtonImage(sort);
  const QImage glyph = LoadPngResource(QStringLiteral("sort_button"));
  const int textWidth = caption.isEmpty() ? 0 : QFontMetrics(sort->font()).horizontalAdvance(caption) + 6;
  const int glyphLeft = (width - glyph.width() - textWidth) / 2;
  const int glyphTop = (sort->height() - glyph.height()) / 2;
  // The triangles' pixels: from column 1 to 14 and from row 2 to 17 of the picture.
  const QRect triangles = InkBox(image, 80, glyphLeft, glyphLeft + glyph.width());
  QCOMPARE(triangles, QRect(glyphLeft + 1, glyphTop + 2, 14, 16));
  const QRect captionInk = InkBox(image, 80, glyphLeft + glyph.width(), width);
  QCOMPARE(captionInk.isEmpty(), caption.isEmpty());
  if (!caption.isEmpty()) QVERIFY(captionInk.left() >= glyphLeft + glyph.width() + 6 - 1);
}

// A disabled command button's caption is engraved: the shadow grey RGB(128, 128, 128) over a
// white copy one pixel down and right, clearly apart from the bar's silver; nothing of it is as
// dark as an enabled caption.
void ControlsDrawingTest::disabledCaptions_data() {
  QTest::addColumn<bool>("enabled");
  QTest::newRow("enabled") << true;
  QTest::newRow("disabled") << false;
}

void ControlsDrawingTest::disabledCaptions() {
  QFETCH(bool, enabled);
  MainWindowFixture fixture;
  EnableListButtons(enabled ? Connection().CaseListTable.get() : nullptr, frmMain->btnEdit, frmMain->btnDel);
  QCOMPARE(frmMain->btnEdit->isEnabled(), enabled);
  SaveWidgetScreenshot(frmMain, enabled ? QStringLiteral("command_bar_enabled") : QStringLiteral("command_bar_disabled"));
  for (SpeedButton* button : {frmMain->btnEdit, frmMain->btnDel, frmMain->btnInfo}) {
    const QImage image = ButtonImage(button);
    const QColor ground = image.pixelColor(2, 2);
    const int black = CountPixels(image, [](QColor c) { return qGray(c.rgb()) < 60; });
    const int shadow = CountPixels(image, [](QColor c) { return Near(c, 128, 128, 128); });
    const int highlight = CountPixels(image, [](QColor c) { return Near(c, 255, 255, 255); });
    const QString name = button->objectName();
    if (enabled) {
      QVERIFY2(black > 40, qPrintable(name));
      continue;
    }
    QVERIFY2(black == 0, qPrintable(name));
    QVERIFY2(shadow > 40, qPrintable(name));
    QVERIFY2(highlight > 20, qPrintable(name));
    QVERIFY2(qGray(ground.rgb()) - 128 >= 50, qPrintable(name + QStringLiteral(" on ") + ground.name()));
  }
}

// On a machine whose locale is English, the calendar of a date edit, dropped down with F4,
// names the month and the days in Russian and starts the week on Monday.
void ControlsDrawingTest::calendarSpeaksRussian() {
  SetNow([] { return QDateTime(QDate(2025, 12, 15), QTime(12, 0)); });
  MainWindowFixture fixture;
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  QLocale::setDefault(english);
  AppFormatSettings() = FormatSettings::FromLocale(english);
  RunCommand(cmdAdd);
  DateTimeEdit* edit = frmMain->caseEdit->dedtDateNapad;
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_F4);
  auto* popup = edit->findChild<CalendarPopup*>();
  QVERIFY(popup);
  QTRY_VERIFY(popup->isVisible());
  SaveWidgetScreenshot(popup, QStringLiteral("calendar_popup"));

  auto* calendar = popup->findChild<QCalendarWidget*>();
  QVERIFY(calendar);
  QCOMPARE(calendar->selectedDate(), QDate(2025, 12, 15));
  QCOMPARE(calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))->text(),
           QStringLiteral("декабрь"));
  QCOMPARE(calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"))->toolTip(),
           QStringLiteral("Предыдущий месяц"));
  QCOMPARE(calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"))->toolTip(),
           QStringLiteral("Следующий месяц"));
  const QAbstractItemModel* days = calendar->findChild<QTableView*>()->model();
  QStringList names;
  for (int column = 0; column < 7; ++column) names << days->index(0, column).data().toString();
  QCOMPARE(names, (QStringList{"пн", "вт", "ср", "чт", "пт", "сб", "вс"}));
  QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Escape);
}

// Bold Tahoma is drawn heavier than the regular face at a bold face's width (the packaged bold
// file is thin and letter-spaced), and keeps the breve of "й" (the regular face emboldened by
// the font engine loses it): its "й" is not drawn as its "и".
void ControlsDrawingTest::boldTahoma() {
  const QString text = QStringLiteral("Лабораторное исследование ОРВИСТА Женский КБ (?)");
  const QFont regular = PixelFont(QStringLiteral("Tahoma"), 17);
  const QFont bold = PixelFont(QStringLiteral("Tahoma"), 17, true);
  QVERIFY(QFontInfo(bold).bold());
  const QImage regularImage = TextImage(regular, text);
  const QImage boldImage = TextImage(bold, text);
  const auto ink = [](const QImage& image) { return CountPixels(image, [](QColor c) { return qGray(c.rgb()) < 128; }); };
  const double heavier = double(ink(boldImage)) / ink(regularImage);
  const double wider = double(boldImage.width()) / regularImage.width();
  QVERIFY2(heavier > 1.25, qPrintable(QString::number(heavier)));
  QVERIFY2(wider < 1.2, qPrintable(QString::number(wider)));
  QVERIFY(TextImage(bold, QStringLiteral("й")) != TextImage(bold, QStringLiteral("и")));
  // The toggles draw their pressed caption in it.
  QCOMPARE(WithWeight(regular, true), bold);
}

WINDOW_TEST_MAIN(ControlsDrawingTest)
#include "controls_drawing_test.moc"
