/*
 * Tests the program's controls: case and key filtering in edits, combo boxes and memos, frame
 * colours, date and time editing and parsing, toggle and speed button groups, page tabs, and the
 * display of errors thrown in handlers. Most tests build a bare control. Those that need focus,
 * activation or hover use Hosted, which shows an active window with a second line edit to move
 * focus to. Before every test, init copies the Russian settings prepared in initTestCase into
 * AppFormatSettings, so two-digit years resolve against the fixed reference year 2024 rather than
 * today. Type sends real key events, so a control's own key handling runs, unlike setText.
 */
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QtTest>
#include <cmath>
#include <stdexcept>

#include "platform/format/conversions.h"
#include "platform/format/date_codec.h"
#include "platform/format/format_settings.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/date_time_text.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/speed_button.h"
#include "platform/widgets/toggle_button.h"
#include "utility/key_filters.h"
#include "window_test_main.h"

namespace {

// A date serial with no time of day, the form Date() returns.
double Day(int year, int month, int day) { return EncodeDateTime({year, month, day}); }

// Today's date with the time part dropped, to compare with what the Today button sets.
double Today() {
  const QDate today = QDate::currentDate();
  return Day(today.year(), today.month(), today.day());
}

// Types the text key by key, as a keyboard with the right layout would.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    const auto key = Qt::Key(c.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
  }
}

// A shown, active window holding the control under test.
template <typename Control>
struct Hosted {
  QWidget window;
  Control* control = new Control(&window);
  QLineEdit* other = new QLineEdit(&window);

  Hosted() {
    window.resize(400, 200);
    control->setGeometry(10, 10, 250, 60);
    other->setGeometry(10, 100, 100, 25);
    window.show();
    window.activateWindow();
  }
  bool Ready() { return QTest::qWaitForWindowActive(&window); }
};

// The pressed-state rule of the main window's menu and sort buttons.
void SetButtonPressed(GroupButton* button, bool pressed) {
  if (pressed) {
    button->SetAllowAllUp(false);
    button->SetGroupIndex(button->Tag());
    button->SetDown(true);
  } else {
    button->SetAllowAllUp(true);
    button->SetGroupIndex(0);
    button->SetDown(false);
  }
}

}  // namespace

class ControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  // Runs before every test function and every data row, so each starts from the same settings.
  void init() { AppFormatSettings() = settings_; }

  void editTurnsTypingIntoCapitals();
  void editKeyFilterDropsAndReplacesKeys_data();
  void editKeyFilterDropsAndReplacesKeys();
  void editKeyFilterLeavesEditingKeysAlone();
  void editTellsWhenEntered();

  void comboTypingIsUpperCaseAndLimited();
  void comboKeepsItsListSorted();
  void comboDropDownListChoosesItemsByText();
  void comboChangesOnlyByTheUser();
  void comboClearAndValue();

  void memoTurnsTypingAndPastingIntoCapitals();

  void frameAndBackgroundColours_data();
  void frameAndBackgroundColours();
  void frameTakesTheHotColourUnderTheMouse();

  void emptyDateEditReadsZero();
  void dateSetterKeepsTheWholeValue();
  void timeSetterKeepsTheTimeOfDay();
  void typedDatesUseTheTwoDigitYearWindow_data();
  void typedDatesUseTheTwoDigitYearWindow();
  void typedNonsenseRaisesWhenRead();
  void typedTimeKeepsTheDay();
  void squeezedLayoutsShowTheWholeDateAndTime();
  void leavingTheEditReformatsAndTells();
  void calendarButtonsSetTodayAndClear();
  void dateTexts();
  void timeTexts_data();
  void timeTexts();

  void independentTogglesGoUpAndDown();
  void exclusivePairKeepsOneDown();
  void speedButtonAloneNeverStaysDown();
  void pressedSpeedButtonRule();
  void speedButtonGroupMovesThePress();

  void pageTabsHideOneByOne();
  void pageChosenByItsTab();

  void errorsOfEventHandlersAreShown();

 private:
  FormatSettings settings_;
};

// With window 99 and reference year 2024, a typed "24" reads as 2024 and "25" reads as 1925, as
// the rows "short" and "last century" check.
void ControlsTest::initTestCase() {
  settings_ = FormatSettings::Russian();
  settings_.TwoDigitYearCenturyWindow = 99;
  settings_.ReferenceYear = 2024;
}

// Upper-casing covers Cyrillic, including Ё, and Latin, both typed and set from code. Without
// SetCharCase, the text stays exactly as typed.
void ControlsTest::editTurnsTypingIntoCapitals() {
  Edit edit;
  edit.SetCharCase(CharCase::Upper);
  Type(&edit, QStringLiteral("иванов ivan ёлкин"));
  QCOMPARE(edit.Text(), QStringLiteral("ИВАНОВ IVAN ЁЛКИН"));
  edit.SetText(QStringLiteral("пароль"));
  QCOMPARE(edit.Text(), QStringLiteral("ПАРОЛЬ"));

  Edit plain;
  Type(&plain, QStringLiteral("Дом 5а"));
  QCOMPARE(plain.Text(), QStringLiteral("Дом 5а"));
}

// The filter codes pick a branch of the switch in the test. The rows show the filters at work:
// name drops the comma and Latin letters and keeps the space, digit and hyphen. Number drops the
// letter and the second '#'. Decimal drops the minus, turns '.' into ',' and drops the letter and
// a third decimal digit. Integer drops both separators and the letter.
void ControlsTest::editKeyFilterDropsAndReplacesKeys_data() {
  QTest::addColumn<int>("filter");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::newRow("name") << 0 << QStringLiteral("иван,ov 2-й") << QStringLiteral("ИВАН 2-Й");
  QTest::newRow("number") << 1 << QStringLiteral("#12a#3") << QStringLiteral("#123");
  QTest::newRow("decimal") << 2 << QStringLiteral("-12.5ю67") << QStringLiteral("12,56");
  QTest::newRow("integer") << 3 << QStringLiteral("1,5.0б") << QStringLiteral("150");
}

void ControlsTest::editKeyFilterDropsAndReplacesKeys() {
  QFETCH(int, filter);
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  Edit edit;
  switch (filter) {
    // Filters that depend on what is already typed get the edit's current text through the
    // captured reference. The edit outlives every key typed.
    case 0: edit.SetKeyPressFilter([](QChar& key) { FilterNameKey(key); }); break;
    case 1: edit.SetKeyPressFilter([&edit](QChar& key) { FilterNumberKey(key, edit.Text()); }); break;
    case 2: edit.SetKeyPressFilter([&edit](QChar& key) { FilterDecimalKey(key, edit.Text(), true, false); }); break;
    default: edit.SetKeyPressFilter([&edit](QChar& key) { FilterDecimalKey(key, edit.Text(), false, false); }); break;
  }
  Type(&edit, typed);
  QCOMPARE(edit.Text(), shown);
}

// Backspace, Home, Delete, Left and End pass through the filter untouched. "12,57" loses its last
// digit to Backspace, then Home plus Delete removes the 1. Typing 9 before the 5 is allowed since
// it leaves only two decimals.
void ControlsTest::editKeyFilterLeavesEditingKeysAlone() {
  Edit edit;
  edit.SetKeyPressFilter([&edit](QChar& key) { FilterDecimalKey(key, edit.Text(), true, false); });
  Type(&edit, QStringLiteral("12,57"));
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QCOMPARE(edit.Text(), QStringLiteral("12,5"));
  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClick(&edit, Qt::Key_Delete);
  QCOMPARE(edit.Text(), QStringLiteral("2,5"));
  QTest::keyClick(&edit, Qt::Key_End);
  QTest::keyClick(&edit, Qt::Key_Left);
  Type(&edit, QStringLiteral("9"));
  QCOMPARE(edit.Text(), QStringLiteral("2,95"));
}

// Focus starts on the other edit, so setting focus on the control is a single entry and Entered
// fires once.
void ControlsTest::editTellsWhenEntered() {
  Hosted<Edit> host;
  QVERIFY(host.Ready());
  host.other->setFocus();
  QSignalSpy entered(host.control, &Edit::Entered);
  host.control->setFocus();
  QCOMPARE(entered.count(), 1);
}

// 32 letters are typed but only the first 28 are kept, which cuts "КОНСТАНТИНОПОЛЬСКАЯ" after
// "КОНСТАНТИНОПОЛЬ".
void ControlsTest::comboTypingIsUpperCaseAndLimited() {
  ComboBox combo;
  combo.SetCharCase(CharCase::Upper);
  combo.SetMaxLength(28);
  Type(&combo, QStringLiteral("александрова-константинопольская"));
  QCOMPARE(combo.Text(), QStringLiteral("АЛЕКСАНДРОВА-КОНСТАНТИНОПОЛЬ"));
  QCOMPARE(combo.Text().size(), 28);
}

// Sorting ignores case, places Ё between Е and Ж, and keeps each item's own case. AddItem returns
// where the item landed: "Березовка" goes to index 1, after "абакан". In the unsorted upper-case
// list, items are stored upper-cased and a new one is appended at index 2.
void ControlsTest::comboKeepsItsListSorted() {
  ComboBox combo;
  combo.SetSorted(true);
  combo.SetItems({QStringLiteral("ЯБЛОНЕВКА"), QStringLiteral("ежово"), QStringLiteral("Ёлкино"),
                  QStringLiteral("ЖУКОВО"), QStringLiteral("абакан")});
  QCOMPARE(combo.Items(), (QStringList{QStringLiteral("абакан"), QStringLiteral("ежово"),
                                       QStringLiteral("Ёлкино"), QStringLiteral("ЖУКОВО"),
                                       QStringLiteral("ЯБЛОНЕВКА")}));
  QCOMPARE(combo.AddItem(QStringLiteral("Березовка")), 1);
  QCOMPARE(combo.Items().at(1), QStringLiteral("Березовка"));

  ComboBox upper;
  upper.SetStyle(ComboStyle::DropDownList);
  upper.SetCharCase(CharCase::Upper);
  upper.SetItems({QStringLiteral("Все категории"), QStringLiteral("Заболевшие")});
  QCOMPARE(upper.Items(), (QStringList{QStringLiteral("ВСЕ КАТЕГОРИИ"), QStringLiteral("ЗАБОЛЕВШИЕ")}));
  QCOMPARE(upper.AddItem(QStringLiteral("с прививкой")), 2);
  QCOMPARE(upper.Items().at(2), QStringLiteral("С ПРИВИВКОЙ"));
}

// In a drop-down list, SetText chooses the item with that text. Unknown text leaves no item chosen
// (-1), and Value is then empty.
void ControlsTest::comboDropDownListChoosesItemsByText() {
  ComboBox combo;
  combo.SetStyle(ComboStyle::DropDownList);
  combo.SetItems({QStringLiteral("Все года"), QStringLiteral("2015"), QStringLiteral("2016")});
  combo.SetText(QStringLiteral("2016"));
  QCOMPARE(combo.ItemIndex(), 2);
  QCOMPARE(combo.Value(), QStringLiteral("2016"));
  combo.SetText(QStringLiteral("1999"));
  QCOMPARE(combo.ItemIndex(), -1);
  QCOMPARE(combo.Value(), QString());
}

// SetItemIndex, SetText and Clear from code emit nothing. Down from no selection (after Clear)
// chooses index 0 and emits once. In an editable combo, one typed character emits once.
void ControlsTest::comboChangesOnlyByTheUser() {
  Hosted<ComboBox> host;
  ComboBox* combo = host.control;
  combo->SetStyle(ComboStyle::DropDownList);
  combo->SetItems({QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В")});
  QVERIFY(host.Ready());
  QSignalSpy changed(combo, &ComboBox::Changed);
  combo->SetItemIndex(1);
  combo->SetText(QStringLiteral("В"));
  combo->Clear();
  QCOMPARE(changed.count(), 0);
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(combo->ItemIndex(), 0);

  ComboBox typed;
  QSignalSpy typing(&typed, &ComboBox::Changed);
  typed.SetText(QStringLiteral("РАЙОН"));
  QCOMPARE(typing.count(), 0);
  Type(&typed, QStringLiteral("Ы"));
  QCOMPARE(typing.count(), 1);
}

// Free text outside the list shows in Text but leaves Value empty. Clear resets the selection and
// text and keeps the items.
void ControlsTest::comboClearAndValue() {
  ComboBox combo;
  combo.SetItems({QStringLiteral("РУКА"), QStringLiteral("НОГА")});
  combo.SetText(QStringLiteral("ШЕЯ"));
  QCOMPARE(combo.Text(), QStringLiteral("ШЕЯ"));
  QCOMPARE(combo.Value(), QString());
  combo.SetItemIndex(1);
  QCOMPARE(combo.Text(), QStringLiteral("НОГА"));
  QCOMPARE(combo.Value(), QStringLiteral("НОГА"));
  combo.Clear();
  QCOMPARE(combo.ItemIndex(), -1);
  QCOMPARE(combo.Text(), QString());
  QCOMPARE(combo.Items().size(), 2);
}

// Return inserts a line break. Pasted text is upper-cased like typed text. The test replaces the
// system clipboard's text.
void ControlsTest::memoTurnsTypingAndPastingIntoCapitals() {
  Memo memo;
  memo.SetCharCase(CharCase::Upper);
  Type(&memo, QStringLiteral("укус в лесу"));
  QTest::keyClick(&memo, Qt::Key_Return);
  QGuiApplication::clipboard()->setText(QStringLiteral("снят сам"));
  memo.paste();
  QCOMPARE(memo.Text(), QStringLiteral("УКУС В ЛЕСУ\nСНЯТ САМ"));
  memo.SetText(QStringLiteral("ещё"));
  QCOMPARE(memo.Text(), QStringLiteral("ЕЩЁ"));
}

// Each kind picks the control built by the switch in frameAndBackgroundColours.
void ControlsTest::frameAndBackgroundColours_data() {
  QTest::addColumn<int>("kind");
  QTest::newRow("edit") << 0;
  QTest::newRow("combo box") << 1;
  QTest::newRow("memo") << 2;
  QTest::newRow("date edit") << 3;
}

// The control is 200 × 60 with a 2 px frame. (0, 0), (1, 30) and (199, 59) lie in the frame and
// (4, 4) lies inside it; the inner check is skipped for the combo box. With focus, the frame takes
// the hot colour and the inside takes the focus colour. Losing focus restores both.
void ControlsTest::frameAndBackgroundColours() {
  QFETCH(int, kind);
  QWidget window;
  window.resize(400, 200);
  QWidget* control = nullptr;
  FramedControl* framed = nullptr;
  switch (kind) {
    case 0: { auto* c = new Edit(&window); control = c; framed = c; break; }
    case 1: { auto* c = new ComboBox(&window); control = c; framed = c; break; }
    case 2: { auto* c = new Memo(&window); control = c; framed = c; break; }
    default: { auto* c = new DateTimeEdit(&window); control = c; framed = c; break; }
  }
  auto* other = new QLineEdit(&window);
  control->setGeometry(10, 10, 200, 60);
  other->setGeometry(10, 100, 100, 25);
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  other->setFocus();

  const QColor red(255, 21, 21);
  const QColor green(128, 255, 0);
  const QColor blue(160, 210, 255);
  const QColor cream(255, 255, 230);
  framed->SetFrameColor(red);
  framed->SetFrameHotColor(green);
  framed->SetColor(blue);
  framed->SetFocusColor(cream);
  framed->SetFrameWidth(2);

  QImage image = control->grab().toImage();
  QCOMPARE(image.pixelColor(0, 0), red);
  QCOMPARE(image.pixelColor(1, 30), red);
  QCOMPARE(image.pixelColor(199, 59), red);
  if (kind != 1) QCOMPARE(image.pixelColor(4, 4), blue);

  control->setFocus();
  QVERIFY(control->hasFocus());
  image = control->grab().toImage();
  QCOMPARE(image.pixelColor(0, 0), green);
  QCOMPARE(image.pixelColor(198, 58), green);
  if (kind != 1) QCOMPARE(image.pixelColor(4, 4), cream);

  other->setFocus();
  QVERIFY(!control->hasFocus());
  image = control->grab().toImage();
  QCOMPARE(image.pixelColor(0, 0), red);
  if (kind != 1) QCOMPARE(image.pixelColor(4, 4), blue);
}

void ControlsTest::frameTakesTheHotColourUnderTheMouse() {
  Hosted<Edit> host;
  QVERIFY(host.Ready());
  host.other->setFocus();
  host.control->SetFrameColor(Qt::red);
  host.control->SetFrameHotColor(Qt::blue);
  // Starts with the mouse in the window's far corner, outside the control. The later move then
  // makes a real enter, and QTRY waits for underMouse to catch up.
  QTest::mouseMove(&host.window, QPoint(390, 190));
  QCOMPARE(host.control->CurrentFrameColor(), QColor(Qt::red));
  QTest::mouseMove(host.control, QPoint(20, 20));
  QTRY_VERIFY(host.control->underMouse());
  QCOMPARE(host.control->CurrentFrameColor(), QColor(Qt::blue));
  QCOMPARE(host.control->grab().toImage().pixelColor(0, 0), QColor(Qt::blue));
}

// An empty edit, a cleared one and one holding only blanks all read 0 for every part.
void ControlsTest::emptyDateEditReadsZero() {
  DateTimeEdit edit;
  QCOMPARE(edit.text(), QString());
  QCOMPARE(edit.DateTime(), 0.0);
  QCOMPARE(edit.Date(), 0.0);
  QCOMPARE(edit.Time(), 0.0);
  edit.SetDate(Day(2024, 5, 1));
  edit.Clear();
  QCOMPARE(edit.text(), QString());
  QCOMPARE(edit.Date(), 0.0);
  edit.setText(QStringLiteral("   "));
  QCOMPARE(edit.Date(), 0.0);
}

// SetDate keeps the whole value, time included, but shows only the date. Date() then drops the
// time part.
void ControlsTest::dateSetterKeepsTheWholeValue() {
  DateTimeEdit edit;
  const double value = EncodeDateTime({2024, 5, 1, 18, 30});
  edit.SetDate(value);
  QCOMPARE(edit.text(), QStringLiteral("01.05.2024"));
  QCOMPARE(edit.DateTime(), value);
  QCOMPARE(edit.Date(), Day(2024, 5, 1));
  QCOMPARE(edit.EditType(), DateTimeEditType::Date);
}

// Time() is the time of day on day 0, which EncodeDateTime gives for 1899-12-30 (midnight reads
// 0.0). So Date() plus Time() rebuilds the whole value.
void ControlsTest::timeSetterKeepsTheTimeOfDay() {
  DateTimeEdit edit;
  edit.SetEditType(DateTimeEditType::Time);
  const double value = EncodeDateTime({2024, 5, 1, 18, 30});
  edit.SetTime(value);
  QCOMPARE(edit.text(), QStringLiteral("18:30"));
  QCOMPARE(edit.DateTime(), value);
  QCOMPARE(edit.Time(), EncodeDateTime({1899, 12, 30, 18, 30}));
  QCOMPARE(edit.Date() + edit.Time(), value);
  QCOMPARE(edit.EditType(), DateTimeEditType::Time);

  edit.SetTime(0);
  QCOMPARE(edit.text(), QStringLiteral("00:00"));
  QCOMPARE(edit.Time(), 0.0);
}

void ControlsTest::typedDatesUseTheTwoDigitYearWindow_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<double>("date");
  QTest::newRow("full") << QStringLiteral("01.05.2024") << Day(2024, 5, 1);
  QTest::newRow("short") << QStringLiteral("1.5.24") << Day(2024, 5, 1);
  QTest::newRow("last century") << QStringLiteral("1.5.25") << Day(1925, 5, 1);
  QTest::newRow("no year") << QStringLiteral("3.2") << Day(2024, 2, 3);
  QTest::newRow("blanks") << QStringLiteral(" 29.02.2024 ") << Day(2024, 2, 29);
  QTest::newRow("8 digits") << QStringLiteral("01012015") << Day(2015, 1, 1);
  QTest::newRow("8 digits, birth date") << QStringLiteral("15031985") << Day(1985, 3, 15);
  QTest::newRow("6 digits") << QStringLiteral("010524") << Day(2024, 5, 1);
  QTest::newRow("6 digits, last century") << QStringLiteral("010525") << Day(1925, 5, 1);
  QTest::newRow("digits and blanks") << QStringLiteral(" 29022024 ") << Day(2024, 2, 29);
}

// Typed rather than set, so the edit's own key handling sees every character before Date() parses
// the text.
void ControlsTest::typedDatesUseTheTwoDigitYearWindow() {
  QFETCH(QString, typed);
  QFETCH(double, date);
  DateTimeEdit edit;
  Type(&edit, typed);
  QCOMPARE(edit.Date(), date);
}

// The cases are 31 February, seven digits, a letter, ten digits and day 32 in six-digit form.
// Typing is accepted, and the error comes only when Date() is read. The message quotes the text as
// typed.
void ControlsTest::typedNonsenseRaisesWhenRead() {
  for (const QString& typed : {QStringLiteral("31022024"), QStringLiteral("3102202"), QStringLiteral("310224x"),
                               QStringLiteral("0101201500"), QStringLiteral("321224")}) {
    DateTimeEdit edit;
    Type(&edit, typed);
    QVERIFY_THROWS_EXCEPTION(EConvertError, edit.Date());
  }
  Hosted<DateTimeEdit> host;
  QVERIFY(host.Ready());
  host.control->setFocus();
  Type(host.control, QStringLiteral("31.02.2024"));
  QVERIFY_THROWS_EXCEPTION(EConvertError, host.control->Date());
  host.other->setFocus();
  // Leaving keeps the text for the user to correct.
  QCOMPARE(host.control->text(), QStringLiteral("31.02.2024"));
  try {
    host.control->Date();
    QFAIL("no error raised");
  } catch (const EConvertError& error) {
    QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("'31.02.2024' is not a valid date"));
  }
}

// A 120 px window with a 14 pt font squeezes the edits, while the wide edit takes the stretch.
// Each edit must still be at least its text's width plus its text margins, and the date edit needs
// the small icon size more.
void ControlsTest::squeezedLayoutsShowTheWholeDateAndTime() {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* date = new DateTimeEdit(&window);
  auto* time = new DateTimeEdit(&window);
  auto* wide = new QLineEdit(&window);
  wide->setMinimumWidth(50);
  layout->addWidget(date);
  layout->addWidget(time);
  layout->addWidget(wide, 100);
  QFont font = window.font();
  font.setPointSize(14);
  window.setFont(font);
  time->SetEditType(DateTimeEditType::Time);
  date->SetDateTime(EncodeDateTime({2024, 12, 28, 23, 58}));
  time->SetDateTime(EncodeDateTime({2024, 12, 28, 23, 58}));
  window.resize(120, 40);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const int icon = window.style()->pixelMetric(QStyle::PM_SmallIconSize);
  for (DateTimeEdit* edit : {date, time}) {
    const QMargins margins = edit->textMargins();
    const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + margins.left() + margins.right() +
                       (edit == date ? icon : 0);
    QVERIFY2(edit->width() >= needed, qPrintable(edit->text()));
  }
}

// With all text selected, typing a new time replaces only the time of day. The day comes from the
// earlier value, so 9:05 gives 2024-05-01 09:05. Hour 25 raises when read.
void ControlsTest::typedTimeKeepsTheDay() {
  DateTimeEdit edit;
  edit.SetTime(EncodeDateTime({2024, 5, 1, 18, 30}));
  edit.selectAll();
  Type(&edit, QStringLiteral("9:05"));
  QCOMPARE(edit.Time(), EncodeDateTime({1899, 12, 30, 9, 5}));
  QCOMPARE(edit.DateTime(), EncodeDateTime({2024, 5, 1, 9, 5}));
  edit.selectAll();
  Type(&edit, QStringLiteral("25:00"));
  QVERIFY_THROWS_EXCEPTION(EConvertError, edit.Time());
}

// Leaving emits Exited once and rewrites "7.3.24" in full form, with 24 read as 2024 through the
// year window.
void ControlsTest::leavingTheEditReformatsAndTells() {
  Hosted<DateTimeEdit> host;
  QVERIFY(host.Ready());
  QSignalSpy exited(host.control, &DateTimeEdit::Exited);
  host.control->setFocus();
  Type(host.control, QStringLiteral("7.3.24"));
  host.other->setFocus();
  QCOMPARE(exited.count(), 1);
  QCOMPARE(host.control->text(), QStringLiteral("07.03.2024"));
  QCOMPARE(host.control->Date(), Day(2024, 3, 7));
}

// The calendar opens on the edit's date. Today closes it and sets the date without emitting
// Exited. Clear empties the edit. An edit of time type never opens the calendar.
void ControlsTest::calendarButtonsSetTodayAndClear() {
  Hosted<DateTimeEdit> host;
  QVERIFY(host.Ready());
  DateTimeEdit* edit = host.control;
  edit->SetDate(Day(2020, 1, 15));
  edit->setFocus();
  QSignalSpy exited(edit, &DateTimeEdit::Exited);

  edit->ShowCalendar();
  auto* popup = edit->findChild<QWidget*>(QStringLiteral("CalendarPopup"));
  QVERIFY(popup);
  QTRY_VERIFY(popup->isVisible());
  QCOMPARE(popup->findChild<QCalendarWidget*>()->selectedDate(), QDate(2020, 1, 15));
  auto* today = popup->findChild<QPushButton*>(QStringLiteral("btnToday"));
  auto* clear = popup->findChild<QPushButton*>(QStringLiteral("btnClear"));
  QCOMPARE(today->text(), QStringLiteral("Сегодня"));
  QCOMPARE(clear->text(), QStringLiteral("Очистить"));
  QTest::mouseClick(today, Qt::LeftButton);
  QVERIFY(!popup->isVisible());
  QCOMPARE(edit->Date(), Today());
  QCOMPARE(exited.count(), 0);

  edit->ShowCalendar();
  QTRY_VERIFY(popup->isVisible());
  QTest::mouseClick(clear, Qt::LeftButton);
  QCOMPARE(edit->text(), QString());
  QCOMPARE(edit->Date(), 0.0);

  edit->SetEditType(DateTimeEditType::Time);
  edit->ShowCalendar();
  QVERIFY(!popup->isVisible());
}

// Date text follows Order and DateSeparator. Time text is zero-padded hours and minutes, so 9:05
// gives "09:05".
void ControlsTest::dateTexts() {
  const double value = EncodeDateTime({2024, 3, 7, 9, 5});
  FormatSettings settings = FormatSettings::Russian();
  QCOMPARE(FormatDateText(value, settings), QStringLiteral("07.03.2024"));
  settings.Order = DateOrder::MonthDayYear;
  settings.DateSeparator = u'/';
  QCOMPARE(FormatDateText(value, settings), QStringLiteral("03/07/2024"));
  settings.Order = DateOrder::YearMonthDay;
  settings.DateSeparator = u'-';
  QCOMPARE(FormatDateText(value, settings), QStringLiteral("2024-03-07"));
  QCOMPARE(FormatTimeText(value, settings), QStringLiteral("09:05"));
}

// Besides forms with a colon, three or four digits read as hours and minutes ("930" gives 9:30).
// Hour 24, minute 60, two or five digits, a lone hour, letters and a three-digit hour are
// rejected.
void ControlsTest::timeTexts_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<double>("time");
  const auto time = [](int h, int m, int s) { return EncodeDateTime({1899, 12, 30, h, m, s}); };
  QTest::newRow("h:mm") << QStringLiteral("7:05") << true << time(7, 5, 0);
  QTest::newRow("hh:mm:ss") << QStringLiteral("23:59:59") << true << time(23, 59, 59);
  QTest::newRow("blanks") << QStringLiteral(" 07:05 ") << true << time(7, 5, 0);
  QTest::newRow("midnight") << QStringLiteral("00:00") << true << 0.0;
  QTest::newRow("hour 24") << QStringLiteral("24:00") << false << 0.0;
  QTest::newRow("minute 60") << QStringLiteral("7:60") << false << 0.0;
  QTest::newRow("hhnn") << QStringLiteral("1430") << true << time(14, 30, 0);
  QTest::newRow("hnn") << QStringLiteral("930") << true << time(9, 30, 0);
  QTest::newRow("hhnn midnight") << QStringLiteral("0000") << true << 0.0;
  QTest::newRow("hhnn with blanks") << QStringLiteral(" 2359 ") << true << time(23, 59, 0);
  QTest::newRow("hhnn hour 24") << QStringLiteral("2400") << false << 0.0;
  QTest::newRow("hhnn minute 60") << QStringLiteral("1260") << false << 0.0;
  QTest::newRow("five digits") << QStringLiteral("14300") << false << 0.0;
  QTest::newRow("two digits") << QStringLiteral("14") << false << 0.0;
  QTest::newRow("hours only") << QStringLiteral("7") << false << 0.0;
  QTest::newRow("letters") << QStringLiteral("7:0a") << false << 0.0;
  QTest::newRow("too long") << QStringLiteral("007:05") << false << 0.0;
}

void ControlsTest::timeTexts() {
  QFETCH(QString, text);
  QFETCH(bool, valid);
  QFETCH(double, time);
  // Set to -1 so the value is only compared for rows the parser accepts.
  double parsed = -1;
  QCOMPARE(TryParseTimeText(text, FormatSettings::Russian(), parsed), valid);
  if (valid) QCOMPARE(parsed, time);
}

// Toggles with no group go up and down on their own, by click or by SetDown.
void ControlsTest::independentTogglesGoUpAndDown() {
  QWidget panel;
  auto* ifa = new ToggleButton(&panel);
  auto* pcr = new ToggleButton(&panel);
  QTest::mouseClick(ifa, Qt::LeftButton);
  QTest::mouseClick(pcr, Qt::LeftButton);
  QVERIFY(ifa->Down());
  QVERIFY(pcr->Down());
  QTest::mouseClick(ifa, Qt::LeftButton);
  QVERIFY(!ifa->Down());
  QVERIFY(pcr->Down());
  pcr->SetDown(false);
  QVERIFY(!pcr->Down());
  ifa->SetDown(true);
  QVERIFY(ifa->Down());
}

// A group is shared only among siblings, so elsewhere, with no parent, keeps its own down state.
// Clicking the down button, or calling SetDown(false) on it, leaves it down. Pressing the other
// button releases it. elsewhere is deleted by hand because nothing owns it.
void ControlsTest::exclusivePairKeepsOneDown() {
  QWidget panel;
  auto* women = new ToggleButton(&panel);
  auto* men = new ToggleButton(&panel);
  auto* elsewhere = new ToggleButton;  // same group number, another parent
  for (ToggleButton* button : {women, men, elsewhere}) button->SetGroupIndex(1);
  women->SetDown(true);
  elsewhere->SetDown(true);
  QVERIFY(women->Down());

  QTest::mouseClick(men, Qt::LeftButton);
  QVERIFY(men->Down());
  QVERIFY(!women->Down());
  QTest::mouseClick(men, Qt::LeftButton);
  QVERIFY(men->Down());
  men->SetDown(false);
  QVERIFY(men->Down());
  women->SetDown(true);
  QVERIFY(women->Down());
  QVERIFY(!men->Down());
  QVERIFY(elsewhere->Down());
  delete elsewhere;
}

// A speed button with no group emits clicked but never stays down, even through SetDown(true).
void ControlsTest::speedButtonAloneNeverStaysDown() {
  SpeedButton button;
  QSignalSpy clicked(&button, &QAbstractButton::clicked);
  QTest::mouseClick(&button, Qt::LeftButton);
  QCOMPARE(clicked.count(), 1);
  QVERIFY(!button.Down());
  button.SetDown(true);
  QVERIFY(!button.Down());
}

// Tags 4 and 99 put the two buttons in different groups, so both stay down. Clicking a pressed
// button keeps it down. Once unpressed, it sits in group 0 and clicks no longer press it.
void ControlsTest::pressedSpeedButtonRule() {
  QWidget bar;
  auto* menu = new SpeedButton(&bar);
  auto* sort = new SpeedButton(&bar);
  menu->SetTag(4);
  sort->SetTag(99);
  SetButtonPressed(menu, true);
  SetButtonPressed(sort, true);
  QVERIFY(menu->Down());
  QVERIFY(sort->Down());
  QTest::mouseClick(menu, Qt::LeftButton);
  QVERIFY(menu->Down());
  SetButtonPressed(menu, false);
  QVERIFY(!menu->Down());
  QCOMPARE(menu->GroupIndex(), 0);
  QVERIFY(sort->Down());
  QTest::mouseClick(menu, Qt::LeftButton);
  QVERIFY(!menu->Down());

  auto* close = new SpeedButton(&bar);
  SetButtonPressed(close, true);
  QVERIFY(!close->Down());
}

// By the time clicked is handled, the press has already moved, so only the clicked button reads as
// down. AllowAllUp set on one button applies to the whole group. After that, a click releases the
// down button.
void ControlsTest::speedButtonGroupMovesThePress() {
  QWidget holder;
  QList<SpeedButton*> orders;
  for (int tag = 0; tag < 4; ++tag) {
    auto* button = new SpeedButton(&holder);
    button->SetTag(tag);
    button->SetGroupIndex(100);
    orders.append(button);
  }
  orders[0]->SetDown(true);
  QList<bool> downInHandler;
  connect(orders[2], &QAbstractButton::clicked, this, [&] {
    for (SpeedButton* button : orders) downInHandler.append(button->Down());
  });
  QTest::mouseClick(orders[2], Qt::LeftButton);
  QCOMPARE(downInHandler, (QList<bool>{false, false, true, false}));
  QTest::mouseClick(orders[2], Qt::LeftButton);
  QVERIFY(orders[2]->Down());
  orders[3]->SetAllowAllUp(true);
  QVERIFY(orders[2]->AllowAllUp());
  QTest::mouseClick(orders[2], Qt::LeftButton);
  QVERIFY(!orders[2]->Down());
}

// Hiding the active page's tab keeps that page active and visible. The tab bar hides once every
// tab is hidden, yet pages can still be activated. Page indexes count hidden tabs.
void ControlsTest::pageTabsHideOneByOne() {
  PageControl pages;
  TabSheet* list = pages.AddPage(QStringLiteral("tsList"), QStringLiteral("Список"));
  TabSheet* patient = pages.AddPage(QStringLiteral("tsDataPat"), QStringLiteral("Сведения и даты"));
  TabSheet* place = pages.AddPage(QStringLiteral("tsDataInfo"), QStringLiteral("Территория и область укуса"));
  pages.resize(500, 300);
  pages.show();
  QCOMPARE(pages.ActivePage(), list);
  QVERIFY(pages.TabBar()->isVisible());

  list->SetTabVisible(false);
  QCOMPARE(pages.ActivePage(), list);
  QVERIFY(list->isVisible());
  QVERIFY(!pages.TabBar()->isTabVisible(0));
  QVERIFY(pages.TabBar()->isTabVisible(1));

  pages.SetActivePage(patient);
  QCOMPARE(pages.ActivePageIndex(), 1);
  QCOMPARE(pages.TabBar()->currentIndex(), 1);

  patient->SetTabVisible(false);
  place->SetTabVisible(false);
  QVERIFY(!pages.TabBar()->isVisible());
  pages.SetActivePage(place);
  QCOMPARE(pages.ActivePage(), place);
  QVERIFY(place->isVisible());

  list->SetTabVisible(true);
  QVERIFY(pages.TabBar()->isVisible());
  QCOMPARE(pages.ActivePage(), place);
  QCOMPARE(pages.Page(2), place);
  QCOMPARE(place->PageIndex(), 2);
  QCOMPARE(place->Caption(), QStringLiteral("Территория и область укуса"));
}

// Changing pages from code emits no Changed; clicking the tab does, once. With tabs at the bottom,
// the bar sits below the pages.
void ControlsTest::pageChosenByItsTab() {
  PageControl pages;
  TabSheet* first = pages.AddPage(QStringLiteral("tsDataPat"), QStringLiteral("Сведения и даты"));
  TabSheet* second = pages.AddPage(QStringLiteral("tsDataInfo"), QStringLiteral("Территория"));
  pages.AddPage(QStringLiteral("tsList"), QStringLiteral("Список"))->SetTabVisible(false);
  pages.SetTabPosition(PageControl::TabPosition::Bottom);
  pages.resize(500, 300);
  pages.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pages));
  QSignalSpy changed(&pages, &PageControl::Changed);
  pages.SetActivePage(second);
  pages.SetActivePage(first);
  QCOMPARE(changed.count(), 0);
  QVERIFY(pages.TabBar()->y() > first->y());

  QTabBar* bar = pages.TabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  QCOMPARE(pages.ActivePage(), second);
  QCOMPARE(changed.count(), 1);
}

// Errors thrown in a posted event's handler and in a timer's handler both reach the display, in
// the order they run.
void ControlsTest::errorsOfEventHandlersAreShown() {
  QStringList shown;
  SetErrorDisplay([&](const QString& message) { shown.append(message); });

  // Through the application object: an event handler and a timer's handler.
  class Thrower : public QObject {
   protected:
    bool event(QEvent* event) override {
      if (event->type() == QEvent::User) throw EConvertError(QStringLiteral("'x' is not a valid integer value"));
      return QObject::event(event);
    }
  } thrower;
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  DateTimeEdit edit;
  edit.setText(QStringLiteral("32.01.2024"));
  QTimer::singleShot(0, this, [&edit] { edit.Date(); });
  QTRY_COMPARE(shown.size(), 2);
  QCOMPARE(shown[0], QStringLiteral("'x' is not a valid integer value"));
  QCOMPARE(shown[1], QStringLiteral("'32.01.2024' is not a valid date"));

  // A handler of a button's signal, caught where it is connected; the program goes on.
  QPushButton button(QStringLiteral("Сформировать"));
  int clicks = 0;
  // ShowingErrors catches the throw where the slot is connected, so both clicks run the handler
  // and each adds a message.
  connect(&button, &QPushButton::clicked, this, ShowingErrors([&clicks] {
            ++clicks;
            throw std::runtime_error("Шаблон отчета не найден");
          }));
  QTest::mouseClick(&button, Qt::LeftButton);
  QTest::mouseClick(&button, Qt::LeftButton);
  QCOMPARE(clicks, 2);
  QCOMPARE(shown.size(), 4);
  QCOMPARE(shown[3], QStringLiteral("Шаблон отчета не найден"));
  // Removes the display so the lambda holding shown is not called after shown is gone.
  SetErrorDisplay({});
}

// UseOwnPlatform is called before the application object exists, and the test object is created
// after it.
int main(int argc, char** argv) {
  UseOwnPlatform();
  ClientApplication app(argc, argv);
  ControlsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "controls_test.moc"
