/*
 * Adds a frame, letter case, a length limit and sorting to a QComboBox. SetItems and AddItem pass
 * every item through upper-casing and, when sorted, through a case-insensitive collator of the
 * program's locale, keeping the typed text. Changes made by the program run under a
 * QSignalBlocker, so Changed comes only from the user choosing an item or typing.
 */
#include "platform/widgets/combo_box.h"

#include <QCollator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

#include "platform/format/format_settings.h"

namespace {

// Items compare as words of the program's language, without regard to case.
QCollator ItemCollator() {
  QCollator collator(AppFormatSettings().Locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

}  // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent), FramedControl(this) {
  setFrame(false);
  SetStyle(ComboStyle::DropDown);
  // activated is emitted only for the user's choice, not for setCurrentIndex, so programmatic
  // changes never reach Changed.
  connect(this, &QComboBox::activated, this, [this] { emit Changed(); });
  ApplyColors();
}

void ComboBox::SetStyle(ComboStyle style) {
  style_ = style;
  // Notes whether a line edit already existed, so textEdited is connected once: setting DropDown
  // again on a DropDown combo adds no second connection.
  const bool wasEditable = isEditable() && lineEdit();
  setEditable(style == ComboStyle::DropDown);
  if (style == ComboStyle::DropDown) {
    setInsertPolicy(QComboBox::NoInsert);
    if (!wasEditable) connect(lineEdit(), &QLineEdit::textEdited, this, [this] { emit Changed(); });
    ApplyLineEditSettings();
  }
}

void ComboBox::SetCharCase(CharCase charCase) {
  charCase_ = charCase;
  if (charCase == CharCase::Upper) {
    const int index = currentIndex();
    const QString text = currentText();
    QStringList items = Items();
    // Upper-cases the existing items, then restores the chosen index and the typed text, since
    // SetItems leaves nothing chosen.
    for (QString& item : items) item = UpperCaseChars(item);
    SetItems(items);
    setCurrentIndex(index);
    if (isEditable()) setEditText(UpperCaseChars(text));
  }
  ApplyLineEditSettings();
}

void ComboBox::SetMaxLength(int length) {
  maxLength_ = qMax(0, length);
  ApplyLineEditSettings();
}

void ComboBox::SetSorted(bool sorted) {
  sorted_ = sorted;
  if (sorted) SetItems(Items());
}

void ComboBox::ApplyLineEditSettings() {
  QLineEdit* edit = lineEdit();
  if (!edit) return;
  // 0 means no limit; 32767 is QLineEdit's default maximum length.
  edit->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
  if (charCase_ == CharCase::Upper) {
    // Installs the validator once; the edit is its parent and owns it.
    if (!qobject_cast<const UpperCaseValidator*>(edit->validator())) {
      edit->setValidator(new UpperCaseValidator(edit));
    }
  } else {
    edit->setValidator(nullptr);
  }
}

QStringList ComboBox::Items() const {
  QStringList items;
  items.reserve(count());
  for (int i = 0; i < count(); ++i) items.append(itemText(i));
  return items;
}

void ComboBox::SetItems(const QStringList& items) {
  const QString text = isEditable() ? currentText() : QString();
  QStringList list = items;
  if (charCase_ == CharCase::Upper) {
    for (QString& item : list) item = UpperCaseChars(item);
  }
  if (sorted_) {
    const QCollator collator = ItemCollator();
    // stable_sort keeps items that collate equal, such as one word in different case, in their
    // given order.
    std::stable_sort(list.begin(), list.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  }
  const QSignalBlocker blocker(this);
  clear();
  addItems(list);
  // After refilling nothing is chosen; the typed text read before clear() is put back.
  setCurrentIndex(-1);
  if (isEditable()) setEditText(text);
}

int ComboBox::SortedPosition(const QString& item) const {
  const QCollator collator = ItemCollator();
  int low = 0;
  int high = count();
  while (low < high) {
    // Upper-bound binary search on the sorted items: a new item equal to existing ones goes after
    // them. E.g. items A, B, B, C and a new B: mid 2 gives low 3, mid 3 gives high 3, so it is
    // inserted at 3, before C.
    const int middle = (low + high) / 2;
    if (collator.compare(itemText(middle), item) <= 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

int ComboBox::AddItem(const QString& item) {
  const QString text = charCase_ == CharCase::Upper ? UpperCaseChars(item) : item;
  const int index = sorted_ ? SortedPosition(text) : count();
  const QSignalBlocker blocker(this);
  // The typed text is saved before the insert and put back after it, so adding an item never
  // changes what the field shows.
  const QString editText = isEditable() ? currentText() : QString();
  insertItem(index, text);
  if (isEditable()) setEditText(editText);
  return index;
}

void ComboBox::SetItemIndex(int index) {
  const QSignalBlocker blocker(this);
  // Any index outside 0..count()-1 leaves nothing chosen; only a negative one also empties the
  // typed text.
  setCurrentIndex(index >= 0 && index < count() ? index : -1);
  if (index < 0 && isEditable()) setEditText(QString());
}

void ComboBox::SetText(const QString& text) {
  const QSignalBlocker blocker(this);
  if (isEditable()) {
    setEditText(text);
  } else {
    // A drop-down list shows only items: the text must match one exactly, case included; with no
    // match findText gives -1 and nothing is chosen.
    setCurrentIndex(findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
  }
}

QString ComboBox::Value() const {
  return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void ComboBox::Clear() {
  const QSignalBlocker blocker(this);
  setCurrentIndex(-1);
  if (isEditable()) setEditText(QString());
}

void ComboBox::paintEvent(QPaintEvent* event) {
  QComboBox::paintEvent(event);
  // The frame is painted over the base drawing, since setFrame(false) removed the native one.
  PaintFrame(this, rect());
}

void ComboBox::keyPressEvent(QKeyEvent* event) {
  // With tabOnEnter_, Return and the keypad's Enter move the focus instead of reaching the combo.
  if (tabOnEnter_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    focusNextChild();
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}
