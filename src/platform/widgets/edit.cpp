#include "platform/widgets/edit.h"

#include <QKeyEvent>
#include <optional>

namespace {

// The characters a keyboard types: the window system's key-press text, without the Delete key,
// which edits the text instead of typing a character, and without the control characters of
// Ctrl shortcuts (Ctrl+A selects all, Ctrl+C copies); Backspace and Enter count as typed.
bool TypesCharacter(const QKeyEvent* event) {
  const QString text = event->text();
  if (text.size() != 1 || event->key() == Qt::Key_Delete || text[0] == QChar(0x7F)) return false;
  const char16_t c = text[0].unicode();
  return c >= 0x20 || c == 0x08 || c == 0x0D;
}

// Runs a key-press filter on a key event. True when the key was dropped; otherwise `replaced`
// holds the event to pass on when the filter put another character in its place.
bool FilterKeyEvent(const Edit::KeyPressFilter& filter, QKeyEvent* event,
                    std::optional<QKeyEvent>& replaced) {
  if (!filter || !TypesCharacter(event)) return false;
  const QChar typed = event->text()[0];
  QChar key = typed;
  filter(key);
  if (key.unicode() == 0) return true;
  if (key != typed) {
    replaced.emplace(event->type(), event->key(), event->modifiers(), QString(key),
                     event->isAutoRepeat(), ushort(event->count()));
  }
  return false;
}

}  // namespace

Edit::Edit(QWidget* parent) : QLineEdit(parent), FramedControl(this) {
  setFrame(false);
  FrameWidthChanged();
  ApplyColors();
}

void Edit::SetCharCase(CharCase charCase) {
  charCase_ = charCase;
  setValidator(charCase == CharCase::Upper ? new UpperCaseValidator(this) : nullptr);
  if (charCase == CharCase::Upper) setText(text());
}

void Edit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  PaintFrame(this, rect());
}

void Edit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  emit Entered();
}

void Edit::keyPressEvent(QKeyEvent* event) {
  std::optional<QKeyEvent> replaced;
  if (FilterKeyEvent(keyPressFilter_, event, replaced)) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(replaced ? &*replaced : event);
  if (replaced) event->setAccepted(replaced->isAccepted());
}

void Edit::FrameWidthChanged() {
  const int w = FrameWidth();
  setTextMargins(w + 2, w, w + 2, w);
}
