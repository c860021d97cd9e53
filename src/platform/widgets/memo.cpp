/*
 * Turns input into capitals at each entry path of the text area while CharCase is Upper: typed
 * keys, input-method commits, pasted or dropped text and SetText. Each path passes the rebuilt
 * event or text through Cased to QPlainTextEdit. The frame is painted after the widget's own paint
 * event, inside the margins FrameWidthChanged reserves.
 */
#include "platform/widgets/memo.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent), FramedControl(this) {
  setFrameStyle(QFrame::NoFrame);
  FrameWidthChanged();
  ApplyColors();
}

QString Memo::Cased(const QString& text) const {
  return charCase_ == CharCase::Upper ? UpperCaseChars(text) : text;
}

void Memo::SetCharCase(CharCase charCase) {
  charCase_ = charCase;
  // Switching to Upper converts the text already there; switching back to Normal leaves it in
  // capitals.
  if (charCase == CharCase::Upper) SetText(toPlainText());
}

void Memo::SetText(const QString& text) { setPlainText(Cased(text)); }

bool Memo::event(QEvent* event) {
  const bool result = QPlainTextEdit::event(event);
  // The frame goes on top once the base class has painted the widget itself; the viewport inside
  // the margins paints separately.
  if (event->type() == QEvent::Paint) PaintFrame(this, rect());
  return result;
}

void Memo::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Only keys whose text changes when cased are rebuilt; the copy carries the capital text, and
  // its accepted state is passed back to the original.
  if (charCase_ == CharCase::Upper && !text.isEmpty() && Cased(text) != text) {
    QKeyEvent upper(event->type(), event->key(), event->modifiers(), Cased(text),
                    event->isAutoRepeat(), ushort(event->count()));
    QPlainTextEdit::keyPressEvent(&upper);
    event->setAccepted(upper.isAccepted());
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void Memo::inputMethodEvent(QInputMethodEvent* event) {
  if (charCase_ == CharCase::Upper && !event->commitString().isEmpty()) {
    // The preedit string and attributes are kept; only the committed text is cased.
    QInputMethodEvent upper(event->preeditString(), event->attributes());
    upper.setCommitString(Cased(event->commitString()), event->replacementStart(),
                          event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&upper);
    return;
  }
  QPlainTextEdit::inputMethodEvent(event);
}

void Memo::insertFromMimeData(const QMimeData* source) {
  if (charCase_ == CharCase::Upper && source->hasText()) {
    // In Upper mode only the plain text of the source is inserted, so any rich content is left
    // out.
    insertPlainText(Cased(source->text()));
    return;
  }
  QPlainTextEdit::insertFromMimeData(source);
}

void Memo::FrameWidthChanged() {
  const int w = FrameWidth();
  // A viewport margin of the frame width on each side keeps the text from drawing under the frame.
  setViewportMargins(w, w, w, w);
}
