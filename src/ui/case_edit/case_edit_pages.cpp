/*
 * Builds the two pages of the case editor in code. The patient page holds name, birth date, sex,
 * the bite and treatment dates, lab tests and the diseases found in tick and human. The place page
 * holds where the bite happened, the bitten area and a comment. Local helpers create each widget
 * with its object name, Tahoma font and, for edits, combos and memos, a common frame width,
 * parented to the page or group passed in. The constructor builds both pages before
 * BuildControlLists and SetControlColors, so they receive an object whose widget members are
 * already set. Two signals are routed through ShowingErrors to the place-kind and bite-date
 * handlers.
 */
#include "ui/case_edit/case_edit_pages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/widgets/background.h"
#include "platform/widgets/client_application.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/toggle_button.h"
#include "ui/case_edit/case_editing.h"
#include "ui/case_edit/case_validation.h"
#include "utility/typing_limit.h"

namespace {

// The longest text the name and address combos take by typing.
constexpr int NameLength = 28;
// One frame width for every combo, edit, date edit and memo built here; toggles and labels take
// none.
constexpr int FrameWidth = 2;
// Group index of the exclusive sex pair.
constexpr int SexGroup = 1;

// The default is 15-pixel regular Tahoma; group captions use the bold form.
QFont PageFont(int pixels = 15, bool bold = false) { return PixelFont(QStringLiteral("Tahoma"), pixels, bold); }

// Labels whose caption ends in "(?)" get the same hint as the control they name, so hovering
// either shows one text.
QLabel* Label(QWidget* parent, const QString& text, const QString& hint = {}) {
  auto* label = new QLabel(text, parent);
  label->setFont(PageFont());
  if (!hint.isEmpty()) label->setToolTip(hint);
  return label;
}

// Captions are bold; an empty caption, as for the main holder and the diseases box, gives a frame
// without a title.
QGroupBox* Group(QWidget* parent, const char* name, const QString& caption) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(QLatin1String(name));
  group->setFont(PageFont(15, true));
  FillBackground(group, Qt::white);
  return group;
}

// A combo box with typing, upper case, a sorted list; maxLength 0 means no limit.
ComboBox* NameCombo(QWidget* parent, const char* name, int maxLength) {
  auto* combo = new ComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  combo->setFont(PageFont());
  // DropDown lets the user type a value that is not in the list, unlike the place kind's
  // DropDownList.
  combo->SetStyle(ComboStyle::DropDown);
  combo->SetCharCase(CharCase::Upper);
  combo->SetSorted(true);
  combo->SetFrameWidth(FrameWidth);
  // The limit is set on the combo's line edit, so it caps typed text; surnames get NameLength 28,
  // while the bitten area passes 0 and stays unlimited.
  if (maxLength > 0) LimitTyping(combo->lineEdit(), maxLength);
  return combo;
}

DateTimeEdit* DateEdit(QWidget* parent, const char* name, DateTimeEditType type, const QString& hint = {}) {
  auto* edit = new DateTimeEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setFont(PageFont());
  edit->SetEditType(type);
  edit->SetFrameWidth(FrameWidth);
  if (!hint.isEmpty()) edit->setToolTip(hint);
  return edit;
}

Edit* PlainEdit(QWidget* parent, const char* name) {
  auto* edit = new Edit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setFont(PageFont());
  edit->SetFrameWidth(FrameWidth);
  return edit;
}

ToggleButton* Toggle(QWidget* parent, const char* name, const QString& caption, const QString& hint = {}) {
  auto* button = new ToggleButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setText(caption);
  button->setFont(PageFont());
  if (!hint.isEmpty()) button->setToolTip(hint);
  return button;
}

// Zero margins keep a row aligned with the single controls in the same grid column.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  for (QWidget* widget : widgets) {
    widget->setParent(row);
    // Each widget is moved into the row with stretch 1, so e.g. a date and a time edit split the
    // width equally.
    layout->addWidget(widget, 1);
  }
  return row;
}

}  // namespace

// The patient page is the QObject parent, so this object is deleted with that page.
CaseEditPages::CaseEditPages(QWidget* tsDataPat, QWidget* tsDataInfo)
    : QObject(tsDataPat), tsDataPat(tsDataPat), tsDataInfo(tsDataInfo) {
  BuildPatientPage();
  BuildPlacePage();
  BuildControlLists(*this);
  // Colours are applied only after both pages and the control lists exist, since RequiredControls
  // is filled from the built widgets.
  SetControlColors(RequiredControls, RequiredBackColor);

  // Both handlers are wrapped by ShowingErrors; with this as context, Qt drops the connections
  // when the object is destroyed.
  connect(cbbMestoUkusa, &ComboBox::Changed, this, ShowingErrors([this] { cbbMestoUkusaChange(*this); }));
  connect(dedtDateNapad, &DateTimeEdit::Exited, this, ShowingErrors([this] { dedtDateNapadExit(*this); }));
}

// Twelve toggles: the four lab tests, then the four tick diseases and the four human diseases; the
// sex pair is not among them.
QList<ToggleButton*> CaseEditPages::YesNoToggles() const {
  return {btnLabIFAKlesh, btnLabPCRKlesh, btnLabIFAHuman, btnLabPCRHuman,
          btnZabolKVEKlesh, btnZabolKBKlesh, btnZabolMEKlesh, btnZabolGAKlesh,
          btnZabolKVE, btnZabolKB, btnZabolME, btnZabolGA};
}

void CaseEditPages::BuildPatientPage() {
  FillBackground(tsDataPat, Qt::white);
  // Built with the page as parent, the layout becomes the page's own layout.
  auto* page = new QVBoxLayout(tsDataPat);
  page->setContentsMargins(10, 10, 10, 10);
  page->setSpacing(10);

  QGroupBox* gbMainHolder = Group(tsDataPat, "gbMainHolder", QString());
  auto* holder = new QHBoxLayout(gbMainHolder);
  holder->setSpacing(20);

  auto* pnlPerson = new QWidget(gbMainHolder);
  pnlPerson->setObjectName(QStringLiteral("pnlPerson"));
  auto* person = new QGridLayout(pnlPerson);
  person->setContentsMargins(0, 0, 0, 0);
  person->setVerticalSpacing(8);
  // Surname, first name and patronymic accept at most NameLength typed characters each.
  cbbFam = NameCombo(pnlPerson, "cbbFam", NameLength);
  cbbIm = NameCombo(pnlPerson, "cbbIm", NameLength);
  cbbOt = NameCombo(pnlPerson, "cbbOt", NameLength);
  dedtDr = DateEdit(pnlPerson, "dedtDr", DateTimeEditType::Date);
  btnSexW = Toggle(pnlPerson, "btnSexW", QStringLiteral("Женский"));
  btnSexM = Toggle(pnlPerson, "btnSexM", QStringLiteral("Мужской"));
  person->addWidget(Label(pnlPerson, QStringLiteral("Фамилия")), 0, 0);
  person->addWidget(cbbFam, 0, 1);
  person->addWidget(Label(pnlPerson, QStringLiteral("Имя")), 1, 0);
  person->addWidget(cbbIm, 1, 1);
  person->addWidget(Label(pnlPerson, QStringLiteral("Отчество")), 2, 0);
  person->addWidget(cbbOt, 2, 1);
  person->addWidget(Label(pnlPerson, QStringLiteral("Дата рождения")), 3, 0);
  person->addWidget(dedtDr, 3, 1);
  person->addWidget(Label(pnlPerson, QStringLiteral("Пол")), 4, 0);
  // The pair's buttons share one parent, which makes them one group.
  QWidget* sexRow = Row(pnlPerson, {btnSexW, btnSexM});
  sexRow->setObjectName(QStringLiteral("gbSex"));
  person->addWidget(sexRow, 4, 1);
  person->setColumnStretch(1, 1);
  // Both sex toggles take SexGroup, so the pair acts as one exclusive choice.
  btnSexW->SetGroupIndex(SexGroup);
  btnSexM->SetGroupIndex(SexGroup);
  btnSexW->SetAllowAllUp(false);
  // btnSexW is pressed at build time, so the pair starts with the female sex chosen.
  btnSexW->SetDown(true);

  auto* pnlDates = new QWidget(gbMainHolder);
  pnlDates->setObjectName(QStringLiteral("pnlDates"));
  auto* dates = new QGridLayout(pnlDates);
  dates->setContentsMargins(0, 0, 0, 0);
  dates->setVerticalSpacing(8);
  // Each hint is shared by a label and its date (and time) edits, e.g. the bite label, date edit
  // and time edit all show napadHint.
  const QString napadHint = QStringLiteral("Дата и время нападения клеща");
  const QString obrHint = QStringLiteral("Дата обращения, в случае если не совпадает с нападением");
  const QString izvlHint = QStringLiteral("Дата и время удаления клеща");
  const QString immunogHint = QStringLiteral("Дата введения иммуноглобулина");
  dedtDateNapad = DateEdit(pnlDates, "dedtDateNapad", DateTimeEditType::Date, napadHint);
  dedtTimeNapad = DateEdit(pnlDates, "dedtTimeNapad", DateTimeEditType::Time, napadHint);
  dedtDateObr = DateEdit(pnlDates, "dedtDateObr", DateTimeEditType::Date, obrHint);
  dedtDateIzvl = DateEdit(pnlDates, "dedtDateIzvl", DateTimeEditType::Date, izvlHint);
  dedtTimeIzvl = DateEdit(pnlDates, "dedtTimeIzvl", DateTimeEditType::Time, izvlHint);
  dedtDateImmunog = DateEdit(pnlDates, "dedtDateImmunog", DateTimeEditType::Date, immunogHint);
  dedtDateVakzin = DateEdit(pnlDates, "dedtDateVakzin", DateTimeEditType::Date);
  dates->addWidget(Label(pnlDates, QStringLiteral("Дата нападения (?)"), napadHint), 0, 0);
  // The bite's date and time sit in one row in column 1, each taking half of it; removal is laid
  // out the same way.
  dates->addWidget(Row(pnlDates, {dedtDateNapad, dedtTimeNapad}), 0, 1);
  dates->addWidget(Label(pnlDates, QStringLiteral("Дата обращения (?)"), obrHint), 1, 0);
  dates->addWidget(dedtDateObr, 1, 1);
  dates->addWidget(Label(pnlDates, QStringLiteral("Дата удаления (?)"), izvlHint), 2, 0);
  dates->addWidget(Row(pnlDates, {dedtDateIzvl, dedtTimeIzvl}), 2, 1);
  dates->addWidget(Label(pnlDates, QStringLiteral("Дата иммуноглобулинизации"), immunogHint), 3, 0);
  dates->addWidget(dedtDateImmunog, 3, 1);
  dates->addWidget(Label(pnlDates, QStringLiteral("Дата вакцинации")), 4, 0);
  dates->addWidget(dedtDateVakzin, 4, 1);
  // Column 1 takes the spare width, so the labels in column 0 keep their natural size.
  dates->setColumnStretch(1, 1);

  holder->addWidget(pnlPerson, 1);
  holder->addWidget(pnlDates, 1);
  page->addWidget(gbMainHolder);

  QGroupBox* gbLabIssled = Group(tsDataPat, "gbLabIssled", QStringLiteral("Лабораторное исследование"));
  auto* lab = new QHBoxLayout(gbLabIssled);
  btnLabIFAKlesh = Toggle(gbLabIssled, "btnLabIFAKlesh", QStringLiteral("ИФА клеща (?)"),
                          QStringLiteral("Исслеводование клеща методом ИФА"));
  btnLabPCRKlesh = Toggle(gbLabIssled, "btnLabPCRKlesh", QStringLiteral("ПЦР клеща (?)"),
                          QStringLiteral("Исслеводование клеща методом ПЦР"));
  btnLabIFAHuman = Toggle(gbLabIssled, "btnLabIFAHuman", QStringLiteral("ИФА материала человека (?)"),
                          QStringLiteral("Исслеводование материала от человека методом ИФА"));
  btnLabPCRHuman = Toggle(gbLabIssled, "btnLabPCRHuman", QStringLiteral("ПЦР материала человека (?)"),
                          QStringLiteral("Исслеводование материала от человека методом ПЦР"));
  // The four lab toggles share the group's width equally.
  for (ToggleButton* button : {btnLabIFAKlesh, btnLabPCRKlesh, btnLabIFAHuman, btnLabPCRHuman}) {
    lab->addWidget(button, 1);
  }
  page->addWidget(gbLabIssled);

  QGroupBox* RzGroupBox1 = Group(tsDataPat, "RzGroupBox1", QString());
  auto* diseases = new QHBoxLayout(RzGroupBox1);
  diseases->setSpacing(20);
  // Captions and hints are shared by the tick toggle and the human toggle of the same disease.
  const QString captions[4] = {QStringLiteral("КВЭ (?)"), QStringLiteral("КБ (?)"), QStringLiteral("МЭЧ (?)"),
                               QStringLiteral("ГАЧ (?) ")};
  const QString hints[4] = {QStringLiteral("Клещевой вирусный энцефалит"), QStringLiteral("Клещевой боррелиоз"),
                            QStringLiteral("Моноцитарноый эрлихиоз человека"),
                            QStringLiteral("Гранулоцитарного анаплазмоза человека")};
  QGroupBox* pnlZabolKlesh = Group(RzGroupBox1, "pnlZabolKlesh", QStringLiteral("Обнаружено заболевание у клеща"));
  QGroupBox* pnlZabol = Group(RzGroupBox1, "pnlZabol", QStringLiteral("Обнаружено заболевание у человека"));
  const char* tickNames[4] = {"btnZabolKVEKlesh", "btnZabolKBKlesh", "btnZabolMEKlesh", "btnZabolGAKlesh"};
  const char* humanNames[4] = {"btnZabolKVE", "btnZabolKB", "btnZabolME", "btnZabolGA"};
  // Pointers to the members let one loop assign each new toggle to its member; index i pairs
  // caption, hint, name and member, so i 0 builds btnZabolKVEKlesh and btnZabolKVE, both captioned
  // КВЭ.
  ToggleButton** tickButtons[4] = {&btnZabolKVEKlesh, &btnZabolKBKlesh, &btnZabolMEKlesh, &btnZabolGAKlesh};
  ToggleButton** humanButtons[4] = {&btnZabolKVE, &btnZabolKB, &btnZabolME, &btnZabolGA};
  auto* tick = new QHBoxLayout(pnlZabolKlesh);
  auto* human = new QHBoxLayout(pnlZabol);
  for (int i = 0; i < 4; ++i) {
    *tickButtons[i] = Toggle(pnlZabolKlesh, tickNames[i], captions[i], hints[i]);
    tick->addWidget(*tickButtons[i], 1);
    *humanButtons[i] = Toggle(pnlZabol, humanNames[i], captions[i], hints[i]);
    human->addWidget(*humanButtons[i], 1);
  }
  diseases->addWidget(pnlZabolKlesh, 1);
  // The tick and human boxes split the row equally.
  diseases->addWidget(pnlZabol, 1);
  page->addWidget(RzGroupBox1);
  // The stretch keeps the groups at the top when the page is taller than they need.
  page->addStretch(1);
}

void CaseEditPages::BuildPlacePage() {
  FillBackground(tsDataInfo, Qt::white);
  auto* page = new QVBoxLayout(tsDataInfo);
  page->setContentsMargins(10, 10, 10, 10);
  page->setSpacing(10);

  QGroupBox* gbMestoUkusa =
      Group(tsDataInfo, "gbMestoUkusa", QStringLiteral("Местность где произошло нападение клеща"));
  auto* place = new QGridLayout(gbMestoUkusa);
  place->setVerticalSpacing(8);
  // Built directly rather than with NameCombo: as a DropDownList it allows only listed kinds, has
  // no typing limit and is not sorted, so the list keeps its own order.
  cbbMestoUkusa = new ComboBox(gbMestoUkusa);
  cbbMestoUkusa->setObjectName(QStringLiteral("cbbMestoUkusa"));
  cbbMestoUkusa->setFont(PageFont());
  cbbMestoUkusa->SetStyle(ComboStyle::DropDownList);
  cbbMestoUkusa->SetCharCase(CharCase::Upper);
  cbbMestoUkusa->SetFrameWidth(FrameWidth);
  cbbMestoName = NameCombo(gbMestoUkusa, "cbbMestoName", NameLength);
  cbbRegion = NameCombo(gbMestoUkusa, "cbbRegion", NameLength);
  cbbLocality = NameCombo(gbMestoUkusa, "cbbLocality", NameLength);
  cbbStreet = NameCombo(gbMestoUkusa, "cbbStreet", NameLength);
  edtHouse = PlainEdit(gbMestoUkusa, "edtHouse");
  edtFlat = PlainEdit(gbMestoUkusa, "edtFlat");
  // Street, house and flat labels are stored in members and given object names, unlike the other
  // labels on the page.
  lblStreet = Label(gbMestoUkusa, QStringLiteral("Улица"));
  lblStreet->setObjectName(QStringLiteral("lblStreet"));
  lblHouse = Label(gbMestoUkusa, QStringLiteral("Дом"));
  lblHouse->setObjectName(QStringLiteral("lblHouse"));
  lblFlat = Label(gbMestoUkusa, QStringLiteral("Квартира"));
  lblFlat->setObjectName(QStringLiteral("lblFlat"));

  // The place kind spans all four columns; name, region, locality and street span columns 1 to 3,
  // and house and flat share row 5 in columns 1 and 3.
  place->addWidget(cbbMestoUkusa, 0, 0, 1, 4);
  place->addWidget(Label(gbMestoUkusa, QStringLiteral("Наименование")), 1, 0);
  place->addWidget(cbbMestoName, 1, 1, 1, 3);
  place->addWidget(Label(gbMestoUkusa, QStringLiteral("Район")), 2, 0);
  place->addWidget(cbbRegion, 2, 1, 1, 3);
  place->addWidget(Label(gbMestoUkusa, QStringLiteral("Населенный пункт")), 3, 0);
  place->addWidget(cbbLocality, 3, 1, 1, 3);
  place->addWidget(lblStreet, 4, 0);
  place->addWidget(cbbStreet, 4, 1, 1, 3);
  place->addWidget(lblHouse, 5, 0);
  place->addWidget(edtHouse, 5, 1);
  place->addWidget(lblFlat, 5, 2);
  place->addWidget(edtFlat, 5, 3);
  // Columns 1 and 3 stretch, so the house and flat edits widen together while their labels keep
  // their size.
  place->setColumnStretch(1, 1);
  place->setColumnStretch(3, 1);
  page->addWidget(gbMestoUkusa);

  QGroupBox* gbOblUkusa = Group(tsDataInfo, "gbOblUkusa", QStringLiteral("Область укуса, например рука"));
  auto* area = new QVBoxLayout(gbOblUkusa);
  // The bitten area takes typing without a limit (0).
  cbbOblUkusa = NameCombo(gbOblUkusa, "cbbOblUkusa", 0);
  area->addWidget(cbbOblUkusa);
  page->addWidget(gbOblUkusa);

  auto* pnlComment = new QWidget(tsDataInfo);
  pnlComment->setObjectName(QStringLiteral("pnlComment"));
  auto* comment = new QVBoxLayout(pnlComment);
  comment->setContentsMargins(0, 0, 0, 0);
  comment->addWidget(Label(pnlComment, QStringLiteral("Комментарий")));
  mComment = new Memo(pnlComment);
  mComment->setObjectName(QStringLiteral("mComment"));
  mComment->setFont(PageFont());
  // The comment is forced to upper case like the name and place combos.
  mComment->SetCharCase(CharCase::Upper);
  mComment->SetFrameWidth(FrameWidth);
  comment->addWidget(mComment, 1);
  // Stretch 1 gives the comment panel all the height left after the two groups.
  page->addWidget(pnlComment, 1);
}
