#include "utility/typing_limit.h"

#include <QLineEdit>
#include <QObject>
#include <memory>

namespace {

struct TypingState {
  QString text;
};

// How many characters at the end of the text an edit left as they were. An edit that inserts
// (typing, pasting, dropping) leaves the caret after what it inserted; other edits (an undo)
// are measured by what the texts share at either end.
qsizetype KeptEnd(const QString& before, const QString& after, int caret) {
  const qsizetype afterCaret = after.size() - caret;
  if (afterCaret <= before.size() && before.endsWith(QStringView(after).right(afterCaret))) return afterCaret;
  const qsizetype shortest = qMin(before.size(), after.size());
  qsizetype prefix = 0;
  while (prefix < shortest && before[prefix] == after[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < shortest - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  return suffix;
}

}  // namespace

void LimitTyping(QLineEdit* edit, int maxLength) {
  auto state = std::make_shared<TypingState>();
  state->text = edit->text();
  // textEdited (the user's edits only) comes before textChanged, so the state still holds the
  // text before the edit. The current text is read back because a cut edit is followed by the
  // textChanged of the uncut one.
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, state] { state->text = edit->text(); });
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, state, maxLength](const QString& text) {
    const qsizetype allowed = qMax(qsizetype(maxLength), state->text.size());
    if (text.size() <= allowed) return;
    // What the edit inserted ends where the kept end begins and is at least as long as the text
    // grew: its last characters beyond the limit go.
    const qsizetype keptEnd = KeptEnd(state->text, text, edit->cursorPosition());
    const qsizetype insertionEnd = allowed - keptEnd;
    edit->setText(text.left(insertionEnd) + text.right(keptEnd));
    edit->setCursorPosition(int(insertionEnd));
  });
}
