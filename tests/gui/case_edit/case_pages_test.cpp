// The case edit pages on their own (no main window, no server): the controls, the place-kind
// rule, the typing and pasting limit, the record <-> pages round trip and the validation of the controls.

#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QtTest>

#include "platform/format/clock.h"
#include "platform/format/date_codec.h"
#include "platform/format/format_settings.h"
#include "platform/widgets/bgr_color.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/toggle_button.h"
#include "records/record_types.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/case_edit/case_editing.h"
#include "ui/case_edit/case_saving.h"
#include "ui/case_edit/case_validation.h"
#include "window_test_main.h"

namespace {

// Builds a date-time value through EncodeDateTime, so records and expected values use the same
// encoding as the code under test. Hour and minute default to 0, so Day(2024, 5, 1) is midnight,
// which is the same value a field with no time of day holds.
double Day(int year, int month, int day, int hour = 0, int minute = 0) {
  return EncodeDateTime({year, month, day, hour, minute});
}

// The sixteen place kinds, in the order the combo box gets them. Tests pick kinds by index, and
// placeKindRuleShowsAddressRows_data has one row per entry, so that table must keep this length
// and order.
const QStringList PlaceKinds = {"ЛЕС", "ДАЧА", "ОГОРОД", "ПОЛЕ", "ГОРОД", "ПОСЕЛОК", "ТУРБАЗА", "ЧАСТНЫЙ ДОМ",
                                "РЕКА", "ПРИРОДА", "КЛАДБИЩЕ", "ПАРК", "ДОРОГА", "ОЗЕРО", "САД", "ИНОЕ"};

// Sends each character as a press and release pair. The key code is the upper-case form, and the
// event text is the character in its own case, so the control sees real typing that goes through
// its key handling and typing limit, unlike SetText. Upper-casing that a test then sees is done by
// the control, not here.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    const auto key = Qt::Key(c.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
  }
}

// Test fixture: a top-level window with two child page widgets, and CaseEditPages built on them.
// The declaration order matters: the window must exist before the children take it as parent, and
// the pages need both children. Tests find controls by name under the window.
struct Pages {
  QWidget window;
  QWidget* tsDataPat = new QWidget(&window);
  QWidget* tsDataInfo = new QWidget(&window);
  CaseEditPages* pages = new CaseEditPages(tsDataPat, tsDataInfo);

  Pages() {
    // Each fixture starts with the sixteen place kinds in the combo, so SetItemIndex and the
    // ItemIndex checks have entries to address.
    pages->cbbMestoUkusa->SetItems(PlaceKinds);
  }
  // The operators let tests pass *pages to functions that take CaseEditPages& and reach controls
  // through pages->.
  CaseEditPages& operator*() { return *pages; }
  CaseEditPages* operator->() { return pages; }
};

// Every field with a value of its own; place kind 0 shows and stores every address field.
TSQLRecs FullCase() {
  TSQLRecs r;
  r.Fam = "ИВАНОВ";
  r.Im = "ПЁТР";
  r.Ot = "СЕРГЕЕВИЧ";
  r.Sex = SexMale;
  r.Dr = Day(1980, 2, 29);
  r.DateNapad = Day(2024, 5, 1, 18, 30);
  r.DateObr = Day(2024, 5, 2);
  r.DateIzvl = Day(2024, 5, 2, 9, 5);
  r.DateImmunog = Day(2024, 5, 3);
  r.DateVakzin = Day(2023, 4, 1);
  // Gathers the twelve yes/no text fields so that one loop can set all of them.
  QString* flags[12] = {&r.LabIFAKlesh,   &r.LabPCRKlesh,  &r.LabIFAHuman,  &r.LabPCRHuman,
                        &r.ZabolKVEKlesh, &r.ZabolKBKlesh, &r.ZabolMEKlesh, &r.ZabolGAKlesh,
                        &r.ZabolKVE,      &r.ZabolKB,      &r.ZabolME,      &r.ZabolGA};
  // i % 3 == 0 gives FlagNo at positions 0, 3, 6 and 9 and FlagYes elsewhere. With this mix, a
  // round trip that wrote one value into every flag would fail.
  for (int i = 0; i < 12; ++i) *flags[i] = i % 3 == 0 ? FlagNo : FlagYes;
  // The stored place kind is the combo index plus one, so 1 selects index 0. Its rule row {1, 1,
  // 1} shows street, house and flat, so all three address fields take part in the round trip.
  r.MestoUkusa = 1;
  r.MestoName = "БОР";
  r.UkusRegion = "ЗАРЕЧНЫЙ";
  r.UkusLocality = "ЛИПКИ";
  r.UkusStreet = "ЛЕСНАЯ";
  // The lower-case letter must come back unchanged from the round trip, so the house field is not
  // upper-cased on the way through.
  r.UkusHouse = "12а";
  r.UkusFlat = "3";
  r.OblUkusa = "РУКА";
  // TrimControlChars cuts only at the ends, so the inner line break must survive the round trip.
  r.Comment = "ПЕРВАЯ СТРОКА\nВТОРАЯ";
  return r;
}

}  // namespace

class CasePagesTest : public QObject {
  Q_OBJECT

 private slots:
  // Russian settings for the whole run make dates read and type as dd.mm.yyyy, for example
  // "01.05.2024".
  void initTestCase() { AppFormatSettings() = FormatSettings::Russian(); }
  // Passes an empty function to SetNow after each test. validationPaintsEveryControl fixes the
  // clock, and this keeps that fixed time out of later tests.
  void cleanup() { SetNow({}); }

  void controlsCarryTheirCaptionsAndHints_data();
  void controlsCarryTheirCaptionsAndHints();
  void sexPairIsExclusiveAndCannotBeReleased();
  void placeKindRuleShowsAddressRows_data();
  void placeKindRuleShowsAddressRows();
  void typingLimitLeavesLongerStoredTextsWhole();
  void pasteIsCutWhereItWasInserted_data();
  void pasteIsCutWhereItWasInserted();
  void recordRoundTripsThroughThePages();
  void timeOfDayIsAddedOnce_data();
  void timeOfDayIsAddedOnce();
  void commentIsTrimmedOfControlCharacters();
  void newCaseLeavesNothingOfTheLastCase();
  void visitDateTakesTheAttackDay_data();
  void visitDateTakesTheAttackDay();
  void validationPaintsEveryControl_data();
  void validationPaintsEveryControl();
  void requiredControlsGetTheirBackground();
};

// One row per control. name is the object name, caption is the expected button, label or group
// text, and hint is the expected tooltip, where an empty string means no tooltip.
void CasePagesTest::controlsCarryTheirCaptionsAndHints_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("hint");
  // The object name serves both as the row tag and as the name the test searches for.
  const auto row = [](const char* name, const char* caption, const char* hint) {
    QTest::newRow(name) << QString(name) << QString::fromUtf8(caption) << QString::fromUtf8(hint);
  };
  row("btnSexW", "Женский", "");
  row("btnSexM", "Мужской", "");
  row("btnLabIFAKlesh", "ИФА клеща (?)", "Исслеводование клеща методом ИФА");
  row("btnLabPCRKlesh", "ПЦР клеща (?)", "Исслеводование клеща методом ПЦР");
  row("btnLabIFAHuman", "ИФА материала человека (?)", "Исслеводование материала от человека методом ИФА");
  row("btnLabPCRHuman", "ПЦР материала человека (?)", "Исслеводование материала от человека методом ПЦР");
  // The two passes, with suffix "Klesh" and with an empty suffix, add the four tick toggles and
  // the four human toggles. Both sets get the same captions and hints, and row tags such as
  // "KVEKlesh" and "KVE".
  for (const char* suffix : {"Klesh", ""}) {
    const QByteArray s(suffix);
    QTest::newRow(("KVE" + s).constData()) << "btnZabolKVE" + QString(s) << "КВЭ (?)" << "Клещевой вирусный энцефалит";
    QTest::newRow(("KB" + s).constData()) << "btnZabolKB" + QString(s) << "КБ (?)" << "Клещевой боррелиоз";
    QTest::newRow(("ME" + s).constData()) << "btnZabolME" + QString(s) << "МЭЧ (?)"
                                           << "Моноцитарноый эрлихиоз человека";
    QTest::newRow(("GA" + s).constData()) << "btnZabolGA" + QString(s) << "ГАЧ (?) "
                                           << "Гранулоцитарного анаплазмоза человека";
  }
  row("lblStreet", "Улица", "");
  row("lblHouse", "Дом", "");
  row("lblFlat", "Квартира", "");
  row("gbLabIssled", "Лабораторное исследование", "");
  row("gbMestoUkusa", "Местность где произошло нападение клеща", "");
  row("gbOblUkusa", "Область укуса, например рука", "");
  row("pnlZabolKlesh", "Обнаружено заболевание у клеща", "");
  row("pnlZabol", "Обнаружено заболевание у человека", "");
  // Date edits have no caption. The test compares captions only for buttons, labels and group
  // boxes, so for these rows only the tooltip is checked.
  row("dedtDateNapad", "", "Дата и время нападения клеща");
  row("dedtDateObr", "", "Дата обращения, в случае если не совпадает с нападением");
  row("dedtTimeIzvl", "", "Дата и время удаления клеща");
  row("dedtDateImmunog", "", "Дата введения иммуноглобулина");
}

void CasePagesTest::controlsCarryTheirCaptionsAndHints() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QString, hint);
  Pages pages;
  // Searches the whole tree under the window. QVERIFY2 reports the missing name when no control
  // has it.
  auto* control = pages.window.findChild<QWidget*>(name);
  QVERIFY2(control, qPrintable(name));
  // At most one of these casts succeeds. A control of any other type has only its tooltip checked.
  if (auto* button = qobject_cast<QAbstractButton*>(control)) QCOMPARE(button->text(), caption);
  if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), caption);
  if (auto* group = qobject_cast<QGroupBox*>(control)) QCOMPARE(group->title(), caption);
  QCOMPARE(control->toolTip(), hint);
}

// A new page starts with the female button down. A click moves the down state to the male button,
// and a second click on the down button leaves it down, so the pair acts like radio buttons that
// cannot be released.
void CasePagesTest::sexPairIsExclusiveAndCannotBeReleased() {
  Pages pages;
  pages.window.show();
  QVERIFY(pages->btnSexW->Down());
  QVERIFY(!pages->btnSexM->Down());
  QTest::mouseClick(pages->btnSexM, Qt::LeftButton);
  QVERIFY(pages->btnSexM->Down());
  QVERIFY(!pages->btnSexW->Down());
  QTest::mouseClick(pages->btnSexM, Qt::LeftButton);
  QVERIFY(pages->btnSexM->Down());
  // Twelve independent toggles.
  QTest::mouseClick(pages->btnZabolKB, Qt::LeftButton);
  QTest::mouseClick(pages->btnZabolME, Qt::LeftButton);
  QVERIFY(pages->btnZabolKB->Down() && pages->btnZabolME->Down());
  // A second click releases KB while ME stays down, so disease toggles work alone, unlike the sex
  // pair.
  QTest::mouseClick(pages->btnZabolKB, Qt::LeftButton);
  QVERIFY(!pages->btnZabolKB->Down() && pages->btnZabolME->Down());
}

// Each row gives a place kind index and whether the street, house and flat rows should be shown.
// The final row, with index -1 (no selection), shows all three.
void CasePagesTest::placeKindRuleShowsAddressRows_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<bool>("street");
  QTest::addColumn<bool>("house");
  QTest::addColumn<bool>("flat");
  // Each entry is {street, house, flat}. For example, index 7 shows street and house but not flat,
  // and indexes 6, 8 and 9 show none.
  const bool all[16][3] = {{1, 1, 1}, {1, 1, 1}, {1, 0, 0}, {1, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {1, 1, 0},
                           {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  for (int i = 0; i < 16; ++i) {
    QTest::addRow("kind %d", i) << i << all[i][0] << all[i][1] << all[i][2];
  }
  QTest::newRow("none") << -1 << true << true << true;
}

void CasePagesTest::placeKindRuleShowsAddressRows() {
  QFETCH(int, index);
  QFETCH(bool, street);
  QFETCH(bool, house);
  QFETCH(bool, flat);
  Pages pages;
  // The address controls get values before the kind changes, so the later save shows which fields
  // are written and which keep their old value.
  pages->cbbStreet->SetText("ЛЕСНАЯ");
  pages->edtHouse->SetText("5");
  pages->edtFlat->SetText("7");
  // From the opposite state, so every row has to change.
  pages->cbbMestoUkusa->SetItemIndex(street ? 6 : 0);
  // The test calls the change handler itself after each SetItemIndex instead of relying on a
  // signal.
  cbbMestoUkusaChange(*pages);
  pages->cbbMestoUkusa->SetItemIndex(index);
  cbbMestoUkusaChange(*pages);
  // isHidden reads the widget's own flag. The window is never shown in this test, so isVisible
  // would be false for every control.
  QCOMPARE(!pages->cbbStreet->isHidden(), street);
  QCOMPARE(!pages->lblStreet->isHidden(), street);
  QCOMPARE(!pages->edtHouse->isHidden(), house);
  QCOMPARE(!pages->lblHouse->isHidden(), house);
  QCOMPARE(!pages->edtFlat->isHidden(), flat);
  QCOMPARE(!pages->lblFlat->isHidden(), flat);
  // Hiding keeps the contents; the other place controls never hide.
  QCOMPARE(pages->edtFlat->Text(), QString("7"));
  QVERIFY(!pages->cbbMestoName->isHidden() && !pages->cbbRegion->isHidden() && !pages->cbbLocality->isHidden());

  // The save writes exactly the rows shown.
  TSQLRecs r;
  r.UkusStreet = "ПРЕЖНЯЯ";
  r.UkusHouse = "1";
  r.UkusFlat = "2";
  // The record is prefilled with older address values, and the third argument is the value
  // FillCase writes to MO. Fields on hidden rows must keep the older values.
  FillCase(*pages, r, 17);
  // The stored kind is the index plus one: index 0 stores 1, and -1 stores 0.
  QCOMPARE(r.MestoUkusa, index + 1);
  QCOMPARE(r.UkusStreet, street ? QString("ЛЕСНАЯ") : QString("ПРЕЖНЯЯ"));
  QCOMPARE(r.UkusHouse, house ? QString("5") : QString("1"));
  QCOMPARE(r.UkusFlat, flat ? QString("7") : QString("2"));
}

void CasePagesTest::typingLimitLeavesLongerStoredTextsWhole() {
  Pages pages;
  pages.window.show();
  // Waiting until the window is exposed lets focus and key events reach the line edits.
  QVERIFY(QTest::qWaitForWindowExposed(&pages.window));
  const QString thirty = QString("КОНСТАНТИНОПОЛЬСКИЙ-ЗАДУНАЙСКИ");
  // Thirty characters, two over the 28-character typing limit that the paste rows show.
  QCOMPARE(thirty.size(), 30);
  for (ComboBox* combo : {pages->cbbFam, pages->cbbIm, pages->cbbOt, pages->cbbMestoName, pages->cbbRegion,
                          pages->cbbLocality, pages->cbbStreet}) {
    // SetText goes around the limit, so a longer stored text is shown whole.
    combo->SetText(thirty);
    QCOMPARE(combo->Text(), thirty);
    combo->lineEdit()->setFocus();
    combo->lineEdit()->end(false);
    // One more typed character at the end is refused, and the text stays at 30.
    Type(combo->lineEdit(), "Я");
    QCOMPARE(combo->Text(), thirty);
    // Deleting is typing too, and a text at the limit takes no more.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    Type(combo->lineEdit(), "аб");
    // Three backspaces leave 27 characters. Typing "а" adds "А" (upper-cased) and reaches 28, so
    // "б" is refused.
    QCOMPARE(combo->Text(), thirty.left(27) + "А");
    combo->Clear();
    Type(combo->lineEdit(), "петров");
    // After Clear, typing is unlimited up to 28 again, and lower case becomes upper case: "петров"
    // gives "ПЕТРОВ".
    QCOMPARE(combo->Text(), QString("ПЕТРОВ"));
  }
  // The area of the bite has no limit.
  pages->cbbOblUkusa->lineEdit()->setFocus();
  // Sixty typed characters all stay in the area-of-bite control.
  Type(pages->cbbOblUkusa->lineEdit(), thirty + thirty);
  QCOMPARE(pages->cbbOblUkusa->Text(), thirty + thirty);

  TSQLRecs r = FullCase();
  r.Fam = thirty;
  // A stored surname over the limit passes through ShowCase and FillCase unchanged, so the limit
  // applies only to typing, not to saving.
  ShowCase(*pages, r);
  TSQLRecs saved;
  FillCase(*pages, saved, 1);
  QCOMPARE(saved.Fam, thirty);
}

void CasePagesTest::pasteIsCutWhereItWasInserted_data() {
  QTest::addColumn<QString>("text");       // in the surname before the paste
  QTest::addColumn<int>("from");           // the selection (or the caret, when as long as 0)
  QTest::addColumn<int>("length");
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<int>("caret");
  // This string is well over 28 characters, so every paste of it into a part that is too short
  // must be cut.
  const QString forty = QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ1234567");
  const QString thirty = QStringLiteral("КОНСТАНТИНОПОЛЬСКИЙ-ЗАДУНАЙСКИ");
  // Into an empty edit, only the first 28 pasted characters go in, and the caret stays after them.
  QTest::newRow("into an empty edit") << "" << 0 << 0 << forty << forty.left(28) << 28;
  // A lower-case paste arrives upper-cased.
  QTest::newRow("in lower case") << "" << 0 << 0 << forty.toLower() << forty.left(28) << 28;
  // "ИВАНОВ" has 6 characters, which leaves room for 22. They go in between "ИВ" and "АНОВ", and
  // the caret ends at 2 + 22 = 24.
  QTest::newRow("inside the text") << "ИВАНОВ" << 2 << 0 << forty << "ИВ" + forty.left(22) + "АНОВ" << 24;
  // Replacing 4 selected characters leaves "ИВ", so 26 pasted characters fit and the caret ends at
  // 28.
  QTest::newRow("over a selection") << "ИВАНОВ" << 2 << 4 << forty << "ИВ" + forty.left(26) << 28;
  // With the caret at the end there is room for 22, so the final "В" of the paste falls past the
  // cut and is dropped.
  QTest::newRow("ending as the text ends") << "ИВАНОВ" << 6 << 0 << forty.left(39) + "В"
                                           << "ИВАНОВ" + forty.left(22) << 28;
  QTest::newRow("fitting") << "ИВАНОВ" << 6 << 0 << forty.left(22) << "ИВАНОВ" + forty.left(22) << 28;
  // A full edit takes nothing. The text is unchanged and the caret stays at 28.
  QTest::newRow("full edit") << forty.left(28) << 28 << 0 << forty << forty.left(28) << 28;
  // The stored text is 30 long, already over the limit. The three selected places take exactly
  // three pasted characters, so the length stays 30 and the caret ends at 3.
  QTest::newRow("over a part of a longer stored text")
      << thirty << 0 << 3 << forty << forty.left(3) + thirty.mid(3) << 3;
}

// Ctrl+V, as a keyboard sends it, into the surname: a paste beyond 28 characters keeps as much
// of its beginning as fits, the text around it whole.
void CasePagesTest::pasteIsCutWhereItWasInserted() {
  QFETCH(QString, text);
  QFETCH(int, from);
  QFETCH(int, length);
  QFETCH(QString, pasted);
  QFETCH(QString, expected);
  QFETCH(int, caret);
  Pages pages;
  pages.window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pages.window));
  QLineEdit* edit = pages->cbbFam->lineEdit();
  pages->cbbFam->SetText(text);
  edit->setFocus();
  // A length of 0 only places the caret at from.
  edit->setSelection(from, length);
  QGuiApplication::clipboard()->setText(pasted);
  // The event text is 0x16, the control character that Ctrl+V produces, so the edit sees the
  // keystroke exactly as a keyboard sends it.
  QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
  QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
  QCOMPARE(edit->text(), expected);
  QCOMPARE(edit->cursorPosition(), caret);
}

void CasePagesTest::recordRoundTripsThroughThePages() {
  Pages pages;
  const TSQLRecs r = FullCase();
  ShowCase(*pages, r);
  TSQLRecs saved;
  // Prefilled fields: FillCase must clear Children, leave Created alone, and take MO from its
  // third argument, 42.
  saved.Children = "ДВОЕ";
  saved.Created = 123456;
  FillCase(*pages, saved, 42);
  QCOMPARE(saved.MO, 42);
  QCOMPARE(saved.Children, QString());
  QCOMPARE(saved.Created, qint64(123456));
  QCOMPARE(saved.Fam, r.Fam);
  QCOMPARE(saved.Im, r.Im);
  QCOMPARE(saved.Ot, r.Ot);
  QCOMPARE(saved.Sex, r.Sex);
  QCOMPARE(saved.Dr, r.Dr);
  QCOMPARE(saved.DateNapad, r.DateNapad);
  QCOMPARE(saved.DateObr, r.DateObr);
  QCOMPARE(saved.DateIzvl, r.DateIzvl);
  QCOMPARE(saved.DateImmunog, r.DateImmunog);
  QCOMPARE(saved.DateVakzin, r.DateVakzin);
  QCOMPARE(saved.LabIFAKlesh, r.LabIFAKlesh);
  QCOMPARE(saved.LabPCRKlesh, r.LabPCRKlesh);
  QCOMPARE(saved.LabIFAHuman, r.LabIFAHuman);
  QCOMPARE(saved.LabPCRHuman, r.LabPCRHuman);
  QCOMPARE(saved.ZabolKVEKlesh, r.ZabolKVEKlesh);
  QCOMPARE(saved.ZabolKBKlesh, r.ZabolKBKlesh);
  QCOMPARE(saved.ZabolMEKlesh, r.ZabolMEKlesh);
  QCOMPARE(saved.ZabolGAKlesh, r.ZabolGAKlesh);
  QCOMPARE(saved.ZabolKVE, r.ZabolKVE);
  QCOMPARE(saved.ZabolKB, r.ZabolKB);
  QCOMPARE(saved.ZabolME, r.ZabolME);
  QCOMPARE(saved.ZabolGA, r.ZabolGA);
  QCOMPARE(saved.MestoUkusa, r.MestoUkusa);
  QCOMPARE(saved.MestoName, r.MestoName);
  QCOMPARE(saved.UkusRegion, r.UkusRegion);
  QCOMPARE(saved.UkusLocality, r.UkusLocality);
  QCOMPARE(saved.UkusStreet, r.UkusStreet);
  QCOMPARE(saved.UkusHouse, r.UkusHouse);
  QCOMPARE(saved.UkusFlat, r.UkusFlat);
  QCOMPARE(saved.OblUkusa, r.OblUkusa);
  QCOMPARE(saved.Comment, r.Comment);

  // A sex of another text leaves the pair as the last case left it.
  TSQLRecs odd = r;
  // A text that is neither sex constant changes neither button, so the male button set by the
  // previous ShowCase stays down.
  odd.Sex = "X";
  ShowCase(*pages, odd);
  QVERIFY(pages->btnSexM->Down());
  TSQLRecs female = r;
  female.Sex = SexFemale;
  ShowCase(*pages, female);
  QVERIFY(pages->btnSexW->Down() && !pages->btnSexM->Down());
  // Flags other than "Д" show up; an unknown place kind shows none.
  odd.LabIFAKlesh = "д";
  odd.MestoUkusa = 0;
  ShowCase(*pages, odd);
  QVERIFY(!pages->btnLabIFAKlesh->Down());
  QCOMPARE(pages->cbbMestoUkusa->ItemIndex(), -1);
}

void CasePagesTest::timeOfDayIsAddedOnce_data() {
  QTest::addColumn<double>("stored");
  QTest::addColumn<QString>("typedTime");
  QTest::addColumn<double>("saved");
  // The stored value is shown split over a date edit and a time edit, and FillCase must add the
  // time to the date just once.
  QTest::newRow("kept") << Day(2024, 5, 1, 18, 30) << QString() << Day(2024, 5, 1, 18, 30);
  QTest::newRow("retyped") << Day(2024, 5, 1, 18, 30) << QString("07:15") << Day(2024, 5, 1, 7, 15);
  // A time of "00:00" and a blank time both save the day at midnight.
  QTest::newRow("midnight") << Day(2024, 5, 1, 18, 30) << QString("00:00") << Day(2024, 5, 1);
  QTest::newRow("emptied") << Day(2024, 5, 1, 18, 30) << QString(" ") << Day(2024, 5, 1);
  // A date with no time stays exactly as it is and is not shifted.
  QTest::newRow("no time stored") << Day(2024, 5, 1) << QString() << Day(2024, 5, 1);
}

void CasePagesTest::timeOfDayIsAddedOnce() {
  QFETCH(double, stored);
  QFETCH(QString, typedTime);
  QFETCH(double, saved);
  Pages pages;
  TSQLRecs r = FullCase();
  r.DateNapad = stored;
  r.DateIzvl = stored;
  ShowCase(*pages, r);
  // An empty typedTime leaves the time edits as ShowCase filled them.
  if (!typedTime.isEmpty()) {
    // Both attack and removal get the same text, so both save paths are checked.
    pages->dedtTimeNapad->setText(typedTime);
    pages->dedtTimeIzvl->setText(typedTime);
  }
  TSQLRecs out;
  FillCase(*pages, out, 1);
  QCOMPARE(out.DateNapad, saved);
  QCOMPARE(out.DateIzvl, saved);
}

void CasePagesTest::commentIsTrimmedOfControlCharacters() {
  // Characters at code 32 or below are cut from both ends only. The double blank inside "A  B"
  // stays, and all-blank input gives an empty string.
  QCOMPARE(TrimControlChars("  \n x \t"), QString("x"));
  QCOMPARE(TrimControlChars(QString("\x01\x1f A  B\r\n")), QString("A  B"));
  QCOMPARE(TrimControlChars(" \n\t "), QString());
  // A non-breaking blank is above code 32 and stays.
  QCOMPARE(TrimControlChars(QString(QChar(0xA0)) + "A"), QString(QChar(0xA0)) + "A");
  Pages pages;
  pages->mComment->SetText("  \n x \t");
  TSQLRecs r;
  FillCase(*pages, r, 1);
  // Saving also upper-cases the comment, so the trimmed "x" is stored as "X".
  QCOMPARE(r.Comment, QString("X"));
}

void CasePagesTest::newCaseLeavesNothingOfTheLastCase() {
  Pages pages;
  TSQLRecs r = FullCase();
  // These flags are set to yes so that the reset has down toggles to release.
  for (QString* flag : {&r.ZabolKVEKlesh, &r.ZabolKBKlesh, &r.ZabolMEKlesh, &r.ZabolGAKlesh, &r.LabIFAKlesh}) {
    *flag = FlagYes;
  }
  ShowCase(*pages, r);
  QVERIFY(pages->btnSexM->Down());
  // The reset puts the female button down and selects place kind index 9. Rule row {0, 0, 0} for
  // that index hides street, house and flat.
  PrepareNewCase(*pages);
  for (ToggleButton* toggle : pages->YesNoToggles()) QVERIFY2(!toggle->Down(), qPrintable(toggle->objectName()));
  QVERIFY(pages->btnSexW->Down());
  QVERIFY(!pages->btnSexM->Down());
  QCOMPARE(pages->cbbMestoName->Text(), QString());
  QCOMPARE(pages->cbbMestoUkusa->ItemIndex(), 9);
  QVERIFY(pages->cbbStreet->isHidden() && pages->edtHouse->isHidden() && pages->edtFlat->isHidden());
  for (ComboBox* combo : {pages->cbbFam, pages->cbbIm, pages->cbbOt, pages->cbbRegion, pages->cbbLocality,
                          pages->cbbStreet, pages->cbbOblUkusa}) {
    QCOMPARE(combo->Text(), QString());
  }
  for (DateTimeEdit* edit : {pages->dedtDr, pages->dedtDateNapad, pages->dedtTimeNapad, pages->dedtDateObr,
                             pages->dedtDateIzvl, pages->dedtTimeIzvl, pages->dedtDateImmunog, pages->dedtDateVakzin}) {
    // 0.0 is the value of an empty date, and the shown text must be empty too.
    QCOMPARE(edit->DateTime(), 0.0);
    QCOMPARE(edit->text(), QString());
  }
  QCOMPARE(pages->edtHouse->Text(), QString());
  QCOMPARE(pages->edtFlat->Text(), QString());
  QCOMPARE(pages->mComment->Text(), QString());
  // The lists stay.
  QCOMPARE(pages->cbbMestoUkusa->Items(), PlaceKinds);
}

void CasePagesTest::visitDateTakesTheAttackDay_data() {
  QTest::addColumn<QString>("attack");
  QTest::addColumn<double>("visitBefore");
  QTest::addColumn<double>("visitAfter");
  // attack is the text typed into the attack date. visitBefore is the starting visit date, where
  // 0.0 leaves it empty, and visitAfter is the visit value the test expects.
  QTest::newRow("empty visit") << QString("01.05.2024") << 0.0 << Day(2024, 5, 1);
  QTest::newRow("visit kept") << QString("01.05.2024") << Day(2024, 5, 3) << Day(2024, 5, 3);
  // Emptying the attack leaves an empty visit empty.
  QTest::newRow("empty attack") << QString() << 0.0 << 0.0;
}

void CasePagesTest::visitDateTakesTheAttackDay() {
  QFETCH(QString, attack);
  QFETCH(double, visitBefore);
  QFETCH(double, visitAfter);
  Pages pages;
  pages.window.show();
  // The window must be active so that focus moves between the edits.
  QVERIFY(QTest::qWaitForWindowActive(&pages.window));
  // The attack keeps a time of day; the visit takes the day only.
  pages->dedtDateNapad->SetDate(Day(2024, 4, 1, 18, 30));
  if (visitBefore != 0) pages->dedtDateObr->SetDate(visitBefore);
  pages->dedtDateNapad->setFocus();
  QTRY_VERIFY(pages->dedtDateNapad->hasFocus());
  // Selecting everything makes the typed text replace the whole content, and makes Delete empty
  // it.
  pages->dedtDateNapad->selectAll();
  if (attack.isEmpty()) {
    QTest::keyClick(pages->dedtDateNapad, Qt::Key_Delete);
  } else {
    QTest::keyClicks(pages->dedtDateNapad, attack);
  }
  pages->cbbFam->setFocus();
  // The visit is read only after focus has reached the surname, so the result follows leaving the
  // attack edit.
  QTRY_VERIFY(pages->cbbFam->hasFocus());
  QCOMPARE(pages->dedtDateObr->DateTime(), visitAfter);
}

void CasePagesTest::validationPaintsEveryControl_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("text");
  // The expected frame color is a BGR value: neutral, valid or invalid.
  QTest::addColumn<quint32>("frame");
  const auto row = [](const char* name, const char* control, const QString& text, quint32 frame) {
    QTest::newRow(name) << QString(control) << text << frame;
  };
  // The surname has a white background in requiredControlsGetTheirBackground, so it is not
  // required, and empty gives neutral rather than invalid.
  row("empty surname is silver", "cbbFam", "", NeutralFrameColor);
  row("surname", "cbbFam", "ИВАНОВ", ValidFrameColor);
  // A single blank passes for the required region, so the emptiness check does not trim.
  row("blank region passes", "cbbRegion", " ", ValidFrameColor);
  row("empty region", "cbbRegion", "", InvalidFrameColor);
  row("empty area", "cbbOblUkusa", "", InvalidFrameColor);
  row("empty house is silver", "edtHouse", "", NeutralFrameColor);
  row("house", "edtHouse", "1", ValidFrameColor);
  row("empty comment is silver", "mComment", "", NeutralFrameColor);
  row("comment", "mComment", "X", ValidFrameColor);
  // A birth date must be later than 1900: 31.12.1900 fails and 01.01.1901 passes.
  row("birth in 1900", "dedtDr", "31.12.1900", InvalidFrameColor);
  row("birth on 1.1.1901", "dedtDr", "01.01.1901", ValidFrameColor);
  row("no birth date", "dedtDr", "", InvalidFrameColor);
  row("birth date not a date", "dedtDr", "31.02.2000", InvalidFrameColor);
  // Digits alone are read as ddmmyyyy or ddmmyy. Eight digits that name no real day still fail.
  row("birth date as 8 digits", "dedtDr", "15031985", ValidFrameColor);
  row("birth date as 6 digits", "dedtDr", "150385", ValidFrameColor);
  row("birth date of 8 digits not a date", "dedtDr", "31022000", InvalidFrameColor);
  // TODAY and TOMORROW are replaced in the test with dates relative to the fixed clock.
  row("visit today", "dedtDateObr", "TODAY", ValidFrameColor);
  row("visit tomorrow", "dedtDateObr", "TOMORROW", InvalidFrameColor);
  row("empty immunoglobulin is silver", "dedtDateImmunog", "", NeutralFrameColor);
  row("immunoglobulin tomorrow", "dedtDateImmunog", "TOMORROW", InvalidFrameColor);
  row("immunoglobulin not a date", "dedtDateImmunog", "12.ab", InvalidFrameColor);
  row("removal time", "dedtTimeIzvl", "09:05", ValidFrameColor);
  // The removal time is required, and 00:00 counts as no time.
  row("removal at midnight", "dedtTimeIzvl", "00:00", InvalidFrameColor);
  row("no removal time", "dedtTimeIzvl", "", InvalidFrameColor);
  row("removal time not a time", "dedtTimeIzvl", "25:99", InvalidFrameColor);
}

void CasePagesTest::validationPaintsEveryControl() {
  QFETCH(QString, control);
  QFETCH(QString, text);
  QFETCH(quint32, frame);
  // Today is fixed near a year's end, so tomorrow is another year.
  SetNow([] { return QDateTime(QDate(2024, 12, 31), QTime(23, 59)); });
  if (text == "TODAY") text = "31.12.2024";
  if (text == "TOMORROW") text = "01.01.2025";
  Pages pages;
  auto* widget = pages.window.findChild<QWidget*>(control);
  QVERIFY(widget);
  // Text goes in through whichever of the four control types the widget is. A date edit takes raw
  // text, so text that does not parse still reaches validation.
  if (auto* combo = qobject_cast<ComboBox*>(widget)) combo->SetText(text);
  if (auto* edit = qobject_cast<Edit*>(widget)) edit->SetText(text);
  if (auto* memo = qobject_cast<Memo*>(widget)) memo->SetText(text);
  if (auto* dateEdit = qobject_cast<DateTimeEdit*>(widget)) dateEdit->setText(text);

  // FirstInvalidControl is shared state, so it is cleared to check only this call.
  FirstInvalidControl.clear();
  // The second argument, false, refuses dates after the fixed now.
  const bool ok = ValidateControls({widget}, false);
  auto* framed = dynamic_cast<FramedControl*>(widget);
  // The frame color and the hot color both get the same value.
  QCOMPARE(ColorToBgr(framed->FrameColor()), frame);
  QCOMPARE(ColorToBgr(framed->FrameHotColor()), frame);
  // Neutral counts as passing, so ok is false only for invalid.
  QCOMPARE(ok, frame != InvalidFrameColor);
  QCOMPARE(FirstInvalidControl, ok ? QString() : control);
  // The loop goes on after a failure; a control outside both lists is required.
  ValidateControls({widget, pages->cbbMestoName}, false);
  QCOMPARE(ColorToBgr(pages->cbbMestoName->FrameColor()), InvalidFrameColor);
  QCOMPARE(FirstInvalidControl, ok ? QString("cbbMestoName") : control);

  // The future is allowed only when asked for.
  if (text == "01.01.2025") {
    FirstInvalidControl.clear();
    // With true, the date after the fixed now is accepted and painted valid.
    ValidateControls({widget}, true);
    QCOMPARE(ColorToBgr(framed->FrameColor()), ValidFrameColor);
  }
}

void CasePagesTest::requiredControlsGetTheirBackground() {
  // The pages build the lists and paint the required controls when they are created.
  Pages pages;
  // Nine required and nine optional controls, as the pages build them at creation.
  QCOMPARE(RequiredControls.size(), 9);
  QCOMPARE(OptionalControls.size(), 9);
  for (QWidget* control : RequiredControls) {
    auto* framed = dynamic_cast<FramedControl*>(control);
    // Each required control gets the required background both with and without focus.
    QCOMPARE(ColorToBgr(framed->Color()), RequiredBackColor);
    QCOMPARE(ColorToBgr(framed->FocusColor()), RequiredBackColor);
  }
  // The surname is not in the required list and keeps a white background.
  QCOMPARE(ColorToBgr(pages->cbbFam->Color()), ColorToBgr(Qt::white));
  // SetFrameColors paints every control in a list. The checks show that cbbMestoUkusa is in the
  // required list and mComment in the optional one.
  SetFrameColors(RequiredControls, InvalidFrameColor);
  SetFrameColors(OptionalControls, NeutralFrameColor);
  QCOMPARE(ColorToBgr(pages->cbbMestoUkusa->FrameColor()), InvalidFrameColor);
  QCOMPARE(ColorToBgr(pages->mComment->FrameHotColor()), NeutralFrameColor);
}

WINDOW_TEST_MAIN(CasePagesTest)
#include "case_pages_test.moc"
