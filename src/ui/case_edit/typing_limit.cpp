#include "ui/case_edit/typing_limit.h"

#include <QLineEdit>
#include <QObject>
#include <memory>

namespace {

struct TypingState {
  QString text;
};

}  // namespace

void LimitTyping(QLineEdit* edit, int maxLength) {
  auto state = std::make_shared<TypingState>();
  state->text = edit->text();
  // textEdited (the user's edits only) comes before textChanged, so the state still holds the
  // text before the edit. The current text is read back because an edit taken back below
  // is followed by the textChanged of the refused text.
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, state] { state->text = edit->text(); });
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, state, maxLength](const QString& text) {
    const qsizetype before = state->text.size();
    if (text.size() <= maxLength || text.size() <= before) return;
    const int cursor = edit->cursorPosition() - int(text.size() - before);
    edit->setText(state->text);
    edit->setCursorPosition(qMax(0, cursor));
  });
}
