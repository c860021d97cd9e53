#pragma once
// A combo box with a coloured frame: a drop-down list, or a field that also takes typing;
// upper-case items and text, a maximum length of the typed text and a sorted list.

#include <QComboBox>
#include <QStringList>

#include "platform/widgets/framed_control.h"
#include "platform/widgets/upper_case.h"

enum class ComboStyle { DropDown, DropDownList };

class ComboBox : public QComboBox, public FramedControl {
  Q_OBJECT

 public:
  explicit ComboBox(QWidget* parent = nullptr);

  ComboStyle Style() const { return style_; }
  void SetStyle(ComboStyle style);
  CharCase GetCharCase() const { return charCase_; }
  void SetCharCase(CharCase charCase);
  // 0: no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  // Enter moves the focus to the next control.
  void SetTabOnEnter(bool on) { tabOnEnter_ = on; }

  QStringList Items() const;
  void SetItems(const QStringList& items);
  // Adds an item (at its place in a sorted list); returns its index.
  int AddItem(const QString& item);

  // -1: nothing chosen. Setting it by program does not emit Changed.
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index);
  // The field's text; a combo that takes typing shows any text, a drop-down list chooses the
  // item with that text.
  QString Text() const { return currentText(); }
  void SetText(const QString& text);
  // The text of the chosen item; empty when none is chosen.
  QString Value() const;
  // Nothing chosen and an empty text.
  void Clear();

 signals:
  // The user chose an item or typed.
  void Changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int SortedPosition(const QString& item) const;
  void ApplyLineEditSettings();

  ComboStyle style_ = ComboStyle::DropDown;
  CharCase charCase_ = CharCase::Normal;
  int maxLength_ = 0;
  bool sorted_ = false;
  bool tabOnEnter_ = false;
};
